#pragma once
// Procedural textures, made on the CPU: tileable, mostly light so the material
// colour tints them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct PixelImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// "asphalt", "grass", "sand", "snow", "water", "waterfall", "wood", "noise",
// "checker", "finish", "stripes", "bricks", "blob" (a soft round shadow, in
// alpha); empty when the name is unknown.
PixelImage make_texture(std::string_view name, int size = 128);
bool is_texture_name(std::string_view name);
std::vector<std::string> texture_names();

// The sky's clouds: four octaves of tileable value noise (16 cells across at the
// coarsest), summed unnormalised (0 to 0.94) in the red channel.
PixelImage make_cloud_texture(int size = 256);

// Tileable value noise in [0, 1] with `period` cells across the unit square.
float tile_noise(float u, float v, int period, std::uint32_t seed);

}  // namespace eng
