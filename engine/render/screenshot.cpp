/*
 * Draws the running game into a framebuffer of its own, reads the pixels back and hands them over
 * in memory or as a PNG. render_screenshot chains render_to_image and write_png and is the one
 * place that logs; those two report failures through `error` alone. The framebuffer lives for a
 * single render_to_image call.
 */
#include "engine/render/screenshot.hpp"

#include <cstring>
#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/frame_renderer.hpp"
#include "engine/render/gl_api.hpp"
#include "engine/render/offscreen_gl.hpp"

namespace eng {

bool render_to_image(Runtime& rt, int w, int h, PixelImage& out, std::string& error) {
    // Checked before any GL work, since the size also sets the buffer: 8192 x 8192 pixels of four
    // bytes come to 256 MiB.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        error = "screenshot size " + std::to_string(w) + "x" + std::to_string(h) + " is not between 1 and 8192";
        return false;
    }
    if (!ensure_gl_context(error)) return false;
    FrameRenderer& fr = rt.service<FrameRenderer>();
    if (!fr.ready(error)) return false;

    unsigned fbo = 0, color = 0, depth = 0;
    gl::GenFramebuffers(1, &fbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::GenRenderbuffers(1, &color);
    gl::BindRenderbuffer(GL_RENDERBUFFER, color);
    // Zero samples gives single-sampled storage, which ReadPixels needs: it fails on a
    // multisampled framebuffer.
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, w, h);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    gl::GenRenderbuffers(1, &depth);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH_COMPONENT24, w, h);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        fr.render(rt, w, h, fbo);
        out.width = w;
        out.height = h;
        out.rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
        gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
        // GL reads bottom row first; pictures are stored top row first.
        std::size_t row = std::size_t(w) * 4;
        std::vector<std::uint8_t> tmp(row);
        // Rows y and h - 1 - y trade places, and stopping at half keeps them from being swapped
        // back: with h = 5, 0 and 4, then 1 and 3, while 2 stays.
        for (int y = 0; y < h / 2; ++y) {
            std::uint8_t* a = &out.rgba[std::size_t(y) * row];
            std::uint8_t* b = &out.rgba[std::size_t(h - 1 - y) * row];
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
        // Byte 3 of each pixel is its alpha; whatever the drawing left there would otherwise make
        // the PNG see-through.
        for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    }
    // Reached on failure too, so an incomplete framebuffer is released as well; `out` is untouched
    // then.
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::DeleteFramebuffers(1, &fbo);
    gl::DeleteRenderbuffers(1, &color);
    gl::DeleteRenderbuffers(1, &depth);
    if (!complete) error = "cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " picture target";
    return complete;
}

bool write_png(const std::string& path, const PixelImage& img, std::string& error) {
    std::error_code ec;
    std::filesystem::path p(path);
    // With `ec` given, a folder that can't be made doesn't throw; the write below then fails and
    // names the path.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (img.rgba.empty() || !stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

bool render_screenshot(Runtime& rt, const std::string& path, int w, int h, std::string& error) {
    PixelImage img;
    if (!render_to_image(rt, w, h, img, error) || !write_png(path, img, error)) {
        Log::error("screenshot: " + error);
        return false;
    }
    Log::info("screenshot written to " + path);
    return true;
}

}  // namespace eng
