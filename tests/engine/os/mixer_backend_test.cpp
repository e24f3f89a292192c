// The device backend on SDL's dummy audio device (no sound card needed): voices
// take slots, volumes reach them, the master scales them all.
#include <gtest/gtest.h>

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

std::vector<int> sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(MixerBackend, VoicesPlayStopAndTakeVolumes) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Runtime rt;
    eng::MixerBackend mixer;
    if (!mixer.open()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
    auto music = tone("music", 22050, 1, 5.0);  // read at the device's rate
    auto click = tone("click", 44100, 2, 2.0);
    mixer.start({1, music.get(), 0.5f, true, "/Sound/Music"});
    mixer.start({2, click.get(), 1.0f, false, "/Sound/Effects"});
    EXPECT_EQ(mixer.sounding(), 2);
    mixer.start({2, click.get(), 0.25f, false, "/Sound/Effects"});
    EXPECT_EQ(mixer.sounding(), 2) << "starting a sounding voice again replaces it";

    // Device volumes are the voice's volume times the master.
    constexpr int max = eng::VoiceMix::max_volume;
    EXPECT_EQ(sorted(mixer.volumes()), (std::vector<int>{max / 4, max / 2}));
    mixer.set_master_volume(0.5f);
    EXPECT_EQ(sorted(mixer.volumes()), (std::vector<int>{max / 8, max / 4}));
    mixer.set_volume(1, 1.0f);
    EXPECT_EQ(sorted(mixer.volumes()).back(), max / 2);

    // A clip that is not the library's is the backend's own copy: its owner may let go.
    music.reset();
    mixer.stop(1);
    EXPECT_EQ(mixer.sounding(), 1);
    mixer.stop(99);  // never started: nothing happens
    mixer.stop(2);
    EXPECT_EQ(mixer.sounding(), 0);

    // More voices than the first slots: the backend makes room instead of dropping sounds.
    for (int v = 10; v < 80; ++v) mixer.start({v, click.get(), 1.0f, false, "/Crowd"});
    EXPECT_EQ(mixer.sounding(), 70);
    mixer.start({200, nullptr, 1.0f, false, "/Nothing"});  // no clip: ignored
    EXPECT_EQ(mixer.sounding(), 70);
}
