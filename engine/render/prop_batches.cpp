/*
 * Gathers props that have stopped changing into cells, one per square of ground and material, and
 * merges each cell's triangles into one world-space mesh. A frame runs begin_frame, then offer for
 * the props, then end_frame, which returns the batches to draw. Cells and their meshes outlive the
 * frame while their member lists are refilled, and a signature over the members decides whether a
 * mesh is built again. The caller-held Track counts unchanged frames and remembers which cells its
 * prop went to.
 */
#include "engine/render/prop_batches.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace eng {

namespace {

// The order of calls matters: mixing a and then b generally differs from b and then a, so values
// must be fed in a fixed order.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return h * 0xBF58476D1CE4E5B9ULL;
}

// Hashes the exact bits, so the smallest change counts and 0.0 differs from -0.0.
std::uint64_t mix_float(std::uint64_t h, float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return mix(h, bits);
}

std::uint64_t mix_matrix(std::uint64_t h, const Mat4& m) {
    for (float f : m.m) h = mix_float(h, f);
    return h;
}

std::uint64_t mix_string(std::uint64_t h, const std::string& s) { return mix(h, std::hash<std::string>{}(s)); }

// Overrides may cover only the first slots and the rest fall back to the model's own, so `slot`
// must lie within model.materials; offer checks that beforehand.
const Material& material_of(const Model& model, const std::vector<Material>* overrides, std::size_t slot) {
    return overrides && slot < overrides->size() ? (*overrides)[slot] : model.materials[slot];
}

bool in_unit(Color c) { return c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1; }

// What a batch draws with: the tint and the tiling go into the vertices (when
// the tint fits a vertex colour), so props differing only in those share one.
Material batch_material(const Material& m) {
    // A colour outside 0 to 1 cannot be baked into a vertex colour, so such a material stays whole
    // and shares a batch only with its equals.
    if (!in_unit(m.color)) return m;
    Material b;
    b.texture = m.texture;
    b.unlit = m.unlit;
    return b;
}

std::uint8_t times(std::uint8_t v, float k) {
    return std::uint8_t(std::lround(std::clamp(float(v) * k, 0.0f, 255.0f)));
}

}  // namespace

std::uint64_t material_hash(const Material& m) {
    std::uint64_t h = mix_string(0, m.name);
    h = mix_string(h, m.texture);
    for (float f : {m.color.r, m.color.g, m.color.b, m.color.a, m.texture_offset.x, m.texture_offset.y,
                    m.texture_scale.x, m.texture_scale.y})
        h = mix_float(h, f);
    return mix(h, m.unlit ? 1 : 0);
}

std::size_t PropBatches::cell_count() const {
    std::size_t n = 0;
    for (const auto& [hash, list] : cells_) n += list.size();
    return n;
}

// Only the members are dropped; a cell keeps its mesh so that end_frame can reuse it when the same
// pieces come back.
void PropBatches::begin_frame(std::int64_t frame) {
    frame_ = frame;
    batches_.clear();
    for (auto& [hash, list] : cells_)
        for (auto& c : list) c->members.clear();
}

// Different squares or materials may share a hash, so both are compared in full. Cells sit behind
// unique_ptr because Tracks keep their addresses while the list grows.
PropBatches::Cell& PropBatches::cell_for(int x, int z, const Material& material) {
    std::uint64_t h =
        mix(mix(material_hash(material), std::uint64_t(std::uint32_t(x))), std::uint64_t(std::uint32_t(z)));
    auto& list = cells_[h];
    for (auto& c : list)
        if (c->x == x && c->z == z && c->material == material) return *c;
    list.push_back(std::make_unique<Cell>());
    Cell& c = *list.back();
    c.x = x, c.z = z, c.material = material;
    return c;
}

std::uint64_t PropBatches::key_of(std::string_view model_name) {
    return mix(0, std::hash<std::string_view>{}(model_name));
}

// A prop first offered in frame 10 has same_frames 0, then 1 in frame 11, and joins in frame 12
// with 2. A skipped frame or a changed look starts the count again. One see-through slot turns the
// whole prop away.
bool PropBatches::offer(Track& t, std::uint64_t key, const Model& model, const Mat4& m,
                        const std::vector<Material>* overrides, const Model* far) {
    const Mesh& mesh = model.mesh;
    if (mesh.empty() || mesh.vertices.size() > most_vertices || model.materials.size() < mesh.parts.size())
        return false;
    // A piece uses one part index for both versions, so a far model with another number of parts
    // is ignored.
    if (far && far->mesh.parts.size() != mesh.parts.size()) far = nullptr;
    std::uint64_t look = mix_matrix(key, m);
    for (std::size_t p = 0; p < mesh.parts.size(); ++p) {
        const Material& mat = material_of(model, overrides, p);
        if (mat.transparent()) return false;
        look = mix(look, material_hash(mat));
    }
    t.same_frames = t.seen == frame_ - 1 && t.look == look ? t.same_frames + 1 : 0;
    t.look = look;
    t.seen = frame_;
    if (t.same_frames < 2) return false;

    // The kept cell pointers hold only if the prop was placed in the previous frame, since
    // end_frame frees cells that received no piece. After a gap the cells are looked up again.
    if (t.placed != frame_ - 1) {
        t.pieces.clear();
        Vec3 at{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
        // floor keeps squares the same size across zero: x = -30 gives -0.25 and so square -1,
        // where a plain cast would give 0.
        int x = int(std::floor(at.x / cell_size)), z = int(std::floor(at.z / cell_size));
        for (std::size_t p = 0; p < mesh.parts.size(); ++p) {
            if (mesh.parts[p].count == 0) continue;
            const Material& mat = material_of(model, overrides, p);
            Cell& c = cell_for(x, z, batch_material(mat));
            PropPiece piece{&model, key, p, m};
            // A material kept whole still applies its own tint and tiling, so baking them as well
            // would apply them twice.
            if (!(c.material == mat)) {
                piece.tint = mat.color;
                piece.uv_scale = mat.texture_scale;
                piece.uv_offset = mat.texture_offset;
            }
            t.pieces.emplace_back(&c, piece);
        }
    }
    t.placed = frame_;
    for (auto& [cell, piece] : t.pieces) {
        piece.model = &model;
        piece.far = far;
        cell->members.push_back({piece, look});
        cell->seen = frame_;
    }
    return true;
}

Mesh merge_pieces(std::vector<PropPiece> pieces, float large_radius) {
    auto large = [large_radius](const PropPiece& p) {
        const Mat4& m = p.m;
        // The column lengths are the scales along the model's axes, and the largest one counts: a
        // radius of 0.5 scaled by 4 reaches 2, which is large when the limit is 1.5.
        float scale = 0;
        for (int c = 0; c < 3; ++c)
            scale =
                std::max(scale, std::sqrt(m.at(0, c) * m.at(0, c) + m.at(1, c) * m.at(1, c) + m.at(2, c) * m.at(2, c)));
        return p.model->mesh.radius() * scale >= large_radius;
    };
    // With the large pieces in front, part 1 can be a plain prefix of part 0's vertices when there
    // are no far versions.
    std::stable_partition(pieces.begin(), pieces.end(), large);
    auto far_of = [](const PropPiece& p) { return p.far && p.part < p.far->mesh.parts.size() ? p.far : p.model; };
    std::size_t total = 0, large_count = 0;
    std::uint32_t large_near = 0, large_far = 0;
    bool own_far = false;
    for (const PropPiece& mb : pieces) {
        total += mb.model->mesh.parts[mb.part].count;
        if (!large(mb)) continue;
        ++large_count;
        large_near += mb.model->mesh.parts[mb.part].count;
        large_far += far_of(mb)->mesh.parts[mb.part].count;
        own_far = own_far || far_of(mb) != mb.model;
    }
    // Without far versions the far part is the large pieces where they lie.
    if (own_far) total += large_far;
    Mesh out;
    out.vertices.reserve(total);
    auto add = [&out](const PropPiece& mb, const Model& model) {
        const Mesh& src = model.mesh;
        const MeshPart& part = src.parts[mb.part];
        auto n = mb.m.normal_matrix();
        const Mat4& m = mb.m;
        float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                    m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                    m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
        for (std::uint32_t t = part.first; t + 2 < part.first + part.count; t += 3) {
            // A mirroring matrix turns the triangle over: swap two corners to keep it facing out.
            const std::uint32_t order[3] = {t, det < 0 ? t + 2 : t + 1, det < 0 ? t + 1 : t + 2};
            for (std::uint32_t i : order) {
                Vertex v = src.vertices[i];
                v.position = m.transform_point(v.position);
                v.color[0] = times(v.color[0], mb.tint.r);
                v.color[1] = times(v.color[1], mb.tint.g);
                v.color[2] = times(v.color[2], mb.tint.b);
                v.uv = {v.uv.x * mb.uv_scale.x + mb.uv_offset.x, v.uv.y * mb.uv_scale.y + mb.uv_offset.y};
                Vec3 a = v.normal;
                // The normal matrix, read here by columns, keeps normals perpendicular to the
                // surface under uneven scaling; their length is restored afterwards.
                v.normal = normalized(Vec3{n[0] * a.x + n[3] * a.y + n[6] * a.z, n[1] * a.x + n[4] * a.y + n[7] * a.z,
                                           n[2] * a.x + n[5] * a.y + n[8] * a.z});
                out.vertices.push_back(v);
            }
        }
    };
    for (const PropPiece& mb : pieces) add(mb, *mb.model);
    const auto near = std::uint32_t(out.vertices.size());
    if (own_far)
        for (std::size_t i = 0; i < large_count; ++i) add(pieces[i], *far_of(pieces[i]));
    out.parts.push_back({0, near});
    // With 300 large and 60 small vertices, part 0 is {0, 360}. Without far versions part 1 is {0,
    // 300} and shares those vertices; with far versions of 90 vertices it is {360, 90}.
    out.parts.push_back(own_far ? MeshPart{near, std::uint32_t(out.vertices.size()) - near} : MeshPart{0, large_near});
    out.compute_bounds();
    return out;
}

void PropBatches::merge(Cell& c) {
    std::vector<PropPiece> pieces;
    pieces.reserve(c.members.size());
    for (const Member& mb : c.members) pieces.push_back(mb.piece);
    Mesh out = merge_pieces(std::move(pieces), small_radius);
    c.centre = out.centre();
    c.radius = out.radius();
    c.gpu = std::make_unique<GpuMesh>(out);
    c.built_signature = c.signature;
    ++merges_;
}

const std::vector<PropBatches::Batch>& PropBatches::end_frame() {
    for (auto it = cells_.begin(); it != cells_.end();) {
        auto& list = it->second;
        // A square none of whose props was offered this frame is let go.
        std::erase_if(list, [this](const std::unique_ptr<Cell>& c) { return c->seen != frame_; });
        // erase already returns the following entry, so the loop header must not advance as well.
        it = list.empty() ? cells_.erase(it) : std::next(it);
    }
    for (auto& [hash, list] : cells_)
        for (auto& c : list) {
            // Members are mixed in the order they were offered, so the same props in another order
            // also cause a new merge.
            std::uint64_t sig = mix(0, c->members.size());
            for (const Member& mb : c->members)
                sig = mix(mix(mix(mix(sig, reinterpret_cast<std::uintptr_t>(mb.piece.model)),
                                  reinterpret_cast<std::uintptr_t>(mb.piece.far)),
                              mb.look),
                          mb.piece.part);
            c->signature = sig;
            // A cell that gets here has at least one member, because offer marks it seen only when
            // it adds a piece.
            if (!c->gpu || c->built_signature != sig) merge(*c);
            batches_.push_back({c->gpu.get(), &c->material, c->centre, c->radius});
        }
    return batches_;
}

}  // namespace eng
