/*
 * Rasterises TrueType glyphs with stb_truetype into one shared single-channel image and uploads it
 * as a GL texture. FontLibrary::get finds fonts by name and keeps them; Font::glyph turns a
 * codepoint and a size into a pixel box with atlas coordinates, reserving a spot in the atlas and
 * copying the bitmap there. GlyphAtlas::texture sends the image to GL when it has changed. After a
 * glyph comes back with atlas_full set, reset_atlas has to run before asking again, since it drops
 * the pixels and the glyphs that point at them together.
 */
#include "engine/render/font.hpp"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/core/log.hpp"
#include "engine/render/gl_api.hpp"

namespace eng {

struct Font::Info {
    stbtt_fontinfo font;
};

GlyphAtlas::GlyphAtlas(int size) : size_(size), pixels_(std::size_t(size * size), 0) {}

GlyphAtlas::~GlyphAtlas() {
    if (texture_ && gl::loaded()) gl::DeleteTextures(1, &texture_);
}

// Fills shelves from left to right and downwards, keeping one free pixel around each bitmap so
// that linear filtering does not mix neighbours. With size 1024 and shelf_x_ at 1000, a bitmap 30
// wide gives 1031 > 1024, so it starts a new shelf at x = 1, below the tallest bitmap of the old
// one.
bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    if (w + 2 > size_ || h + 2 > size_) return false;
    if (shelf_x_ + w + 1 > size_) {
        shelf_y_ += shelf_h_ + 1;
        shelf_x_ = 1;
        shelf_h_ = 0;
    }
    if (shelf_y_ + h + 1 > size_) return false;
    x = shelf_x_;
    y = shelf_y_;
    shelf_x_ += w + 1;
    shelf_h_ = std::max(shelf_h_, h);
    return true;
}

void GlyphAtlas::blit(int x, int y, int w, int h, const std::uint8_t* src, int stride) {
    for (int r = 0; r < h; ++r)
        std::memcpy(&pixels_[std::size_t((y + r) * size_ + x)], src + r * stride, std::size_t(w));
    dirty_ = true;
}

// The GL texture object stays and is refilled by the next texture() call. The raised generation
// lets holders of atlas coordinates notice that these are stale.
void GlyphAtlas::clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    shelf_x_ = shelf_y_ = 1;
    shelf_h_ = 0;
    dirty_ = true;
    ++generation_;
}

unsigned GlyphAtlas::texture() {
    if (!texture_) {
        gl::GenTextures(1, &texture_);
        gl::BindTexture(GL_TEXTURE_2D, texture_);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        dirty_ = true;
    }
    if (dirty_) {
        gl::BindTexture(GL_TEXTURE_2D, texture_);
        // Rows are packed with one byte per pixel; GL's default alignment of 4 would misread them
        // for a size that is not a multiple of 4.
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
        dirty_ = false;
    }
    return texture_;
}

// stb_truetype keeps a pointer into the font bytes, so they are moved into data_ before
// stbtt_InitFont and must stay unchanged while info_ is in use. Empty data never reaches stb and
// leaves the font invalid.
Font::Font(std::string name, std::vector<std::uint8_t> data)
    : name_(std::move(name)),
      data_(std::move(data)),
      info_(std::make_unique<Info>()) {
    int offset = data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data_.data(), 0);
    valid_ = offset >= 0 && stbtt_InitFont(&info_->font, data_.data(), offset) != 0;
}

Font::~Font() = default;

float Font::scale(int px) const { return stbtt_ScaleForPixelHeight(&info_->font, float(px)); }

float Font::ascent(int px) const {
    int a, d, g;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
    return float(a) * scale(px);
}

// The descent is negative below the baseline, so a - d is the full height that scale() maps to px.
// With a = 1900, d = -500, g = 0 and px = 24 the scale is 0.01 and the line height 24; a line gap
// comes on top.
float Font::line_height(int px) const {
    int a, d, g;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
    return float(a - d + g) * scale(px);
}

float Font::kerning(char32_t a, char32_t b, int px) const {
    return float(stbtt_GetCodepointKernAdvance(&info_->font, int(a), int(b))) * scale(px);
}

float Font::measure(std::u32string_view line, int px) const {
    float w = 0, s = scale(px);
    for (std::size_t i = 0; i < line.size(); ++i) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&info_->font, int(line[i]), &adv, &lsb);
        w += float(adv) * s;
        if (i + 1 < line.size()) w += kerning(line[i], line[i + 1], px);
    }
    return w;
}

Glyph Font::glyph(GlyphAtlas& atlas, char32_t cp, int px) {
    // Codepoint in the high 32 bits, pixel size in the low ones, so each size of a character has
    // its own entry.
    const std::uint64_t key = std::uint64_t(cp) << 32 | std::uint32_t(px);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    float s = scale(px);
    int adv, lsb;
    stbtt_GetCodepointHMetrics(&info_->font, int(cp), &adv, &lsb);
    g.advance = float(adv) * s;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&info_->font, int(cp), s, s, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    int ax = 0, ay = 0;
    if (w > 0 && h > 0 && atlas.place(w, h, ax, ay)) {
        std::vector<std::uint8_t> bitmap(std::size_t(w * h));
        stbtt_MakeCodepointBitmap(&info_->font, bitmap.data(), w, h, w, s, s, int(cp));
        atlas.blit(ax, ay, w, h, bitmap.data(), w);
        float inv = 1.0f / float(atlas.size());
        // The box stays in pixels relative to the pen, while the atlas position is divided by the
        // atlas size: ax = 256 in a 1024 atlas gives u0 = 0.25. A glyph with an empty box, such as
        // a space, skips this and is kept with only its advance.
        g = {float(x0),       float(y0),           float(x1),           float(y1), float(ax) * inv,
             float(ay) * inv, float(ax + w) * inv, float(ay + h) * inv, g.advance, false};
    } else if (w > 0 && h > 0) {
        g.atlas_full = true;  // not kept: the caller empties the atlas and asks again
        return g;
    }
    return glyphs_.emplace(key, g).first->second;
}

std::string font_file_for(std::string_view name) {
    static const char* dirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                                 "/usr/local/share/fonts"};
    std::error_code ec;
    for (const char* d : dirs) {
        std::filesystem::path p = std::filesystem::path(d) / (std::string(name) + ".ttf");
        if (std::filesystem::exists(p, ec)) return p.string();
    }
    return {};
}

// A null entry in fonts_ marks a name that failed before, so the disk is not searched again. The
// fallback calls get once more with DejaVuSans, and that name returns nullptr instead of falling
// back, which ends the recursion.
Font* FontLibrary::get(std::string_view name) {
    if (name.empty()) name = "DejaVuSans";
    if (auto it = fonts_.find(name); it != fonts_.end()) {
        if (it->second) return it->second.get();
        return name == "DejaVuSans" ? nullptr : get("DejaVuSans");
    }
    std::string file = font_file_for(name);
    std::vector<std::uint8_t> data;
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto font = std::make_unique<Font>(std::string(name), std::move(data));
    if (font->valid()) {
        Font* f = font.get();
        fonts_.emplace(std::string(name), std::move(font));
        return f;
    }
    fonts_.emplace(std::string(name), nullptr);  // the search runs once per name
    if (name != "DejaVuSans") {
        Log::warning("font '" + std::string(name) + "' not found; using DejaVuSans");
        return get("DejaVuSans");
    }
    Log::error("no DejaVuSans.ttf among the system fonts; texts are not drawn");
    return nullptr;
}

void FontLibrary::reset_atlas() {
    atlas_.clear();
    for (auto& [name, f] : fonts_)
        if (f) f->forget_glyphs();
}

std::u32string utf8_to_utf32(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A byte that cannot start a sequence, or a sequence cut off by the end of the text,
        // yields one U+FFFD and moves on by a single byte.
        if (extra < 0 || i + std::size_t(extra) >= s.size()) {
            ++i;
            out.push_back(0xFFFD);
            continue;
        }
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. For E2
        // 82 AC it leaves 2, then (2 << 6) | 2 = 0x82, then (0x82 << 6) | 0x2C = 0x20AC, the euro
        // sign.
        cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((n & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (n & 0x3F);
        }
        i += std::size_t(extra) + 1;
        out.push_back(ok ? cp : 0xFFFD);
    }
    return out;
}

}  // namespace eng
