/*
 * Turns a kind name such as "box" or "tree" into a mesh with a material for each part. kinds()
 * holds a table of names and builder functions; build_model() looks a name up there, runs its
 * builder on a fresh MeshBuilder and tidies the parts and materials it leaves. The figure kinds
 * "rider" and "civilian" are outside the table: is_mesh_kind() accepts them, but build_model()
 * returns false for them.
 */
#include "engine/render/mesh_library.hpp"

#include <functional>

#include "engine/core/services.hpp"
#include "engine/render/figure.hpp"
#include "engine/render/model_builders.hpp"

namespace eng {

namespace models {

// Adding the material and ending the part in one step keeps slot i the material of part i, so a
// builder calls this once a part's geometry is complete.
void close_part(MeshBuilder& b, Model& m, Material material) {
    m.materials.push_back(std::move(material));
    b.next_part();
}

Material plain(Color c) {
    Material mat;
    mat.color = c;
    return mat;
}

// An unknown name gives a default-constructed Material instead of failing.
Material named(const char* name) {
    const Material* m = find_material(name);
    return m ? *m : Material{};
}

}  // namespace models

namespace {

using Build = std::function<void(MeshBuilder&, Model&, int variant, Vec3 size, World world)>;

struct Kind {
    const char* name;
    Build build;
    bool detail = false;
};

// Solids are centred on the origin: the cylinder starts at -s.y / 2, so s.y = 2 runs from -1 to 1.
// Cylinder and cone take their radius from s.x alone and ignore s.z; the plane ignores s.y and the
// quad s.z.
void unit_shape(MeshBuilder& b, Model& m, const char* kind, Vec3 s) {
    std::string_view k = kind;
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
        // The same corners go in twice with opposite normals, giving the quad a face to each side.
        b.quad(a, bb, c, d, {0, 0, -1});
        b.quad(a, bb, c, d, {0, 0, 1});
    }
    models::close_part(b, m, models::named("Default"));
}

void health_bar(MeshBuilder& b, Model& m, Vec3 s) {
    // Grows from its object's origin along +Z, so scaling z shortens it from the far end.
    b.set_color({1, 1, 1, 1});
    // The centre sits at half the length: s.z = 2 puts it at z = 1, and the box reaches from 0 to
    // 2.
    b.box({0, 0, s.z * 0.5f}, {0.14f * s.x, 0.14f * s.y, s.z});
    models::close_part(b, m, models::named("Glow_Red"));
}

const std::vector<Kind>& kinds() {
    using namespace models;
    // Built on the first call and kept for the whole run, so the pointers find_kind() hands out
    // stay valid. A trailing true sets Kind::detail.
    static const std::vector<Kind> list = {
        {"box", [](auto& b, auto& m, int, Vec3 s, World) { unit_shape(b, m, "box", s); }},
        {"sphere", [](auto& b, auto& m, int, Vec3 s, World) { unit_shape(b, m, "sphere", s); }},
        {"cylinder", [](auto& b, auto& m, int, Vec3 s, World) { unit_shape(b, m, "cylinder", s); }},
        {"cone", [](auto& b, auto& m, int, Vec3 s, World) { unit_shape(b, m, "cone", s); }},
        {"plane", [](auto& b, auto& m, int, Vec3 s, World) { unit_shape(b, m, "plane", s); }},
        {"quad", [](auto& b, auto& m, int, Vec3 s, World) { unit_shape(b, m, "quad", s); }},
        {"tree", [](auto& b, auto& m, int v, Vec3, World w) { tree(b, m, v, w); }, true},
        {"pine", [](auto& b, auto& m, int, Vec3, World) { pine(b, m, false); }, true},
        {"snowy_pine", [](auto& b, auto& m, int, Vec3, World) { pine(b, m, true); }, true},
        {"cactus", [](auto& b, auto& m, int v, Vec3, World) { cactus(b, m, v); }, true},
        {"rock", [](auto& b, auto& m, int v, Vec3, World w) { rock(b, m, v, w, false); }, true},
        {"side_stone", [](auto& b, auto& m, int v, Vec3, World w) { rock(b, m, v, w, true); }},
        {"bush", [](auto& b, auto& m, int, Vec3, World w) { bush(b, m, w); }, true},
        {"fence", [](auto& b, auto& m, int, Vec3, World) { fence(b, m); }},
        {"lamp", [](auto& b, auto& m, int, Vec3, World) { lamp(b, m); }},
        {"waterfall", [](auto& b, auto& m, int, Vec3, World) { waterfall(b, m); }},
        {"world_tree",
         [](auto& b, auto& m, int v, Vec3, World w) {
             // The world picks the plant; the snowy pine is the one choice that ignores the
             // variant.
             if (w == World::desert)
                 cactus(b, m, v);
             else if (w == World::snow)
                 pine(b, m, true);
             else
                 tree(b, m, v, w);
         },
         true},
        {"world_rock", [](auto& b, auto& m, int v, Vec3, World w) { rock(b, m, v, w, false); }, true},
        {"bike", [](auto& b, auto& m, int v, Vec3, World) { bike(b, m, v); }},
        {"car", [](auto& b, auto& m, int v, Vec3, World) { car(b, m, v); }},
        {"truck", [](auto& b, auto& m, int, Vec3, World) { truck(b, m); }},
        {"ambulance", [](auto& b, auto& m, int, Vec3, World) { ambulance(b, m); }},
        {"finish_gate", [](auto& b, auto& m, int, Vec3, World) { finish_gate(b, m); }},
        {"health_bar", [](auto& b, auto& m, int, Vec3 s, World) { health_bar(b, m, s); }},
    };
    return list;
}

const Kind* find_kind(std::string_view name) {
    for (const Kind& k : kinds())
        if (name == k.name) return &k;
    return nullptr;
}

// The builders of these kinds apply the size themselves, while build_model() scales the others by
// a matrix. A kind that did both would be scaled twice: a box of size 2 would come out 4 wide.
bool is_plain_shape(std::string_view k) {
    return k == "box" || k == "sphere" || k == "cylinder" || k == "cone" || k == "plane" || k == "quad" ||
           k == "health_bar";
}

}  // namespace

// `out` is cleared first, so an unknown kind returns false and leaves an empty model. On success
// every part has a material, with "Default" filling the gaps.
bool build_model(std::string_view kind, int variant, Vec3 size, World world, Model& out) {
    out = Model{};
    const Kind* k = find_kind(kind);
    if (!k) return false;
    MeshBuilder b;
    // Plain shapes take the size as their dimensions; the rest are scaled as a whole.
    if (!is_plain_shape(kind)) b.push(Mat4::scaling(size));
    k->build(b, out, variant, size, world);
    out.mesh = b.finish();
    // The builders close each part; the builder's last, empty part has no slot.
    if (!out.mesh.parts.empty() && out.mesh.parts.back().count == 0) out.mesh.parts.pop_back();
    while (out.materials.size() < out.mesh.parts.size()) out.materials.push_back(models::named("Default"));
    return true;
}

bool is_mesh_kind(std::string_view kind) { return find_kind(kind) != nullptr || is_figure_kind(kind); }

bool is_figure_kind(std::string_view kind) { return kind == "rider" || kind == "civilian"; }

bool is_detail_kind(std::string_view kind) {
    const Kind* k = find_kind(kind);
    return k && k->detail;
}

// Builds the whole model at unit size to read one slot, in the world that matches the current
// skybox. An unknown kind or a slot out of range gives "Default"; figures are white in every slot.
Material default_material(std::string_view kind, int variant, int slot) {
    if (is_figure_kind(kind)) return models::plain({1, 1, 1, 1});
    Model m;
    if (!build_model(kind, variant, {1, 1, 1}, world_of_sky(RenderSettings::skybox()), m) || slot < 0 ||
        slot >= int(m.materials.size()))
        return models::named("Default");
    return m.materials[std::size_t(slot)];
}

// The figures are not in the table, so they are added by hand; their names must match
// is_figure_kind().
std::vector<std::string> mesh_kinds() {
    std::vector<std::string> out;
    for (const Kind& k : kinds()) out.push_back(k.name);
    out.push_back("rider");
    out.push_back("civilian");
    return out;
}

}  // namespace eng
