#include "engine/render/gpu_mesh.hpp"

#include <cstddef>

#include "engine/core/log.hpp"
#include "engine/render/gl_api.hpp"

namespace eng {

GpuMesh::GpuMesh(const Mesh& mesh) : parts_(mesh.parts), vertices_(mesh.vertices.size()) {
    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vbo_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                   GL_STATIC_DRAW);
    const auto stride = GLsizei(sizeof(Vertex));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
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
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

TextureCache::~TextureCache() {
    if (!gl::loaded()) return;
    for (auto& [name, id] : textures_)
        if (id) gl::DeleteTextures(1, &id);
    if (white_) gl::DeleteTextures(1, &white_);
}

unsigned TextureCache::get(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    PixelImage img = make_texture(name, 128);
    unsigned id = 0;
    if (img.rgba.empty())
        Log::warning("unknown texture '" + name + "'; drawing the material without it");
    else
        id = upload_texture(img, true, true);
    textures_.emplace(name, id);
    return id;
}

unsigned TextureCache::white() {
    if (!white_) {
        PixelImage img{1, 1, {255, 255, 255, 255}};
        white_ = upload_texture(img, false, true);
    }
    return white_;
}

}  // namespace eng
