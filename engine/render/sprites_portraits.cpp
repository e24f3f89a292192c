/*
 * Draws helmeted riders from a table of colours and helmet designs. draw_portrait finds the entry
 * by name, queues a light card, then gives draw a Brush covering the area inside the card's edge;
 * draw layers sky, body, helmet, trim and visor from back to front. Start-up code also records one
 * native size for each name in SpriteTable, before any portrait is drawn.
 */
#include "engine/render/sprites_portraits.hpp"

#include <algorithm>
#include <array>

#include "engine/ui/sprite_table.hpp"

namespace eng {

namespace {

struct Look {
    const char* name;
    Color sky_top, sky_low, suit, helmet, trim, visor;
    int design;  // 0 twin stripes, 1 band, 2 star, 3 flames
};

constexpr Color rgb(int r, int g, int b) { return {float(r) / 255, float(g) / 255, float(b) / 255, 1}; }

// The single source for drawing, name checks, the name list and the registered sizes, so a new
// rider needs only an entry here, plus a case in draw if its design is new.
const std::array<Look, 4> looks = {{
    {"opponent_1", rgb(70, 120, 200), rgb(150, 200, 240), rgb(200, 40, 40), rgb(235, 235, 240), rgb(210, 40, 40),
     rgb(30, 40, 60), 0},
    {"opponent_2", rgb(230, 120, 50), rgb(250, 210, 130), rgb(30, 30, 36), rgb(250, 200, 30), rgb(30, 30, 36),
     rgb(60, 30, 20), 1},
    {"opponent_3", rgb(40, 130, 90), rgb(170, 220, 170), rgb(40, 70, 160), rgb(40, 80, 200), rgb(250, 250, 250),
     rgb(20, 30, 40), 2},
    {"opponent_4", rgb(90, 60, 140), rgb(200, 160, 220), rgb(90, 90, 96), rgb(30, 30, 34), rgb(250, 120, 20),
     rgb(220, 90, 30), 3},
}};

constexpr Vec2 own_size{256, 320};

// Every portrait has its own pixel size in the sprite table, for set_native_size.
[[maybe_unused]] const bool sizes_known = [] {
    // Runs while globals are initialised. Globals in one source file are set up in order of
    // definition, so `looks` is ready at this point.
    for (const Look& l : looks) SpriteTable::set_size(l.name, own_size);
    return true;
}();

Color tinted(Color a, Color t) { return {a.r * t.r, a.g * t.g, a.b * t.b, a.a * t.a}; }
// A factor above 1 lightens instead, which is why channels are capped at 1: a red of 200/255 times
// 1.4 would be about 1.10. Alpha is left alone.
Color darker(Color a, float k) {
    return {std::min(1.0f, a.r * k), std::min(1.0f, a.g * k), std::min(1.0f, a.b * k), a.a};
}

// Draws in a 1 x 1.25 box (y down) fitted to the rectangle's width.
struct Brush {
    Batch2D& b;
    Vec2 lo;
    float sx, sy;  // pixels per unit across and down
    Color tint;
    Fill2D fill;

    Vec2 at(float x, float y) const { return {lo.x + x * sx, lo.y + y * sy}; }
    // One scale for both directions, so a star keeps equal half extents and corners stay circular
    // when the portrait is stretched.
    float r(float u) const { return u * std::min(sx, sy / 1.25f); }
    void rect(float x0, float y0, float x1, float y1, float radius, Color c) const {
        b.add({(at(x0, y0) + at(x1, y1)) * 0.5f,
               {(x1 - x0) * sx * 0.5f, (y1 - y0) * sy * 0.5f},
               0,
               Shape2D::round_rect,
               r(radius),
               tinted(c, tint),
               fill});
    }
    // A rounded rectangle whose radius is its smaller half extent: a circle when both extents
    // match in pixels, otherwise a pill shape rather than a true ellipse.
    void oval(float x, float y, float rx, float ry, Color c) const {
        float rad = std::min(rx * sx, ry * sy);
        b.add({at(x, y), {rx * sx, ry * sy}, 0, Shape2D::round_rect, rad, tinted(c, tint), fill});
    }
    // w and h apply before the rotation, so at a quarter turn w runs vertically and h
    // horizontally.
    void tri(float x, float y, float w, float h, float angle, Color c) const {
        b.add({at(x, y), {w * sx * 0.5f, h * sy * 0.5f}, angle, Shape2D::triangle, 0, tinted(c, tint), fill});
    }
    void star(float x, float y, float radius, Color c) const {
        b.add({at(x, y), {r(radius), r(radius)}, 0, Shape2D::star, 0.46f, tinted(c, tint), fill});
    }
};

void draw(const Look& l, const Brush& p) {
    // Sky in two bands over the ground, then the rider from the shoulders up.
    p.rect(0, 0, 1, 0.45f, 0, l.sky_top);
    // Starts at 0.42, inside the upper band that ends at 0.45, so no seam can open between them.
    p.rect(0, 0.42f, 1, 0.85f, 0, l.sky_low);
    p.rect(0, 0.85f, 1, 1.25f, 0, darker(l.sky_low, 0.7f));
    // Shoulders and chest with a zip line.
    p.rect(0.1f, 0.92f, 0.9f, 1.25f, 0.12f, l.suit);
    p.rect(0.47f, 0.95f, 0.53f, 1.25f, 0.02f, darker(l.suit, 0.6f));
    // Lighter strips down both sides of the chest, using the factor above 1.
    p.rect(0.14f, 0.98f, 0.3f, 1.25f, 0.04f, darker(l.suit, 1.4f));
    p.rect(0.7f, 0.98f, 0.86f, 1.25f, 0.04f, darker(l.suit, 1.4f));
    // Neck, then the helmet.
    p.rect(0.38f, 0.78f, 0.62f, 0.98f, 0.04f, darker(l.suit, 0.75f));
    p.oval(0.5f, 0.55f, 0.3f, 0.3f, l.helmet);
    p.rect(0.22f, 0.6f, 0.78f, 0.86f, 0.1f, l.helmet);
    // Trim goes on before the visor, which hides its lower end: the stripes reach 0.62 but the
    // visor starts at 0.5. Any design number other than 0, 1 or 2 gets the flames.
    switch (l.design) {
        case 0:
            p.rect(0.4f, 0.26f, 0.46f, 0.62f, 0.02f, l.trim);
            p.rect(0.54f, 0.26f, 0.6f, 0.62f, 0.02f, l.trim);
            break;
        case 1: p.rect(0.21f, 0.4f, 0.79f, 0.48f, 0.03f, l.trim); break;
        case 2: p.star(0.5f, 0.38f, 0.09f, l.trim); break;
        default:
            for (int k = 0; k < 3; ++k) p.tri(0.34f + 0.16f * float(k), 0.36f, 0.12f, 0.16f, -1.5708f, l.trim);
            break;
    }
    // Visor with a glint, and the chin guard.
    p.rect(0.26f, 0.5f, 0.74f, 0.66f, 0.07f, l.visor);
    p.rect(0.31f, 0.53f, 0.44f, 0.56f, 0.015f, {1, 1, 1, 0.55f});
    p.rect(0.36f, 0.74f, 0.64f, 0.8f, 0.03f, darker(l.helmet, 0.7f));
}

const Look* find_look(std::string_view name) {
    // The result points into the constant table, so it stays valid for the whole run; an unknown
    // name gives null.
    for (const Look& l : looks)
        if (name == l.name) return &l;
    return nullptr;
}

}  // namespace

bool draw_portrait(Batch2D& batch, std::string_view name, Vec2 lo, Vec2 hi, Color tint, const Fill2D& fill) {
    const Look* look = find_look(name);
    if (!look) return false;
    // A light card edge first, so the picture reads as a card at any size.
    batch.round_rect(lo, hi, std::min(hi.x - lo.x, hi.y - lo.y) * 0.06f, tinted(rgb(240, 240, 244), tint), fill);
    // The border has the same pixel width on all four sides, 3% of the card's width but at least
    // 2. A card 256 wide gets 7.68.
    const float edge = std::max(2.0f, (hi.x - lo.x) * 0.03f);
    Vec2 a = lo + Vec2{edge, edge}, b = hi - Vec2{edge, edge};
    // Dividing the height by 1.25 makes y = 1.25 land on the inner bottom edge, so the drawing
    // fills the area whatever its proportions.
    draw(*look, Brush{batch, a, b.x - a.x, (b.y - a.y) / 1.25f, tint, fill});
    return true;
}

bool is_portrait_name(std::string_view name) { return find_look(name) != nullptr; }

std::vector<std::string> portrait_names() {
    std::vector<std::string> out;
    for (const Look& l : looks) out.emplace_back(l.name);
    return out;
}

}  // namespace eng
