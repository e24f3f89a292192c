#pragma once
// The close-call zone round the player's bike: a near-miss sound when a traffic
// vehicle or an obstacle passes through it. Also ends the rider's stunt pose.
#include "engine/audio/audio_source.hpp"
#include "engine/audio/clip_ref.hpp"
#include "engine/core/component.hpp"
#include "game/gameplay/CharacterControllerBikeScript.hpp"

class stuntcontrollerScriptPlayer : public eng::Component {
public:
    eng::Ref<CharacterControllerBikeScript> CCBS;
    eng::Ref<eng::AudioSource> ASSS;
    eng::ClipRef closeCall;

    void StuntEnd();
    void on_trigger_enter(eng::Collider& other) override;

private:
    void play_close_call();
};
