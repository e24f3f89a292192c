#include "engine/os/mixer_backend.hpp"

#include <SDL.h>

#include <string>

#include "engine/core/log.hpp"

namespace eng {

namespace {

// Holds the audio thread off while the game changes voices.
class Locked {
public:
    explicit Locked(SDL_AudioDeviceID d) : d_(d) { SDL_LockAudioDevice(d_); }
    ~Locked() { SDL_UnlockAudioDevice(d_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    SDL_AudioDeviceID d_;
};

}  // namespace

MixerBackend::MixerBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("no sound: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &MixerBackend::fill;
    want.userdata = this;
    // No changes allowed: SDL converts to what the hardware wants, the mix stays simple.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::warning(std::string("no sound: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

MixerBackend::~MixerBackend() {
    if (!open()) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerBackend::fill(void* self, unsigned char* stream, int len) {
    static_cast<MixerBackend*>(self)->mix_.mix(reinterpret_cast<std::int16_t*>(stream),
                                               len / int(2 * sizeof(std::int16_t)));
}

void MixerBackend::start(const VoiceStart& v) {
    if (!open() || !v.clip || v.clip->samples.empty()) return;
    // A library clip is shared as it is; any other is copied, as its owner may
    // free it while the device still plays the voice's last moments.
    ClipPtr clip = ClipLibrary::ready(v.clip->name);
    if (clip.get() != v.clip) clip = std::make_shared<const AudioClip>(*v.clip);
    Locked lock(device_);
    mix_.start(v.voice, std::move(clip), v.volume, v.loop);
}

void MixerBackend::stop(VoiceId voice) {
    if (!open()) return;
    Locked lock(device_);
    mix_.stop(voice);
}

void MixerBackend::set_volume(VoiceId voice, float volume) {
    if (!open()) return;
    Locked lock(device_);
    mix_.set_volume(voice, volume);
}

void MixerBackend::set_master_volume(float volume) {
    if (!open()) return;
    Locked lock(device_);
    mix_.set_master_volume(volume);
}

void MixerBackend::set_pitch(VoiceId voice, float pitch) {
    if (!open()) return;
    Locked lock(device_);
    mix_.set_pitch(voice, pitch);
}

void MixerBackend::ended(VoiceId voice) {
    if (!open()) return;
    Locked lock(device_);
    mix_.forget(voice);
}

int MixerBackend::sounding() const {
    if (!open()) return 0;
    Locked lock(device_);
    return mix_.sounding();
}

std::vector<int> MixerBackend::volumes() const {
    if (!open()) return {};
    Locked lock(device_);
    return mix_.volumes();
}

}  // namespace eng
