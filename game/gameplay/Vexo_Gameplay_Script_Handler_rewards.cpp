// The gameplay controller's rewarded continuations, speed crash and rate prompt.
#include "engine/core/services.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler_private.hpp"
#include "game/gameplay/Vexo_Time_Script.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

void Self::WatchVideoClicked_Hit() {
    isDamage_Reward = true;
    isTime_Reward = idDoubleXP_Reward = false;
}

void Self::WatchVideoClicked_Time() {
    isTime_Reward = true;
    isDamage_Reward = idDoubleXP_Reward = false;
}

void Self::WatchVideoClicked_DoubleXp() {
    idDoubleXP_Reward = true;
    isDamage_Reward = isTime_Reward = false;
}

// The choice is kept, so a further completion grants the same reward again.
void Self::RewardedVideoComplete() {
    // A decided level stays decided: only the completion dialog's double XP still lands,
    // and a continuation's video ending behind a result dialog leaves even the time scale.
    if (level_complete_or_fail_event && !idDoubleXP_Reward) return too_late("RewardedVideoComplete");
    eng::Time::set_time_scale(1);
    if (isDamage_Reward) RespawnAfterReward_Hit();
    if (isTime_Reward) RespawnAfterReward_Time();
    if (idDoubleXP_Reward) XpCalculate();
}

// Back under physics, and put back on the road.
void Self::release_player() {
    if (!Player) return controller::warn("no player vehicle to release");
    if (auto* body = Player->get_component<eng::Rigidbody>())
        body->set_kinematic(false);
    else
        controller::warn("no Rigidbody on the player vehicle");
    if (auto* vc = Player->get_component<eng::VehicleController>())
        vc->reset_vehicle();
    else
        controller::warn("no VehicleController on the player vehicle");
}

void Self::too_late(const char* what) const {
    controller::warn(std::string(what) + " after the level's result; the result stands");
}

// With the other offer still up (offer_shown once this one is closed), a paid
// continuation waits for it before the bike rides again: riding on under an open
// offer (wrecked, or out of time) is no race.
void Self::RespawnAfterReward_Hit() {
    if (level_complete_or_fail_event) return too_late("RespawnAfterReward_Hit");
    if (auto* r = rider("RespawnAfterReward_Hit")) r->crashed(false);
    isRewardedVideo_hit = true;
    RewardedVideoDialogue->set_active(false);
    const bool waits = offer_shown();  // out of time too
    healthFiller->set_fill_amount(1);
    healthFiller->color = eng::Color{1, 1, 1, 1};
    timerFiller_sprite->set_fill_amount(0);
    if (!waits) release_player();
    if (auto* t = level_timer()) t->TimerVal += race::hit_continuation_seconds;
    if (!waits) RccControlsActive();
    timeBar->set_active(true);
}

void Self::RespawnAfterReward_Time() {
    if (level_complete_or_fail_event) return too_late("RespawnAfterReward_Time");
    isRewardedVideo_timeover = true;
    RewardedVideoDialogue_timeover->set_active(false);
    const bool waits = offer_shown();  // still wrecked
    if (!waits) {
        release_player();
        auto* r = Player ? Player->get_component<CharacterControllerBikeScript>() : nullptr;
        if (r)
            r->crashed(false);
        else
            controller::warn("no CharacterControllerBikeScript on the player vehicle");
    }
    if (auto* t = level_timer()) {
        t->TimerVal += race::time_continuation_seconds;
        t->TimerText->color = eng::Color{1, 1, 1, 1};
    }
    if (!waits) RccControlsActive();
    timeBar->set_active(true);
}

void Self::AfterReward_DoubleXP() { XpCalculate(); }

void Self::CrossButton() {
    eng::Time::set_time_scale(1);
    level_fail_dailoug();
    RewardedVideoDialogue->set_active(false);
}

// Kept for the bindings of older scenes; the offers show their video elsewhere.
void Self::RewardedAd() {}

void Self::PlayerHitOverSpeeding() { start_routine(speed_crash_steps()); }

// Overlapping crashes each run their own steps to the end.
eng::Routine Self::speed_crash_steps() {
    auto set_can_drive = [this](bool can) {
        if (auto* vc = Player ? Player->get_component<eng::VehicleController>() : nullptr) vc->set_can_drive(can);
    };
    RccControlsDeActive();
    if (auto* r = rider("PlayerHitOverSpeeding")) r->crashed(true);
    screenFadeInOut->set_active(true);
    set_can_drive(false);
    co_await eng::seconds(1);
    fade_screen(1, 0.5f);
    co_await eng::seconds(1);
    if (auto* r = rider("PlayerHitOverSpeeding")) r->crashed(false);
    fade_screen(0, 0.5f);
    co_await eng::seconds(1);
    screenFadeInOut->set_active(false);
    set_can_drive(true);
    RccControlsActive();
}

void Self::rateUSButton() {
    sound::click();
    eng::Application::open_url(rateUsUrl);
    stored::set_rated_by_user();
    open_result_screen();
}

void Self::not_now_rate() {
    sound::click();
    open_result_screen();
}

void Self::dont_like_rate() {
    sound::click();
    eng::Application::compose_mail(supportMail, gameTitle, "Email\r\nBody");
    rate_us_dialoug->set_active(false);
    open_result_screen();
}
