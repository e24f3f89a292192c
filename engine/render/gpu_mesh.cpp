#include "engine/render/gpu_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/gl_api.hpp"

namespace eng {

namespace {

// What the GPU keeps per vertex: the normal in bytes, 28 bytes instead of 36.
struct PackedVertex {
    float position[3];
    std::int8_t normal[4];
    std::uint8_t color[4];
    float uv[2];
};

// Each texel the rounded mean of the 2x2 it covers.
PixelImage half_size(const PixelImage& img) {
    PixelImage out;
    out.width = std::max(img.width / 2, 1);
    out.height = std::max(img.height / 2, 1);
    out.rgba.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        int sx = std::min(x * 2 + dx, img.width - 1), sy = std::min(y * 2 + dy, img.height - 1);
                        sum +=
                            img.rgba[(std::size_t(sy) * std::size_t(img.width) + std::size_t(sx)) * 4 + std::size_t(c)];
                    }
                out.rgba[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4 + std::size_t(c)] =
                    std::uint8_t((sum + 2) / 4);
            }
    return out;
}

std::int8_t snorm8(float v) { return std::int8_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)); }

}  // namespace

GpuMesh::GpuMesh(const Mesh& mesh) : parts_(mesh.parts), vertices_(mesh.vertices.size()) {
    std::vector<PackedVertex> packed(mesh.vertices.size());
    for (std::size_t i = 0; i < packed.size(); ++i) {
        const Vertex& v = mesh.vertices[i];
        PackedVertex& p = packed[i];
        p.position[0] = v.position.x, p.position[1] = v.position.y, p.position[2] = v.position.z;
        p.normal[0] = snorm8(v.normal.x), p.normal[1] = snorm8(v.normal.y), p.normal[2] = snorm8(v.normal.z);
        p.normal[3] = 0;
        std::copy(std::begin(v.color), std::end(v.color), p.color);
        p.uv[0] = v.uv.x, p.uv[1] = v.uv.y;
    }
    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vbo_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(packed.size() * sizeof(PackedVertex)), packed.data(), GL_STATIC_DRAW);
    const auto stride = GLsizei(sizeof(PackedVertex));
    auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(PackedVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, stride, at(offsetof(PackedVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(PackedVertex, color)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(PackedVertex, uv)));
    gl::BindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    if (!gl::loaded()) return;
    gl::DeleteBuffers(1, &vbo_);
    gl::DeleteVertexArrays(1, &vao_);
}

void GpuMesh::draw_part(std::size_t part) const {
    if (part >= parts_.size() || parts_[part].count == 0) return;
    gl::BindVertexArray(vao_);
    gl::DrawArrays(GL_TRIANGLES, GLint(parts_[part].first), GLsizei(parts_[part].count));
}

void GpuMesh::draw_all() const {
    if (vertices_ == 0) return;
    gl::BindVertexArray(vao_);
    gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_));
}

void ModelCache::evict_older_than(std::int64_t frame, std::int64_t frames) {
    for (auto it = models_.begin(); it != models_.end();) {
        if (frame - it->second->last_used > frames)
            it = models_.erase(it);
        else
            ++it;
    }
}

std::vector<PartBounds> split_into_chunks(Mesh& mesh, float size) {
    std::vector<PartBounds> chunks;
    if (mesh.empty() || size <= 0) return chunks;
    mesh.compute_bounds();
    int nx = std::max(1, int(std::ceil((mesh.bounds_max.x - mesh.bounds_min.x) / size)));
    int nz = std::max(1, int(std::ceil((mesh.bounds_max.z - mesh.bounds_min.z) / size)));
    std::vector<Vertex> out;
    out.reserve(mesh.vertices.size());
    std::vector<MeshPart> parts;
    std::vector<std::vector<std::uint32_t>> cells(std::size_t(nx * nz));
    for (std::size_t slot = 0; slot < mesh.parts.size(); ++slot) {
        const MeshPart& part = mesh.parts[slot];
        for (auto& c : cells) c.clear();
        for (std::uint32_t t = part.first; t + 2 < part.first + part.count; t += 3) {
            Vec3 m = (mesh.vertices[t].position + mesh.vertices[t + 1].position + mesh.vertices[t + 2].position) / 3.0f;
            int cx = std::clamp(int((m.x - mesh.bounds_min.x) / size), 0, nx - 1);
            int cz = std::clamp(int((m.z - mesh.bounds_min.z) / size), 0, nz - 1);
            cells[std::size_t(cz * nx + cx)].push_back(t);
        }
        for (const auto& cell : cells) {
            if (cell.empty()) continue;
            MeshPart p{std::uint32_t(out.size()), std::uint32_t(cell.size() * 3)};
            Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
            for (std::uint32_t t : cell)
                for (std::uint32_t k = 0; k < 3; ++k) {
                    const Vertex& v = mesh.vertices[t + k];
                    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
                    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
                    out.push_back(v);
                }
            parts.push_back(p);
            chunks.push_back({(lo + hi) * 0.5f, length(hi - lo) * 0.5f, slot});
        }
    }
    mesh.vertices = std::move(out);
    mesh.parts = std::move(parts);
    return chunks;
}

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
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

TextureCache::~TextureCache() {
    if (gl::loaded() && array_) gl::DeleteTextures(1, &array_);
}

void TextureCache::name_layers() {
    if (!names_.empty()) return;
    names_ = texture_names();
    names_.push_back("");  // white
    wanted_.assign(names_.size(), 0);
    filled_.assign(names_.size(), 0);
}

int TextureCache::layer(const std::string& name) {
    if (name.empty()) return -1;
    name_layers();
    auto at = std::find(names_.begin(), names_.end() - 1, name);
    if (at == names_.end() - 1) {
        if (unknown_.emplace(name, -1).second)
            Log::warning("unknown texture '" + name + "'; drawing the material without it");
        return -1;
    }
    auto i = std::size_t(at - names_.begin());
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
        if (!wanted_[i] || filled_[i]) continue;
        PixelImage img = names_[i].empty()
                             ? PixelImage{size, size, std::vector<std::uint8_t>(std::size_t(size) * size * 4, 255)}
                             : make_texture(names_[i], size);
        if (!changed) gl::BindTexture(GL_TEXTURE_2D_ARRAY, array_);
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The smaller levels made here, a layer at a time: the GL's own mipmaps of an
        // array texture cost the rasteriser more memory than the whole array.
        for (int level = 0, n = size; n > 0; ++level, n /= 2) {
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
