/*
 * Gathers 2D shapes and glyphs as quads in pixel coordinates, y down, and draws them in few draw
 * calls. The shape helpers fill in a Quad2D, add turns it into six vertices, and clip changes
 * split the vertex list into runs. flush groups each run's quads by shader, moving a quad forward
 * only where the picture stays the same, then uploads the vertices and draws group by group.
 * Shaders are built on demand for each pair of shape and fill and kept in variants_. init must
 * come first with a GL context, and begin before each frame's quads, since it sets the size and
 * the first run.
 */
#include "engine/render/batch2d.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/render/gl_api.hpp"

namespace eng {

namespace {

// Pixels become clip coordinates with y flipped: on an 800 by 600 target (0, 0) goes to (-1, 1)
// and (400, 300) to the centre. The flat outputs rely on add writing the same values to all six
// vertices of a quad. The attribute locations must match the pointers set in init.
const char* vertex_src = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec4 a_fill;
layout(location = 5) in vec4 a_frame;
uniform vec2 u_screen;
// A quad's colour, shape and fill are the same at its four corners: flat, so a
// software rasteriser sets them up once per triangle instead of interpolating.
out vec2 v_uv;
out vec2 v_pos;
flat out vec4 v_color;
flat out vec4 v_shape;
flat out vec4 v_fill;
flat out vec4 v_frame;
void main() {
    v_uv = a_uv;
    v_pos = a_position;
    v_frame = a_frame;
    v_color = a_color;
    v_shape = a_shape;
    v_fill = a_fill;
    vec2 ndc = a_position / u_screen * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";

// KIND and FILL are defined by variant, so each compiled shader keeps one path; their numbers must
// stay in step with Shape2D and Fill2D. For the distance shapes v_uv is 1 at the true edge, so p
// is the offset from the centre in pixels and d is a pixel distance, negative inside. Alpha 0.5 -
// d then fades over one pixel: 1 at d = -0.5, half on the edge, 0 at d = 0.5. A linear fill works
// in pixels of the frame, not of the quad: amount 0.25 of a 200 pixel frame ends at 50.
const char* fragment_src = R"(
in vec2 v_uv;
in vec2 v_pos;
flat in vec4 v_color;
flat in vec4 v_shape;
flat in vec4 v_fill;
flat in vec4 v_frame;
uniform sampler2D u_atlas;
out vec4 o_color;

float sd_round_rect(vec2 p, vec2 h, float r) {
    r = min(r, min(h.x, h.y));
    vec2 q = abs(p) - h + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float sd_star(vec2 p, float r, float rf) {
    // Five points, one straight up the screen (y grows down, hence the flip).
    p.y = -p.y;
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float sd_triangle(vec2 p, vec2 h) {
    // Pointing right (+x), filling the box.
    vec2 a = vec2(-h.x, -h.y), b = vec2(h.x, 0.0), c = vec2(-h.x, h.y);
    vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}

void main() {
    const int kind = KIND;
    vec2 h = v_shape.yz;
    vec2 p = v_uv * h;
    float alpha = 1.0;
    if (kind == 1) {
        alpha = texture(u_atlas, v_uv).r;
    } else if (kind > 1) {
        float d;
        float r = min(h.x, h.y);
        if (kind == 2) d = sd_round_rect(p, h, v_shape.w);
        else if (kind == 3) d = length(p) - r;
        else if (kind == 4) d = abs(length(p) - (r - v_shape.w * 0.5)) - v_shape.w * 0.5;
        else if (kind == 5) d = sd_star(p, r, v_shape.w);
        else if (kind == 6) d = sd_triangle(p, h);
        else if (kind == 7) d = abs(sd_star(p, r - r * 0.08, v_shape.w)) - r * 0.08;
        else d = abs(sd_round_rect(p, h - v_shape.w * 0.5, v_shape.w * 1.5)) - v_shape.w * 0.5;
        alpha = clamp(0.5 - d, 0.0, 1.0);
    }
    const int fill = FILL;
    vec2 lo = v_frame.xy, hi = v_frame.zw;
    if (fill == 1 || fill == 2) {
        // Distance in pixels from the fill's leading edge.
        float len = fill == 1 ? hi.x - lo.x : hi.y - lo.y;
        float from_start = fill == 1 ? v_pos.x - lo.x : hi.y - v_pos.y;
        if (v_fill.z > 0.5) from_start = len - from_start;
        alpha *= clamp(v_fill.y * len - from_start + 0.5, 0.0, 1.0);
    } else if (fill == 3) {
        vec2 q = v_pos - (lo + hi) * 0.5;
        float a = atan(q.y, q.x) - v_fill.z;
        a = mod(a, 6.283185);
        if (v_fill.w < 0.5) a = 6.283185 - a;
        if (a / 6.283185 > v_fill.y) alpha = 0.0;
    }
    o_color = vec4(v_color.rgb, v_color.a * alpha);
    if (o_color.a <= 0.0) discard;
}
)";

// Rounds to the nearest step after clamping, so 0.5 becomes 128 and values above 1 stay at 255.
std::uint8_t to8(float f) { return std::uint8_t(std::lround(clamp01(f) * 255.0f)); }

}  // namespace

Batch2D::~Batch2D() {
    // Without loaded GL functions there is nothing to call; ids still zero mean init never made
    // the objects.
    if (!gl::loaded()) return;
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
}

Shader* Batch2D::variant(int kind, int fill, std::string& error) {
    // Fill stays below 4, so each pair has its own index: kind 5 with fill 2 is 22, and the
    // largest pair flush can ask for, 15 and 3, is 63.
    std::unique_ptr<Shader>& s = variants_[kind * 4 + fill];
    // A shader that failed to build stays cached too. Later calls see that it is not valid and
    // return without compiling again, leaving error as it was.
    if (s) return s->valid() ? s.get() : nullptr;
    s = std::make_unique<Shader>();
    std::string defines = "#define KIND " + std::to_string(kind) + "\n#define FILL " + std::to_string(fill) + "\n";
    if (!s->build("2d", vertex_src, defines + fragment_src, error)) return nullptr;
    return s.get();
}

bool Batch2D::init(std::string& error) {
    // Building the plainest variant now makes a shader problem fail init instead of surfacing at
    // the first draw.
    if (!variant(0, 0, error)) return false;
    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vbo_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    auto stride = GLsizei(sizeof(V));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, x)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, u)));
    gl::EnableVertexAttribArray(2);
    // Colour is sent as four bytes and normalised, so the shader reads 255 as 1.0.
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(V, rgba)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, shape)));
    gl::EnableVertexAttribArray(4);
    gl::VertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, fill)));
    gl::EnableVertexAttribArray(5);
    gl::VertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, frame)));
    gl::BindVertexArray(0);
    return true;
}

void Batch2D::begin(int width, int height) {
    // At least one pixel each way, because the vertex shader divides by the size.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    vertices_.clear();
    // There is at least one run from here on, which start_run and flush need for runs_.back().
    runs_.assign(1, Run{});
    draw_calls_ = 0;
}

// Opens a new run only when the clip really changes. A run that has no quads yet is overwritten,
// so setting several clips in a row leaves no empty runs between them.
void Batch2D::start_run(const Run& r) {
    Run& last = runs_.back();
    bool same =
        last.clipped == r.clipped && (!r.clipped || (last.x == r.x && last.y == r.y && last.w == r.w && last.h == r.h));
    if (same) return;
    if (last.first == vertices_.size())
        last = r;  // nothing drawn under the old clip
    else
        runs_.push_back(r);
    // Counted in vertices, six to a quad; flush divides by 6 to get quad numbers.
    runs_.back().first = vertices_.size();
}

void Batch2D::set_clip(Vec2 min, Vec2 max) {
    // Whole pixels, rounded outwards; the box is clamped to the target.
    int x0 = std::max(0, int(std::floor(min.x))), x1 = std::min(width_, int(std::ceil(max.x)));
    int y0 = std::max(0, int(std::floor(min.y))), y1 = std::min(height_, int(std::ceil(max.y)));
    Run r;
    r.clipped = true;
    r.x = x0;
    r.w = std::max(0, x1 - x0);
    // The scissor box is measured from the bottom of the target while the clip is given from the
    // top: on a height of 600, a clip from 100 to 150 becomes y = 450, h = 50. Taking the larger
    // of y0 and y1 keeps an inverted box from giving a wrong origin, and its height becomes 0.
    r.y = height_ - std::max(y0, y1);
    r.h = std::max(0, y1 - y0);
    start_run(r);
}

void Batch2D::clear_clip() { start_run(Run{}); }

void Batch2D::add(const Quad2D& q) {
    // Quads with no area or no opacity never reach the buffer. This also drops boxes whose corners
    // were given the wrong way round, as their half size is negative.
    if (q.half.x <= 0 || q.half.y <= 0 || q.color.a <= 0) return;
    if (q.fill.kind != Fill2D::none && q.fill.amount <= 0) return;
    float c = std::cos(q.angle), s = std::sin(q.angle);
    // A pixel of margin so the smoothed edge is not cut off.
    bool sdf = q.shape != Shape2D::solid && q.shape != Shape2D::glyph;
    float pad = sdf ? 1.0f : 0.0f;
    Vec2 h{q.half.x + pad, q.half.y + pad};
    // The padded quad carries coordinates past 1 so the shape itself keeps its size: a half width
    // of 10 grows to 11 and its u to 1.1, which the shader multiplies by the unpadded 10 to get 11
    // pixels.
    Vec2 us{sdf ? h.x / q.half.x : 1, sdf ? h.y / q.half.y : 1};
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    V v[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 k = corners[i];
        float lx = k.x * h.x, ly = k.y * h.y;
        v[i].x = q.centre.x + lx * c - ly * s;
        v[i].y = q.centre.y + lx * s + ly * c;
        float tu = (k.x + 1) * 0.5f, tv = (k.y + 1) * 0.5f;
        // Glyphs interpolate within their atlas rectangle; the other shapes run from -1 to 1
        // across their true size.
        v[i].u = q.shape == Shape2D::glyph ? q.uv_min.x + (q.uv_max.x - q.uv_min.x) * tu : k.x * us.x;
        v[i].v = q.shape == Shape2D::glyph ? q.uv_min.y + (q.uv_max.y - q.uv_min.y) * tv : k.y * us.y;
        v[i].rgba[0] = to8(q.color.r);
        v[i].rgba[1] = to8(q.color.g);
        v[i].rgba[2] = to8(q.color.b);
        v[i].rgba[3] = to8(q.color.a);
        v[i].shape[0] = float(int(q.shape));
        // The half size without the pad, as the shader measures distances from the real edge.
        v[i].shape[1] = q.half.x;
        v[i].shape[2] = q.half.y;
        v[i].shape[3] = q.param;
        v[i].fill[0] = float(int(q.fill.kind));
        v[i].fill[1] = clamp01(q.fill.amount);
        v[i].fill[2] = q.fill.origin;
        v[i].fill[3] = q.fill.clockwise ? 1.0f : 0.0f;
        v[i].frame[0] = q.fill.frame_min.x;
        v[i].frame[1] = q.fill.frame_min.y;
        v[i].frame[2] = q.fill.frame_max.x;
        v[i].frame[3] = q.fill.frame_max.y;
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2. flush depends on six vertices
    // in a row per quad to find quad q at q * 6.
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(v[i]);
}

void Batch2D::flush(unsigned atlas) {
    // Returns before touching GL state or the runs, so the current clip stays in force.
    if (vertices_.empty()) return;
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    // Colour blends by source alpha, while alpha adds up as coverage: 0.5 drawn over an opaque
    // target gives 0.5 + 1 * 0.5 = 1, so the target does not turn see-through.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::Viewport(0, 0, width_, height_);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, atlas);
    // One draw per run of quads under the same clip with the same shape and fill, each
    // with a shader made for just that: a software rasteriser runs every branch of a
    // shader for every pixel, so one shader for all shapes costs all of them everywhere.
    auto key = [this](std::size_t quad) {
        const V& v = vertices_[quad * 6];
        // Adding 0.5 rounds the stored floats back to their whole numbers. The clamps keep the
        // index used by variant in range.
        return std::pair{std::clamp(int(v.shape[0] + 0.5f), 0, 15), std::clamp(int(v.fill[0] + 0.5f), 0, 3)};
    };
    // Every draw costs the calling thread a shader switch and its state, so a quad
    // joins the last group of its shader under the same clip unless it overlaps a
    // quad drawn after that group: then the picture is the same in fewer draws.
    auto box = [this](std::size_t quad) {
        Box b{1e30f, 1e30f, -1e30f, -1e30f};
        for (std::size_t i = quad * 6; i < quad * 6 + 6; ++i) {
            b.x0 = std::min(b.x0, vertices_[i].x), b.y0 = std::min(b.y0, vertices_[i].y);
            b.x1 = std::max(b.x1, vertices_[i].x), b.y1 = std::max(b.y1, vertices_[i].y);
        }
        return b;
    };
    // Strict comparisons, so quads that merely share an edge may still be reordered.
    auto overlap = [](const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; };
    const std::size_t quads = vertices_.size() / 6;
    std::vector<Group>& groups = groups_;
    groups.clear();
    boxes_.resize(quads);
    group_of_.resize(quads);
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const std::size_t first_quad = runs_[i].first / 6;
        const std::size_t end = (i + 1 < runs_.size() ? runs_[i + 1].first : vertices_.size()) / 6;
        // The search for a group to join stops here, so no quad moves into a run with another
        // clip.
        const std::size_t first_group = groups.size();
        for (std::size_t q = first_quad; q < end; ++q) {
            boxes_[q] = box(q);
            const auto k = key(q);
            // g is one past the group being looked at; ending at first_group means this run has no
            // group with the key. For a rectangle, a glyph and a second rectangle, the last joins
            // the first unless it overlaps the glyph, and two draws do instead of three.
            std::size_t g = groups.size();
            while (g > first_group && groups[g - 1].key != k) --g;
            bool joins = g > first_group;
            // Quads of the groups after g are drawn after it; q may not pass one it overlaps.
            for (std::size_t other = first_quad; joins && other < q; ++other)
                if (group_of_[other] >= g && overlap(boxes_[q], boxes_[other])) joins = false;
            if (!joins) groups.push_back({k, i, 0, 0}), g = groups.size();
            // Group numbers are recorded for every quad, as later overlap checks and the copy
            // below both read them.
            group_of_[q] = g - 1;
            ++groups[g - 1].count;
        }
    }
    // Each group's quads in their order, the groups one after the other.
    for (std::size_t g = 0, at = 0; g < groups.size(); at += groups[g].count, ++g) groups[g].first = at;
    std::vector<V>& ordered = ordered_;
    ordered.resize(vertices_.size());
    // The counts start again from zero to serve as write positions, and are back at their full
    // values once every quad is copied.
    for (std::size_t g = 0; g < groups.size(); ++g) groups[g].count = 0;
    for (std::size_t q = 0; q < quads; ++q) {
        Group& g = groups[group_of_[q]];
        std::copy_n(vertices_.begin() + std::ptrdiff_t(q * 6), 6,
                    ordered.begin() + std::ptrdiff_t((g.first + g.count++) * 6));
    }

    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(ordered.size() * sizeof(V)), ordered.data(), GL_STREAM_DRAW);
    for (const Group& g : groups) {
        const Run& r = runs_[g.run];
        // An empty clip hides the whole group, so it is skipped before a shader is bound.
        if (r.clipped && (r.w <= 0 || r.h <= 0)) continue;
        if (r.clipped) {
            gl::Enable(GL_SCISSOR_TEST);
            gl::Scissor(r.x, r.y, r.w, r.h);
        } else {
            gl::Disable(GL_SCISSOR_TEST);
        }
        std::string error;
        Shader* shader = variant(g.key.first, g.key.second, error);
        if (!shader) {
            // The text is set by the failed build itself, so a broken variant is logged once and
            // then skipped quietly.
            if (!error.empty()) Log::error("2d shader: " + error);
            continue;
        }
        shader->use();
        shader->set("u_screen", float(width_), float(height_));
        shader->set("u_atlas", 0);
        gl::DrawArrays(GL_TRIANGLES, GLint(g.first * 6), GLsizei(g.count * 6));
        ++draw_calls_;
    }
    // Scissoring is switched off again so a clip does not cut what is drawn next. Blending stays
    // on, and depth test and culling stay off, for the caller to set as needed.
    gl::Disable(GL_SCISSOR_TEST);
    gl::BindVertexArray(0);
    vertices_.clear();
    // What comes after a flush keeps the clip it was under.
    Run keep = runs_.back();
    // The vertex list is empty again, so the kept run must start at 0 or its old offset would
    // point past the next quads.
    keep.first = 0;
    runs_.assign(1, keep);
}

// The corners become a centre and half size; a must be the top left and b the bottom right, or add
// drops the quad.
void Batch2D::rect(Vec2 a, Vec2 b, Color c, const Fill2D& fill) {
    add({(a + b) * 0.5f, (b - a) * 0.5f, 0, Shape2D::solid, 0, c, fill});
}

// The shader limits the radius to the shorter half side, so a large one gives a pill shape instead
// of a broken outline.
void Batch2D::round_rect(Vec2 a, Vec2 b, float radius, Color c, const Fill2D& fill) {
    add({(a + b) * 0.5f, (b - a) * 0.5f, 0, Shape2D::round_rect, radius, c, fill});
}

void Batch2D::disc(Vec2 centre, float r, Color c, const Fill2D& fill) {
    add({centre, {r, r}, 0, Shape2D::disc, 0, c, fill});
}

void Batch2D::ring(Vec2 centre, float r, float t, Color c, const Fill2D& fill) {
    add({centre, {r, r}, 0, Shape2D::ring, t, c, fill});
}

void Batch2D::outline(Vec2 a, Vec2 b, float t, Color c) {
    add({(a + b) * 0.5f, (b - a) * 0.5f, 0, Shape2D::outline, t, c, {}});
}

// The line is a rotated round rectangle whose radius is half its thickness, so its round ends
// reach t / 2 past a and b. From (0, 0) to (30, 40) with t = 4, the length is 50 and the half size
// 27 by 2. When a equals b the angle is 0 and a dot of diameter t remains.
void Batch2D::line(Vec2 a, Vec2 b, float t, Color c) {
    Vec2 d = b - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    add({(a + b) * 0.5f,
         {len * 0.5f + t * 0.5f, t * 0.5f},
         std::atan2(d.y, d.x),
         Shape2D::round_rect,
         t * 0.5f,
         c,
         {}});
}

}  // namespace eng
