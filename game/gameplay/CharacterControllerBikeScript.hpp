#pragma once
// The rider on a player bike: steering inputs drive the rider's animator, and the
// held poses (start, stunt, victory, crash) play with their sounds. While a held
// pose plays the steering inputs are dropped every frame.
#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/clip_ref.hpp"
#include "engine/core/component.hpp"

class CharacterControllerBikeScript : public eng::Component {
public:
    eng::Ref<eng::Animator> CharAnim;
    eng::Ref<eng::AudioSource> ASSS;
    eng::ClipRef winClip, StuntClip, bikeHitTraffic;

    bool forward = false, back = false, left = false, right = false;
    bool crash = false;
    bool stuntChecker = false;

    void StartEngine();
    void Startwin();
    void Startstunt();
    void Stopstunt();
    void crashed(bool a);
    void TrafficCarHitSound();
    void setForward(bool a) { forward = a; }
    void setBack(bool a) { back = a; }
    void setRight(bool a) { right = a; }
    void setLeft(bool a) { left = a; }

    void update() override;

private:
    void set_bool(const char* parameter, bool value);
    void set_int(const char* parameter, int value);
};
