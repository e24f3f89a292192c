/*
 * Builds jointed human figures, riders and civilians, out of boxes and balls, and poses them from
 * animator flags and the time. One table of parts, each fixed to a joint, gives both the mesh and
 * the order of the part matrices. A pose function fills a FigurePose, which travels through the
 * engine as a flat list of floats; the registered part_matrices callback turns that list back into
 * a pose and chains the joints from the hips outwards. The mesh itself never changes with the
 * pose.
 */
#include "game/art/figure.hpp"

#include <cmath>
#include <string>

#include "engine/anim/animator.hpp"

namespace art {

namespace {

using eng::Color;
using eng::MeshBuilder;
using eng::Quat;
using eng::rgb;
using eng::shade;

// One solid in a single colour, fixed to a joint. Its index in `parts` is also its mesh part index
// and its place in the matrix list.
struct PartShape {
    int joint;
    Vec3 centre, size;  // in the joint's space
    int colour;         // 0 skin, 1 top, 2 bottom, 3 shoes, 4 head wear, 5 visor
    bool round = false;
};

// Joint pivots relative to their parent joint.
const Vec3 pivots[joint_count] = {
    {0, 0, 0},     {0, 0.08f, 0},      {0, 0.56f, 0},  {-0.25f, 0.5f, 0}, {0, -0.3f, 0},  {0.25f, 0.5f, 0},
    {0, -0.3f, 0}, {-0.1f, -0.05f, 0}, {0, -0.42f, 0}, {0.1f, -0.05f, 0}, {0, -0.42f, 0},
};
// A parent comes before its children, which figure_part_matrices needs to chain the joints in one
// pass; -1 marks the root.
const int parents[joint_count] = {-1,           joint_hips,        joint_spine, joint_spine,   joint_upper_arm_l,
                                  joint_spine,  joint_upper_arm_r, joint_hips,  joint_thigh_l, joint_hips,
                                  joint_thigh_r};

// The mesh, figure_part_joint and the matrices all follow the order of this table, so a row added
// or moved here stays consistent between them.
const PartShape parts[] = {
    {joint_hips, {0, -0.02f, 0}, {0.34f, 0.18f, 0.22f}, 2},
    {joint_spine, {0, 0.27f, 0}, {0.42f, 0.5f, 0.25f}, 1},
    {joint_head, {0, 0.05f, 0}, {0.1f, 0.1f, 0.1f}, 0},
    {joint_head, {0, 0.17f, 0}, {0.13f, 0.14f, 0.14f}, 0, true},
    {joint_head, {0, 0.2f, -0.01f}, {0.15f, 0.15f, 0.155f}, 4, true},
    {joint_head, {0, 0.19f, 0.15f}, {0.2f, 0.08f, 0.06f}, 5},
    {joint_upper_arm_l, {0, -0.15f, 0}, {0.12f, 0.32f, 0.12f}, 1},
    {joint_fore_arm_l, {0, -0.13f, 0}, {0.1f, 0.28f, 0.1f}, 1},
    {joint_fore_arm_l, {0, -0.31f, 0}, {0.09f, 0.09f, 0.09f}, 0},
    {joint_upper_arm_r, {0, -0.15f, 0}, {0.12f, 0.32f, 0.12f}, 1},
    {joint_fore_arm_r, {0, -0.13f, 0}, {0.1f, 0.28f, 0.1f}, 1},
    {joint_fore_arm_r, {0, -0.31f, 0}, {0.09f, 0.09f, 0.09f}, 0},
    {joint_thigh_l, {0, -0.21f, 0}, {0.16f, 0.44f, 0.16f}, 2},
    {joint_shin_l, {0, -0.2f, 0}, {0.13f, 0.42f, 0.13f}, 2},
    {joint_shin_l, {0, -0.44f, 0.06f}, {0.13f, 0.08f, 0.26f}, 3},
    {joint_thigh_r, {0, -0.21f, 0}, {0.16f, 0.44f, 0.16f}, 2},
    {joint_shin_r, {0, -0.2f, 0}, {0.13f, 0.42f, 0.13f}, 2},
    {joint_shin_r, {0, -0.44f, 0.06f}, {0.13f, 0.08f, 0.26f}, 3},
};
constexpr int part_count = int(sizeof(parts) / sizeof(parts[0]));

// The base that rider poses start from. A negative x angle swings a hanging limb towards +z, where
// the visor and shoes point, and a positive one tips the spine that way. Angles add up along the
// chain: thigh -75 and shin 85 leave the shin 10 from vertical, and spine 18 with head -14 leaves
// the head nearly level at 4.
FigurePose seated() {
    FigurePose p;
    p.hips_position = {0, 0.08f, 0};
    p.angles[joint_spine] = {18, 0, 0};
    p.angles[joint_head] = {-14, 0, 0};
    p.angles[joint_upper_arm_l] = p.angles[joint_upper_arm_r] = {-58, 0, 0};
    p.angles[joint_fore_arm_l] = p.angles[joint_fore_arm_r] = {-28, 0, 0};
    p.angles[joint_thigh_l] = {-75, 0, -8};
    p.angles[joint_thigh_r] = {-75, 0, 8};
    p.angles[joint_shin_l] = p.angles[joint_shin_r] = {85, 0, 0};
    return p;
}

// Without an animator every flag reads false and every number 0.
bool flag(const Animator* a, const char* name) { return a && a->get_bool(name); }
int number(const Animator* a, const char* name) { return a ? a->get_integer(name) : 0; }

}  // namespace

// Layout: the hips position at 0 to 2, then three angles per joint, so joint 2 has indices 9, 10
// and 11. from_numbers must read the same layout.
std::vector<float> FigurePose::numbers() const {
    std::vector<float> out{hips_position.x, hips_position.y, hips_position.z};
    out.reserve(3 + 3 * joint_count);
    for (Vec3 a : angles) out.insert(out.end(), {a.x, a.y, a.z});
    return out;
}

FigurePose FigurePose::from_numbers(const std::vector<float>& n) {
    FigurePose p;
    // A list that is too short keeps the default pose for the values it lacks, and surplus numbers
    // are ignored.
    auto at = [&n](std::size_t i, float fallback) { return i < n.size() ? n[i] : fallback; };
    p.hips_position = {at(0, p.hips_position.x), at(1, p.hips_position.y), at(2, p.hips_position.z)};
    for (std::size_t j = 0; j < p.angles.size(); ++j) {
        Vec3& a = p.angles[j];
        a = {at(3 + 3 * j, a.x), at(4 + 3 * j, a.y), at(5 + 3 * j, a.z)};
    }
    return p;
}

// Angles blend number by number, not along the shortest turn: halfway from 170 to -170 is 0, not
// 180.
FigurePose FigurePose::lerp(const FigurePose& a, const FigurePose& b, float t) {
    FigurePose r;
    r.hips_position = eng::lerp(a.hips_position, b.hips_position, t);
    for (int j = 0; j < joint_count; ++j)
        r.angles[std::size_t(j)] = eng::lerp(a.angles[std::size_t(j)], b.angles[std::size_t(j)], t);
    return r;
}

// Several flags can be set at once, and the first match in this order wins: Crash together with
// win gives "crash". An index without a case of its own falls back to the first variant, so
// winindex 0 gives "win1". The names must match the comparisons in rider_pose.
const char* rider_state(const Animator* a) {
    if (!a) return "idle";
    if (flag(a, "Crash")) return "crash";
    if (flag(a, "stunt")) return number(a, "stuntIndex") == 2 ? "stunt2" : "stunt1";
    if (flag(a, "win")) {
        int k = number(a, "winindex");
        return k == 2 ? "win2" : (k == 3 ? "win3" : "win1");
    }
    if (flag(a, "back")) return "back";
    if (flag(a, "LeftCheck")) return "left";
    if (flag(a, "RightCheck")) return "right";
    if (flag(a, "Run")) return "run";
    return flag(a, "Start") ? "ride" : "idle";
}

// Each state replaces only the joints it names and keeps the seated angles for the rest; "back",
// for example, turns spine and head while hands and legs stay put. "ride" has no branch and so is
// the plain seated pose.
FigurePose rider_pose(const Animator* a, double time) {
    FigurePose p = seated();
    std::string s = rider_state(a);
    float wave = float(std::sin(time * 9.0));
    auto& g = p.angles;
    if (s == "idle") {
        // Waiting for the start: upright, left foot down on the road.
        g[joint_spine] = {6, 0, 0};
        g[joint_thigh_l] = {-20, 0, -14};
        g[joint_shin_l] = {10, 0, 0};
    } else if (s == "run") {
        g[joint_spine] = {40, 0, 0};
        g[joint_head] = {-36, 0, 0};
        g[joint_upper_arm_l] = g[joint_upper_arm_r] = {-72, 0, 0};
        g[joint_fore_arm_l] = g[joint_fore_arm_r] = {-8, 0, 0};
    } else if (s == "back") {
        g[joint_spine] = {-8, 20, 0};
        g[joint_head] = {0, 70, 0};
    } else if (s == "left" || s == "right") {
        // One set of numbers serves both sides, with the roll mirrored. For "left" the hips roll
        // 16 and the spine 10 more, while the head rolls 12 back against them; "right" negates all
        // three.
        float side = s == "left" ? 1.0f : -1.0f;
        g[joint_hips] = {0, 0, 16 * side};
        g[joint_spine] = {26, 0, 10 * side};
        g[joint_head] = {-20, 0, -12 * side};
    } else if (s == "crash") {
        p.hips_position = {0, 0.35f, -0.3f};
        g[joint_hips] = {-65, 0, 20};
        g[joint_spine] = {-20, 0, 0};
        g[joint_upper_arm_l] = {-160, 0, -40};
        g[joint_upper_arm_r] = {-160, 0, 40};
        g[joint_fore_arm_l] = g[joint_fore_arm_r] = {-20, 0, 0};
        g[joint_thigh_l] = {-30, 0, -20};
        g[joint_thigh_r] = {-50, 0, 20};
        g[joint_shin_l] = g[joint_shin_r] = {20, 0, 0};
    } else if (s == "win1") {
        g[joint_spine] = {-6, 0, 0};
        g[joint_upper_arm_l] = {-165, 0, -28};
        g[joint_upper_arm_r] = {-165, 0, 28};
        g[joint_fore_arm_l] = g[joint_fore_arm_r] = {-10, 0, 0};
    } else if (s == "win2") {
        g[joint_spine] = {4, -15, 0};
        // wave runs from -1 to 1, so the raised arm swings between -175 and -125.
        g[joint_upper_arm_r] = {-150 + 25 * wave, 0, 20};
        g[joint_fore_arm_r] = {-70, 0, 0};
    } else if (s == "win3") {
        // Standing on the pegs, waving.
        p.hips_position = {0, 0.42f, 0};
        g[joint_spine] = {8, 0, 0};
        g[joint_thigh_l] = {-25, 0, -8};
        g[joint_thigh_r] = {-25, 0, 8};
        g[joint_shin_l] = g[joint_shin_r] = {35, 0, 0};
        g[joint_upper_arm_l] = {-170, 0, -20 + 25 * wave};
        g[joint_fore_arm_l] = {-15, 0, 0};
    } else if (s == "stunt1") {
        g[joint_spine] = {-28, 0, 0};
        g[joint_upper_arm_r] = {-150, 0, 35};
        g[joint_fore_arm_r] = {-10, 0, 0};
    } else if (s == "stunt2") {
        // Flying flat behind the bars.
        p.hips_position = {0, 0.45f, -0.25f};
        // The hips tip the whole body forward by 70, and the head turns back by the same amount to
        // look ahead.
        g[joint_hips] = {70, 0, 0};
        g[joint_spine] = {10, 0, 0};
        g[joint_head] = {-70, 0, 0};
        g[joint_upper_arm_l] = g[joint_upper_arm_r] = {-170, 0, 0};
        g[joint_fore_arm_l] = g[joint_fore_arm_r] = {0, 0, 0};
        g[joint_thigh_l] = g[joint_thigh_r] = {-10, 0, 0};
        g[joint_shin_l] = g[joint_shin_r] = {5, 0, 0};
    }
    return p;
}

FigurePose civilian_pose(const Animator* a, double time, int variant) {
    FigurePose p;
    auto& g = p.angles;
    // Shifts the sine by variant, so civilians of different variants do not move in step.
    double phase = double(variant) * 1.7;
    if (flag(a, "cheering")) {
        float w = float(std::sin(time * 8.0 + phase));
        // The absolute value gives two hops per sine cycle, between 0.95 and 1.01, and never dips
        // below the standing height.
        p.hips_position.y = 0.95f + 0.06f * std::fabs(w);
        // Both arms add the same 20 * w, so they sway to the same side together: at w = 1 the
        // rolls are -10 and 50, at w = -1 they are -50 and 10.
        g[joint_upper_arm_l] = {-160, 0, -30 + 20 * w};
        g[joint_upper_arm_r] = {-160, 0, 30 + 20 * w};
        g[joint_fore_arm_l] = g[joint_fore_arm_r] = {-25, 0, 0};
        g[joint_head] = {-10, 0, 6 * w};
    } else {
        float sway = float(std::sin(time * 1.5 + phase));
        g[joint_spine] = {2, 0, 2 * sway};
        g[joint_upper_arm_l] = {4, 0, -6};
        g[joint_upper_arm_r] = {4, 0, 6};
        g[joint_fore_arm_l] = g[joint_fore_arm_r] = {-12, 0, 0};
        g[joint_head] = {0, 12 * sway, 0};
    }
    return p;
}

namespace {

// Emits one mesh part per row of `parts` for either kind; variant chooses only colours.
void figure_parts(MeshBuilder& b, Model& m, FigureKind kind, int variant) {
    // Wraps any variant into 0 to 5. The second step is for negatives, as % keeps the sign in C++:
    // -1 gives -1, then 5. A variant of 8 gives 2.
    int v = (variant % 6 + 6) % 6;
    static const Color skins[6] = {rgb(240, 200, 170), rgb(200, 150, 110), rgb(140, 95, 65),
                                   rgb(230, 185, 150), rgb(110, 75, 50),   rgb(250, 215, 185)};
    static const Color suits[6] = {rgb(220, 40, 40),   rgb(255, 140, 0), rgb(40, 40, 48),
                                   rgb(120, 214, 190), rgb(30, 90, 220), rgb(60, 160, 70)};
    static const Color shirts[6] = {rgb(230, 80, 80),   rgb(70, 130, 220),  rgb(250, 200, 60),
                                    rgb(120, 200, 120), rgb(200, 110, 200), rgb(240, 240, 240)};
    static const Color trousers[6] = {rgb(50, 60, 110), rgb(70, 70, 70),   rgb(120, 90, 60),
                                      rgb(40, 40, 60),  rgb(90, 110, 140), rgb(60, 80, 50)};
    static const Color hair[6] = {rgb(60, 40, 20),  rgb(20, 20, 20), rgb(200, 160, 80),
                                  rgb(120, 60, 30), rgb(30, 30, 30), rgb(160, 90, 40)};
    // Indexed by PartShape::colour, so both branches must fill all six entries.
    Color palette[6];
    if (kind == FigureKind::rider) {
        palette[0] = skins[v];
        palette[1] = suits[v];
        palette[2] = rgb(40, 40, 48);
        palette[3] = rgb(30, 30, 30);
        palette[4] = shade(suits[v], 1.1f);
        palette[5] = rgb(30, 40, 60);
    } else {
        palette[0] = skins[v];
        palette[1] = shirts[v];
        palette[2] = trousers[v];
        palette[3] = rgb(60, 40, 30);
        palette[4] = hair[v];
        palette[5] = skins[v];
    }
    for (const PartShape& s : parts) {
        b.set_color(palette[s.colour]);
        bool helmet = kind == FigureKind::rider && s.colour == 4;
        // The part cannot be skipped for civilians: the matrices are made from the table without
        // regard to kind, and one part fewer would shift the arms and legs after it onto the wrong
        // joints.
        if (s.colour == 5 && kind == FigureKind::civilian) {
            b.box(s.centre, {0.01f, 0.01f, 0.01f});  // no visor: keep the part, near nothing
        } else if (s.round && s.colour == 4 && !helmet) {
            // Hair: a cap over the top and back of the head, the face left clear.
            b.ball(s.centre + Vec3{0, 0.03f, -0.03f}, {s.size.x, s.size.y * 0.7f, s.size.z}, 1);
        } else if (s.round) {
            // The helmet grows by 1.18, from 0.15 to 0.177 across x, to enclose the head ball of
            // 0.13.
            b.ball(s.centre, helmet ? s.size * 1.18f : s.size, 1);
        } else {
            b.box(s.centre, s.size);
        }
        // Closing after every row keeps parts separate, so each can take its own joint's matrix.
        eng::models::close_part(b, m, eng::models::plain({1, 1, 1, 1}));
    }
}

}  // namespace

// Builds a figure outside the mesh registry, from the same parts as the registered kinds.
Model figure_model(FigureKind kind, int variant) {
    Model m;
    MeshBuilder b;
    figure_parts(b, m, kind, variant);
    m.mesh = b.finish();
    // Drop an empty last part, which would have no row in `parts` and no matrix.
    if (!m.mesh.parts.empty() && m.mesh.parts.back().count == 0) m.mesh.parts.pop_back();
    return m;
}

// An index outside the table gives joint 0, the root.
int figure_part_joint(int part) { return part >= 0 && part < part_count ? parts[part].joint : 0; }

// Returns one matrix per part, not per joint, so parts on the same joint repeat its matrix. The
// kind is not used because riders and civilians share one skeleton.
std::vector<Mat4> figure_part_matrices(FigureKind, const FigurePose& pose) {
    Mat4 joints[joint_count];
    for (int j = 0; j < joint_count; ++j) {
        Vec3 e = pose.angles[std::size_t(j)];
        // Rotate about the joint's own pivot, then move it to its place in the parent. The hips
        // take their position from the pose, so their entry in `pivots` is not read.
        Mat4 local = Mat4::translation(j == joint_hips ? pose.hips_position : pivots[j]) *
                     Mat4::rotation(Quat::euler(e.x, e.y, e.z));
        // With all angles zero and the hips at y 0.95, the shin pivot lies at 0.95 - 0.05 - 0.42 =
        // 0.48, and the shoe centre 0.44 below it at 0.04.
        joints[j] = parents[j] < 0 ? local : joints[parents[j]] * local;
    }
    std::vector<Mat4> out;
    out.reserve(part_count);
    // The part's centre is not applied here: the mesh was already built around it in joint space.
    for (const PartShape& s : parts) out.push_back(joints[s.joint]);
    return out;
}

// Registers both kinds with the engine. They share building, matrices and bounds; the pose
// function passed in and the blob shadow, given only to civilians, set them apart.
ENG_MESH_KINDS() {
    auto kind = [](FigureKind k, eng::MeshPosing posing) {
        // `k` is captured by value because the callbacks are called after this lambda has
        // returned.
        posing.part_matrices = [k](const std::vector<float>& pose) {
            return figure_part_matrices(k, FigurePose::from_numbers(pose));
        };
        // Feet on the ground, head at about 1.8 m.
        posing.bounds_min = {-0.3f, 0, -0.25f};
        posing.bounds_max = {0.3f, 1.8f, 0.25f};
        posing.reach = 1.2f;
        return eng::MeshKind{
            .build = [k](MeshBuilder& b, Model& m, const eng::MeshRequest& r) { figure_parts(b, m, k, r.variant); },
            .blob_shadow = k == FigureKind::civilian,
            .posing = std::move(posing)};
    };
    // The rider's pose ignores the variant, which therefore changes only the colours.
    eng::register_mesh_kind("rider", kind(FigureKind::rider, {.pose = [](const Animator* a, double time, int) {
                                              return rider_pose(a, time).numbers();
                                          }}));
    // Here the variant reaches the pose as well, where it sets the phase of the movement.
    eng::register_mesh_kind("civilian",
                            kind(FigureKind::civilian, {.pose = [](const Animator* a, double time, int variant) {
                                     return civilian_pose(a, time, variant).numbers();
                                 }}));
}

}  // namespace art
