#pragma once
// A piece of sound: interleaved signed 16-bit PCM, mono or stereo, and the
// per-process library that hands clips out by name (made by the synthesiser on
// first use, or added from elsewhere). Making the music takes longer than a
// frame, so a clip can be asked for ahead and made on a worker thread; made
// clips are kept in a cache folder when one is set.
#include <cstdint>
#include <filesystem>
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
    // keeps). nullptr when nobody knows the name. Waits for a clip being made on
    // the worker; one still queued there is made on the calling thread instead.
    static ClipPtr get(std::string_view name);
    // The clip when it is ready now, else nullptr; never waits.
    static ClipPtr ready(std::string_view name);
    // Has the worker make the clip (read from the cache, or synthesised) unless it
    // is ready or on its way. Names nobody can make are ignored.
    static void request(std::string_view name);
    static bool known(std::string_view name);
    // Where made clips are kept between runs ("" for nowhere, the default).
    static void set_cache_folder(std::filesystem::path folder);
    static std::filesystem::path cache_folder();
    // Adds or replaces a clip; a clip without a name or samples is refused with a log line.
    static bool add(std::shared_ptr<AudioClip> clip);
    // Forgets added and synthesised clips, after any being made (tests).
    static void clear();
};

}  // namespace eng
