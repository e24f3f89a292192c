// The engine's voice follows the bike: idle when standing, higher and louder
// with speed and throttle, a higher voice for a faster bike.
#include "kits/vehicle/engine_sound.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "tests/kits/vehicle/vehicle_fixture.hpp"

namespace {

struct EngineVoice : ride::VehicleTest {
    ride::Road road = ride::straight_road(3000);
    // Builds a bike with its voice. Engine and tyres get a source each on child objects, so the
    // squeal can start and stop while the engine plays on. Both bikes have the same torque, which
    // leaves top speed as the difference between their voices.
    eng::EngineSound* make(const std::string& name, float x, float max_speed) {
        eng::GameObject* bike = ride::make_bike(name, {x, 0.05f, 0});
        controller(bike).max_speed = max_speed;
        controller(bike).engine_torque = 4000;
        auto* src = eng::GameObject::create("Engine", bike)->add_component<eng::AudioSource>();
        auto* voice = bike->add_component<eng::EngineSound>();
        voice->source = src;
        voice->tyres = eng::GameObject::create("Tyres", bike)->add_component<eng::AudioSource>();
        return voice;
    }
};

TEST_F(EngineVoice, PitchAndLoudnessRiseWithSpeedAndEachBikeSoundsItsOwn) {
    eng::EngineSound* slow = make("Street", -3, 110);
    eng::EngineSound* fast = make("Phantom", 3, 160);
    seconds(1);
    eng::NullAudioBackend* rec = eng::AudioMixer::get().recorder();
    ASSERT_NE(rec, nullptr);
    eng::AudioSource* src = slow->source.get();
    ASSERT_TRUE(src->is_playing());
    EXPECT_EQ(rec->sounding(src->voice_id()), "engine");
    // Kept from the standing bike as the measure for the later checks, which compare ratios and
    // the return to idle.
    const float idle_pitch = slow->pitch, idle_loudness = slow->loudness;
    EXPECT_LT(idle_pitch, 0.7f);
    EXPECT_GT(fast->pitch, idle_pitch) << "a faster bike idles higher";

    for (eng::EngineSound* e : {slow, fast}) controller(&e->game_object()).throttle = 1;
    // Long enough for the slower bike to reach its 110 km/h. Even at 160 km/h, 25 s take about
    // 1110 m, well within the 3000 m road.
    seconds(25);
    ASSERT_GT(controller(&slow->game_object()).speed, 109);
    EXPECT_GT(slow->pitch, 2.4f * idle_pitch) << "flat out";
    EXPECT_GT(slow->loudness, 2.5f * idle_loudness);
    EXPECT_NEAR(rec->voice_pitch(src->voice_id()), slow->pitch, 0.01f) << "the mixer plays what it says";
    EXPECT_GT(fast->pitch, slow->pitch + 0.2f) << "and revs higher at its own top speed";
    EXPECT_FALSE(slow->tyres->is_playing()) << "riding straight: no squeal";
    controller(&slow->game_object()).steer = 1;
    seconds(0.3);
    EXPECT_GT(slow->squeal, 0.5f);
    EXPECT_EQ(rec->sounding(slow->tyres->voice_id()), "tyre") << "full lock at top speed squeals";
    controller(&slow->game_object()).steer = 0;
    seconds(0.1);
    EXPECT_FALSE(slow->tyres->is_playing());

    controller(&slow->game_object()).throttle = 0;
    controller(&slow->game_object()).brake = 1;
    // Stopping from 110 km/h, or 30.6 m/s, within 6 s takes a braking of at least 5.1 m/s each
    // second.
    seconds(6);
    EXPECT_NEAR(slow->pitch, idle_pitch, 0.02f) << "back to idle once stopped";
    slow->game_object().set_active(false);
    // Checked without another frame, so the voice must stop as the bike is hidden.
    EXPECT_EQ(rec->sounding(src->voice_id()), "") << "a bike put away is silent";
}

}  // namespace
