#pragma once
// The catalogue of procedural meshes a MeshRenderer names by kind. The engine
// brings the plain shapes (box, sphere, cylinder, cone, plane, quad, which take
// `size` as their dimensions); a game registers its own kinds (vehicles, props,
// people) by name from static blocks in its art files:
//
//   ENG_MESH_KINDS() {
//       eng::register_mesh_kind("crate", {.build = [](auto& b, auto& m, const eng::MeshRequest& r) { ... },
//                                         .detail = true});
//   }
//
// Every kind is made by code with a palette in its vertex colours and one
// default material per part. Other kinds are scaled as a whole by `size`.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/material.hpp"
#include "engine/scene/mesh.hpp"
#include "engine/scene/sky.hpp"

namespace eng {

class Animator;

struct Model {
    Mesh mesh;
    std::vector<Material> materials;  // one per mesh part
};

// What a MeshRenderer asks of its kind.
struct MeshRequest {
    int variant = 0;
    Vec3 size{1, 1, 1};
    World world = World::forest;  // the world the sky shows, for props that dress themselves
};

// Kinds whose parts move every frame (people): the model is built at its natural
// size, one part per moving piece, and the renderer places each part from the
// pose, easing between the poses of successive frames.
struct MeshPosing {
    // The pose the object's Animator (nullptr when it has none) asks for at `time`
    // seconds, as numbers the renderer eases one by one.
    std::function<std::vector<float>(const Animator* animator, double time, int variant)> pose{};
    // Each part's placement relative to the object for a pose.
    std::function<std::vector<Mat4>(const std::vector<float>& pose)> part_matrices{};
    // The room the parts take at rest, for culling (`reach` around its centre) and blob shadows.
    Vec3 bounds_min{-0.5f, 0, -0.5f}, bounds_max{0.5f, 2, 0.5f};
    float reach = 1.2f;
};

using BuildMesh = std::function<void(MeshBuilder& b, Model& m, const MeshRequest& request)>;

struct MeshKind {
    // Adds the kind's triangles, closing a part (models::close_part) per material slot.
    BuildMesh build{};
    bool detail = false;       // a small prop that low quality levels thin out
    bool sized = false;        // takes `size` as its dimensions instead of being scaled by it
    bool blob_shadow = false;  // a soft disc under it where there is no shadow map
    std::optional<MeshPosing> posing{};
};

// Adds a kind; the first registration of a name wins (false for a later one).
bool register_mesh_kind(std::string name, MeshKind kind);
// nullptr for an unknown kind.
const MeshKind* find_mesh_kind(std::string_view name);

// False (and `out` empty) for an unknown kind. Posed kinds are built at their natural size.
// `coarse` above 0 builds a far version of that level (MeshBuilder::set_coarse):
// the same parts and outline with fewer triangles.
bool build_model(std::string_view kind, int variant, Vec3 size, World world, Model& out, int coarse = 0);
bool is_mesh_kind(std::string_view kind);
bool is_posed_kind(std::string_view kind);
bool is_detail_kind(std::string_view kind);
// The material a kind shows in `slot` (in the world the sky shows now).
Material default_material(std::string_view kind, int variant, int slot);
// Every registered kind, sorted by name.
std::vector<std::string> mesh_kinds();

// Tools for the builders.
namespace models {

// Ends the current part with `material` as its default.
void close_part(MeshBuilder& b, Model& m, Material material);
Material plain(Color c);
// A library material by name (the default look when the name is unknown).
Material named(const char* name);

}  // namespace models

}  // namespace eng

// A block of mesh kind registrations, run before main().
#define ENG_MESH_KINDS() ENG_MESH_KINDS_IMPL_(ENG_MESH_CONCAT_(eng_mesh_kinds_, __COUNTER__))
#define ENG_MESH_CONCAT2_(a, b) a##b
#define ENG_MESH_CONCAT_(a, b) ENG_MESH_CONCAT2_(a, b)
#define ENG_MESH_KINDS_IMPL_(Fill) \
    static void Fill(); \
    [[maybe_unused]] static const bool ENG_MESH_CONCAT_(Fill, _done) = (Fill(), true); \
    static void Fill()
