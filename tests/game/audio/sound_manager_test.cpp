/*
 * Drives the sound manager through scene loads, slider changes and direct calls, then reads back
 * what the recording audio backend heard and what the store kept. Both test scenes bring the same
 * manager prefab, so each load after the first tests that one instance survives. The fixture loads
 * the menu scene before each test, and the helpers rely on the instance this creates. Tests about
 * volumes run menu_start first, because it gives the manager the menu's sliders and applies the
 * stored levels.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/data/prefs.hpp"
#include "engine/data/scene_file.hpp"
#include "engine/ui/slider.hpp"
#include "game/audio/Vexo_Sound_Manager_Script.hpp"

using eng::GameObject;
using SM = Vexo_Sound_Manager_Script;

namespace {

// Two scenes that each bring the sound manager prefab; "menu" also has the two sliders.
const char* menu_scene = R"({"objects": [
    {"prefab": "prefabs/sound_manager.json"},
    {"name": "Settings", "children": [
        {"name": "Volume", "components": [{"type": "Slider", "on_value_changed": [{"target": "/SoundManager", "method": "changeVolume"}]}]},
        {"name": "Music", "components": [{"type": "Slider", "on_value_changed": [{"target": "/SoundManager", "method": "changeMusic_Vol"}]}]}]}
]})";
const char* game_scene = R"({"objects": [{"prefab": "prefabs/sound_manager.json"}, {"name": "Road"}]})";

// The JSON is parsed again on each load, so each load builds new objects. The lambda copies the
// name but keeps just the pointer to the text, which works because string literals live as long as
// the program.
eng::BuildEntry entry(std::string name, const char* json) {
    return {name, "", [name, json](eng::Scene& s, std::string& e) {
                return eng::load_scene_json(eng::Json::parse(json), name, s, e);
            }};
}

struct SoundManager : ::testing::Test {
    eng::Runtime rt;
    eng::Store store{eng::Store::Options{}};
    void SetUp() override {
        // The scenes name their prefab by a relative path, so the content root has to be set
        // before the first load.
        eng::set_content_root(BIKERACE_SOURCE_DIR "/content");
        // The fixture's store becomes the current one before any scene loads. TearDown runs before
        // the members are destroyed, so the current pointer is reset while the store still exists.
        eng::Store::set_current(&store);
        rt.set_build_list({entry("menu", menu_scene), entry("game", game_scene)});
        ASSERT_TRUE(rt.load_scene_now(0));
    }
    void TearDown() override { eng::Store::set_current(nullptr); }

    SM& sm() { return *SM::_instance; }
    // The recorder stands in for a sound device and keeps the start events, so tests can ask what
    // a voice is playing without any audio output.
    eng::NullAudioBackend& rec() { return *eng::AudioMixer::get().recorder(); }
    // The index picks one of the manager's sources: 0 is music, 2 effects, 3 the win or fail
    // jingle and 4 rain. The voice is looked up on each call, and a silent one gives an empty
    // string.
    std::string sounding(int child) { return rec().sounding(sm().source(child)->voice_id()); }
    float volume(int child) { return sm().source(child)->volume; }

    // The menu's start, in the order the menu controller runs it.
    void menu_start() {
        sm().playMusic_Sound(sm().mmSound);
        sm().playMusic_Sound(sm().mmSound);
        // The sliders are handed over before the levels are applied, so that the levels can reach
        // their values as well as the audio.
        sm().volumeSilder = GameObject::find("/Settings/Volume")->get_component<eng::Slider>();
        sm().musicSilder = GameObject::find("/Settings/Music")->get_component<eng::Slider>();
        // The second argument is used when nothing is stored, which gives full volume on a first
        // run.
        sm().AudioListinerVolume(eng::Prefs::get_float("savedVolume", 1));
        sm().AudioListinerMusic(eng::Prefs::get_float("savedMusicVolume", 1));
    }
};

TEST_F(SoundManager, OneInstanceSurvivesLoadsAndACopyRemovesItself) {
    eng::Ref<SM> first = SM::_instance;
    ASSERT_TRUE(first);
    sm().playMusic_Sound(sm().mmSound);
    // The menu's manager starts the music, then two more loads each bring another copy. A frame
    // runs after each load before the managers are counted.
    rt.load_scene_now(1);
    rt.frame(1.0 / 60);
    rt.load_scene_now(0);
    rt.frame(1.0 / 60);
    EXPECT_EQ(SM::_instance.get(), first.get());
    int managers = 0;
    // The survivor and a leftover copy could be in different scenes, so the roots of both the
    // active and the persistent scene are counted. Each comparison adds 0 or 1.
    for (auto* s : {&rt.active_scene(), &rt.persistent_scene()})
        for (auto& root : s->roots()) managers += root->get_component<SM>() != nullptr;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(sounding(0), "menu_music") << "the music goes on across loads";
}

TEST_F(SoundManager, NothingStoredGivesFullVolumesOnBothSliders) {
    menu_start();
    EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
    EXPECT_EQ(sm().volumeSilder->value, 1.0f);
    EXPECT_EQ(sm().musicSilder->value, 1.0f);
    EXPECT_EQ(volume(0), 1.0f);
    EXPECT_FALSE(store.has_key("savedVolume")) << "applying a level does not store it";
}

TEST_F(SoundManager, StoredMusicVolumeAppliesToMenuMusicButRaceMusicPlaysAtEightHundredths) {
    // The level is stored before menu_start, which reads it just once.
    store.set_float("savedMusicVolume", 0.3f);
    menu_start();
    EXPECT_FLOAT_EQ(volume(0), 0.3f);
    EXPECT_EQ(sounding(0), "menu_music");
    sm().playMusic_Sound(sm().gpSound_2);
    // Race music sets its own level of 0.08 and does not scale the stored 0.3, which would give
    // 0.024.
    EXPECT_FLOAT_EQ(volume(0), 0.08f);
    EXPECT_EQ(sounding(0), "race_music");
}

TEST_F(SoundManager, SlidersDriveTheAudioAndTheStoredState) {
    menu_start();
    // set_value fires the event wired up in the menu's JSON, which calls changeVolume on the
    // manager. That sets the listener's volume and stores it, while the music slider changes
    // source 0 instead.
    sm().volumeSilder->set_value(0.4f);
    sm().musicSilder->set_value(0.6f);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.4f);
    EXPECT_FLOAT_EQ(store.get_float("savedVolume", 1), 0.4f);
    EXPECT_FLOAT_EQ(volume(0), 0.6f);
    EXPECT_FLOAT_EQ(store.get_float("savedMusicVolume", 1), 0.6f);
}

TEST_F(SoundManager, EffectsCutEachOtherOffButNotMusicOrJingle) {
    sm().playMusic_Sound(sm().gpSound_2);
    sm().levelFail_Or_CompleteSound(sm().levelComplete);
    sm().CharacterSelectSound();
    sm().buttonClickSound();
    EXPECT_EQ(sounding(2), "click");
    sm().CountDownEffect();
    EXPECT_EQ(sounding(2), "countdown");
    // Stopping the selection sound silences source 2 even though the countdown is what sounds
    // there by now. The clip still names the selection sound, though click and countdown have
    // played since.
    sm().CharacterSelectSoundStop();
    EXPECT_EQ(sounding(2), "");
    EXPECT_EQ(sm().source(2)->clip.name, "character");
    EXPECT_EQ(sounding(0), "race_music");
    EXPECT_EQ(sounding(3), "level_complete");
}

TEST_F(SoundManager, StopsLeaveTheOtherSourcesAlone) {
    sm().playMusic_Sound(sm().gpSound_2);
    sm().levelFail_Or_CompleteSound(sm().levelFail);
    sm().gp_Sound_Stop();
    EXPECT_EQ(sounding(0), "");
    EXPECT_EQ(sounding(3), "level_fail");
    sm().gp_Sound_Resume();
    EXPECT_EQ(sounding(0), "race_music");
    EXPECT_EQ(sm().source(0)->time(), 0.0) << "resumes from the beginning";
    sm().Stop_levelFail_Or_CompleteSound();
    EXPECT_EQ(sounding(3), "");
    EXPECT_EQ(sounding(0), "race_music");
}

TEST_F(SoundManager, RainIsOnlyPreparedAndRaceStartIsLogged) {
    // The scene load may have started sounds of its own, so the count is compared with its value
    // before the call and not with zero.
    int before = rec().count(eng::NullAudioBackend::Event::Kind::start);
    sm().playRainMusic_Sound();
    EXPECT_EQ(rec().count(eng::NullAudioBackend::Event::Kind::start), before);
    EXPECT_EQ(sm().source(4)->clip.name, "rain");
    EXPECT_EQ(volume(4), 1.0f);
    sm().RaceStartSoundEffect();
    EXPECT_EQ(sounding(2), "race_start");
    EXPECT_TRUE(eng::Log::contains("race start"));
}

TEST_F(SoundManager, StaleSlidersAreLoggedNotFollowed) {
    menu_start();
    rt.load_scene_now(1);  // the menu's sliders are gone
    // The manager outlives the menu, but the sliders it was given do not. It has to notice this
    // and log it, without reading a value or storing one.
    sm().changeVolume();
    EXPECT_TRUE(eng::Log::contains("changeVolume without a volume slider"));
    EXPECT_FALSE(store.has_key("savedVolume"));
}

}  // namespace
