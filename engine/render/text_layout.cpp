/*
 * Turns UTF-8 text into wrapped, measured lines and queues one quad for each visible glyph.
 * draw_text resolves the font, takes the layout from TextLayouts, which runs layout_lines only on
 * a miss, then places the lines by alignment and fetches glyphs from the shared atlas. Layouts
 * hold no position or colour, so moving or recolouring a text reuses its entry.
 */
#include "engine/render/text_layout.hpp"

#include <cmath>
#include <cstring>

#include "engine/render/batch2d.hpp"
#include "engine/render/font.hpp"

namespace eng {

std::vector<TextLine> layout_lines(const Font& font, std::u32string_view text, int px, float max_width) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    // With `<=`, empty text and text ending in a line break still yield a last empty line: "a\n"
    // gives "a" and "".
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string_view::npos) end = text.size();
        std::u32string_view para = text.substr(start, end - start);
        // Greedy wrapping: as many words as fit; a word longer than the line stays whole.
        std::u32string line;
        std::size_t i = 0;
        while (i <= para.size()) {
            std::size_t sp = para.find(U' ', i);
            if (sp == std::u32string_view::npos) sp = para.size();
            std::u32string word(para.substr(i, sp - i));
            std::u32string candidate = line.empty() ? word : line + U" " + word;
            // A max_width of 0 or less turns wrapping off. The half pixel absorbs rounding: at
            // 100, a candidate of 100.4 stays and one of 100.6 wraps. The space at the break is
            // dropped.
            if (!line.empty() && max_width > 0 && font.measure(candidate, px) > max_width + 0.5f) {
                lines.push_back({line, font.measure(line, px)});
                line = word;
            } else {
                line = candidate;
            }
            i = sp + 1;
        }
        lines.push_back({line, font.measure(line, px)});
        start = end + 1;
    }
    return lines;
}

std::size_t TextLayouts::Hash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string_view>{}(k.text);
    for (std::size_t v :
         {std::size_t(reinterpret_cast<std::uintptr_t>(k.font)), std::size_t(k.px), std::size_t(k.width)})
        h = (h ^ v) * 0x100000001B3ULL + (h >> 29);
    return h;
}

const LaidOutText& TextLayouts::get(const Font& font, std::string_view text, int px, float max_width) {
    std::uint32_t width = 0;
    // The bits are compared instead of the float, so only an identical width finds the entry.
    std::memcpy(&width, &max_width, sizeof width);
    ++uses_;
    if (auto it = laid_.find(Key{&font, px, width, text}); it != laid_.end()) {
        it->second->used = uses_;
        return it->second->laid;
    }
    // Every get stamps one entry with its own number, so at most 256 entries can have been used
    // within the last 256 gets. The rest go: at use 1000, those last used before 744.
    if (laid_.size() >= most)
        std::erase_if(laid_, [this](const auto& kv) { return kv.second->used + most / 2 < uses_; });
    auto entry = std::make_unique<Entry>();
    entry->text = std::string(text);
    entry->used = uses_;
    LaidOutText& laid = entry->laid;
    laid.lines = layout_lines(font, utf8_to_utf32(text), px, max_width);
    for (const TextLine& line : laid.lines) {
        // The last glyph of a line keeps 0. Writing the test as i + 1 < size also copes with an
        // empty line, where size - 1 would wrap around.
        std::vector<float>& k = laid.kerning.emplace_back(line.text.size(), 0.0f);
        for (std::size_t i = 0; i + 1 < line.text.size(); ++i) k[i] = font.kerning(line.text[i], line.text[i + 1], px);
    }
    // The key must view the entry's own copy, since the caller's text may be gone by the next
    // frame. The Entry lives on the heap, so moving its pointer into the map leaves that view
    // valid.
    Key key{&font, px, width, entry->text};
    return laid_.emplace(key, std::move(entry)).first->second->laid;
}

bool draw_text(Batch2D& batch, FontLibrary& fonts, TextLayouts& layouts, std::string_view font_name,
               std::string_view text, const Rect& r, int px, Color color, TextAlignment align) {
    // Nothing to draw counts as success; only a missing font returns false.
    if (text.empty() || px <= 0 || color.a <= 0) return true;
    Font* font = fonts.get(font_name);
    if (!font) return false;
    // Capped before layout, so measuring and drawing use the same size.
    px = std::min(px, 400);
    const LaidOutText& laid = layouts.get(*font, text, px, r.width);
    const std::vector<TextLine>& lines = laid.lines;
    float lh = font->line_height(px);
    float total = lh * float(lines.size());
    // The alignment is read as row * 3 + column: 5 gives column 2 and row 1, right-aligned and
    // vertically centred. Reordering the enum would break this.
    int a = int(align);
    int col = a % 3, row = a / 3;
    float top = row == 0 ? r.y : (row == 1 ? r.y + (r.height - total) * 0.5f : r.y + r.height - total);
    float baseline = std::round(top + font->ascent(px));
    GlyphAtlas& atlas = fonts.atlas();
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const TextLine& line = lines[l];
        float x = col == 0 ? r.x : (col == 1 ? r.x + (r.width - line.width) * 0.5f : r.x + r.width - line.width);
        x = std::round(x);
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            char32_t cp = line.text[i];
            Glyph g = font->glyph(atlas, cp, px);
            if (g.atlas_full) {
                // Glyphs already queued this frame point into the old atlas; they
                // come out blank for one frame, which beats never drawing the rest.
                fonts.reset_atlas();
                // Asks again because the first result got no place in the full atlas.
                g = font->glyph(atlas, cp, px);
            }
            if (!g.empty) {
                Quad2D q;
                q.centre = {x + (g.x0 + g.x1) * 0.5f, baseline + (g.y0 + g.y1) * 0.5f};
                q.half = {(g.x1 - g.x0) * 0.5f, (g.y1 - g.y0) * 0.5f};
                q.shape = Shape2D::glyph;
                q.color = color;
                q.uv_min = {g.u0, g.v0};
                q.uv_max = {g.u1, g.v1};
                batch.add(q);
            }
            // Empty glyphs still advance x, so gaps between words are kept.
            x += g.advance;
            if (i + 1 < line.text.size()) x += laid.kerning[l][i];
        }
        baseline += std::round(lh);
    }
    return true;
}

}  // namespace eng
