#pragma once
// The run's mixer (a per-run service, frame step 9 after tweens): keeps every
// voice's playback position on the unscaled clock, so sound goes on through slow
// motion and the near-frozen pause, ends non-looping voices when their clip is
// over, and passes starts, stops and volumes on to the backend.
//
// A voice may start before its clip is made (the race music takes longer than a
// frame to synthesise; it is made on a worker). A backend that needs samples gets
// the voice when the clip is ready, and the voice's position counts from then.
// The recorder of headless runs gets it at the call and positions count from the
// call as if the clip had been there: a looping voice wraps once the clip's length
// is known, and a non-looping one waits for its clip at the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/object.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

class AudioSource;

class AudioMixer : public Service, public System {
public:
    AudioMixer();
    ~AudioMixer() override;
    static AudioMixer& get();

    // Makes the backend of every run started from now on (the windowed player
    // installs its device here); unset, runs record into a NullAudioBackend.
    static void set_backend_factory(std::function<std::unique_ptr<AudioBackend>()> factory);
    void set_backend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    // The recording backend, when that is the one in use.
    NullAudioBackend* recorder() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

    // The listener volume: scales everything.
    float master_volume() const { return master_volume_; }
    void set_master_volume(float volume);

    // Voices, as AudioSource uses them.
    VoiceId new_voice_id() { return next_voice_++; }
    void start(VoiceId voice, AudioSource& owner, ClipPtr clip, float volume_scale, bool loop, bool one_shot);
    // The clip by name: started at once when it is ready, else asked for and started when it is.
    void start(VoiceId voice, AudioSource& owner, const std::string& clip_name, float volume_scale, bool loop,
               bool one_shot);
    void stop(VoiceId voice);
    // Main voice and one-shots of a source.
    void stop_all_of(const AudioSource& owner);
    bool playing(VoiceId voice) const;
    // Seconds into the clip (0 when silent).
    double position(VoiceId voice) const;
    int voice_count() const { return int(voices_.size()); }
    // Pushes the source's volume to its voices at once.
    void refresh_volume(const AudioSource& owner);

    void frame_end() override;

private:
    struct Voice {
        VoiceId id;
        Ref<AudioSource> owner;
        const AudioSource* owner_key;  // for lookups after the owner has gone
        ClipPtr clip;                  // null while it is being made
        std::string clip_name{};
        std::int64_t position_ns = 0;
        std::int64_t started_frame = 0;
        float scale = 1;  // a one-shot's own volume
        float sent_volume = 1;
        float sent_pitch = 1;
        bool loop = false;
        bool one_shot = false;
        bool sent = false;  // the backend has it
    };
    float wanted_volume(const Voice& v) const;
    float wanted_pitch(const Voice& v) const;
    void add_voice(Voice v);
    void send_start(Voice& v);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    float master_volume_ = 1;
    VoiceId next_voice_ = 1;
};

}  // namespace eng
