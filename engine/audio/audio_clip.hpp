#pragma once
// A piece of sound: interleaved signed 16-bit PCM, mono or stereo, and the
// per-process library that hands clips out by name (made by the synthesiser on
// first use, or added from elsewhere).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct AudioClip {
    std::string name;
    int sample_rate = 44100;
    int channels = 1;                   // 1 mono, 2 stereo
    std::vector<std::int16_t> samples;  // interleaved, channels per frame

    std::int64_t frames() const { return channels > 0 ? std::int64_t(samples.size()) / channels : 0; }
    double length_seconds() const { return sample_rate > 0 ? double(frames()) / sample_rate : 0.0; }
    std::int64_t length_ns() const;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

class ClipLibrary {
public:
    // The clip called `name`: a clip added earlier, or one the synthesiser makes (and
    // keeps). nullptr when nobody knows the name.
    static ClipPtr get(std::string_view name);
    static bool known(std::string_view name);
    // Adds or replaces a clip; a clip without a name or samples is refused with a log line.
    static bool add(std::shared_ptr<AudioClip> clip);
    // Forgets added and synthesised clips (tests).
    static void clear();
};

}  // namespace eng
