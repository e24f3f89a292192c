/*
 * Turns a sprite's name into a few shapes added to a Batch2D. draw_sprite tries portraits, icons,
 * stretched boxes and pictures in that order and falls back to a rounded box. Icons are recipes
 * written for a unit square, which a Pen maps onto the largest centred square of the target;
 * stretched boxes fill the target and take their corner sizes from its shorter side. Recipes count
 * on later shapes covering earlier ones, so the order of their calls matters. The stretched names
 * are spelled out in draw_stretched, is_sprite_name and sprite_names, and a new one has to go into
 * all three.
 */
#include "engine/render/sprites.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <set>

#include "engine/core/log.hpp"
#include "engine/render/sprites_pictures.hpp"
#include "engine/render/sprites_portraits.hpp"
#include "engine/scene/mesh.hpp"

namespace eng {

namespace {

// Draws in a unit square (0..1, y down) mapped onto the sprite's square.
struct Pen {
    Batch2D& b;
    // The square's top left corner, with `s` as its side. Positions go through at(), while lengths
    // such as radii and thicknesses are only multiplied by `s`.
    Vec2 o;
    float s;
    Color c;
    Fill2D fill;

    Vec2 at(float x, float y) const { return {o.x + x * s, o.y + y * s}; }
    Color dark(float k = 0.7f) const { return shade(c, k); }
    void disc(float x, float y, float r, Color col) const {
        b.add({at(x, y), {r * s, r * s}, 0, Shape2D::disc, 0, col, fill});
    }
    void disc(float x, float y, float r) const { disc(x, y, r, c); }
    void ring(float x, float y, float r, float t, Color col) const {
        b.add({at(x, y), {r * s, r * s}, 0, Shape2D::ring, t * s, col, fill});
    }
    void ring(float x, float y, float r, float t) const { ring(x, y, r, t, c); }
    // Part of a ring: `amount` of a turn clockwise from `start` (radians). Under
    // a fill of the whole sprite it is drawn whole, as the fill decides then.
    void arc(float x, float y, float r, float t, float start, float amount) const {
        // The ring is added whole and a radial fill cuts it. The fill's frame is the ring's own
        // bounding square, not the sprite's, so the turn belongs to the ring wherever it sits.
        Fill2D own = fill;
        if (fill.kind == Fill2D::none) {
            own = {Fill2D::radial, amount, start, true, at(x - r, y - r), at(x + r, y + r)};
        }
        b.add({at(x, y), {r * s, r * s}, 0, Shape2D::ring, t * s, c, own});
    }
    void rr(float x0, float y0, float x1, float y1, float r, Color col) const {
        // The batch takes a centre and half sizes, so the two corners are converted: x from 0.18
        // to 0.82 becomes centre 0.5 and half width 0.32, times `s`.
        b.add({(at(x0, y0) + at(x1, y1)) * 0.5f, Vec2{x1 - x0, y1 - y0} * (0.5f * s), 0, Shape2D::round_rect, r * s,
               col, fill});
    }
    void rr(float x0, float y0, float x1, float y1, float r) const { rr(x0, y0, x1, y1, r, c); }
    // A line is a turned box whose corner radius is half its thickness, which gives round ends.
    // These reach t / 2 beyond both points: from y 0.1 to 0.92 with t = 0.07 it covers 0.065 to
    // 0.955. When both points are the same it becomes a dot of diameter t.
    void line(float x0, float y0, float x1, float y1, float t, Color col) const {
        Vec2 a = at(x0, y0), e = at(x1, y1), d = e - a;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        b.add({(a + e) * 0.5f,
               {len * 0.5f + t * s * 0.5f, t * s * 0.5f},
               std::atan2(d.y, d.x),
               Shape2D::round_rect,
               t * s * 0.5f,
               col,
               fill});
    }
    void line(float x0, float y0, float x1, float y1, float t) const { line(x0, y0, x1, y1, t, c); }
    // A triangle pointing along `angle` (0 right, clockwise), w long and h wide.
    void tri(float x, float y, float w, float h, float angle, Color col) const {
        // (x, y) is the middle of the triangle's box, not its tip, and `w` runs along `angle` even
        // when that points up or down.
        b.add({at(x, y), {w * 0.5f * s, h * 0.5f * s}, angle, Shape2D::triangle, 0, col, fill});
    }
    void tri(float x, float y, float w, float h, float angle) const { tri(x, y, w, h, angle, c); }
    void star(float x, float y, float r, float inner, bool outline = false) const {
        // `inner` is not scaled by `s`, unlike a ring's thickness: it is a share of the radius,
        // and the recipes pass 0.46 for large and small stars alike.
        b.add({at(x, y), {r * s, r * s}, 0, outline ? Shape2D::star_outline : Shape2D::star, inner, c, fill});
    }
};

// y grows downwards, so positive angles turn clockwise on the screen and down is the positive
// quarter turn.
constexpr float right = 0, down = pi / 2, left = pi, up = -pi / 2;

// Shaft and head overlap so that no seam shows. Pointing right, the shaft runs from 0.2 to 0.55,
// or 0.13 to 0.62 with its round ends, and the head from 0.47 to 0.81.
void arrow(const Pen& p, float angle) {
    float cx = 0.5f, cy = 0.5f, dx = std::cos(angle), dy = std::sin(angle);
    p.line(cx - dx * 0.3f, cy - dy * 0.3f, cx + dx * 0.05f, cy + dy * 0.05f, 0.14f);
    p.tri(cx + dx * 0.14f, cy + dy * 0.14f, 0.34f, 0.52f, angle);
}

using Icon = std::function<void(const Pen&)>;

// Built on the first call and never changed afterwards, so pointers into it stay good. The recipes
// capture nothing and get position, size, colour and fill from the Pen, which lets all draws share
// them.
const std::vector<std::pair<const char*, Icon>>& icons() {
    static const std::vector<std::pair<const char*, Icon>> list = {
        {"star", [](const Pen& p) { p.star(0.5f, 0.53f, 0.5f, 0.46f); }},
        {"star_empty", [](const Pen& p) { p.star(0.5f, 0.53f, 0.5f, 0.46f, true); }},
        {"lock",
         [](const Pen& p) {
             // The ring reaches down to y 0.63, but the body added next starts at 0.44 and hides
             // its lower part, which leaves a shackle.
             p.ring(0.5f, 0.4f, 0.23f, 0.09f);
             p.rr(0.18f, 0.44f, 0.82f, 0.94f, 0.08f);
             p.disc(0.5f, 0.63f, 0.07f, p.dark(0.45f));
             p.line(0.5f, 0.65f, 0.5f, 0.78f, 0.06f, p.dark(0.45f));
         }},
        {"unlock",
         [](const Pen& p) {
             p.ring(0.32f, 0.3f, 0.2f, 0.09f);
             p.rr(0.22f, 0.46f, 0.86f, 0.94f, 0.08f);
             p.disc(0.54f, 0.65f, 0.07f, p.dark(0.45f));
         }},
        {"play", [](const Pen& p) { p.tri(0.56f, 0.5f, 0.66f, 0.76f, right); }},
        {"pause",
         [](const Pen& p) {
             p.rr(0.2f, 0.14f, 0.42f, 0.86f, 0.05f);
             p.rr(0.58f, 0.14f, 0.8f, 0.86f, 0.05f);
         }},
        {"home",
         [](const Pen& p) {
             // Pointing up, the length 0.38 is the roof's height and 0.9 its breadth: it spans y
             // 0.11 to 0.49 and so overlaps the walls, which start at 0.42.
             p.tri(0.5f, 0.3f, 0.38f, 0.9f, up);
             p.rr(0.22f, 0.42f, 0.78f, 0.9f, 0.03f);
             p.rr(0.42f, 0.6f, 0.58f, 0.9f, 0.02f, p.dark(0.55f));
         }},
        {"restart",
         [](const Pen& p) {
             // Starts 0.5 radians past the top and runs clockwise for 0.82 of a turn, about 295
             // degrees. The gap of 65 degrees lies around the top, where the arrow head sits and
             // points on in the same direction.
             p.arc(0.5f, 0.54f, 0.36f, 0.13f, -pi / 2 + 0.5f, 0.82f);
             p.tri(0.52f, 0.2f, 0.3f, 0.34f, right);
         }},
        {"next",
         [](const Pen& p) {
             p.tri(0.42f, 0.5f, 0.56f, 0.7f, right);
             p.rr(0.72f, 0.15f, 0.86f, 0.85f, 0.03f);
         }},
        {"arrow_left", [](const Pen& p) { arrow(p, left); }},
        {"back", [](const Pen& p) { arrow(p, left); }},
        {"arrow_right", [](const Pen& p) { arrow(p, right); }},
        {"arrow_up", [](const Pen& p) { arrow(p, up); }},
        {"arrow_down", [](const Pen& p) { arrow(p, down); }},
        {"settings",
         [](const Pen& p) {
             for (int i = 0; i < 8; ++i) {
                 float a = float(i) * pi / 4;
                 // One tooth every 45 degrees, from radius 0.28 to 0.4. The disc of radius 0.32
                 // added afterwards covers their inner ends.
                 p.line(0.5f + std::cos(a) * 0.28f, 0.5f + std::sin(a) * 0.28f, 0.5f + std::cos(a) * 0.4f,
                        0.5f + std::sin(a) * 0.4f, 0.14f);
             }
             p.disc(0.5f, 0.5f, 0.32f);
             p.disc(0.5f, 0.5f, 0.13f, p.dark(0.5f));
         }},
        {"sound_on",
         [](const Pen& p) {
             p.rr(0.08f, 0.36f, 0.3f, 0.64f, 0.03f);
             p.tri(0.32f, 0.5f, 0.34f, 0.74f, left);
             // 0.29 of a turn is about 1.82 radians, so each wave runs from -0.9 to 0.92, nearly
             // even about the axis to the right.
             p.arc(0.42f, 0.5f, 0.22f, 0.08f, -0.9f, 0.29f);
             p.arc(0.42f, 0.5f, 0.4f, 0.08f, -0.9f, 0.29f);
         }},
        {"sound_off",
         [](const Pen& p) {
             p.rr(0.08f, 0.36f, 0.3f, 0.64f, 0.03f);
             p.tri(0.32f, 0.5f, 0.34f, 0.74f, left);
             p.line(0.62f, 0.36f, 0.9f, 0.64f, 0.09f);
             p.line(0.62f, 0.64f, 0.9f, 0.36f, 0.09f);
         }},
        {"music",
         [](const Pen& p) {
             p.disc(0.3f, 0.74f, 0.14f);
             p.disc(0.74f, 0.64f, 0.14f);
             p.line(0.42f, 0.74f, 0.42f, 0.2f, 0.07f);
             p.line(0.86f, 0.64f, 0.86f, 0.12f, 0.07f);
             p.line(0.42f, 0.2f, 0.86f, 0.12f, 0.12f);
         }},
        {"close",
         [](const Pen& p) {
             p.line(0.22f, 0.22f, 0.78f, 0.78f, 0.14f);
             p.line(0.22f, 0.78f, 0.78f, 0.22f, 0.14f);
         }},
        {"check",
         [](const Pen& p) {
             p.line(0.16f, 0.52f, 0.4f, 0.76f, 0.14f);
             p.line(0.4f, 0.76f, 0.86f, 0.26f, 0.14f);
         }},
        {"trophy",
         [](const Pen& p) {
             p.ring(0.24f, 0.34f, 0.14f, 0.06f);
             p.ring(0.76f, 0.34f, 0.14f, 0.06f);
             p.rr(0.26f, 0.12f, 0.74f, 0.5f, 0.16f);
             p.rr(0.44f, 0.5f, 0.56f, 0.74f, 0.02f);
             p.rr(0.28f, 0.74f, 0.72f, 0.88f, 0.03f);
         }},
        {"coin",
         [](const Pen& p) {
             p.disc(0.5f, 0.5f, 0.46f, p.dark(0.8f));
             p.disc(0.5f, 0.5f, 0.38f);
             p.star(0.5f, 0.52f, 0.24f, 0.46f);
         }},
        {"heart",
         [](const Pen& p) {
             p.disc(0.32f, 0.38f, 0.22f);
             p.disc(0.68f, 0.38f, 0.22f);
             // The discs overlap between x 0.46 and 0.54, and the triangle's base at y 0.45 lies
             // across both, so the three shapes leave no gap.
             p.tri(0.5f, 0.62f, 0.34f, 0.86f, down);
         }},
        {"clock",
         [](const Pen& p) {
             p.ring(0.5f, 0.5f, 0.44f, 0.1f);
             p.line(0.5f, 0.5f, 0.5f, 0.24f, 0.08f);
             p.line(0.5f, 0.5f, 0.7f, 0.58f, 0.08f);
         }},
        {"video",
         [](const Pen& p) {
             p.rr(0.06f, 0.2f, 0.94f, 0.8f, 0.12f);
             p.tri(0.54f, 0.5f, 0.3f, 0.36f, right, p.dark(0.35f));
         }},
        {"camera",
         [](const Pen& p) {
             p.rr(0.34f, 0.2f, 0.66f, 0.34f, 0.03f);
             p.rr(0.08f, 0.28f, 0.92f, 0.82f, 0.1f);
             p.ring(0.5f, 0.55f, 0.19f, 0.07f, p.dark(0.45f));
         }},
        {"wheel",
         [](const Pen& p) {
             p.ring(0.5f, 0.5f, 0.44f, 0.1f);
             p.line(0.1f, 0.5f, 0.9f, 0.5f, 0.09f);
             p.line(0.5f, 0.5f, 0.5f, 0.9f, 0.09f);
             p.disc(0.5f, 0.5f, 0.12f);
         }},
        {"pedal",
         [](const Pen& p) {
             p.rr(0.22f, 0.06f, 0.78f, 0.94f, 0.1f);
             for (int i = 0; i < 4; ++i)
                 p.line(0.32f, 0.24f + 0.17f * float(i), 0.68f, 0.24f + 0.17f * float(i), 0.05f, p.dark(0.6f));
         }},
        {"badge",
         [](const Pen& p) {
             p.rr(0.16f, 0.08f, 0.84f, 0.58f, 0.08f);
             // Spans y 0.53 to 0.87 and is as wide as the box above, whose lower edge at 0.58
             // overlaps its base, so the two read as one shield.
             p.tri(0.5f, 0.7f, 0.34f, 0.68f, down);
             p.star(0.5f, 0.38f, 0.2f, 0.46f);
         }},
        {"flag",
         [](const Pen& p) {
             p.line(0.16f, 0.1f, 0.16f, 0.92f, 0.07f);
             // Three rows of four cells, each 0.17 by 0.13, from (0.2, 0.12) to (0.88, 0.51).
             // Corner radius 0 lets neighbours meet, and the parity of r + k alternates the
             // colours.
             for (int r = 0; r < 3; ++r)
                 for (int k = 0; k < 4; ++k)
                     p.rr(0.2f + 0.17f * float(k), 0.12f + 0.13f * float(r), 0.37f + 0.17f * float(k),
                          0.25f + 0.13f * float(r), 0, (r + k) % 2 ? p.dark(0.25f) : p.c);
         }},
        {"info",
         [](const Pen& p) {
             p.disc(0.5f, 0.5f, 0.46f);
             p.disc(0.5f, 0.28f, 0.07f, p.dark(0.4f));
             p.line(0.5f, 0.44f, 0.5f, 0.74f, 0.11f, p.dark(0.4f));
         }},
        {"more",
         [](const Pen& p) {
             for (int i = 0; i < 3; ++i) p.disc(0.2f + 0.3f * float(i), 0.5f, 0.1f);
         }},
        {"mail",
         [](const Pen& p) {
             p.rr(0.08f, 0.22f, 0.92f, 0.78f, 0.06f);
             p.line(0.14f, 0.3f, 0.5f, 0.56f, 0.06f, p.dark(0.5f));
             p.line(0.86f, 0.3f, 0.5f, 0.56f, 0.06f, p.dark(0.5f));
         }},
        {"marker",
         [](const Pen& p) {
             p.disc(0.5f, 0.5f, 0.46f, p.dark(0.55f));
             p.disc(0.5f, 0.5f, 0.34f);
         }},
        {"crown",
         [](const Pen& p) {
             p.tri(0.22f, 0.42f, 0.5f, 0.3f, up);
             p.tri(0.5f, 0.36f, 0.6f, 0.32f, up);
             p.tri(0.78f, 0.42f, 0.5f, 0.3f, up);
             // Added last to cover the bases of the spikes, which end at y 0.67 and 0.66, inside
             // the band.
             p.rr(0.12f, 0.56f, 0.88f, 0.82f, 0.04f);
         }},
        {"tilt",
         [](const Pen& p) {
             Vec2 c = p.at(0.5f, 0.5f);
             // Pen has no call for a turned box, so this adds to the batch directly and has to
             // scale by `s` and pass the fill on itself. 0.35 radians is about 20 degrees
             // clockwise.
             p.b.add({c, {0.22f * p.s, 0.4f * p.s}, 0.35f, Shape2D::round_rect, 0.06f * p.s, p.c, p.fill});
         }},
        {"bike",
         [](const Pen& p) {
             p.ring(0.22f, 0.66f, 0.18f, 0.07f);
             p.ring(0.78f, 0.66f, 0.18f, 0.07f);
             p.line(0.22f, 0.66f, 0.45f, 0.42f, 0.07f);
             p.line(0.45f, 0.42f, 0.7f, 0.42f, 0.09f);
             p.line(0.7f, 0.42f, 0.78f, 0.66f, 0.07f);
             p.line(0.66f, 0.3f, 0.78f, 0.3f, 0.07f);
         }},
    };
    return list;
}

// Null for a name that is no icon, which sends draw_sprite on to the next kind.
const Icon* find_icon(std::string_view name) {
    for (auto& [n, f] : icons())
        if (name == n) return &f;
    return nullptr;
}

// False, with nothing added, when the name isn't one of these, so the caller can try something
// else.
bool draw_stretched(Batch2D& b, std::string_view n, Vec2 lo, Vec2 hi, Color c, const Fill2D& f) {
    float w = hi.x - lo.x, h = hi.y - lo.y, m = std::min(w, h);
    if (n.empty() || n == "rect" || n == "white" || n == "square")
        b.rect(lo, hi, c, f);
    else if (n == "rounded")
        b.round_rect(lo, hi, m * 0.18f, c, f);
    else if (n == "panel") {
        // For a panel of 400 x 200, m is 200, the radius 24 and the edge 2.4. The inner box's
        // radius is smaller by the edge, which keeps the border equally wide round the corners;
        // the outer radius stops growing at 28.
        float r = std::min(m * 0.12f, 28.0f), edge = std::max(2.0f, m * 0.012f);
        b.round_rect(lo, hi, r, shade(c, 0.72f), f);
        b.round_rect(lo + Vec2{edge, edge}, hi - Vec2{edge, edge}, r - edge, c, f);
    } else if (n == "button") {
        // Both boxes are h - lip high and the darker one sits lower by the lip, so it shows as a
        // rim along the bottom. At h = 100 the lip is 9.
        float r = m * 0.28f, lip = std::max(2.0f, h * 0.09f);
        b.round_rect(lo + Vec2{0, lip}, hi, r, shade(c, 0.62f), f);
        b.round_rect(lo, hi - Vec2{0, lip}, r, c, f);
        // The gloss is white whatever the button's colour, but its alpha follows `c`, so it fades
        // along with the button.
        b.round_rect(lo + Vec2{w * 0.08f, h * 0.08f}, Vec2{hi.x - w * 0.08f, lo.y + h * 0.38f}, r * 0.6f,
                     {1, 1, 1, c.a * 0.18f}, f);
    } else if (n == "pill" || n == "bar")
        b.round_rect(lo, hi, m * 0.5f, c, f);
    else if (n == "frame") {
        float t = std::max(2.0f, m * 0.06f);
        b.rect(lo, {hi.x, lo.y + t}, c, f);
        b.rect({lo.x, hi.y - t}, hi, c, f);
        b.rect(lo, {lo.x + t, hi.y}, c, f);
        b.rect({hi.x - t, lo.y}, hi, c, f);
    } else if (n == "circle")
        b.add({(lo + hi) * 0.5f, {m * 0.5f, m * 0.5f}, 0, Shape2D::disc, 0, c, f});
    else if (n == "ring")
        b.add({(lo + hi) * 0.5f, {m * 0.5f, m * 0.5f}, 0, Shape2D::ring, m * 0.14f, c, f});
    else if (n == "shadow")
        b.round_rect(lo, hi, m * 0.2f, {0, 0, 0, c.a * 0.35f}, f);
    else
        return false;
    return true;
}

}  // namespace

void draw_sprite(Batch2D& b, std::string_view name, Vec2 lo, Vec2 hi, Color c, Fill2D fill) {
    // An empty or inverted target adds nothing, so the code below can count on a positive width
    // and height.
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    // The frame is the whole sprite, so a partial fill cuts across all its shapes together. `fill`
    // is a copy, and any frame the caller put in it is replaced.
    fill.frame_min = lo;
    fill.frame_max = hi;
    if (draw_portrait(b, name, lo, hi, c, fill)) return;
    if (const Icon* icon = find_icon(name)) {
        // A target from (0, 0) to (200, 100) gives side 100 and origin (50, 0): the icon keeps its
        // proportions and the spare width is split evenly.
        float side = std::min(hi.x - lo.x, hi.y - lo.y);
        Vec2 o{(lo.x + hi.x - side) * 0.5f, (lo.y + hi.y - side) * 0.5f};
        (*icon)(Pen{b, o, side, c, fill});
        return;
    }
    if (draw_stretched(b, name, lo, hi, c, fill) || draw_picture(b, name, lo, hi, c, fill)) return;
    // Shared by all calls, hence the lock. Each unknown name is remembered once, or a sprite drawn
    // every frame would log every frame.
    static std::mutex m;
    static std::set<std::string, std::less<>> told;
    {
        std::lock_guard lock(m);
        if (told.insert(std::string(name)).second)
            Log::warning("unknown sprite '" + std::string(name) + "'; drawing a rounded box");
    }
    // Same corner radius as "rounded", so an unknown name still takes up its place.
    b.round_rect(lo, hi, std::min(hi.x - lo.x, hi.y - lo.y) * 0.18f, c, fill);
}

// Has to accept what draw_sprite can draw without its warning, so it asks the same four kinds.
bool is_sprite_name(std::string_view name) {
    if (find_icon(name) || is_portrait_name(name)) return true;
    for (auto& p : picture_names())
        if (p == name) return true;
    static const char* stretched[] = {"",     "rect", "white", "square", "rounded", "panel", "button",
                                      "pill", "bar",  "frame", "circle", "ring",    "shadow"};
    // Compares the text, not the pointers, since `name` is a string_view.
    return std::find(std::begin(stretched), std::end(stretched), name) != std::end(stretched);
}

std::vector<std::string> sprite_names() {
    // The names of `stretched` without the empty one, synonyms such as "white" and "square"
    // included. Nothing removes duplicates, so a name held by two kinds would appear twice.
    std::vector<std::string> out = {"rect", "white", "square", "rounded", "panel", "button",
                                    "pill", "bar",   "frame",  "circle",  "ring",  "shadow"};
    for (auto& [n, f] : icons()) out.push_back(n);
    for (auto& n : portrait_names()) out.push_back(n);
    for (auto& p : picture_names()) out.push_back(p);
    return out;
}

}  // namespace eng
