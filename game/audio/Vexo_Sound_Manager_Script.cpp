/*
 * Plays music, interface effects, result jingles and ambience through audio sources on child
 * objects, which are looked up again on each call. The sound methods go through play_on, which
 * swaps the clip of one source and starts it, so sounds that share a source replace each other.
 * Volume travels two ways: AudioListinerVolume and AudioListinerMusic apply a level they are given
 * and move the slider to match, while changeVolume and changeMusic_Vol read the slider, apply its
 * value and store it.
 */
#include "game/audio/Vexo_Sound_Manager_Script.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"
#include "game/game_state/stored_keys.hpp"

namespace {
// These are child positions, so the order of the children matters: moving one sends its sounds to
// another source, and no warning appears as long as that child has an audio source too.
constexpr int music = 0, effects = 2, result = 3, ambience = 4;
// Set on the music source each time playMusic_Sound starts a clip, replacing whatever level the
// music slider had given it.
constexpr float race_music_volume = 0.08f;
}  // namespace

void Vexo_Sound_Manager_Script::awake() {
    // The first instance to wake claims the slot and a later one destroys its own object.
    // Comparing with this keeps the registered instance alive if awake runs on it again.
    if (!_instance)
        _instance = this;
    else if (_instance.get() != this)
        eng::destroy(&game_object());
    game_object().set_persistent(true);
}

// A missing child and a child without the component end the same way, with one warning and
// nullptr, so callers test the result before using it.
eng::AudioSource* Vexo_Sound_Manager_Script::source(int index) const {
    eng::GameObject* child = game_object().child(index);
    eng::AudioSource* s = child ? child->get_component<eng::AudioSource>() : nullptr;
    if (!s) eng::Log::warning("sound manager: child " + std::to_string(index) + " has no audio source");
    return s;
}

// The clip has to be set before play, or the source would start the previous one. All interface
// effects share one source: a click during the countdown sound takes its place.
void Vexo_Sound_Manager_Script::play_on(int index, const eng::ClipRef& clip) {
    if (eng::AudioSource* s = source(index)) {
        s->set_clip(clip);
        s->play();
    }
}

// The source is looked up twice, once in play_on and once for the volume, so a missing music child
// logs two warnings per call.
void Vexo_Sound_Manager_Script::playMusic_Sound(eng::ClipRef clip) {
    play_on(music, clip);
    if (eng::AudioSource* s = source(music)) s->set_volume(race_music_volume);
}

void Vexo_Sound_Manager_Script::gp_Sound_Stop() {
    if (eng::AudioSource* s = source(music)) s->stop();
}

// Plays whatever clip the music source still holds, at the level last set there; unlike
// playMusic_Sound it chooses neither.
void Vexo_Sound_Manager_Script::gp_Sound_Resume() {
    if (eng::AudioSource* s = source(music)) s->play();
}

void Vexo_Sound_Manager_Script::buttonClickSound() { play_on(effects, buttonClick); }
void Vexo_Sound_Manager_Script::CountDownEffect() { play_on(effects, countdown); }

void Vexo_Sound_Manager_Script::RaceStartSoundEffect() {
    play_on(effects, startRace);
    eng::Log::info("race start");
}

void Vexo_Sound_Manager_Script::cashAddupSound() { play_on(effects, cashCollectSound); }
void Vexo_Sound_Manager_Script::slidingClickSound() { play_on(effects, slidingsound); }
void Vexo_Sound_Manager_Script::CharacterSelectSound() { play_on(effects, characterSound); }

// Stops the shared effects source, so another effect playing there ends as well. The character
// clip stays on the source afterwards.
void Vexo_Sound_Manager_Script::CharacterSelectSoundStop() {
    if (eng::AudioSource* s = source(effects)) {
        s->set_clip(characterSound);
        s->stop();
    }
}

void Vexo_Sound_Manager_Script::dingSoundEffect() { play_on(effects, dingSound); }
void Vexo_Sound_Manager_Script::EngineSoundEffect() { play_on(effects, engineSound); }
void Vexo_Sound_Manager_Script::DeathSoundEffect() { play_on(effects, deathsound); }
void Vexo_Sound_Manager_Script::StartEngineSound() { play_on(effects, startEngine); }

// The caller chooses the clip. It has a source of its own, so button clicks and other effects do
// not cut the jingle off.
void Vexo_Sound_Manager_Script::levelFail_Or_CompleteSound(eng::ClipRef clip) { play_on(result, clip); }

void Vexo_Sound_Manager_Script::Stop_levelFail_Or_CompleteSound() {
    if (eng::AudioSource* s = source(result)) s->stop();
}

void Vexo_Sound_Manager_Script::playRainMusic_Sound() {
    if (eng::AudioSource* s = source(ambience)) {
        s->set_clip(rainSound);
        s->set_volume(1);
    }
}

// The sliders follow the applied level without reporting back: only the
// player's own moves (changeVolume, changeMusic_Vol) write the stored state.
void Vexo_Sound_Manager_Script::AudioListinerVolume(float volume) {
    eng::AudioListener::set_volume(volume);
    // The slider may be absent, in which case the level above is still applied.
    if (volumeSilder) volumeSilder->set_value_without_notify(volume);
}

void Vexo_Sound_Manager_Script::AudioListinerMusic(float volume) {
    if (eng::AudioSource* s = source(music)) s->set_volume(volume);
    if (musicSilder) musicSilder->set_value_without_notify(volume);
}

// Without a slider there is no value to read, so the method returns before touching the listener
// or the stored level.
void Vexo_Sound_Manager_Script::changeVolume() {
    if (!volumeSilder) {
        eng::Log::warning("sound manager: changeVolume without a volume slider");
        return;
    }
    eng::AudioListener::set_volume(volumeSilder->value);
    stored::set_saved_volume(volumeSilder->value);
}

void Vexo_Sound_Manager_Script::changeMusic_Vol() {
    if (!musicSilder) {
        eng::Log::warning("sound manager: changeMusic_Vol without a music slider");
        return;
    }
    if (eng::AudioSource* s = source(music)) s->set_volume(musicSilder->value);
    // Stored even when the music source is missing, because the check above covers only
    // set_volume.
    stored::set_saved_music_volume(musicSilder->value);
}

REG_STATIC(Vexo_Sound_Manager_Script, _instance);

ENG_REGISTER(Vexo_Sound_Manager_Script) {
    // Only the menu has the volume sliders.
    REG_OPTIONAL(volumeSilder);
    REG_OPTIONAL(musicSilder);
    REG_FIELD(mmSound);
    REG_FIELD(gpSound_2);
    REG_FIELD(buttonClick);
    REG_FIELD(levelFail);
    REG_FIELD(levelComplete);
    REG_FIELD(dingSound);
    REG_FIELD(engineSound);
    REG_FIELD(slidingsound);
    REG_FIELD(countdown);
    REG_FIELD(deathsound);
    REG_FIELD(rainSound);
    REG_FIELD(cashCollectSound);
    REG_FIELD(characterSound);
    REG_FIELD(startEngine);
    REG_FIELD(startRace);
    REG_METHOD(playMusic_Sound);
    REG_METHOD(gp_Sound_Stop);
    REG_METHOD(gp_Sound_Resume);
    REG_METHOD(buttonClickSound);
    REG_METHOD(CountDownEffect);
    REG_METHOD(RaceStartSoundEffect);
    REG_METHOD(cashAddupSound);
    REG_METHOD(slidingClickSound);
    REG_METHOD(CharacterSelectSound);
    REG_METHOD(CharacterSelectSoundStop);
    REG_METHOD(dingSoundEffect);
    REG_METHOD(EngineSoundEffect);
    REG_METHOD(DeathSoundEffect);
    REG_METHOD(StartEngineSound);
    REG_METHOD(levelFail_Or_CompleteSound);
    REG_METHOD(Stop_levelFail_Or_CompleteSound);
    REG_METHOD(playRainMusic_Sound);
    REG_METHOD(AudioListinerVolume);
    REG_METHOD(AudioListinerMusic);
    REG_METHOD(changeVolume);
    REG_METHOD(changeMusic_Vol);
}
