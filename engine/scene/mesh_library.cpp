/*
 * Keeps a table of mesh kinds by name and builds a model from the one asked for. Registration
 * blocks fill the table before main, the plain shapes among them. Building runs the kind's
 * function on a new MeshBuilder, where each closed part pairs with the material at the same index,
 * then trims and pads the two lists to match.
 */
#include "engine/scene/mesh_library.hpp"

#include <map>

#include "engine/scene/render_settings.hpp"

namespace eng {

namespace models {

void close_part(MeshBuilder& b, Model& m, Material material) {
    // One material and one new part per call keep the two lists in step, and leave an empty part
    // at the end for build_model to drop.
    m.materials.push_back(std::move(material));
    b.next_part();
}

Material plain(Color c) {
    Material mat;
    mat.color = c;
    return mat;
}

Material named(const char* name) {
    const Material* m = find_material(name);
    return m ? *m : Material{};
}

}  // namespace models

namespace {

// The transparent std::less<> lets a string_view be looked up without making a string.
std::map<std::string, MeshKind, std::less<>>& table() {
    // Filled by static registration blocks, so made on first use whatever the order.
    static std::map<std::string, MeshKind, std::less<>> kinds;
    return kinds;
}

// Shapes are centred on the origin, so cylinder and cone start half a height below it. Those two
// take their diameter from s.x and ignore s.z.
void unit_shape(MeshBuilder& b, Model& m, std::string_view k, Vec3 s) {
    b.set_color({1, 1, 1, 1});
    if (k == "box")
        b.box({0, 0, 0}, s);
    else if (k == "sphere")
        b.ball({0, 0, 0}, s * 0.5f, 1);
    else if (k == "cylinder")
        b.cylinder({0, -s.y * 0.5f, 0}, s.x * 0.5f, s.x * 0.5f, s.y, 12);
    else if (k == "cone")
        b.cylinder({0, -s.y * 0.5f, 0}, s.x * 0.5f, 0, s.y, 12);
    else if (k == "plane") {
        b.quad({-s.x / 2, 0, -s.z / 2}, {s.x / 2, 0, -s.z / 2}, {s.x / 2, 0, s.z / 2}, {-s.x / 2, 0, s.z / 2},
               {0, 1, 0});
    } else if (k == "quad") {
        Vec3 a{-s.x / 2, -s.y / 2, 0}, bb{s.x / 2, -s.y / 2, 0}, c{s.x / 2, s.y / 2, 0}, d{-s.x / 2, s.y / 2, 0};
        b.quad(a, bb, c, d, {0, 0, -1});
        // The same face again, turned the other way, so the quad has a front on both sides.
        b.quad(a, bb, c, d, {0, 0, 1});
    }
    models::close_part(b, m, models::named("Default"));
}

}  // namespace

ENG_MESH_KINDS() {
    for (const char* shape : {"box", "sphere", "cylinder", "cone", "plane", "quad"}) {
        std::string name = shape;
        register_mesh_kind(
            name, {.build = [name](MeshBuilder& b, Model& m, const MeshRequest& r) { unit_shape(b, m, name, r.size); },
                   .sized = true});
    }
}

bool register_mesh_kind(std::string name, MeshKind kind) {
    // try_emplace leaves an existing entry alone. Map nodes do not move, so pointers from
    // find_mesh_kind outlast later registrations.
    return table().try_emplace(std::move(name), std::move(kind)).second;
}

const MeshKind* find_mesh_kind(std::string_view name) {
    auto& kinds = table();
    auto it = kinds.find(name);
    return it == kinds.end() ? nullptr : &it->second;
}

bool build_model(std::string_view kind, int variant, Vec3 size, World world, Model& out, int coarse) {
    out = Model{};
    const MeshKind* k = find_mesh_kind(kind);
    if (!k || !k->build) return false;
    MeshBuilder b;
    b.set_coarse(coarse);
    // A sized kind applies the size itself and would otherwise get it twice: a box of size 2 would
    // come out 4 wide.
    if (!k->sized && !k->posing) b.push(Mat4::scaling(size));
    k->build(b, out, MeshRequest{variant, size, world});
    out.mesh = b.finish();
    // The builders close each part; the builder's last, empty part has no slot.
    if (!out.mesh.parts.empty() && out.mesh.parts.back().count == 0) out.mesh.parts.pop_back();
    while (out.materials.size() < out.mesh.parts.size()) out.materials.push_back(models::named("Default"));
    return true;
}

bool is_mesh_kind(std::string_view kind) { return find_mesh_kind(kind) != nullptr; }

bool is_posed_kind(std::string_view kind) {
    const MeshKind* k = find_mesh_kind(kind);
    return k && k->posing;
}

bool is_detail_kind(std::string_view kind) {
    const MeshKind* k = find_mesh_kind(kind);
    return k && k->detail;
}

// Builds the whole model just to read its materials, since the build function chooses them from
// variant and world; too costly to call every frame. The build runs first in the condition, so the
// slot is checked against the filled list.
Material default_material(std::string_view kind, int variant, int slot) {
    Model m;
    if (!build_model(kind, variant, {1, 1, 1}, world_of_sky(RenderSettings::skybox()), m) || slot < 0 ||
        slot >= int(m.materials.size()))
        return models::named("Default");
    return m.materials[std::size_t(slot)];
}

std::vector<std::string> mesh_kinds() {
    std::vector<std::string> out;
    for (const auto& [name, kind] : table()) out.push_back(name);
    return out;
}

}  // namespace eng
