#pragma once
// Made clips kept on disk, so a second start plays them at once. A file holds one
// clip: a header (magic, the synthesiser's version, the clip's name, rate,
// channels, frame count, a checksum of the samples) and the samples. A file that
// is damaged, cut short or written by another version is refused, never played.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.hpp"

namespace eng {

// The clip called `name`, or nullptr with the reason in `why` ("" when there is no file).
std::shared_ptr<AudioClip> read_clip_file(const std::filesystem::path& path, std::string_view name,
                                          std::uint32_t version, std::string& why);
// Writes through a temporary file renamed into place, so a reader never sees half a clip.
bool write_clip_file(const std::filesystem::path& path, const AudioClip& clip, std::uint32_t version, std::string& why);

}  // namespace eng
