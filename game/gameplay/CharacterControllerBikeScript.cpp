/*
 * Copies the rider's input flags to the animator each frame and starts the held poses with their
 * sounds. The setters only store a flag; update passes it on. stuntChecker decides who drives the
 * animator: while it is set, update writes nothing and the pose methods set the parameters
 * directly.
 */
#include "game/gameplay/CharacterControllerBikeScript.hpp"

#include "engine/core/services.hpp"
#include "engine/data/registry.hpp"

ENG_REGISTER(CharacterControllerBikeScript) {
    REG_FIELD(CharAnim);
    REG_FIELD(ASSS);
    REG_FIELD(winClip);
    REG_FIELD(StuntClip);
    REG_FIELD(bikeHitTraffic);
    REG_FIELD(forward);
    REG_FIELD(back);
    REG_FIELD(left);
    REG_FIELD(right);
    REG_FIELD(crash);
    REG_FIELD(stuntChecker);
    REG_METHOD(StartEngine);
    REG_METHOD(Startwin);
    REG_METHOD(Startstunt);
    REG_METHOD(Stopstunt);
    REG_METHOD(crashed);
    REG_METHOD(TrafficCarHitSound);
    REG_METHOD(setForward);
    REG_METHOD(setBack);
    REG_METHOD(setRight);
    REG_METHOD(setLeft);
}

void CharacterControllerBikeScript::set_bool(const char* parameter, bool value) {
    CharAnim->set_bool(parameter, value);
}
void CharacterControllerBikeScript::set_int(const char* parameter, int value) {
    CharAnim->set_integer(parameter, value);
}

// During a hold the animator keeps the movement values it last received, since the method returns
// before writing them.
void CharacterControllerBikeScript::update() {
    if (stuntChecker) {
        // A held pose owns the rider: inputs pressed meanwhile are dropped.
        forward = back = left = right = false;
        return;
    }
    set_bool("Run", forward);
    set_bool("back", back);
    set_bool("LeftCheck", left);
    set_bool("RightCheck", right);
    set_bool("Crash", crash);
}

// Leaves stuntChecker alone, so steering inputs still reach the animator.
void CharacterControllerBikeScript::StartEngine() { set_bool("Start", true); }

void CharacterControllerBikeScript::Startwin() {
    // Within this class the hold ends only through Stopstunt or crashed(false).
    stuntChecker = true;
    ASSS->play_one_shot(winClip);
    int k = eng::Random::range(1, 4);
    set_bool("win", true);
    set_int("winindex", k);
}

void CharacterControllerBikeScript::Startstunt() {
    stuntChecker = true;
    ASSS->play_one_shot(StuntClip);
    int k = eng::Random::range(1, 3);
    set_int("stuntIndex", k);
    set_bool("stunt", true);
}

void CharacterControllerBikeScript::Stopstunt() {
    stuntChecker = false;
    set_bool("stunt", false);
}

// Passing true starts the hold and false releases it. The four movement parameters are cleared
// here because update stops writing them once stuntChecker is set; without this a rider who
// crashed while moving would keep "Run" on.
void CharacterControllerBikeScript::crashed(bool a) {
    set_bool("Crash", a);
    stuntChecker = a;
    set_bool("Run", false);
    set_bool("back", false);
    set_bool("LeftCheck", false);
    set_bool("RightCheck", false);
    crash = a;
}

void CharacterControllerBikeScript::TrafficCarHitSound() { ASSS->play_one_shot(bikeHitTraffic); }
