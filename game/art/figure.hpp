#pragma once
// People: the rider on the bike and the civilians by the road. A figure is a
// handful of blocky body parts on a small skeleton; its pose comes from the
// Animator parameters every frame ("Run", "back", "LeftCheck", "RightCheck",
// "Crash", "Start", "win" + "winindex", "stunt" + "stuntIndex" for the rider,
// "cheering" for a civilian) and the renderer eases between poses. Both are
// registered as the posed mesh kinds "rider" and "civilian".
#include <array>
#include <vector>

#include "engine/scene/mat4.hpp"
#include "engine/scene/mesh_library.hpp"

namespace eng {
class Animator;
}

namespace art {

using eng::Animator;
using eng::Mat4;
using eng::Model;
using eng::Vec3;

enum FigureJoint {
    joint_hips,
    joint_spine,
    joint_head,
    joint_upper_arm_l,
    joint_fore_arm_l,
    joint_upper_arm_r,
    joint_fore_arm_r,
    joint_thigh_l,
    joint_shin_l,
    joint_thigh_r,
    joint_shin_r,
    joint_count
};

// Joint rotations as Euler degrees (pitch x, yaw y, roll z) and where the hips sit.
struct FigurePose {
    Vec3 hips_position{0, 0.95f, 0};
    std::array<Vec3, joint_count> angles{};

    static FigurePose lerp(const FigurePose& a, const FigurePose& b, float t);
    // The pose as the renderer eases it: the hips, then each joint's angles.
    std::vector<float> numbers() const;
    // Missing numbers keep the resting pose.
    static FigurePose from_numbers(const std::vector<float>& numbers);
};

enum class FigureKind { rider, civilian };

// Which pose the parameters ask for; `time` (seconds) drives the moving ones
// (waving, fist pumps). A null animator gives the resting pose.
FigurePose rider_pose(const Animator* animator, double time);
FigurePose civilian_pose(const Animator* animator, double time, int variant);
// What the rider is doing, for tests and the inspector: "idle", "ride", "run",
// "back", "left", "right", "crash", "win1".."win3", "stunt1", "stunt2".
const char* rider_state(const Animator* animator);

// One mesh part per body part, in the order figure_part_joint() names.
Model figure_model(FigureKind kind, int variant);
int figure_part_joint(int part);
// Each part's placement relative to the figure's object.
std::vector<Mat4> figure_part_matrices(FigureKind kind, const FigurePose& pose);

}  // namespace art
