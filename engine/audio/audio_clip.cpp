#include "engine/audio/audio_clip.hpp"

#include <map>
#include <mutex>

#include "engine/audio/synth.hpp"
#include "engine/core/log.hpp"

namespace eng {

std::int64_t AudioClip::length_ns() const {
    if (sample_rate <= 0) return 0;
    return frames() * 1'000'000'000LL / sample_rate;
}

namespace {
struct Library {
    std::mutex mutex;
    std::map<std::string, ClipPtr, std::less<>> clips;
};
Library& library() {
    static Library lib;
    return lib;
}
}  // namespace

ClipPtr ClipLibrary::get(std::string_view name) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    if (auto it = lib.clips.find(name); it != lib.clips.end()) return it->second;
    // Made on first use: a run that never plays the race music never pays for it.
    std::shared_ptr<AudioClip> made = synthesize_clip(name);
    if (!made) return nullptr;
    ClipPtr clip = std::move(made);
    lib.clips.emplace(std::string(name), clip);
    return clip;
}

bool ClipLibrary::known(std::string_view name) {
    Library& lib = library();
    {
        std::lock_guard lock(lib.mutex);
        if (lib.clips.contains(name)) return true;
    }
    return is_synth_clip(name);
}

bool ClipLibrary::add(std::shared_ptr<AudioClip> clip) {
    if (!clip || clip->name.empty() || clip->samples.empty() || clip->channels < 1 || clip->channels > 2 ||
        clip->sample_rate <= 0) {
        Log::error("audio clip refused: it needs a name, 1 or 2 channels, a sample rate and samples");
        return false;
    }
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    std::string name = clip->name;
    lib.clips[name] = std::move(clip);
    return true;
}

void ClipLibrary::clear() {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.clips.clear();
}

}  // namespace eng
