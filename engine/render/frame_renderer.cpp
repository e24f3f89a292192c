/*
 * Draws one picture by running the scene pass and then the UI pass into a given framebuffer.
 * ready() loads GL and initialises both passes on first use, and render() goes through it each
 * time. The world is drawn either directly into the destination or into an own target that is then
 * copied over; the choice depends on the sample count and on the destination's depth buffer. A GL
 * context must be current throughout.
 */
#include "engine/render/frame_renderer.hpp"

#include <SDL.h>

#include "engine/core/log.hpp"
#include "engine/render/gl_api.hpp"

namespace eng {

bool load_gl_for_current_context(std::string& error) {
    if (!SDL_GL_GetCurrentContext()) {
        error = "no OpenGL context is current";
        return false;
    }
    if (gl::loaded()) return true;
    return gl::load([](const char* name) { return SDL_GL_GetProcAddress(name); }, error);
}

FrameRenderer::FrameRenderer() = default;

// Deleting GL objects needs a current context; without one the calls are left out.
FrameRenderer::~FrameRenderer() {
    if (gl::loaded() && SDL_GL_GetCurrentContext()) free_target();
}

// Both outcomes are remembered: after a failure later calls return the stored reason without
// trying or logging again. The && order matters, as the two init calls need the GL functions
// loaded first.
bool FrameRenderer::ready(std::string& error) {
    if (ready_) return true;
    if (failed_) {
        error = failure_;
        return false;
    }
    bool ok = load_gl_for_current_context(error) && scene_.init(error) && ui_.init(error);
    if (!ok) {
        failed_ = true;
        failure_ = error;
        Log::error("renderer: " + error);
        return false;
    }
    gl::GetIntegerv(GL_MAX_SAMPLES, &max_samples_);
    ready_ = true;
    return true;
}

void FrameRenderer::free_target() {
    if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
    if (color_) gl::DeleteRenderbuffers(1, &color_);
    if (depth_) gl::DeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
}

// Keeps the existing target while size and sample count match, and otherwise rebuilds all three
// objects. If the framebuffer is incomplete with samples, it calls itself once with 0, where the
// samples > 0 test stops any further retry.
void FrameRenderer::make_target(int w, int h, int samples) {
    if (fbo_ && w == width_ && h == height_ && samples == samples_) return;
    free_target();
    gl::GenFramebuffers(1, &fbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::GenRenderbuffers(1, &color_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, color_);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    gl::GenRenderbuffers(1, &depth_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE && samples > 0) {
        Log::warning("renderer: " + std::to_string(samples) + "x multisampling is not available; drawing without it");
        make_target(w, h, 0);
        samples_ = samples;  // do not try again every frame
        return;
    }
    width_ = w;
    height_ = h;
    samples_ = samples;
}

// Leaves `destination` bound. The window's framebuffer names its depth buffer GL_DEPTH, while
// framebuffer objects use GL_DEPTH_ATTACHMENT. The size is queried only when something is
// attached, because GL reports an error otherwise.
bool FrameRenderer::has_depth(unsigned destination) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, destination);
    GLint type = GL_NONE, bits = 0;
    GLenum attachment = destination == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
    gl::GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_NONE)
        gl::GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                                &bits);
    return type != GL_NONE && bits >= 16;
}

// Only draws to the window raise frames_in_window_, since && skips the increment for other
// destinations; an offscreen picture therefore does not use up the window's first frame. An empty
// size or a failed setup draws nothing.
void FrameRenderer::render(Runtime& rt, int w, int h, unsigned destination) {
    std::string error;
    if (w <= 0 || h <= 0 || !ready(error)) return;
    quality_ = quality_effects(rt.display(), max_samples_);
    // The window's first picture (the loading screen, as a rule) does not wait
    // for the ground and the road: they are built on the next one.
    scene_.defer_large_models(destination == 0 && frames_in_window_++ == 0);
    // Without multisampling the world goes straight into the destination when it
    // has a depth buffer: a copy (and a rasteriser sync) less per frame.
    if (quality_.msaa_samples == 0 && has_depth(destination)) {
        // The own target is not needed on this path, so its memory is released; make_target builds
        // it again if a later frame takes the other path.
        free_target();
        samples_ = 0;
        gl::BindFramebuffer(GL_FRAMEBUFFER, destination);
        scene_.draw(rt, w, h, quality_);
        ui_.draw_ui(w, h);
        return;
    }
    make_target(w, h, quality_.msaa_samples);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    scene_.draw(rt, w, h, quality_);
    // Resolve (or copy) the world into the destination, then draw the UI over it.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    // Source and destination rectangles are equal, as a multisample resolve requires. Only colour
    // is copied, so the destination's depth buffer receives nothing from the world.
    gl::BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, destination);
    ui_.draw_ui(w, h);
}

// Takes no destination and binds no framebuffer itself, unlike render().
void FrameRenderer::render_overlay(int w, int h, const FrameTimes& times) {
    std::string error;
    if (!ready(error)) return;
    ui_.draw_frame_overlay(w, h, times);
}

}  // namespace eng
