// The SDL_mixer backend on SDL's dummy audio device (no sound card needed):
// voices get channels, volumes reach the channels, the master scales them all.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/runtime.hpp"
#include "engine/os/mixer_backend.hpp"

namespace {

std::shared_ptr<eng::AudioClip> tone(const char* name, int rate, int channels, double seconds) {
    auto c = std::make_shared<eng::AudioClip>();
    c->name = name;
    c->sample_rate = rate;
    c->channels = channels;
    c->samples.assign(std::size_t(seconds * rate * channels), 1000);
    return c;
}

// How many channels are sounding; which ones is the backend's business.
int playing() { return Mix_Playing(-1); }

}  // namespace

TEST(MixerBackend, VoicesPlayStopAndTakeVolumes) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Runtime rt;
    eng::MixerBackend mixer;
    if (!mixer.open()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
    auto music = tone("music", 22050, 1, 5.0);  // converted to the device's rate and layout
    auto click = tone("click", 44100, 2, 2.0);
    mixer.start({1, music.get(), 0.5f, true, "/Sound/Music"});
    mixer.start({2, click.get(), 1.0f, false, "/Sound/Effects"});
    EXPECT_EQ(playing(), 2);
    mixer.start({2, click.get(), 0.25f, false, "/Sound/Effects"});
    EXPECT_EQ(playing(), 2) << "starting a sounding voice again replaces it";

    // Channel volumes are the voice's volume times the master.
    auto volumes = [] {
        std::vector<int> v;
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
            if (Mix_Playing(ch)) v.push_back(Mix_Volume(ch, -1));
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(volumes(), (std::vector<int>{MIX_MAX_VOLUME / 4, MIX_MAX_VOLUME / 2}));
    mixer.set_master_volume(0.5f);
    EXPECT_EQ(volumes(), (std::vector<int>{MIX_MAX_VOLUME / 8, MIX_MAX_VOLUME / 4}));
    mixer.set_volume(1, 1.0f);
    EXPECT_EQ(volumes().back(), MIX_MAX_VOLUME / 2);

    mixer.stop(1);
    EXPECT_EQ(playing(), 1);
    mixer.stop(99);  // never started: nothing happens
    mixer.stop(2);
    EXPECT_EQ(playing(), 0);

    // More voices than channels: the backend makes room instead of dropping sounds.
    for (int v = 10; v < 80; ++v) mixer.start({v, click.get(), 1.0f, false, "/Crowd"});
    EXPECT_EQ(playing(), 70);
    mixer.start({200, nullptr, 1.0f, false, "/Nothing"});  // no clip: ignored
}
