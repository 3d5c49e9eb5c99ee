// A small articulated human figure, drawn as a solid black silhouette into a rectangle of the
// screen. Every segment is placed by its absolute direction in degrees: 0 points up, 90 forward
// (to the right of the picture, where a figure in profile looks), 180 down, -90 backward. Lengths
// are in the figure's own units, about 6.6 of them from the soles to the top of the head.
#pragma once

#include <vector>

struct Point {
    double x = 0;
    double y = 0;  // upwards
};

enum class HandShape { Open, Fist, Finger };

// Which parts of a limb are drawn over the trunk with a thin white edge, so that an arm across
// the chest or a crossed leg stays visible on the silhouette.
enum class Edge { None, Lower, Whole };

struct Limb {
    double upper_deg = 180;  // shoulder to elbow, hip to knee
    double lower_deg = 180;  // elbow to wrist, knee to ankle
    double end_deg = 180;    // the hand or the foot
    bool in_front = false;   // drawn after the trunk rather than behind it
    Edge edge = Edge::None;
};

// A stick of a prop (a chair, a wall), in figure units relative to the hips.
struct Stick {
    Point from;
    Point to;
    double radius = 0.09;
};

struct FigurePose {
    double trunk_deg = 0;  // hips to the base of the neck
    double neck_deg = 0;   // the neck and the line from it to the centre of the head
    bool profile = true;   // the trunk seen from the side rather than from the front
    // Where the nose points; a face turned to the viewer has none.
    bool nose = true;
    double nose_deg = 90;
    bool mouth_open = false;         // a white round mouth in a face turned to the viewer
    double shoulder_half_width = 0;  // 0 in profile, about 0.62 seen from the front
    double hip_half_width = 0;
    double shoulder_lift = 0;  // a shrug raises the shoulders towards the ears
    double neck_length = 0.3;
    Limb arms[2];  // [0] the far or left arm, [1] the near or right one
    HandShape hands[2] = {HandShape::Open, HandShape::Open};
    Limb legs[2];
    double thickness = 1.0;  // limbs and trunk together
    std::vector<Stick> props;
};

// Scales the figure to fill the rectangle of columns left .. right-1 and rows top .. bottom,
// centred across it and standing on its bottom row, and draws it in black. Nothing is drawn
// outside the rectangle.
void draw_figure(const FigurePose& pose, int left, int right, int top, int bottom);
