#pragma once
// What the mixer drives: something that turns voices into sound. A voice is one
// sounding clip; an AudioSource's main playback keeps one voice id for its life and
// every one-shot gets a fresh one. start() on a voice that is still sounding
// replaces it. Volumes are 0..1; a voice's loudness is its volume times the master.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace eng {

using VoiceId = int;

struct VoiceStart {
    VoiceId voice = 0;
    // Lives at least until the voice ends; null only for a backend that plays by
    // name (needs_samples() false) while the clip is still being made.
    const AudioClip* clip = nullptr;
    float volume = 1;
    bool loop = false;
    std::string_view source;       // the source object's path, for logs and tests
    std::string_view clip_name{};  // the clip, also while it is being made
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void start(const VoiceStart& voice) = 0;
    // An explicit stop (the game stopped the source, or the source went away).
    virtual void stop(VoiceId voice) = 0;
    virtual void set_volume(VoiceId voice, float volume) = 0;
    virtual void set_master_volume(float volume) = 0;
    // Playback rate of a sounding voice: 2 an octave up, 0.5 an octave down (a
    // backend that cannot bend pitch ignores it).
    virtual void set_pitch(VoiceId, float) {}
    // The mixer's clock says a non-looping voice has played to its end; a backend
    // that tracks voices can let go of it here.
    virtual void ended(VoiceId) {}
    // A backend that sounds samples gets a voice once its clip is made; one that
    // does not (the recorder) gets it at the call, so what it records never
    // depends on how fast a worker thread was.
    virtual bool needs_samples() const { return true; }
};

// Plays nothing and records everything, for tests and headless runs.
class NullAudioBackend : public AudioBackend {
public:
    struct Event {
        enum class Kind { start, stop, volume, master, ended, pitch };
        Kind kind;
        VoiceId voice = 0;
        std::string source;  // start only
        std::string clip;    // start, and stop/ended of a voice that was sounding
        float volume = 0;
        bool loop = false;
        float pitch = 1;  // pitch only
    };

    void start(const VoiceStart& v) override;
    void stop(VoiceId voice) override;
    void set_volume(VoiceId voice, float volume) override;
    void set_master_volume(float volume) override;
    void ended(VoiceId voice) override;
    void set_pitch(VoiceId voice, float pitch) override;
    bool needs_samples() const override { return false; }

    std::vector<Event> events;
    float master_volume = 1;

    // Starts, optionally only those of the source at `source_path`.
    std::vector<const Event*> starts(std::string_view source_path = {}) const;
    const Event* last_start(std::string_view source_path = {}) const;
    // Clip names started, in order.
    std::vector<std::string> clips_started(std::string_view source_path = {}) const;
    int count(Event::Kind kind) const;
    // The clip a voice is sounding now ("" when silent), and its current volume.
    std::string sounding(VoiceId voice) const;
    float voice_volume(VoiceId voice) const;
    float voice_pitch(VoiceId voice) const;
    // Every voice sounding now, by clip name.
    std::vector<std::string> sounding_clips() const;
    void clear() { events.clear(); }

private:
    struct Live {
        VoiceId voice;
        std::string clip;
        float volume;
        float pitch = 1;
    };
    std::vector<Live> live_;
    void drop(VoiceId voice);
};

}  // namespace eng
