// The device's sum of voices, frame by frame: sides, volumes, saturation, loops,
// ends, other rates and bent pitch.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/voice_mix.hpp"

namespace {

eng::ClipPtr clip(int channels, std::vector<std::int16_t> samples, int rate = 44100) {
    auto c = std::make_shared<eng::AudioClip>();
    c->name = "test";
    c->sample_rate = rate;
    c->channels = channels;
    c->samples = std::move(samples);
    return c;
}

// `frames` stereo frames of the mix, as interleaved left, right.
std::vector<int> render(eng::VoiceMix& m, int frames) {
    std::vector<std::int16_t> out(std::size_t(frames) * 2, 123);  // cleared by the mix
    m.mix(out.data(), frames);
    return {out.begin(), out.end()};
}

}  // namespace

TEST(VoiceMix, SidesVolumesAndSaturation) {
    eng::VoiceMix m;
    m.start(1, clip(1, {1000, -1000}), 1.0f, false);         // mono: both sides
    m.start(2, clip(2, {100, 200, 300, 400}), 0.5f, false);  // stereo at half volume
    EXPECT_EQ(render(m, 3), (std::vector<int>{1050, 1100, -850, -800, 0, 0}));
    EXPECT_EQ(m.sounding(), 0) << "both clips played to their end";

    m.start(3, clip(1, {30000, -30000}), 1.0f, false);
    m.start(4, clip(1, {30000, -30000}), 1.0f, false);
    EXPECT_EQ(render(m, 2), (std::vector<int>{32767, 32767, -32768, -32768}));

    // The master scales every voice; a voice at volume 0 still moves on.
    m.set_master_volume(0.5f);
    m.start(5, clip(1, {1000, 1000, 1000}), 1.0f, false);
    m.start(6, clip(1, {7, 7, 7}), 1.0f, false);
    m.set_volume(6, 0.0f);
    EXPECT_EQ(render(m, 2), (std::vector<int>{500, 500, 500, 500}));
    EXPECT_EQ(m.volumes(), (std::vector<int>{64, 0}));
    EXPECT_EQ(render(m, 2), (std::vector<int>{500, 500, 0, 0}));
    EXPECT_EQ(m.sounding(), 0);
}

TEST(VoiceMix, LoopsStopsRestartsAndForgets) {
    eng::VoiceMix m;
    m.start(1, clip(1, {1, 2, 3}), 1.0f, true);
    EXPECT_EQ(render(m, 4), (std::vector<int>{1, 1, 2, 2, 3, 3, 1, 1}));
    m.start(1, clip(1, {9, 8}), 1.0f, false);  // the same voice again replaces it
    EXPECT_EQ(m.sounding(), 1);
    EXPECT_EQ(render(m, 1), (std::vector<int>{9, 9}));
    m.forget(1);  // the clock is done with it: it plays out, calls no longer reach it
    m.stop(1);
    EXPECT_EQ(render(m, 2), (std::vector<int>{8, 8, 0, 0}));

    m.start(2, clip(1, {5, 5, 5}), 1.0f, true);
    m.stop(2);
    EXPECT_EQ(render(m, 1), (std::vector<int>{0, 0}));
    EXPECT_FALSE(m.start(3, clip(1, {}), 1.0f, false)) << "a clip without samples";
    EXPECT_FALSE(m.start(3, nullptr, 1.0f, false));
}

TEST(VoiceMix, OtherRatesAndBentPitchReadBetweenFrames) {
    eng::VoiceMix m(44100);
    m.start(1, clip(1, {0, 100, 200, 300}, 22050), 1.0f, false);  // half the device's rate
    EXPECT_EQ(render(m, 7), (std::vector<int>{0, 0, 50, 50, 100, 100, 150, 150, 200, 200, 250, 250, 0, 0}));

    m.start(2, clip(1, {0, 100, 200, 300, 400}), 1.0f, true);
    m.set_pitch(2, 2.0f);  // an octave up: every other frame
    EXPECT_EQ(render(m, 4), (std::vector<int>{0, 0, 200, 200, 400, 400, 100, 100}));
    m.set_pitch(2, 100.0f);  // kept at 4
    EXPECT_EQ(render(m, 1), (std::vector<int>{300, 300}));
    EXPECT_EQ(render(m, 1), (std::vector<int>{200, 200}));
}
