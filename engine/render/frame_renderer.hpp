#pragma once
// One picture of the game: the 3D pass straight into the destination, or into a
// multisampled target resolved into it, then the 2D layer on top. A per-run service that needs
// a current GL context (the window's, or the offscreen one of screenshots).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/runtime.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/scene_renderer.hpp"
#include "engine/render/ui_painter.hpp"

namespace eng {

class FrameRenderer : public Service {
public:
    FrameRenderer();
    ~FrameRenderer() override;

    // Loads GL and builds the shaders once; false (with the reason) when it cannot.
    bool ready(std::string& error);
    // Draws the current scenes into framebuffer `destination` (0: the window).
    void render(Runtime& rt, int width, int height, unsigned destination);
    void render_overlay(int width, int height, const FrameTimes& times);

    const QualityEffects& quality() const { return quality_; }
    const RenderStats& stats() const { return scene_.stats(); }
    SceneRenderer& scene() { return scene_; }
    UiPainter& ui() { return ui_; }
    int max_samples() const { return max_samples_; }
    int samples_in_use() const { return samples_; }

private:
    void make_target(int width, int height, int samples);
    void free_target();
    // Whether framebuffer `destination` has a depth buffer to draw the world with.
    bool has_depth(unsigned destination);

    SceneRenderer scene_;
    UiPainter ui_;
    QualityEffects quality_;
    bool ready_ = false, failed_ = false;
    std::string failure_;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = -1, max_samples_ = 0;
    std::int64_t frames_in_window_ = 0;
};

// Looks the GL functions up through SDL for the current context.
bool load_gl_for_current_context(std::string& error);

}  // namespace eng
