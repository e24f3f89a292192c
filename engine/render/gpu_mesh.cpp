/*
 * Turns meshes and procedural textures into GL objects, and regroups triangles so that pieces of a
 * model can be culled or drawn coarser. A GpuMesh sends its corners through index_flat_faces,
 * which shares vertices, then through pack, and uploads the result with the smallest index type
 * that fits. Splitting a mesh or appending far versions changes the mesh in main memory, so it has
 * to come before the GpuMesh is built from it. For textures, layer and white only note what is
 * wanted; texture then makes and uploads those layers, so it has to be called after them.
 */
#include "engine/render/gpu_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/gl_api.hpp"

namespace eng {

namespace {

// What the GPU keeps per vertex: the normal in bytes, 28 bytes instead of 36.
struct PackedVertex {
    float position[3];
    // Three bytes are used; the fourth keeps the fields after it on 4-byte boundaries: position at
    // 0, normal at 12, colour at 16, uv at 20.
    std::int8_t normal[4];
    std::uint8_t color[4];
    float uv[2];
};

// Each texel the rounded mean of the 2x2 it covers.
PixelImage half_size(const PixelImage& img) {
    PixelImage out;
    // A side of 1 stays 1, so a long thin image still shrinks along its other side; an odd side
    // drops its last texel (5 becomes 2, covering texels 0 to 3).
    out.width = std::max(img.width / 2, 1);
    out.height = std::max(img.height / 2, 1);
    out.rgba.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // The clamp only matters for a side of 1, where the second sample would
                        // fall outside and the single row or column is counted twice instead.
                        int sx = std::min(x * 2 + dx, img.width - 1), sy = std::min(y * 2 + dy, img.height - 1);
                        sum +=
                            img.rgba[(std::size_t(sy) * std::size_t(img.width) + std::size_t(sx)) * 4 + std::size_t(c)];
                    }
                // Adding 2 before dividing rounds to nearest: texels summing to 6 have the mean
                // 1.5 and give 8 / 4 = 2, where plain division would give 1.
                out.rgba[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4 + std::size_t(c)] =
                    std::uint8_t((sum + 2) / 4);
            }
    return out;
}

// Maps -1..1 to -127..127, so 0.5 becomes 64 (63.5 rounded away from zero). The clamp keeps a
// slightly overlong normal from overflowing the byte.
std::int8_t snorm8(float v) { return std::int8_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)); }

PackedVertex pack(const Vertex& v) {
    PackedVertex p;
    p.position[0] = v.position.x, p.position[1] = v.position.y, p.position[2] = v.position.z;
    p.normal[0] = snorm8(v.normal.x), p.normal[1] = snorm8(v.normal.y), p.normal[2] = snorm8(v.normal.z);
    p.normal[3] = 0;
    std::copy(std::begin(v.color), std::end(v.color), p.color);
    p.uv[0] = v.uv.x, p.uv[1] = v.uv.y;
    return p;
}

// What a corner shares with the faces around it: where it is and its texture
// coordinate (the normal and the colour are the face's).
struct CornerKey {
    // Held as bits, so that equality and the hash agree exactly: corners merge only when all five
    // floats are identical bit for bit, and 0.0 and -0.0 count as different.
    std::uint32_t bits[5];
    bool operator==(const CornerKey&) const = default;
};

CornerKey corner_key(const Vertex& v) {
    CornerKey k;
    const float f[5] = {v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y};
    std::memcpy(k.bits, f, sizeof f);
    return k;
}

struct CornerKeyHash {
    std::size_t operator()(const CornerKey& k) const {
        std::uint64_t h = 0x9e3779b97f4a7c15ull;
        for (std::uint32_t b : k.bits) h = (h ^ b) * 0xff51afd7ed558ccdull;
        // Multiplying carries differences only towards the high bits, so the upper half is folded
        // back into the lower one, which matters where size_t or the bucket choice uses only the
        // low bits.
        return std::size_t(h ^ (h >> 32));
    }
};

}  // namespace

// Each distinct corner gets one vertex, then each face picks the vertex that will carry its normal
// and colour. For a square given as a c b, a d c, the first face makes vertices 0 1 2 and claims 2
// (b); the second adds d as 3 and claims 1 (c). The indices are 0 1 2, 0 3 1: four vertices for
// six corners.
IndexedFaces index_flat_faces(const std::vector<Vertex>& corners) {
    IndexedFaces out;
    out.vertices.reserve(corners.size() / 2);
    out.indices.reserve(corners.size());
    // Runs parallel to out.vertices: 1 once a face has put its normal and colour there. Both grow
    // only through add, which keeps them in step.
    std::vector<char> claimed;
    std::unordered_map<CornerKey, std::uint32_t, CornerKeyHash> shared;
    shared.reserve(corners.size());
    auto add = [&](const Vertex& v) {
        out.vertices.push_back(v);
        claimed.push_back(0);
        return std::uint32_t(out.vertices.size() - 1);
    };
    const std::size_t n = corners.size() / 3 * 3;
    for (std::size_t t = 0; t < n; t += 3) {
        std::uint32_t id[3];
        for (std::size_t k = 0; k < 3; ++k) {
            // The 0 is a placeholder, overwritten at once when the key is new; a key seen before
            // gives back its first vertex.
            auto [it, fresh] = shared.try_emplace(corner_key(corners[t + k]), 0);
            if (fresh) it->second = add(corners[t + k]);
            id[k] = it->second;
        }
        std::size_t last = 3;
        // The third corner is tried first, because claiming it leaves the face's corner order as
        // it was.
        for (std::size_t k : {2u, 0u, 1u})
            if (!claimed[id[k]]) {
                last = k;
                break;
            }
        if (last == 3) {
            last = 2;
            // This copy is not entered in the map, so later faces still find the original vertex
            // for that corner.
            id[2] = add(corners[t + 2]);
        }
        claimed[id[last]] = 1;
        // Other faces may use this vertex too, but they read their normal and colour from the
        // vertex they claimed themselves, so overwriting these two fields does not alter them.
        Vertex& face = out.vertices[id[last]];
        face.normal = corners[t + last].normal;
        std::copy(std::begin(corners[t + last].color), std::end(corners[t + last].color), face.color);
        // Starts just after the claimed corner and so ends on it: with last = 0 the order is 1, 2,
        // 0, a rotation, which leaves the winding unchanged.
        for (std::size_t k = 1; k <= 3; ++k) out.indices.push_back(id[(last + k) % 3]);
    }
    // Only a broken mesh ends inside a face; its last corners are drawn as they were.
    for (std::size_t t = n; t < corners.size(); ++t) out.indices.push_back(add(corners[t]));
    return out;
}

GpuMesh::GpuMesh(const Mesh& mesh) {
    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vbo_);
    gl::GenBuffers(1, &ibo_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The index buffer binding belongs to the vertex array, so it has to be made while vao_ is
    // bound.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = GLsizei(sizeof(PackedVertex));
    auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
    gl::EnableVertexAttribArray(0);
    // Each attribute pointer remembers the buffer bound to GL_ARRAY_BUFFER at this moment. That is
    // why replace can refill vbo_ later without setting up the attributes again. Shaders have to
    // use the same locations: 0 position, 1 normal, 2 colour, 3 uv.
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(PackedVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, stride, at(offsetof(PackedVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(PackedVertex, color)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(PackedVertex, uv)));
    // The vertex array keeps the index buffer bound.
    gl::BindVertexArray(0);
    replace(mesh, GL_STATIC_DRAW);
}

// The parts can be kept as they are because index_flat_faces gives exactly one index per corner in
// triangle order: a part starting at corner 300 also starts at index 300.
void GpuMesh::replace(const Mesh& mesh, unsigned usage) {
    parts_ = mesh.parts;
    vertices_ = mesh.vertices.size();
    IndexedFaces faces = index_flat_faces(mesh.vertices);
    std::vector<PackedVertex> packed(faces.vertices.size());
    std::transform(faces.vertices.begin(), faces.vertices.end(), packed.begin(), pack);
    const std::vector<std::uint32_t>& indices = faces.indices;
    unique_vertices_ = packed.size();
    // Binding the vertex array also brings back ibo_ as the element buffer, so the index upload
    // below lands there and not in another mesh's buffer.
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(packed.size() * sizeof(PackedVertex)), packed.data(), usage);
    // With 65535 vertices the highest index is 65534, which fits 16 bits and halves the index
    // buffer; one vertex more switches to 32 bits. The type is chosen anew on each call, since the
    // contents may grow or shrink.
    if (packed.size() <= 0xffff) {
        std::vector<std::uint16_t> small(indices.begin(), indices.end());
        index_type_ = GL_UNSIGNED_SHORT;
        index_size_ = 2;
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(small.size() * 2), small.data(), usage);
    } else {
        index_type_ = GL_UNSIGNED_INT;
        index_size_ = 4;
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), usage);
    }
    gl::BindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    if (!gl::loaded()) return;
    gl::DeleteBuffers(1, &vbo_);
    gl::DeleteBuffers(1, &ibo_);
    gl::DeleteVertexArrays(1, &vao_);
}

void GpuMesh::draw_part(std::size_t part) const {
    // A part number past the end or an empty part draws nothing.
    if (part >= parts_.size() || parts_[part].count == 0) return;
    gl::BindVertexArray(vao_);
    // The last argument is a byte offset into the index buffer: a part whose first corner is 300
    // starts at byte 600 with 16-bit indices and at 1200 with 32-bit ones.
    gl::DrawElements(GL_TRIANGLES, GLsizei(parts_[part].count), GLenum(index_type_),
                     reinterpret_cast<void*>(std::size_t(parts_[part].first) * index_size_));
}

void GpuMesh::draw_all() const {
    if (vertices_ == 0) return;
    gl::BindVertexArray(vao_);
    // The corner count serves as the index count. This covers every part in the buffer, including
    // coarser versions appended to the mesh, so a model with those is drawn by part.
    gl::DrawElements(GL_TRIANGLES, GLsizei(vertices_), GLenum(index_type_), nullptr);
}

void ModelCache::evict_older_than(std::int64_t frame, std::int64_t frames) {
    for (auto it = models_.begin(); it != models_.end();) {
        // With frame 100 and frames 30, a model last used in frame 70 stays and one from 69 goes.
        // Erasing it destroys its GpuMesh as well, so pointers handed out earlier for that model
        // no longer hold.
        if (frame - it->second->last_used > frames)
            it = models_.erase(it);
        else
            ++it;
    }
}

// Sorts triangles into squares, makes a chunk of each part and square that has near triangles,
// then rebuilds the vertex list chunk by chunk. Entry i of the result describes part i of the new
// mesh. An empty mesh or a size of 0 or less returns no chunks and leaves the mesh untouched.
std::vector<PartBounds> split_into_chunks(Mesh& mesh, float size, const Mesh* far) {
    std::vector<PartBounds> chunks;
    if (mesh.empty() || size <= 0) return chunks;
    mesh.compute_bounds();
    // Rounded up, so 100 metres cut by 30 gives 4 squares; at least 1, so a mesh with no extent
    // along an axis still has a square.
    const int nx = std::max(1, int(std::ceil((mesh.bounds_max.x - mesh.bounds_min.x) / size)));
    const int nz = std::max(1, int(std::ceil((mesh.bounds_max.z - mesh.bounds_min.z) / size)));
    auto cell_of = [&](const std::vector<Vertex>& v, std::uint32_t t) {
        Vec3 m = (v[t].position + v[t + 1].position + v[t + 2].position) / 3.0f;
        // The clamp takes in a centre lying exactly on the far border, and centres of the far mesh
        // that fall outside the near bounds, which both meshes are measured against.
        int cx = std::clamp(int((m.x - mesh.bounds_min.x) / size), 0, nx - 1);
        int cz = std::clamp(int((m.z - mesh.bounds_min.z) / size), 0, nz - 1);
        return cz * nx + cx;
    };
    // The triangles of each part, square by square.
    auto bucket = [&](const Mesh& from) {
        std::vector<std::vector<std::vector<std::uint32_t>>> slots(from.parts.size());
        for (std::size_t slot = 0; slot < from.parts.size(); ++slot) {
            const MeshPart& part = from.parts[slot];
            slots[slot].resize(std::size_t(nx * nz));
            // Each triangle is stored as the number of its first corner; t + 2 has to stay inside
            // the part, so leftover corners at its end are not taken.
            for (std::uint32_t t = part.first; t + 2 < part.first + part.count; t += 3)
                slots[slot][std::size_t(cell_of(from.vertices, t))].push_back(t);
        }
        return slots;
    };
    const auto near_cells = bucket(mesh);
    std::vector<std::pair<std::size_t, int>> where;  // (slot, cell) of each chunk
    // Chunks come out ordered by slot and then by square, and empty squares get none, so a chunk's
    // number has to be looked up through `where`.
    for (std::size_t slot = 0; slot < near_cells.size(); ++slot)
        for (int c = 0; c < nx * nz; ++c)
            if (!near_cells[slot][std::size_t(c)].empty()) where.emplace_back(slot, c);
    // A far triangle goes with the chunk of its part in its square, else in the
    // nearest square around it that has one (its centre may lie just across).
    std::vector<std::vector<std::uint32_t>> far_of(where.size());
    if (far) {
        std::map<std::pair<std::size_t, int>, std::size_t> chunk_at;
        for (std::size_t i = 0; i < where.size(); ++i) chunk_at[where[i]] = i;
        const auto far_cells = bucket(*far);
        for (std::size_t slot = 0; slot < far_cells.size(); ++slot)
            for (int c = 0; c < nx * nz; ++c) {
                const auto& tris = far_cells[slot][std::size_t(c)];
                if (tris.empty()) continue;
                auto found = chunk_at.find({slot, c});
                // The ring of eight neighbours is searched before the 5 by 5 square around it, and
                // the search stops at the first chunk of the same slot.
                for (int r = 1; r <= 2 && found == chunk_at.end(); ++r)
                    for (int dz = -r; dz <= r && found == chunk_at.end(); ++dz)
                        for (int dx = -r; dx <= r && found == chunk_at.end(); ++dx) {
                            int x = c % nx + dx, z = c / nx + dz;
                            // Checking x and z separately matters: x = -1 would otherwise turn
                            // into the last square of the row before.
                            if (x >= 0 && z >= 0 && x < nx && z < nz) found = chunk_at.find({slot, z * nx + x});
                        }
                if (found == chunk_at.end()) continue;
                auto& into = far_of[found->second];
                into.insert(into.end(), tris.begin(), tris.end());
            }
    }
    std::vector<Vertex> out;
    out.reserve(mesh.vertices.size() + (far ? far->vertices.size() : 0));
    std::vector<MeshPart> parts, far_parts;
    auto copy = [&out](const std::vector<Vertex>& from, const std::vector<std::uint32_t>& tris, Vec3& lo, Vec3& hi) {
        // The start is read before the loop below appends anything, so it is where this part
        // begins in the new list.
        MeshPart p{std::uint32_t(out.size()), std::uint32_t(tris.size() * 3)};
        for (std::uint32_t t : tris)
            for (std::uint32_t k = 0; k < 3; ++k) {
                const Vertex& v = from[t + k];
                lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
                hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
                out.push_back(v);
            }
        return p;
    };
    std::vector<std::pair<Vec3, Vec3>> bounds;
    for (auto [slot, c] : where) {
        // Starts inside out, so the first corner copied sets both ends of the box.
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        parts.push_back(copy(mesh.vertices, near_cells[slot][std::size_t(c)], lo, hi));
        bounds.emplace_back(lo, hi);
    }
    // Runs only after all near parts are copied, and widens the same boxes, so one sphere covers
    // whichever version is shown. A chunk without far triangles still gets an empty part, which
    // keeps far part i at i + the number of chunks.
    if (far)
        for (std::size_t i = 0; i < where.size(); ++i)
            far_parts.push_back(copy(far->vertices, far_of[i], bounds[i].first, bounds[i].second));
    for (std::size_t i = 0; i < where.size(); ++i) {
        auto [lo, hi] = bounds[i];
        // The sphere around the box: a box of 6 by 2 by 3 has a diagonal of 7, hence a radius of
        // 3.5.
        chunks.push_back({(lo + hi) * 0.5f, length(hi - lo) * 0.5f, where[i].first});
    }
    parts.insert(parts.end(), far_parts.begin(), far_parts.end());
    // Replaced only now, because the copies above were still reading the old vertices.
    mesh.vertices = std::move(out);
    mesh.parts = std::move(parts);
    return chunks;
}

namespace {

// Puts `from`'s vertices after `into`'s, and its parts after `into`'s, moved with them.
void append_parts(Mesh& into, const Mesh& from) {
    // Taken before the insert: with 600 vertices already there, a part that started at 30 starts
    // at 630.
    const auto base = std::uint32_t(into.vertices.size());
    into.vertices.insert(into.vertices.end(), from.vertices.begin(), from.vertices.end());
    for (const MeshPart& p : from.parts) into.parts.push_back({base + p.first, p.count});
}

}  // namespace

bool append_far_version(GpuModel& model, const Mesh& far, float far_from) {
    Mesh& mesh = model.model.mesh;
    // A model already cut into chunks or already holding a far version is refused too, since
    // far_parts can describe only one layout.
    if (!model.chunks.empty() || model.far_parts > 0 || far.parts.size() != mesh.parts.size() ||
        far.vertices.size() >= mesh.vertices.size())
        return false;
    // Counted before append_parts, which doubles the list.
    const std::size_t parts = mesh.parts.size();
    append_parts(mesh, far);
    // The near bounds stand for both (the blob under it keeps its size): the
    // sphere around their box holds the few per cent a far round part grows.
    model.far_parts = parts;
    model.far_from = far_from;
    return true;
}

bool append_farther_version(GpuModel& model, const Mesh& farther, float farther_from) {
    Mesh& mesh = model.model.mesh;
    const std::size_t parts = model.far_parts;
    // The mesh must hold exactly the near and far parts, so that the new ones land at 2 *
    // far_parts: with 3 parts, near is 0 to 2, far 3 to 5 and farther 6 to 8.
    if (!model.chunks.empty() || parts == 0 || model.farther_from > 0 || mesh.parts.size() != 2 * parts ||
        farther.parts.size() != parts)
        return false;
    std::size_t far_vertices = 0;
    // Only the far parts are summed, since the whole vertex list holds the near version as well.
    for (std::size_t p = parts; p < 2 * parts; ++p) far_vertices += mesh.parts[p].count;
    if (farther.vertices.size() >= far_vertices) return false;
    append_parts(mesh, farther);
    model.farther_from = farther_from;
    return true;
}

// The caller owns the returned texture and has to delete it; it is left bound to GL_TEXTURE_2D.
unsigned upload_texture(const PixelImage& img, bool mipmaps, bool repeat) {
    unsigned id = 0;
    gl::GenTextures(1, &id);
    gl::BindTexture(GL_TEXTURE_2D, id);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        gl::GenerateMipmap(GL_TEXTURE_2D);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        // GL's default minifying filter expects mipmaps; without this a texture with a single
        // level would be incomplete and not sample properly.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

TextureCache::~TextureCache() {
    if (gl::loaded() && array_) gl::DeleteTextures(1, &array_);
}

void TextureCache::name_layers() {
    // The list always ends up with at least the white entry, so a non-empty list means the
    // numbering is done. It must not change afterwards, because callers hold layer numbers.
    if (!names_.empty()) return;
    names_ = texture_names();
    names_.push_back("");  // white
    // Stops before the last entry, so white is reached through white() and not by name.
    for (std::size_t i = 0; i + 1 < names_.size(); ++i) layer_of_.emplace(names_[i], int(i));
    wanted_.assign(names_.size(), 0);
    filled_.assign(names_.size(), 0);
}

int TextureCache::layer(const std::string& name) {
    if (name.empty()) return -1;
    name_layers();
    auto at = layer_of_.find(name);
    if (at == layer_of_.end()) {
        // emplace reports true only the first time a name is added, which limits the warning to
        // once per name.
        if (unknown_.emplace(name, -1).second)
            Log::warning("unknown texture '" + name + "'; drawing the material without it");
        return -1;
    }
    auto i = std::size_t(at->second);
    wanted_[i] = 1;
    return int(i);
}

int TextureCache::white() {
    name_layers();
    wanted_.back() = 1;
    return int(names_.size() - 1);
}

unsigned TextureCache::texture() {
    if (names_.empty()) return 0;
    if (!array_) {
        // Room for every layer at once, so a new texture never makes the array again.
        gl::GenTextures(1, &array_);
        gl::BindTexture(GL_TEXTURE_2D_ARRAY, array_);
        // Every level down to 1 by 1 is allocated (128, 64 and so on to 1, eight in all), as the
        // mipmap filter needs the full chain. The null pointer reserves the storage without
        // filling it.
        for (int level = 0; (size >> level) > 0; ++level)
            gl::TexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, size >> level, size >> level, GLsizei(names_.size()),
                           0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl::TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
        gl::TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    }
    bool changed = false;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // Work is done only for layers asked for since the last call, so a frame that needs
        // nothing new uploads nothing.
        if (!wanted_[i] || filled_[i]) continue;
        PixelImage img = names_[i].empty()
                             ? PixelImage{size, size, std::vector<std::uint8_t>(std::size_t(size) * size * 4, 255)}
                             : make_texture(names_[i], size);
        // Bound once, before the first upload. When nothing is uploaded to an existing array the
        // binding is left alone, so callers cannot count on the array being bound on return.
        if (!changed) gl::BindTexture(GL_TEXTURE_2D_ARRAY, array_);
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The smaller levels made here, a layer at a time: the GL's own mipmaps of an
        // array texture cost the rasteriser more memory than the whole array.
        for (int level = 0, n = size; n > 0; ++level, n /= 2) {
            // Each level is made from the one before, so img always has side n when it is
            // uploaded.
            if (level > 0) img = half_size(img);
            gl::TexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, GLint(i), n, n, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                              img.rgba.data());
        }
        filled_[i] = 1;
        changed = true;
    }
    return array_;
}

}  // namespace eng
