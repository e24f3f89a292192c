#pragma once
// The 2D layer: draws the UI model (canvases, images with their fills, texts,
// buttons with their pressed tint, sliders) as the UI tree lays it out for the
// target's size, clipped by the masks, with the keyboard focus outlined; then the
// developer overlays on top.
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/batch2d.hpp"
#include "engine/render/font.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/ui/ui_tree.hpp"

namespace eng {

class GameObject;

// Recent frame times for the F3 overlay.
struct FrameTimes {
    std::vector<float> ms;  // oldest first
    int draw_calls = 0;
    std::size_t triangles = 0;
};

class UiPainter {
public:
    bool init(std::string& error);
    // Draws every canvas for a target of width x height pixels (bound already).
    void draw_ui(int width, int height);
    void draw_frame_overlay(int width, int height, const FrameTimes& times);
    FontLibrary& fonts() { return fonts_; }
    const Batch2D& batch() const { return batch_; }
    // The keyboard focus outline.
    static constexpr Color focus_color{1.0f, 0.8f, 0.15f, 1};

private:
    void draw_element(const UiElement& e);
    void draw_focus(const UiElement& e);
    void draw_label(const std::string& text, Vec2 top_left, int px, Color color);
    Batch2D batch_;
    FontLibrary fonts_;
    TextLayouts layouts_;
    std::vector<UiElement> list_;  // this frame's, kept for its room
};

}  // namespace eng
