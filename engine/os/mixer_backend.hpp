#pragma once
// The windowed game's sound: SDL_mixer, one channel per sounding voice, the
// listener volume as the master volume. Clips (the synthesiser's PCM) are
// converted to the device's format once and kept while they are in use; a
// library clip already in that format is played from its own samples. A voice
// whose pitch is bent plays through a channel effect that reads its clip at the
// bent rate (16-bit devices; on others pitch is left alone).
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.hpp"

struct Mix_Chunk;

namespace eng {

class MixerBackend : public AudioBackend {
public:
    // Opens the audio device; without one, open() is false and every call is a no-op.
    MixerBackend();
    ~MixerBackend() override;
    bool open() const { return open_; }

    void start(const VoiceStart& voice) override;
    void stop(VoiceId voice) override;
    void set_volume(VoiceId voice, float volume) override;
    void set_master_volume(float volume) override;
    void ended(VoiceId voice) override;
    void set_pitch(VoiceId voice, float pitch) override;

    // The audio thread's side of a bent channel.
    struct Bend {
        std::atomic<float> pitch{1};
        std::atomic<bool> registered{false};
        const std::int16_t* pcm = nullptr;
        std::size_t frames = 0;
        int channels = 2;
        double pos = 0;
        bool loop = false;
    };

private:
    struct Chunk {
        std::vector<unsigned char> pcm;  // converted samples; empty when the clip's own are played
        const unsigned char* data = nullptr;
        std::size_t bytes = 0;
        Mix_Chunk* chunk = nullptr;
        ClipPtr pinned;  // keeps a library clip alive as long as its chunk
    };
    Chunk* chunk_for(const AudioClip& clip);
    int channel_of(VoiceId voice) const;
    void apply_volume(int channel, float volume);

    bool open_ = false;
    int rate_ = 44100, channels_ = 2;
    unsigned short format_ = 0;
    float master_ = 1;
    std::map<const AudioClip*, std::unique_ptr<Chunk>> chunks_;
    std::vector<VoiceId> voice_on_channel_;
    std::vector<float> volume_on_channel_;
    std::vector<const Chunk*> chunk_on_channel_;
    std::vector<bool> loop_on_channel_;
    std::vector<std::unique_ptr<Bend>> bends_;
    void unbend(int channel);
    void grow_channels(std::size_t n);
};

}  // namespace eng
