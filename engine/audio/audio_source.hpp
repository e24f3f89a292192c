#pragma once
// Plays clips on its object. One clip at a time from play() (a new play cuts
// the old one off); play_one_shot layers extra sounds that never cut each other.
// Deactivating or destroying the object silences it.
#include "engine/audio/audio_backend.hpp"
#include "engine/audio/clip_ref.hpp"
#include "engine/core/component.hpp"

namespace eng {

class AudioSource : public Component {
public:
    ClipRef clip;
    float volume = 1;  // 0..1, times the listener volume
    float pitch = 1;   // playback rate of the main clip, 0.25..4 (one-shots play as made)
    bool loop = false;
    // Starts `clip` whenever the source becomes active and enabled.
    bool play_on_awake = false;

    // `clip` from its beginning, also when it is already playing.
    void play();
    // The main clip and every one-shot.
    void stop();
    void play_one_shot(const ClipRef& one_shot, float volume_scale = 1);
    // The main clip is sounding (one-shots do not count).
    bool is_playing() const;
    // Seconds into the main clip.
    double time() const;
    void set_volume(float v);
    void set_clip(ClipRef c) { clip = std::move(c); }
    VoiceId voice_id() const { return voice_; }

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    bool check_playable(const char* what) const;
    VoiceId voice_ = 0;
};

}  // namespace eng
