#pragma once
// The one owner of music, interface sounds and result jingles. One instance
// lives for the whole run; copies brought by reloaded scenes remove themselves.
// Sources are the object's children by index: 0 music, 1 unused, 2 effects,
// 3 result jingle, 4 ambience.
#include "engine/audio/audio_source.hpp"
#include "engine/audio/clip_ref.hpp"
#include "engine/core/component.hpp"
#include "engine/ui/slider.hpp"

class Vexo_Sound_Manager_Script : public eng::Component {
public:
    static inline eng::Ref<Vexo_Sound_Manager_Script> _instance;

    eng::Ref<eng::Slider> volumeSilder;
    eng::Ref<eng::Slider> musicSilder;

    eng::ClipRef mmSound, gpSound_2, buttonClick, levelFail, levelComplete, dingSound, engineSound, slidingsound,
        countdown, deathsound, rainSound, cashCollectSound, characterSound, startEngine, startRace;

    void awake() override;

    void playMusic_Sound(eng::ClipRef clip);
    void gp_Sound_Stop();
    void gp_Sound_Resume();
    void buttonClickSound();
    void CountDownEffect();
    void RaceStartSoundEffect();
    void cashAddupSound();
    void slidingClickSound();
    void CharacterSelectSound();
    void CharacterSelectSoundStop();
    void dingSoundEffect();
    void EngineSoundEffect();
    void DeathSoundEffect();
    void StartEngineSound();
    void levelFail_Or_CompleteSound(eng::ClipRef clip);
    void Stop_levelFail_Or_CompleteSound();
    void playRainMusic_Sound();
    void AudioListinerVolume(float volume);
    void AudioListinerMusic(float volume);
    void changeVolume();
    void changeMusic_Vol();

    // The source on child `index`, or nullptr (logged) when the prefab lacks it.
    eng::AudioSource* source(int index) const;

    // The registered sound manager, or nullptr: callers skip their sound then.
    static Vexo_Sound_Manager_Script* get() { return _instance.get(); }

private:
    void play_on(int index, const eng::ClipRef& clip);
};
