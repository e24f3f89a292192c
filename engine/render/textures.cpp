/*
 * Builds RGBA images on the CPU by evaluating formulas over u and v, which run from 0 to 1 across
 * the tile. A lattice hash feeds tile_noise, fbm stacks octaves of that noise, and a table of
 * named shaders turns both into colours. make_texture looks a name up in the table and runs its
 * shader at the centre of each pixel. The round shadow and the clouds have pixel loops of their
 * own outside the table. The seeds are fixed numbers, so the same arguments give the same pixels
 * again.
 */
#include "engine/render/textures.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace eng {

namespace {

// The arithmetic is unsigned, so overflow wraps in a defined way. The shifts fold high bits into
// the low ones, which matters because tile_noise keeps just the low 16 bits.
std::uint32_t hash2(int x, int y, std::uint32_t seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393U + std::uint32_t(y) * 668265263U + seed * 2246822519U;
    h = (h ^ (h >> 13)) * 1274126177U;
    return h ^ (h >> 16);
}

// The slope is zero at t = 0 and t = 1, so neighbouring noise cells join without a crease. For
// example 0.25 becomes 0.15625.
float smooth(float t) { return t * t * (3 - 2 * t); }

// Each octave doubles the cell count and halves the weight. With period 16 and 3 octaves that is
// 16, 32 and 64 cells weighted 0.5, 0.25 and 0.125, divided by 0.875 so the result stays in 0 to
// 1. At least one octave is needed, or the division is 0 / 0.
float fbm(float u, float v, int period, std::uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * tile_noise(u, v, period << o, seed + std::uint32_t(o));
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

using Shader = std::function<void(float u, float v, float rgb[3])>;

struct Entry {
    const char* name;
    Shader shade;
};

void grey(float rgb[3], float k) { rgb[0] = rgb[1] = rgb[2] = k; }

const std::vector<Entry>& entries() {
    // Built on the first call and not changed afterwards, so the pointers that find returns stay
    // valid.
    static const std::vector<Entry> list = {
        {"asphalt",
         [](float u, float v, float c[3]) {
             float n = fbm(u, v, 16, 11, 3);
             float speck = tile_noise(u, v, 64, 5) > 0.82f ? 0.12f : 0.0f;
             // This can reach 1.12 on a speck; make_texture clamps it.
             grey(c, 0.78f + 0.22f * n + speck);
         }},
        {"grass",
         [](float u, float v, float c[3]) {
             float n = fbm(u, v, 8, 21, 3);
             float blade = tile_noise(u, v, 48, 9);
             c[0] = 0.82f + 0.12f * n - 0.08f * blade;
             c[1] = 0.88f + 0.12f * n;
             c[2] = 0.78f + 0.1f * n - 0.08f * blade;
         }},
        {"sand",
         [](float u, float v, float c[3]) {
             // Twelve whole ripples fit along v, so the sine meets itself at the tile's edge. The
             // noise bends them by shifting the phase up to three cycles.
             float ripple = 0.5f + 0.5f * std::sin((v * 12 + fbm(u, v, 4, 31, 2) * 3) * 2 * 3.14159f);
             float n = fbm(u, v, 16, 33, 2);
             grey(c, 0.86f + 0.08f * ripple + 0.06f * n);
         }},
        {"snow",
         [](float u, float v, float c[3]) {
             float n = fbm(u, v, 8, 41, 3);
             c[0] = c[1] = 0.9f + 0.1f * n;
             c[2] = 0.95f + 0.05f * n;
         }},
        {"water",
         [](float u, float v, float c[3]) {
             float n = fbm(u, v, 4, 51, 3);
             float wave = 0.5f + 0.5f * std::sin((u + n * 0.6f) * 4 * 2 * 3.14159f);
             grey(c, 0.75f + 0.25f * wave * n);
         }},
        {"waterfall",
         [](float u, float v, float c[3]) {
             // Streaks that run along v, so scrolling v makes the water fall.
             float streak = fbm(u * 1.0f, v * 0.25f, 8, 61, 3);
             float foam = tile_noise(u, v, 16, 63);
             grey(c, 0.65f + 0.35f * streak + (foam > 0.8f ? 0.15f : 0.0f));
         }},
        {"wood",
         [](float u, float v, float c[3]) {
             float ring = 0.5f + 0.5f * std::sin((u * 10 + fbm(u, v, 4, 71, 2) * 2) * 2 * 3.14159f);
             c[0] = 0.8f + 0.2f * ring;
             c[1] = 0.72f + 0.2f * ring;
             c[2] = 0.62f + 0.15f * ring;
         }},
        {"noise", [](float u, float v, float c[3]) { grey(c, 0.75f + 0.25f * fbm(u, v, 8, 81, 3)); }},
        {"checker", [](float u, float v, float c[3]) { grey(c, ((int(u * 8) + int(v * 8)) & 1) ? 1.0f : 0.25f); }},
        {"finish", [](float u, float v, float c[3]) { grey(c, ((int(u * 2) + int(v * 2)) & 1) ? 1.0f : 0.08f); }},
        {"stripes", [](float u, float, float c[3]) { grey(c, int(u * 4) & 1 ? 1.0f : 0.2f); }},
        {"bricks",
         [](float u, float v, float c[3]) {
             // Odd rows shift by half a brick. At u = 0.1, v = 0.2 the row is 1 and x is 0.9; the
             // fractions 0.6 and 0.9 clear both mortar limits, so this is brick.
             int row = int(v * 8);
             float x = u * 4 + (row & 1 ? 0.5f : 0.0f);
             bool mortar = std::fmod(v * 8, 1.0f) < 0.12f || std::fmod(x, 1.0f) < 0.06f;
             grey(c, mortar ? 0.55f : 0.85f + 0.15f * tile_noise(u, v, 32, 91));
         }},
    };
    return list;
}

const Entry* find(std::string_view name) {
    for (const Entry& e : entries())
        if (name == e.name) return &e;
    return nullptr;
}

}  // namespace

float tile_noise(float u, float v, int period, std::uint32_t seed) {
    // Keeps the modulo below from dividing by zero.
    period = std::max(period, 1);
    float x = u * float(period), y = v * float(period);
    // A plain cast would round negative coordinates towards zero and make the fractions negative,
    // hence floor.
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = smooth(x - float(x0)), fy = smooth(y - float(y0));
    auto at = [&](int i, int j) {
        // The remainder of a negative number is negative in C++, so -1 with period 8 goes to -1,
        // then 7. Corner 8 wraps to corner 0, which is what makes opposite edges match.
        int wi = ((i % period) + period) % period, wj = ((j % period) + period) % period;
        return float(hash2(wi, wj, seed) & 0xffff) / 65535.0f;
    };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    // Blends along x on the two rows, then between the rows along y.
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

PixelImage make_texture(std::string_view name, int size) {
    PixelImage img;
    // With a size of zero or less this name drops through to find, which does not know it, and the
    // image comes back empty.
    if (name == "blob" && size > 0) {
        // A soft round shadow: black, fading out from the centre.
        img.width = img.height = size;
        img.rgba.resize(std::size_t(size * size * 4));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float dx = (float(x) + 0.5f) / float(size) * 2 - 1, dy = (float(y) + 0.5f) / float(size) * 2 - 1;
                float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                std::uint8_t* p = &img.rgba[std::size_t((y * size + x) * 4)];
                p[0] = p[1] = p[2] = 0;
                // The square root holds the middle darker: halfway out, a = 0.5 gives alpha 180
                // instead of 127.
                p[3] = std::uint8_t(std::sqrt(a) * 255.0f);
            }
        return img;
    }
    const Entry* e = find(name);
    if (!e || size <= 0) return img;
    img.width = img.height = size;
    img.rgba.resize(std::size_t(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float rgb[3];
            e->shade((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size), rgb);
            std::uint8_t* p = &img.rgba[std::size_t((y * size + x) * 4)];
            // The clamp comes before the cast because a float beyond the byte's range has no
            // defined conversion. Adding 0.5 rounds to nearest, so 0.5 becomes 128.
            for (int k = 0; k < 3; ++k) p[k] = std::uint8_t(std::clamp(rgb[k], 0.0f, 1.0f) * 255.0f + 0.5f);
            p[3] = 255;
        }
    return img;
}

bool is_texture_name(std::string_view name) { return name == "blob" || find(name) != nullptr; }

std::vector<std::string> texture_names() {
    std::vector<std::string> out;
    for (const Entry& e : entries()) out.push_back(e.name);
    out.push_back("blob");
    return out;
}

PixelImage make_cloud_texture(int size) {
    PixelImage img;
    // Sizes under 16, zero and negatives included, give a 16 x 16 image.
    img.width = img.height = std::max(size, 16);
    img.rgba.assign(std::size_t(img.width) * std::size_t(img.height) * 4, 255);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            float u = (float(x) + 0.5f) / float(img.width), v = (float(y) + 0.5f) / float(img.height);
            float sum = 0, amp = 0.5f;
            // The weights add up to 0.9375, so the brightest byte possible is 239.
            for (int o = 0; o < 4; ++o, amp *= 0.5f) sum += amp * tile_noise(u, v, 16 << o, 71 + std::uint32_t(o));
            std::uint8_t* p = &img.rgba[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
            p[0] = p[1] = p[2] = std::uint8_t(std::lround(std::clamp(sum, 0.0f, 1.0f) * 255.0f));
        }
    return img;
}

}  // namespace eng
