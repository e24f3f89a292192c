/*
 * Checks audio sources from the call in the game down to what the mixer tells its backend.
 * Headless runs use a backend that records events instead of sounding them, so the tests count
 * starts, stops and natural ends and read back volumes and pitches. The fixture loads a looping
 * source that plays at once and a second, idle one for the test to drive. Time passes only when a
 * test runs frames, which makes clip positions and endings exact.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "tests/engine/ui/json_scene.hpp"

using eng::GameObject;
using Kind = eng::NullAudioBackend::Event::Kind;

namespace {

constexpr double dt = 1.0 / 60;

// A half-second beep, small enough to make in every test.
void add_beep() {
    // Rate and channel count stay at their defaults. The length matters to the tests below: half a
    // second is 30 frames of 1/60 s.
    auto clip = std::make_shared<eng::AudioClip>();
    clip->name = "test_beep";
    clip->samples.assign(22050, 1000);
    eng::ClipLibrary::add(clip);
}

// The sources belong to the loaded scene and the recorder to the mixer; the fixture only borrows
// them.
struct Audio : ::testing::Test {
    eng::Runtime rt;
    eng::AudioSource* music = nullptr;
    eng::AudioSource* fx = nullptr;
    eng::NullAudioBackend* rec = nullptr;

    void SetUp() override {
        // The clip must be in the library before the scene is loaded, because a scene that names
        // an unknown clip fails to load.
        add_beep();
        std::string error;
        ASSERT_TRUE(test::load_json_scene(rt, R"({"objects": [{"name": "Sound", "children": [
            {"name": "Music", "components": [{"type": "AudioSource", "clip": "test_beep", "loop": true,
                                              "play_on_awake": true, "volume": 0.5}]},
            {"name": "Fx", "components": [{"type": "AudioSource"}]}]}]})",
                                          &error))
            << error;
        music = GameObject::find("/Sound/Music")->get_component<eng::AudioSource>();
        fx = GameObject::find("/Sound/Fx")->get_component<eng::AudioSource>();
        rec = eng::AudioMixer::get().recorder();
        ASSERT_NE(rec, nullptr) << "headless runs record";
    }
};

TEST_F(Audio, PlayOnAwakeStartsAtLoad) {
    // The music's start is already on record when a test body begins, so counts over all sources
    // include it.
    ASSERT_EQ(rec->starts().size(), 1u);
    auto* e = rec->last_start();
    EXPECT_EQ(e->source, "/Sound/Music");
    EXPECT_EQ(e->clip, "test_beep");
    EXPECT_FLOAT_EQ(e->volume, 0.5f);
    EXPECT_TRUE(e->loop);
    EXPECT_TRUE(music->is_playing());
}

TEST_F(Audio, PlayRestartsOneVoiceStopSilencesOneShotsLayer) {
    fx->clip = "test_beep";
    fx->play();
    rt.frames(10, dt);
    EXPECT_NEAR(fx->time(), 10 * dt, 1e-6);
    fx->play();
    EXPECT_NEAR(fx->time(), 0, 1e-9) << "play starts from the beginning again";
    auto fx_starts = rec->starts("/Sound/Fx");
    ASSERT_EQ(fx_starts.size(), 2u);
    EXPECT_EQ(fx_starts[0]->voice, fx_starts[1]->voice) << "the second play replaces the first";
    EXPECT_EQ(rec->count(Kind::stop), 0);

    fx->set_volume(0.5f);
    // One-shots get a voice each, apart from the source's main voice. The volume recorded is 0.5
    // of the source times 0.4 of the shot, 0.2.
    fx->play_one_shot("test_beep", 0.4f);
    fx->play_one_shot("test_beep", 0.4f);
    auto shots = rec->starts("/Sound/Fx");
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_NE(shots[2]->voice, shots[3]->voice) << "one-shots never cut each other";
    EXPECT_NE(shots[2]->voice, fx->voice_id());
    EXPECT_FLOAT_EQ(shots[3]->volume, 0.2f) << "the source's volume times the shot's";
    EXPECT_EQ(rec->sounding_clips().size(), 4u) << "music, the clip and two shots";

    // Stop reaches the one-shots as well as the main clip, hence three stop events from one call.
    fx->stop();
    EXPECT_EQ(rec->count(Kind::stop), 3) << "the main clip and both one-shots";
    EXPECT_FALSE(fx->is_playing());
    EXPECT_TRUE(music->is_playing()) << "other sources carry on";
}

TEST_F(Audio, NonLoopingClipEndsOnTheUnscaledClock) {
    eng::Time::set_time_scale(0.00001f);  // the near-frozen pause: sound goes on
    fx->clip = "test_beep";
    fx->play();
    // 29 frames come to about 0.483 s, still inside the clip; the next one reaches 0.5 s and ends
    // it.
    rt.frames(29, dt);
    EXPECT_TRUE(fx->is_playing());
    rt.frame(dt);
    EXPECT_FALSE(fx->is_playing()) << "0.5 s of clip, 30 frames of 1/60 s";
    EXPECT_EQ(rec->count(Kind::ended), 1);
    EXPECT_EQ(rec->count(Kind::stop), 0) << "running out is not an explicit stop";
    // Two more seconds are several rounds of the loop, yet the position must stay below the clip's
    // length because it wraps.
    rt.frames(120, dt);
    EXPECT_TRUE(music->is_playing()) << "a loop never ends";
    EXPECT_LT(music->time(), 0.5);
}

TEST_F(Audio, VolumesReachTheBackend) {
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1.0f);
    eng::AudioListener::set_volume(0.3f);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.3f);
    EXPECT_FLOAT_EQ(rec->master_volume, 0.3f);
    eng::AudioListener::set_volume(4.0f);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1.0f) << "clamped";

    music->set_volume(0.08f);
    EXPECT_FLOAT_EQ(rec->voice_volume(music->voice_id()), 0.08f) << "set_volume applies at once";
    // A plain write to the field tells nobody. The mixer compares it on its next step, so a frame
    // has to run before the backend has the new value.
    music->volume = 0.3f;  // written straight to the field
    rt.frame(dt);
    EXPECT_FLOAT_EQ(rec->voice_volume(music->voice_id()), 0.3f) << "picked up by the mixer's step";
}

TEST_F(Audio, PitchBendsTheMainClipAndItsClockButNotOneShots) {
    fx->clip = "test_beep";
    fx->pitch = 2;
    fx->play();
    EXPECT_FLOAT_EQ(rec->voice_pitch(fx->voice_id()), 2) << "a bent source starts bent";
    // 15 frames at double speed cover 0.25 s times 2, the whole half second of the clip.
    rt.frames(15, dt);
    EXPECT_FALSE(fx->is_playing()) << "twice as fast: the half-second beep is over in a quarter";
    fx->pitch = 1;
    fx->play();
    fx->play_one_shot("test_beep");
    // Taken right after the shot, while it is still the latest start of this source; voice_id
    // gives only the main voice.
    const eng::VoiceId shot = rec->last_start("/Sound/Fx")->voice;
    fx->pitch = 0.5f;
    rt.frame(dt);
    EXPECT_FLOAT_EQ(rec->voice_pitch(fx->voice_id()), 0.5f) << "picked up by the mixer's step";
    EXPECT_FLOAT_EQ(rec->voice_pitch(shot), 1) << "one-shots play as made";
    fx->pitch = 100;
    rt.frame(dt);
    EXPECT_FLOAT_EQ(rec->voice_pitch(fx->voice_id()), 4) << "clamped";
}

TEST_F(Audio, DeactivatingOrDestroyingSilencesAndInactiveSourcesRefuseToPlay) {
    // Fetched while the source is alive, since the object is needed again for the destroy call at
    // the end.
    GameObject* music_object = &music->game_object();
    music_object->set_active(false);
    EXPECT_FALSE(music->is_playing());
    EXPECT_EQ(rec->count(Kind::stop), 1);
    music->play();
    // Still just the start from loading: playing an inactive source adds a log line and no event.
    EXPECT_EQ(rec->starts().size(), 1u);
    EXPECT_TRUE(eng::Log::contains("play ignored, the source is not active"));
    music_object->set_active(true);
    EXPECT_EQ(rec->starts().size(), 2u) << "play_on_awake plays again on every activation";

    eng::destroy(music_object);
    // The silence is checked only after a frame has followed the destroy call.
    rt.frame(dt);
    EXPECT_TRUE(rec->sounding_clips().empty());
}

TEST_F(Audio, UnknownClipsAreExplainedNotPlayed) {
    fx->clip = "no_such_clip";
    fx->play();
    fx->play_one_shot("also_missing");
    // A source with its clip cleared gets a message of its own, different from the one for an
    // unknown name.
    fx->clip = {};
    fx->play();
    EXPECT_EQ(rec->starts().size(), 1u) << "only the music from the load";
    EXPECT_TRUE(eng::Log::contains("no audio clip called 'no_such_clip'"));
    EXPECT_TRUE(eng::Log::contains("no audio clip called 'also_missing'"));
    EXPECT_TRUE(eng::Log::contains("no clip to play"));

    std::string error;
    // A wrong clip name in scene data makes the load fail, whereas the same mistake at run time is
    // only logged. The error carries the object's path as well as the name, so the entry can be
    // found in the scene.
    EXPECT_FALSE(test::load_json_scene(
        rt, R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": "race_musik"}]}]})", &error));
    EXPECT_NE(error.find("/S"), std::string::npos) << error;
    EXPECT_NE(error.find("no audio clip called 'race_musik'"), std::string::npos) << error;
}

}  // namespace
