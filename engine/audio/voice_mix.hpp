#pragma once
// The sounding voices of a sound device and the sum of them: interleaved signed
// 16-bit stereo at the device's rate, read straight from the clips' samples (a mono
// clip is sent to both sides, another rate or a bent pitch is read by linear
// steps), so no clip is ever copied or converted. Each voice is scaled by its
// volume in 1/128 steps and added with saturation, in the order of its slot.
// Not locked: the device's owner keeps the audio thread out while it changes voices.
#include <cstdint>
#include <vector>

#include "engine/audio/audio_backend.hpp"

namespace eng {

class VoiceMix {
public:
    static constexpr int max_volume = 128;
    explicit VoiceMix(int rate = 44100) : rate_(rate) {}

    // Starts (or restarts) the voice on `clip`, kept alive here while it sounds.
    // False when the clip has no samples or every one of `max_slots` is busy.
    bool start(VoiceId voice, ClipPtr clip, float volume, bool loop);
    void stop(VoiceId voice);
    void set_volume(VoiceId voice, float volume);
    void set_master_volume(float volume);
    // 2 an octave up; kept between 0.25 and 4.
    void set_pitch(VoiceId voice, float pitch);
    // The mixer's clock says the voice is over: its slot plays out what is left
    // and no call reaches it any more.
    void forget(VoiceId voice);

    // Adds the next `frames` stereo frames of every sounding voice into `out`
    // (which it clears first); a voice that has played to its end falls silent.
    void mix(std::int16_t* out, int frames);

    int sounding() const;
    // The device volume (0..128) of each sounding voice, in slot order.
    std::vector<int> volumes() const;

    static constexpr int max_slots = 512;

private:
    struct Slot {
        VoiceId voice = 0;
        ClipPtr clip;
        double pos = 0;   // in the clip's frames
        double step = 1;  // the clip's rate over the device's
        float pitch = 1;
        bool bent = false;
        bool loop = false;
        bool playing = false;
        float volume = 1;
        int device_volume = max_volume;
    };
    Slot* find(VoiceId voice);
    void apply_volume(Slot& s);
    // One stereo frame of the slot, or false once it is over.
    bool next_frame(Slot& s, std::int16_t& left, std::int16_t& right);

    int rate_;
    float master_ = 1;
    std::vector<Slot> slots_;
};

}  // namespace eng
