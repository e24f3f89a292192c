#pragma once
// Text for the 2D layer: TrueType fonts (DejaVu Sans by default) rasterised at
// the exact pixel size asked for, glyph by glyph, into one shared atlas.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box relative to the pen on the baseline, pixels, y down
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates
    float advance = 0;
    bool empty = true;        // nothing to draw (a space), or not placed
    bool atlas_full = false;  // not placed: the atlas needs emptying first
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 1024);
    ~GlyphAtlas();
    // A free spot for a w x h bitmap; false when the atlas is full.
    bool place(int w, int h, int& x, int& y);
    void blit(int x, int y, int w, int h, const std::uint8_t* pixels, int stride);
    void clear();
    int size() const { return size_; }
    // Uploads what changed; the GL texture (made on first use).
    unsigned texture();
    std::uint64_t generation() const { return generation_; }

private:
    int size_;
    std::vector<std::uint8_t> pixels_;
    int shelf_x_ = 1, shelf_y_ = 1, shelf_h_ = 0;
    bool dirty_ = true;
    unsigned texture_ = 0;
    std::uint64_t generation_ = 0;
};

class Font {
public:
    Font(std::string name, std::vector<std::uint8_t> data);
    ~Font();
    bool valid() const { return valid_; }
    const std::string& name() const { return name_; }

    // The glyph at `px` pixels, rasterised into `atlas` on first use.
    Glyph glyph(GlyphAtlas& atlas, char32_t codepoint, int px);
    float ascent(int px) const;
    float line_height(int px) const;
    float kerning(char32_t a, char32_t b, int px) const;
    // Width of one line without drawing (no atlas needed).
    float measure(std::u32string_view line, int px) const;
    void forget_glyphs() { glyphs_.clear(); }

private:
    float scale(int px) const;
    std::string name_;
    std::vector<std::uint8_t> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    bool valid_ = false;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;  // by codepoint and size
};

class FontLibrary {
public:
    // "DejaVuSans", "DejaVuSans-Bold", ...: looked for among the system's fonts.
    // An unknown name falls back to DejaVu Sans (said once); nullptr when no font
    // can be read at all.
    Font* get(std::string_view name);
    GlyphAtlas& atlas() { return atlas_; }
    // When the atlas fills up, it is emptied and every glyph made again.
    void reset_atlas();

private:
    std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts_;
    GlyphAtlas atlas_;
};

std::u32string utf8_to_utf32(std::string_view text);
std::string font_file_for(std::string_view name);

}  // namespace eng
