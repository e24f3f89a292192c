#pragma once
// Reading the files scenes are made of. Only regular files are read, and none
// larger than a generous limit, so a path that names a device, a pipe or a huge
// file fails with a message instead of blocking or eating memory.
#include <cstdint>
#include <filesystem>
#include <string>

namespace eng {

constexpr std::uintmax_t max_content_file_bytes = std::uintmax_t(64) << 20;

// Reads the whole file; false with "LABEL: why" in `error`.
bool read_content_file(const std::filesystem::path& path, const std::string& label, std::string& out,
                       std::string& error);

// Where a file named inside a scene (a prefab) is: the first content root that
// has it. A name that leads outside every content root (an absolute path, "..",
// a link out of the folder) is refused.
bool resolve_content_file(const std::string& file, std::filesystem::path& out, std::string& error);

}  // namespace eng
