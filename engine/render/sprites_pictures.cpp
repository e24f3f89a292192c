/*
 * Paints whole scenes by queueing rectangles, discs, triangles and rounded rectangles on a batch.
 * draw_picture finds the name in a constant table, wraps the target rectangle, tint and fill in a
 * Canvas2 and hands that to the matching function, which works in 0..1 fractions. Paint order
 * carries the depth: sky first, then distant shapes, then the ground that hides their lower parts,
 * then the road and what stands beside it. Nothing is kept between calls except the list of names,
 * built once.
 */
#include "engine/render/sprites_pictures.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Turns the triangle shape a quarter turn so that its apex points to the top of the screen, where
// y grows downward.
constexpr float up = -pi / 2;

// Linear blend, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped, so callers keep
// it within 0..1.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Draws in fractions of the picture's rectangle (0..1 each way, y down).
struct Canvas2 {
    Batch2D& b;
    Vec2 lo, size;
    Color tint;
    Fill2D fill;

    Vec2 at(float x, float y) const { return {lo.x + x * size.x, lo.y + y * size.y}; }
    Color c(Color col) const { return {col.r * tint.r, col.g * tint.g, col.b * tint.b, col.a * tint.a}; }
    void rect(float x0, float y0, float x1, float y1, Color col) const { b.rect(at(x0, y0), at(x1, y1), c(col), fill); }
    // The sky from `top` at the top to `bottom` at `to_y`, in bands.
    void gradient(float y0, float y1, Color top, Color bottom, int bands = 40) const {
        for (int i = 0; i < bands; ++i) {
            float a = y0 + (y1 - y0) * float(i) / float(bands), e = y0 + (y1 - y0) * float(i + 1) / float(bands);
            // A band takes the colour at its middle, so with 40 bands the first uses t = 0.0125
            // and neither end colour is met exactly. The extra 0.002 overlaps the next band to
            // hide seams; the last band spills over y1 by that much, and the ground drawn later
            // covers it.
            rect(0, a, 1, e + 0.002f, mix(top, bottom, (float(i) + 0.5f) / float(bands)));
        }
    }
    // A disc of radius r, in fractions of the height (so it stays round).
    void disc(float x, float y, float r, Color col) const {
        b.add({at(x, y), {r * size.y, r * size.y}, 0, Shape2D::disc, 0, c(col), fill});
    }
    // An upward triangle: apex at (x, y), base `w` wide (of the width), `h` tall (of the height).
    void peak(float x, float y, float w, float h, Color col) const {
        Vec2 apex = at(x, y);
        // The half extents are given before rotation, so they are swapped: the first runs along
        // the height, the second along the width. In a 200 x 100 picture, w = 0.5 and h = 0.4 give
        // {20, 50}, a triangle 100 pixels wide and 40 tall.
        b.add({{apex.x, apex.y + h * size.y * 0.5f},
               {h * size.y * 0.5f, w * size.x * 0.5f},
               up,
               Shape2D::triangle,
               0,
               c(col),
               fill});
    }
    // Corners are fractions of the rectangle, but r is a fraction of the height alone, as in disc,
    // so corners stay circular when the picture is stretched.
    void round(float x0, float y0, float x1, float y1, float r, Color col) const {
        b.round_rect(at(x0, y0), at(x1, y1), r * size.y, c(col), fill);
    }
};

constexpr float horizon = 0.56f;

// The road from the bottom edge to the horizon, with its centre dashes.
void road(const Canvas2& p, Color asphalt, Color line) {
    // The apex sits at 0.54, just above the horizon, and the height of 0.46 brings the base
    // exactly to the bottom edge at 1. Call this after the ground is drawn, or the ground would
    // cover it.
    p.peak(0.5f, horizon - 0.02f, 0.9f, 1.02f - horizon, asphalt);
    for (int i = 0; i < 5; ++i) {
        // Squaring t crowds the dashes towards the horizon for perspective. The first runs from
        // about 0.566 to 0.579, the last from about 0.901 to 0.974, and w widens them on the way
        // down.
        float t0 = 0.12f + 0.19f * float(i), t1 = t0 + 0.09f;  // 0 at the horizon, 1 at the bottom
        float y0 = horizon + (1 - horizon) * t0 * t0, y1 = horizon + (1 - horizon) * t1 * t1;
        float w = 0.002f + 0.007f * t1;
        p.rect(0.5f - w, y0, 0.5f + w, y1, line);
    }
}

// `base` is the y of the foot. h is a fraction of the height vertically but of the width
// horizontally, so a wide picture gets wider trees. The default cap has zero alpha, which means no
// snow.
void pine(const Canvas2& p, float x, float base, float h, Color leaves, Color snow_cap = {0, 0, 0, 0}) {
    p.rect(x - h * 0.03f, base - h * 0.2f, x + h * 0.03f, base, {0.35f, 0.22f, 0.12f, 1});
    for (int k = 0; k < 3; ++k) {
        // Three overlapping tiers, each starting 0.25 h lower and growing wider (0.22, 0.31, 0.40
        // of h). The lowest ends 0.05 h above the foot, which leaves a bit of trunk showing.
        float top = base - h + float(k) * h * 0.25f;
        p.peak(x, top, h * (0.22f + 0.09f * float(k)), h * 0.45f, leaves);
        if (snow_cap.a > 0) p.peak(x, top, h * 0.09f, h * 0.12f, snow_cap);
    }
}

// A round hill rising `height` above the horizon; its circle stays inside the
// picture (the ground drawn after covers its lower part).
void hill(const Canvas2& p, float x, float height, Color col) {
    constexpr float r = 0.26f;
    // The centre is placed so that the top edge lands `height` above the horizon: for 0.12 the
    // centre is at 0.70 and the top at 0.44.
    p.disc(x, horizon + r - height, r, col);
}

void forest(const Canvas2& p) {
    p.gradient(0, horizon, {0.33f, 0.62f, 0.95f, 1}, {0.84f, 0.93f, 1, 1});
    p.disc(0.8f, 0.18f, 0.1f, {1, 0.96f, 0.8f, 1});
    hill(p, 0.24f, 0.12f, {0.3f, 0.6f, 0.32f, 1});
    hill(p, 0.76f, 0.14f, {0.26f, 0.55f, 0.28f, 1});
    hill(p, 0.5f, 0.07f, {0.34f, 0.64f, 0.34f, 1});
    p.rect(0, horizon, 1, 1, {0.3f, 0.62f, 0.25f, 1});
    road(p, {0.32f, 0.33f, 0.36f, 1}, {0.95f, 0.9f, 0.6f, 1});
    const float xs[] = {0.1f, 0.2f, 0.3f, 0.7f, 0.8f, 0.9f};
    for (int i = 0; i < 6; ++i) {
        // The outer trees count as nearest, so they stand lower and taller: near = 1 gives a foot
        // at 0.96 and a height of 0.42, near = 0.5 a foot at 0.81 and a height of 0.31.
        float near = (i == 0 || i == 5) ? 1.0f : (i == 1 || i == 4) ? 0.75f : 0.5f;
        pine(p, xs[i], horizon + 0.1f + 0.3f * near, 0.2f + 0.22f * near, {0.1f, 0.38f, 0.17f, 1});
    }
}

void desert(const Canvas2& p) {
    p.gradient(0, horizon, {0.98f, 0.6f, 0.3f, 1}, {1, 0.86f, 0.55f, 1});
    p.disc(0.22f, 0.2f, 0.1f, {1, 0.97f, 0.8f, 1});
    p.peak(0.68f, 0.3f, 0.5f, horizon - 0.3f, {0.78f, 0.45f, 0.3f, 1});
    p.peak(0.85f, 0.38f, 0.28f, horizon - 0.38f, {0.7f, 0.4f, 0.27f, 1});
    hill(p, 0.25f, 0.06f, {0.93f, 0.74f, 0.45f, 1});
    p.rect(0, horizon, 1, 1, {0.95f, 0.8f, 0.52f, 1});
    road(p, {0.45f, 0.4f, 0.38f, 1}, {1, 1, 1, 1});
    // A trunk and two arms, each an upright piece plus a bar that runs back to the trunk's centre
    // line so no gap shows. All sizes derive from h, so the three cacti differ only in scale.
    auto cactus = [&](float x, float base, float h) {
        Color g{0.25f, 0.55f, 0.3f, 1};
        float w = h * 0.08f;
        p.round(x - w, base - h, x + w, base, w, g);
        p.round(x - w * 3.2f, base - h * 0.62f, x - w * 1.6f, base - h * 0.3f, w * 0.7f, g);
        p.round(x - w * 3.2f, base - h * 0.36f, x, base - h * 0.26f, w * 0.5f, g);
        p.round(x + w * 1.6f, base - h * 0.78f, x + w * 3.2f, base - h * 0.45f, w * 0.7f, g);
        p.round(x, base - h * 0.52f, x + w * 3.2f, base - h * 0.42f, w * 0.5f, g);
    };
    cactus(0.12f, 0.92f, 0.34f);
    cactus(0.86f, 0.8f, 0.26f);
    cactus(0.27f, 0.7f, 0.14f);
}

void snow(const Canvas2& p) {
    p.gradient(0, horizon, {0.55f, 0.7f, 0.88f, 1}, {0.88f, 0.93f, 0.98f, 1});
    Color rock{0.55f, 0.6f, 0.7f, 1}, white{0.97f, 0.98f, 1, 1};
    p.peak(0.28f, 0.16f, 0.52f, horizon - 0.16f, rock);
    p.peak(0.28f, 0.16f, 0.15f, 0.12f, white);
    p.peak(0.68f, 0.1f, 0.6f, horizon - 0.1f, {0.5f, 0.56f, 0.67f, 1});
    p.peak(0.68f, 0.1f, 0.18f, 0.13f, white);
    p.rect(0, horizon, 1, 1, {0.92f, 0.95f, 0.99f, 1});
    road(p, {0.4f, 0.43f, 0.5f, 1}, {0.98f, 0.85f, 0.3f, 1});
    const float xs[] = {0.1f, 0.22f, 0.78f, 0.9f};
    for (int i = 0; i < 4; ++i) {
        float near = (i == 0 || i == 3) ? 1.0f : 0.6f;
        pine(p, xs[i], horizon + 0.12f + 0.3f * near, 0.2f + 0.22f * near, {0.16f, 0.36f, 0.3f, 1}, white);
    }
    for (int i = 0; i < 26; ++i) {
        // The remainders scatter the flakes without a random generator, so they stay put from
        // frame to frame. For i = 1, x is 1.37 mod 1 = 0.37 and y is 1.746 mod 0.95 = 0.796.
        float x = std::fmod(0.137f * float(i * 7 + 3), 1.0f), y = std::fmod(0.291f * float(i * 5 + 1), 0.95f);
        p.disc(x, y, 0.006f + 0.004f * float(i % 3), {1, 1, 1, 0.85f});
    }
}

// The start-up screen: a road at dusk between dark hills.
void title(const Canvas2& p) {
    p.gradient(0, horizon, {0.08f, 0.1f, 0.25f, 1}, {0.98f, 0.6f, 0.36f, 1});
    // The sun is centred on the horizon and the ground drawn below hides its lower half; the two
    // dark discs after it become hills in the same way.
    p.disc(0.5f, horizon, 0.16f, {1, 0.93f, 0.7f, 1});
    p.disc(0.12f, horizon + 0.22f, 0.34f, {0.12f, 0.1f, 0.2f, 1});
    p.disc(0.9f, horizon + 0.25f, 0.38f, {0.1f, 0.08f, 0.18f, 1});
    p.rect(0, horizon, 1, 1, {0.09f, 0.08f, 0.15f, 1});
    road(p, {0.2f, 0.2f, 0.26f, 1}, {1, 0.85f, 0.4f, 1});
}

// A card of a row of cards: a panel inset from its cell, so neighbours keep a gap.
void tile(const Canvas2& p) {
    float gap = 0.045f, r = 0.07f;
    // Converts a fraction of the width into one of the height, so the gap is equal in pixels on
    // all sides: at 200 x 100, 0.045 across and 0.09 down are both 9 pixels. The max avoids
    // dividing by zero for a flat rectangle.
    float gy = gap * p.size.x / std::max(1.0f, p.size.y);
    Color face{1, 1, 1, 1}, edge{0.72f, 0.72f, 0.72f, 1};
    p.round(gap, gy, 1 - gap, 1 - gy, r, edge);
    float e = 0.012f, ey = e * p.size.x / std::max(1.0f, p.size.y);
    p.round(gap + e, gy + ey, 1 - gap - e, 1 - gy - ey, r - e, face);
}

struct Picture {
    const char* name;
    void (*draw)(const Canvas2&);
};
// The first whole-name match wins, so names must be unique. A new scene needs its function and an
// entry here; picture_names follows this order.
constexpr Picture pictures[] = {
    {"picture_forest", forest},
    {"picture_desert", desert},
    {"picture_snow", snow},
    {"picture_title", title},
    {"tile", tile},
};

}  // namespace

bool draw_picture(Batch2D& b, std::string_view name, Vec2 lo, Vec2 hi, Color tint, const Fill2D& fill) {
    for (const Picture& pic : pictures) {
        if (name != pic.name) continue;
        pic.draw(Canvas2{b, lo, hi - lo, tint, fill});
        return true;
    }
    return false;
}

const std::vector<std::string>& picture_names() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Picture& pic : pictures) out.emplace_back(pic.name);
        return out;
    }();
    return names;
}

}  // namespace eng
