#pragma once
// The version of what the synthesiser makes. Clips kept on disk carry it and are
// made again when it differs, so bump it whenever any clip's samples change
// (tests/engine/audio/clip_cache_test.cpp pins the output it stands for).
#include <cstdint>

namespace eng {

inline constexpr std::uint32_t synth_version = 2;

}  // namespace eng
