#pragma once
// The 2D layer's drawing: shapes described by signed distances in the fragment
// shader (so edges stay smooth at any size), glyphs from the font atlas, and
// fills (horizontal, vertical, radial) cut in the shader. Coordinates are
// pixels with the origin at the top left.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/shader.hpp"

namespace eng {

enum class Shape2D {
    solid = 0,
    glyph = 1,
    round_rect = 2,
    disc = 3,
    ring = 4,
    star = 5,
    triangle = 6,
    star_outline = 7,
    outline = 8  // a rounded rectangle's edge, param = thickness (px)
};

// Which part of a shape shows: none, or a fill along x, y or around the centre
// of `frame` (screen pixels), so a drawing made of several shapes fills as one.
struct Fill2D {
    enum Kind { none = 0, horizontal = 1, vertical = 2, radial = 3 } kind = none;
    float amount = 1;
    // horizontal/vertical: 0 starts at the left/bottom, 1 at the right/top.
    // radial: the start angle in radians, 0 pointing right, growing clockwise on screen.
    float origin = 0;
    bool clockwise = true;
    Vec2 frame_min{}, frame_max{};
};

struct Quad2D {
    Vec2 centre;
    Vec2 half;        // half size in pixels
    float angle = 0;  // radians, clockwise on screen
    Shape2D shape = Shape2D::solid;
    float param = 0;  // corner radius (px), ring thickness (px) or star inner ratio
    Color color;
    Fill2D fill;
    Vec2 uv_min{-1, -1}, uv_max{1, 1};  // glyphs: atlas coordinates
};

class Batch2D {
public:
    ~Batch2D();
    bool init(std::string& error);
    void begin(int width, int height);
    void add(const Quad2D& q);
    // What is added from now on shows only inside [min, max) (pixels), until
    // clear_clip(); flush() turns that into scissored draws.
    void set_clip(Vec2 min, Vec2 max);
    void clear_clip();
    // Draws what was added since begin; the atlas texture feeds the glyphs.
    void flush(unsigned atlas_texture);
    std::size_t quad_count() const { return vertices_.size() / 6; }
    int draw_calls() const { return draw_calls_; }

    // Helpers for the common shapes.
    void rect(Vec2 min, Vec2 max, Color c, const Fill2D& fill = {});
    void round_rect(Vec2 min, Vec2 max, float radius, Color c, const Fill2D& fill = {});
    void disc(Vec2 centre, float radius, Color c, const Fill2D& fill = {});
    void ring(Vec2 centre, float radius, float thickness, Color c, const Fill2D& fill = {});
    // A bar from a to b with round ends.
    void line(Vec2 a, Vec2 b, float thickness, Color c);
    // The edge of a rounded rectangle, `thickness` wide just inside [min, max].
    void outline(Vec2 min, Vec2 max, float thickness, Color c);

private:
    struct V {
        float x, y, u, v;
        std::uint8_t rgba[4];
        float shape[4];
        float fill[4];
        float frame[4];
    };
    struct Run {
        std::size_t first = 0;  // vertex index
        bool clipped = false;
        int x = 0, y = 0, w = 0, h = 0;  // scissor box, GL's bottom-left origin
    };
    void start_run(const Run& r);
    // The shader for one shape (0-15) and fill (0-3), made on first use; nullptr when it fails.
    Shader* variant(int kind, int fill, std::string& error);

    // Quads drawn in one draw: one shader (shape, fill) under one clip run,
    // `count` quads from quad `first` of the reordered vertices.
    struct Group {
        std::pair<int, int> key;
        std::size_t run;
        std::size_t first, count;
    };
    struct Box {
        float x0, y0, x1, y1;
    };
    std::vector<V> vertices_;
    std::vector<Run> runs_ = std::vector<Run>(1);
    // Kept from flush to flush so a frame allocates nothing.
    std::vector<Group> groups_;
    std::vector<Box> boxes_;
    std::vector<std::size_t> group_of_;
    std::vector<V> ordered_;
    std::unordered_map<int, std::unique_ptr<Shader>> variants_;
    unsigned vao_ = 0, vbo_ = 0;
    int width_ = 1, height_ = 1;
    int draw_calls_ = 0;
};

}  // namespace eng
