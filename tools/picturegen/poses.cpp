#include "tools/picturegen/poses.h"

namespace {

Limb behind(double upper, double lower, double end) {
    return Limb{upper, lower, end, false, Edge::None};
}
Limb over(double upper, double lower, double end, Edge edge = Edge::Lower) {
    return Limb{upper, lower, end, true, edge};
}

FigurePose front_view() {
    FigurePose pose;
    pose.profile = false;
    pose.nose = false;
    pose.shoulder_half_width = 0.62;
    pose.hip_half_width = 0.3;
    return pose;
}

FigurePose affected() {
    // Mincing on tiptoe with the nose in the air, a hand on the hip and the other wrist raised
    // and dangling.
    FigurePose pose;
    pose.trunk_deg = -8;
    pose.neck_deg = -22;
    pose.nose_deg = 62;
    pose.arms[0] = over(-150, 130, 150, Edge::Lower);
    pose.arms[1] = over(125, 28, 135, Edge::Lower);
    pose.legs[0] = behind(-170, -160, 170);
    pose.legs[1] = over(178, 182, 150, Edge::None);
    return pose;
}

FigurePose attentive() {
    // Lying on the front, up on both forearms, the head raised high and looking straight ahead,
    // quite still.
    FigurePose pose;
    pose.trunk_deg = 63;
    pose.neck_deg = 12;
    pose.nose_deg = 88;
    pose.neck_length = 0.35;
    pose.thickness = 1.15;
    pose.arms[0] = behind(175, 90, 90);
    pose.arms[1] = over(178, 92, 90);
    pose.legs[0] = behind(-100, -92, -100);
    pose.legs[1] = over(-98, -90, -100, Edge::None);
    return pose;
}

FigurePose curious() {
    // Bent forward from the hips, peering closely at something through the hands held to the
    // eyes.
    FigurePose pose;
    pose.trunk_deg = 80;
    pose.neck_deg = 75;
    pose.nose_deg = 95;
    pose.neck_length = 0.3;
    pose.arms[0] = behind(118, 45, 90);
    pose.arms[1] = over(122, 40, 90, Edge::Lower);
    pose.hands[0] = HandShape::Fist;
    pose.hands[1] = HandShape::Fist;
    pose.legs[0] = behind(-172, -165, 90);
    pose.legs[1] = over(150, 200, 90, Edge::None);
    return pose;
}

FigurePose determined() {
    FigurePose pose;
    pose.trunk_deg = 20;
    pose.neck_deg = 40;
    pose.nose_deg = 110;
    pose.arms[0] = behind(145, 55, 55);
    pose.arms[1] = over(-135, -70, -70, Edge::Whole);
    pose.hands[0] = HandShape::Fist;
    pose.hands[1] = HandShape::Fist;
    pose.legs[0] = behind(-150, -135, -45);
    pose.legs[1] = over(140, 180, 90);
    return pose;
}

FigurePose excited() {
    FigurePose pose = front_view();
    pose.neck_deg = -6;
    pose.arms[0] = over(-50, -35, -30);
    pose.arms[1] = over(50, 35, 30);
    pose.legs[0] = behind(-145, 175, -100);
    pose.legs[1] = behind(145, 185, 100);
    return pose;
}

FigurePose indifferent() {
    // Shrugging with the hands deep in the pockets and the chin turned away, slouched on one leg
    // with the other slack.
    FigurePose pose = front_view();
    pose.trunk_deg = -6;
    pose.neck_deg = -10;
    pose.nose = true;
    pose.nose_deg = -80;
    pose.shoulder_lift = 0.2;
    pose.neck_length = 0.18;
    pose.arms[0] = over(-150, 160, 180);
    pose.arms[1] = over(150, -160, 180);
    pose.hands[0] = HandShape::Hidden;
    pose.hands[1] = HandShape::Hidden;
    pose.legs[0] = behind(-176, 180, -100);
    pose.legs[1] = over(155, 190, 120, Edge::Whole);
    return pose;
}

FigurePose puzzled() {
    FigurePose pose = front_view();
    pose.neck_deg = -18;
    pose.arms[0] = over(-172, 175, 180);
    pose.arms[1] = over(28, -70, -150);
    pose.legs[0] = behind(-178, 180, -100);
    pose.legs[1] = behind(176, 180, 100);
    return pose;
}

FigurePose rejecting() {
    FigurePose pose = front_view();
    pose.trunk_deg = -4;
    pose.neck_deg = -8;
    pose.nose = true;
    pose.nose_deg = -70;
    pose.arms[0] = over(-173, 71, 75);
    pose.arms[1] = over(173, -71, -75);
    pose.legs[0] = behind(-172, 180, -100);
    pose.legs[1] = behind(170, 180, 100);
    return pose;
}

FigurePose searching() {
    // Down on one knee, bent low, peering at the floor through a magnifying glass held close
    // above it.
    FigurePose pose;
    pose.trunk_deg = 80;
    pose.neck_deg = 112;
    pose.nose_deg = 158;
    pose.arms[0] = behind(150, 180, 90);
    pose.arms[1] = over(150, 110, 100, Edge::Lower);
    pose.hands[1] = HandShape::Magnifier;
    pose.legs[0] = behind(-115, -108, -170);
    pose.legs[1] = over(185, -90, -100, Edge::None);
    return pose;
}

FigurePose self_satisfied() {
    FigurePose pose;
    pose.trunk_deg = -28;
    pose.neck_deg = -12;
    pose.nose_deg = 70;
    pose.arms[0] = behind(30, -135, -150);
    pose.arms[1] = over(38, -128, -150, Edge::Lower);
    pose.legs[0] = behind(97, 115, 45);
    pose.legs[1] = over(93, 112, 40);
    pose.props = {{{-0.55, -0.3}, {1.0, -0.3}, 0.1},
                  {{-0.55, -0.3}, {-1.45, 2.0}, 0.1},
                  {{-0.4, -0.3}, {-0.6, -1.7}, 0.08},
                  {{0.85, -0.3}, {1.05, -1.7}, 0.08}};
    return pose;
}

FigurePose shy() {
    FigurePose pose = front_view();
    pose.shoulder_half_width = 0.5;
    pose.neck_deg = 28;
    pose.neck_length = 0.08;
    pose.shoulder_lift = 0.08;
    pose.arms[0] = over(-178, 150, 170);
    pose.arms[1] = over(178, -150, -170);
    pose.legs[0] = behind(178, -172, 100);
    pose.legs[1] = over(-178, 172, -100, Edge::Whole);
    return pose;
}

FigurePose sneaking() {
    // Creeping forward hunched and low on tiptoe, a knee lifted high for the next step, the hands
    // held close to the chest.
    FigurePose pose;
    pose.trunk_deg = 45;
    pose.neck_deg = 80;
    pose.nose_deg = 100;
    pose.thickness = 1.1;
    pose.arms[0] = behind(170, 80, 170);
    pose.arms[1] = over(175, 75, 170, Edge::Lower);
    pose.legs[0] = behind(-160, 170, 150);
    pose.legs[1] = over(95, 185, 150, Edge::Lower);
    return pose;
}

FigurePose stealthy() {
    // Pressed flat against a wall on tiptoe, a finger to the lips.
    FigurePose pose;
    pose.neck_deg = 0;
    pose.nose_deg = 100;
    pose.thickness = 1.1;
    pose.arms[0] = behind(-168, -176, 180);
    pose.arms[1] = over(140, 10, 0, Edge::Lower);
    pose.hands[1] = HandShape::Finger;
    pose.legs[0] = behind(179, 181, 155);
    pose.legs[1] = over(176, 182, 155, Edge::None);
    pose.props = {{{-0.85, -3.62}, {-0.85, 3.75}, 0.3}};
    return pose;
}

FigurePose stretching() {
    FigurePose pose = front_view();
    pose.trunk_deg = -16;
    pose.neck_deg = -25;
    pose.arms[0] = over(-8, 5, 10);
    pose.arms[1] = over(-20, -32, -40);
    pose.legs[0] = behind(-176, 180, -100);
    pose.legs[1] = behind(168, 176, 100);
    return pose;
}

FigurePose surprised() {
    FigurePose pose = front_view();
    pose.mouth_open = true;
    pose.shoulder_lift = 0.1;
    pose.arms[0] = over(-140, -8, -5);
    pose.arms[1] = over(140, 8, 5);
    pose.legs[0] = behind(-165, -175, -100);
    pose.legs[1] = behind(165, 175, 100);
    return pose;
}

FigurePose thinking() {
    // Lying on the floor, propped on one elbow with the chin resting on the fist, one knee drawn
    // up.
    FigurePose pose;
    pose.trunk_deg = 62;
    pose.neck_deg = 60;
    pose.nose_deg = 105;
    pose.neck_length = 0.35;
    pose.arms[0] = behind(-115, -90, -90);
    pose.arms[1] = over(155, 40, 40, Edge::Lower);
    pose.hands[1] = HandShape::Fist;
    pose.legs[0] = behind(-97, -93, -95);
    pose.legs[1] = over(-65, -125, -120, Edge::Whole);
    return pose;
}

FigurePose violent_anger() {
    FigurePose pose;
    pose.trunk_deg = 22;
    pose.neck_deg = 40;
    pose.nose_deg = 95;
    pose.thickness = 1.15;
    pose.arms[0] = behind(120, 80, 80);
    pose.arms[1] = over(-20, 15, 15, Edge::None);
    pose.hands[0] = HandShape::Fist;
    pose.hands[1] = HandShape::Fist;
    pose.legs[0] = behind(-145, -170, 90);
    pose.legs[1] = over(140, 170, 90);
    return pose;
}

FigurePose watching() {
    // Standing still and gazing into the distance, a hand held flat over the eyes.
    FigurePose pose;
    pose.trunk_deg = 10;
    pose.neck_deg = 20;
    pose.nose_deg = 90;
    pose.arms[0] = behind(-160, -120, -90);
    pose.arms[1] = over(82, -28, 95, Edge::Lower);
    pose.hands[1] = HandShape::Flat;
    pose.legs[0] = behind(-172, 182, 90);
    pose.legs[1] = over(168, 178, 90);
    return pose;
}

FigurePose welcoming() {
    FigurePose pose = front_view();
    pose.neck_deg = 8;
    pose.arms[0] = over(-118, -100, -75);
    pose.arms[1] = over(118, 100, 75);
    pose.legs[0] = behind(-172, 180, -100);
    pose.legs[1] = behind(172, 180, 100);
    return pose;
}

}  // namespace

const std::vector<PoseDrawing>& pose_drawings() {
    static const std::vector<PoseDrawing> drawings = {
        {"Affected", 467, 500, 332, 403, affected()},
        {"Attentive", 178, 252, 235, 277, attentive()},
        {"Curious", 100, 152, 48, 84, curious()},
        {"Determined", 265, 320, 125, 189, determined()},
        {"Excited", 376, 442, 223, 294, excited()},
        {"Indifferent", 290, 345, 29, 97, indifferent()},
        {"Puzzled", 204, 225, 30, 94, puzzled()},
        {"Rejecting", 388, 428, 35, 99, rejecting()},
        {"Searching", 440, 527, 151, 181, searching()},
        {"Self-satisfied", 79, 158, 116, 191, self_satisfied()},
        {"Shy", 289, 312, 324, 400, shy()},
        {"Sneaking", 196, 249, 330, 390, sneaking()},
        {"Stealthy", 370, 409, 127, 194, stealthy()},
        {"Stretching", 471, 520, 224, 290, stretching()},
        {"Surprised", 116, 152, 322, 393, surprised()},
        {"Thinking", 363, 437, 340, 372, thinking()},
        {"Violent anger", 280, 340, 223, 293, violent_anger()},
        {"Watching", 469, 511, 36, 99, watching()},
        {"Welcoming", 191, 243, 126, 191, welcoming()},
    };
    return drawings;
}
