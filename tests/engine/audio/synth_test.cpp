/*
 * Checks the generated clips by measuring them, since a test cannot listen. Each name the
 * synthesiser offers is made once and tested for format, length, loudness and a clean ending,
 * where loops and one-shots have different rules. Other tests compare the list with the names the
 * game needs, and check that making a clip twice gives the same samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/synth.hpp"

namespace {

// Kept by hand. It decides whether a clip is tested for a smooth seam or for a faded end, so a new
// looping clip has to be added here.
bool is_loop(std::string_view name) {
    return name == "menu_music" || name == "race_music" || name == "rain" || name == "engine" || name == "wind" ||
           name == "tyre";
}

// Largest sample of either sign as a share of full scale: 16384 gives about 0.5.
double peak(const eng::AudioClip& c) {
    int top = 0;
    for (auto s : c.samples) top = std::max(top, std::abs(int(s)));
    return top / 32767.0;
}

// Average loudness over the samples of all channels together. A clip without samples gives 0/0,
// which is not a number and fails the comparison with the lower limit.
double rms(const eng::AudioClip& c) {
    double sum = 0;
    for (auto s : c.samples) sum += double(s) * s;
    return std::sqrt(sum / double(c.samples.size())) / 32767.0;
}

TEST(Synth, MakesEveryClipTheGameNames) {
    std::set<std::string> made;
    for (auto n : eng::synth_clip_names()) made.emplace(n);
    // Checked in one direction only: the synthesiser may offer more clips than these, but not
    // fewer.
    for (const char* wanted : {"menu_music",   "race_music", "click",    "countdown",  "race_start", "level_complete",
                               "level_fail",   "cash_tick",  "slide",    "character",  "ding",       "engine",
                               "engine_start", "death",      "rain",     "close_call", "win",        "stunt",
                               "traffic_hit",  "wind",       "car_pass", "tyre"})
        EXPECT_TRUE(made.contains(wanted)) << wanted;
    EXPECT_EQ(eng::synthesize_clip("no_such_clip"), nullptr);
}

TEST(Synth, EveryClipIsAudibleUnclippedAndSensiblyLong) {
    // Holds the sample data itself. Two identical clips would fall together into one entry and
    // leave the set smaller than the list of names.
    std::set<std::vector<std::int16_t>> distinct;
    for (auto name : eng::synth_clip_names()) {
        SCOPED_TRACE(std::string(name));
        auto clip = eng::synthesize_clip(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->sample_rate, 44100);
        ASSERT_TRUE(clip->channels == 1 || clip->channels == 2);
        // Samples are interleaved, so a leftover one would shift the channels, and the search for
        // the last frame below would mix them up.
        EXPECT_EQ(clip->samples.size() % std::size_t(clip->channels), 0u);
        double len = clip->length_seconds();
        if (name.ends_with("music")) {
            EXPECT_GE(len, 8.0);
            EXPECT_LE(len, 20.0);
        } else {
            EXPECT_GE(len, 0.03);
            EXPECT_LE(len, 8.0);
        }
        double p = peak(*clip);
        EXPECT_GT(p, 0.3) << "audible";
        EXPECT_LT(p, 0.95) << "headroom: never at full scale";
        EXPECT_GT(rms(*clip), 0.01) << "more than a click of sound";
        if (is_loop(name)) {
            // A seamless loop: the last frame runs into the first without a jump.
            for (int ch = 0; ch < clip->channels; ++ch) {
                int first = clip->samples[std::size_t(ch)];
                // The last frame starts one channel count before the end. With 1000 stereo samples
                // it is 998 for the left side and 999 for the right.
                int last = clip->samples[clip->samples.size() - std::size_t(clip->channels) + std::size_t(ch)];
                EXPECT_LT(std::abs(first - last), 4000) << "channel " << ch;
            }
        } else {
            // One-shots fade out rather than stop dead.
            int tail = std::abs(int(clip->samples.back()));
            EXPECT_LT(tail, 1000);
        }
        distinct.insert(clip->samples);
    }
    EXPECT_EQ(distinct.size(), eng::synth_clip_names().size()) << "no two clips alike";
}

TEST(Synth, SameClipEveryTimeAndCachedByTheLibrary) {
    auto a = eng::synthesize_clip("close_call");
    auto b = eng::synthesize_clip("close_call");
    // Compares samples, as the synthesiser builds a new clip on each call. The library's results
    // below are compared as pointers, because there the very same clip must come back.
    EXPECT_EQ(a->samples, b->samples);
    auto lib = eng::ClipLibrary::get("close_call");
    EXPECT_EQ(lib, eng::ClipLibrary::get("close_call")) << "made once";
    EXPECT_EQ(lib->samples, a->samples);
    EXPECT_EQ(eng::ClipLibrary::get("nope"), nullptr);
}

}  // namespace
