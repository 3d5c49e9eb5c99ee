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
    FigurePose pose = front_view();
    pose.trunk_deg = -5;
    pose.neck_deg = 14;
    pose.nose = true;
    pose.nose_deg = 35;
    pose.arms[0] = over(-140, 140, 120, Edge::None);
    pose.arms[1] = over(100, 10, 150, Edge::None);
    pose.legs[0] = behind(182, 180, -110);
    pose.legs[1] = over(194, 198, -160, Edge::Whole);
    return pose;
}

FigurePose attentive() {
    FigurePose pose;
    pose.trunk_deg = 60;
    pose.neck_deg = 20;
    pose.nose_deg = 85;
    pose.arms[0] = behind(176, 90, 90);
    pose.arms[1] = over(180, 92, 90);
    pose.legs[0] = behind(-94, -25, -60);
    pose.legs[1] = over(-95, -92, -100);
    return pose;
}

FigurePose curious() {
    FigurePose pose;
    pose.trunk_deg = 82;
    pose.neck_deg = 95;
    pose.nose_deg = 125;
    pose.arms[0] = behind(-150, -135, -150);
    pose.arms[1] = over(-146, -138, -150, Edge::None);
    pose.legs[0] = behind(-168, -174, 90);
    pose.legs[1] = over(162, 180, 90);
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
    FigurePose pose = front_view();
    pose.neck_deg = 16;
    pose.shoulder_lift = 0.24;
    pose.neck_length = 0.12;
    pose.arms[0] = over(-165, -95, -45);
    pose.arms[1] = over(165, 95, 45);
    pose.legs[0] = behind(-176, 180, -100);
    pose.legs[1] = over(186, 200, 120, Edge::Whole);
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
    FigurePose pose;
    pose.trunk_deg = 98;
    pose.neck_deg = 130;
    pose.nose_deg = 175;
    pose.arms[0] = behind(175, 180, 90);
    pose.arms[1] = over(125, 98, 92, Edge::None);
    pose.legs[0] = behind(178, -90, -100);
    pose.legs[1] = over(172, -92, -100);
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
    FigurePose pose;
    pose.trunk_deg = 45;
    pose.neck_deg = 70;
    pose.nose_deg = 100;
    pose.arms[0] = behind(110, 60, 165);
    pose.arms[1] = over(125, 70, 170, Edge::None);
    pose.legs[0] = behind(-140, -165, 175);
    pose.legs[1] = over(120, 170, 160);
    return pose;
}

FigurePose stealthy() {
    FigurePose pose;
    pose.trunk_deg = 4;
    pose.neck_deg = 10;
    pose.nose_deg = 95;
    pose.arms[0] = behind(-160, -120, -120);
    pose.arms[1] = over(150, 5, 0, Edge::Lower);
    pose.hands[1] = HandShape::Finger;
    pose.legs[0] = behind(182, 190, 160);
    pose.legs[1] = over(115, 185, 165);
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
    FigurePose pose = front_view();
    pose.trunk_deg = 55;
    pose.neck_deg = 69;
    pose.arms[0] = over(-80, 149, 150, Edge::Lower);
    pose.arms[1] = over(150, 0, 0, Edge::Lower);
    pose.hands[1] = HandShape::Fist;
    pose.legs[0] = over(-104, -99, -150, Edge::None);
    pose.legs[1] = behind(-96, -92, -170);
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
    FigurePose pose;
    pose.trunk_deg = 10;
    pose.neck_deg = 20;
    pose.nose_deg = 90;
    pose.arms[0] = behind(-160, -120, -90);
    pose.arms[1] = over(82, -28, 95, Edge::Lower);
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
