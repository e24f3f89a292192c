#pragma once
// The windowed game's sound: SDL's audio device at 44.1 kHz, 16-bit stereo (SDL
// converts for the hardware), fed by a VoiceMix on SDL's audio thread. Clips are
// played from their own samples; nothing is converted or copied per clip.
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/voice_mix.hpp"

namespace eng {

class MixerBackend : public AudioBackend {
public:
    // Opens the audio device; without one, open() is false and every call is a no-op.
    MixerBackend();
    ~MixerBackend() override;
    bool open() const { return device_ != 0; }

    void start(const VoiceStart& voice) override;
    void stop(VoiceId voice) override;
    void set_volume(VoiceId voice, float volume) override;
    void set_master_volume(float volume) override;
    void ended(VoiceId voice) override;
    void set_pitch(VoiceId voice, float pitch) override;

    // What the device plays now (tests).
    int sounding() const;
    std::vector<int> volumes() const;

private:
    static void fill(void* self, unsigned char* stream, int len);
    unsigned device_ = 0;  // SDL_AudioDeviceID
    VoiceMix mix_;
};

}  // namespace eng
