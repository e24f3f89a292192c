/*
 * Turns laid-out UI elements and the frame-time overlay into batched shapes and text. draw_ui
 * fills list_ through ui_draw_list and walks it in order, setting each element's clip before
 * draw_element draws its image, then its slider, then its text. The focus outline is held back
 * until the focused object's subtree has been drawn. The overlay is a pass of its own, and both
 * passes run from begin to flush on the same batch. The font atlas texture is fetched at the
 * flush, after the pass has queued its text.
 */
#include "engine/render/ui_painter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/sprites.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/sprite_table.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_input.hpp"
#include "engine/ui/ui_tree.hpp"

namespace eng {

namespace {

// Alpha is multiplied too, so white with alpha 1 leaves a colour unchanged.
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The origin has two meanings: for straight fills it is 0 or 1, for radial ones the starting angle
// in radians.
Fill2D fill_of(const Image& img) {
    Fill2D f;
    f.amount = img.fill();
    switch (img.fill_method) {
        case FillMethod::none: f.kind = Fill2D::none; break;
        case FillMethod::horizontal:
            f.kind = Fill2D::horizontal;
            f.origin = img.fill_origin == 1 ? 1.0f : 0.0f;
            break;
        case FillMethod::vertical:
            f.kind = Fill2D::vertical;
            f.origin = img.fill_origin == 1 ? 1.0f : 0.0f;
            break;
        case FillMethod::radial360: {
            static const float starts[4] = {pi / 2, 0, -pi / 2, pi};  // bottom, right, top, left
            f.kind = Fill2D::radial;
            // The clamp keeps an out-of-range origin inside the table: 7 is read as 3, the left.
            f.origin = starts[std::clamp(img.fill_origin, 0, 3)];
            f.clockwise = img.fill_clockwise;
            break;
        }
    }
    return f;
}

// Walks up the parents, so an object does not count as its own descendant.
bool is_descendant(const GameObject& o, const GameObject& ancestor) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

// A rectangle shrunk about its centre (a pressed button sinks a little).
void shrink(Vec2& lo, Vec2& hi, float k) {
    // With k = 0.95 a 100 x 40 rectangle becomes 95 x 38 around the same centre.
    Vec2 c = (lo + hi) * 0.5f, h = (hi - lo) * (0.5f * k);
    lo = c - h;
    hi = c + h;
}

}  // namespace

bool UiPainter::init(std::string& error) { return batch_.init(error); }

void UiPainter::draw_element(const UiElement& e) {
    GameObject& o = *e.object;
    Color tint{1, 1, 1, 1};
    float press = 1;
    // Without an enabled button the tint stays white and the size full. The tint reaches the image
    // and the text; the slider takes just the shrunken rectangle.
    if (const Button* b = o.get_component<Button>(); b && b->enabled()) {
        tint = b->tint();
        if (b->is_pressed()) press = 0.95f;
    }
    Vec2 lo{e.rect.x, e.rect.y}, hi{e.rect.x + e.rect.width, e.rect.y + e.rect.height};
    shrink(lo, hi, press);
    if (const Image* img = o.get_component<Image>(); img && img->visible()) {
        Vec2 a = lo, b = hi;
        if (img->preserve_aspect && !img->sprite.empty()) {
            // An unknown or zero native size leaves the sprite stretched over the whole rectangle,
            // and the checks also prevent a division by zero below.
            if (auto native = SpriteTable::size(img->sprite); native && native->x > 0 && native->y > 0) {
                // The smaller ratio makes the sprite fit both ways: 50 x 50 in a 200 x 100
                // rectangle gets k = 2 and is drawn 100 x 100, centred.
                float k = std::min((b.x - a.x) / native->x, (b.y - a.y) / native->y);
                Vec2 c = (a + b) * 0.5f, h = *native * (0.5f * k);
                a = c - h;
                b = c + h;
            }
        }
        draw_sprite(batch_, img->sprite, a, b, times(img->color, tint), fill_of(*img));
    }
    if (const Slider* s = o.get_component<Slider>(); s && s->enabled()) {
        float h = hi.y - lo.y, t = std::max(4.0f, h * 0.36f), cy = (lo.y + hi.y) * 0.5f;
        float knob = std::max(h * 0.5f, 6.0f);
        // The knob is centred on x, which runs from edge to edge, so at either end half of the
        // knob overhangs the rectangle.
        float x = lo.x + (hi.x - lo.x) * s->normalized_value();
        Color dim = s->can_drag() ? Color{1, 1, 1, 1} : Color{0.7f, 0.7f, 0.7f, 0.6f};
        batch_.round_rect({lo.x, cy - t / 2}, {hi.x, cy + t / 2}, t / 2, times({0.12f, 0.14f, 0.2f, 0.85f}, dim));
        // The filled part is at least as wide as the track is thick, which leaves room for its
        // rounded ends at low values.
        batch_.round_rect({lo.x, cy - t / 2}, {std::max(x, lo.x + t), cy + t / 2}, t / 2,
                          times({1.0f, 0.72f, 0.1f, 1}, dim));
        batch_.disc({x, cy}, knob, times({0.1f, 0.1f, 0.12f, 0.35f}, dim));
        batch_.disc({x, cy}, knob * 0.86f, times({1, 1, 1, 1}, dim));
    }
    if (const Text* txt = o.get_component<Text>(); txt && txt->visible() && !txt->text.empty()) {
        // The text follows both the layout scale and the press: size 20 at scale 2 is 40 pixels,
        // or 38 while pressed.
        int px = int(std::lround(float(txt->font_size) * e.frame.scale.y * press));
        Color c = times(txt->color, tint);
        Rect r{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        // Brightness is measured after tinting, so a button's tint can switch the shadow on or
        // off.
        float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        if (lum > 0.6f && px >= 14) {
            // Light text gets a soft drop shadow so it reads over the world.
            float d = std::max(1.0f, float(px) / 22.0f);
            Rect sr = r;
            sr.x += d;
            sr.y += d;
            draw_text(batch_, fonts_, layouts_, txt->font, txt->text, sr, px, {0, 0, 0, c.a * 0.4f}, txt->alignment);
        }
        draw_text(batch_, fonts_, layouts_, txt->font, txt->text, r, px, c, txt->alignment);
    }
}

void UiPainter::draw_ui(int width, int height) {
    batch_.begin(width, height);
    ui_draw_list({float(width), float(height)}, list_);
    const std::vector<UiElement>& list = list_;
    // With no runtime or no input service, focused stays null and no outline is drawn.
    const UiInput* ui = Runtime::has_current() ? Runtime::current().find_service<UiInput>() : nullptr;
    const GameObject* focused = ui ? ui->focus().focused_object() : nullptr;
    const UiElement* outline = nullptr;  // the focused button, once reached
    for (const UiElement& e : list) {
        // The highlight goes above the focused button and everything inside it.
        if (outline && !is_descendant(*e.object, *outline->object)) {
            // This relies on a button's descendants following it directly in the list. draw_focus
            // changes the clip, so it has to run before the clip of the current element is set.
            draw_focus(*outline);
            outline = nullptr;
        }
        if (e.clipped)
            batch_.set_clip({e.clip.x, e.clip.y}, {e.clip.x + e.clip.width, e.clip.y + e.clip.height});
        else
            batch_.clear_clip();
        draw_element(e);
        if (e.object == focused) outline = &e;
    }
    // When the focused subtree ends the list, no later element has triggered the outline.
    if (outline) draw_focus(*outline);
    batch_.clear_clip();
    batch_.flush(fonts_.atlas().texture());
}

void UiPainter::draw_focus(const UiElement& e) {
    // The last clip set may belong to a child of the button, so the button's own is put back
    // first.
    if (e.clipped)
        batch_.set_clip({e.clip.x, e.clip.y}, {e.clip.x + e.clip.width, e.clip.y + e.clip.height});
    else
        batch_.clear_clip();
    // The band is 6% of the shorter side, held between 3 and 8 pixels: a 300 x 100 button gets 6.
    float t = std::clamp(std::min(e.rect.width, e.rect.height) * 0.06f, 3.0f, 8.0f);
    Vec2 lo{e.rect.x - t, e.rect.y - t}, hi{e.rect.x + e.rect.width + t, e.rect.y + e.rect.height + t};
    // Dark under gold, so it reads on light and dark buttons alike.
    batch_.outline(lo - Vec2{1, 1}, hi + Vec2{1, 1}, t + 2, {0.05f, 0.05f, 0.08f, 0.8f});
    batch_.outline(lo, hi, t, focus_color);
}

void UiPainter::draw_label(const std::string& text, Vec2 tl, int px, Color color) {
    draw_text(batch_, fonts_, layouts_, "DejaVuSans", text, {tl.x, tl.y, 4000, 4000}, px, color,
              TextAlignment::upper_left);
}

void UiPainter::draw_frame_overlay(int width, int height, const FrameTimes& t) {
    batch_.begin(width, height);
    // The scale is 1 up to a height of 720 and 1.5 at 1080, where the panel measures 390 x 144.
    float scale = std::max(1.0f, float(height) / 720.0f);
    float w = 260 * scale, h = 96 * scale, x = 12 * scale, y = 12 * scale;
    batch_.round_rect({x, y}, {x + w, y + h}, 8 * scale, {0.05f, 0.06f, 0.08f, 0.72f});
    float last = t.ms.empty() ? 0 : t.ms.back();
    // Sorts a copy, because the bars below need the times in their original order.
    std::vector<float> sorted = t.ms;
    std::sort(sorted.begin(), sorted.end());
    // An even count takes the upper of the two middle values: index 2 of four.
    float median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    float worst = sorted.empty() ? 0 : sorted.back();
    char line[160];
    std::snprintf(line, sizeof line, "%.1f ms  %.0f fps\nmedian %.1f  worst %.1f\n%d draws  %zu tris", double(last),
                  last > 0 ? 1000.0 / double(last) : 0.0, double(median), double(worst), t.draw_calls, t.triangles);
    draw_label(line, {x + 10 * scale, y + 8 * scale}, int(13 * scale), {0.92f, 0.95f, 1, 1});
    // The last frames as bars; the line marks 60 fps.
    float gx = x + 150 * scale, gw = w - 160 * scale, gy = y + h - 10 * scale, gh = h - 20 * scale;
    // With fewer than 60 samples the bars start at the left and the rest stays blank.
    std::size_t n = std::min<std::size_t>(t.ms.size(), 60);
    float bar = gw / 60.0f;
    for (std::size_t i = 0; i < n; ++i) {
        // Skips to the newest n: with 100 samples the first bar is index 40.
        float ms = t.ms[t.ms.size() - n + i];
        // 33.3 ms fills the full height and longer frames are cut off there, which puts 16.65 ms
        // at the half-height line.
        float bh = std::min(gh, ms / 33.3f * gh);
        Color c =
            ms <= 17.5f ? Color{0.3f, 0.85f, 0.4f, 1} : (ms <= 34 ? Color{1, 0.8f, 0.2f, 1} : Color{1, 0.3f, 0.25f, 1});
        batch_.rect({gx + float(i) * bar, gy - bh}, {gx + float(i + 1) * bar - 1, gy}, c);
    }
    batch_.rect({gx, gy - gh * 0.5f}, {gx + gw, gy - gh * 0.5f + 1}, {1, 1, 1, 0.5f});
    batch_.flush(fonts_.atlas().texture());
}

}  // namespace eng
