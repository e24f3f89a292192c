// The gameplay controller's rewarded continuations, speed crash and rate prompt.
#include "engine/core/game_object.hpp"
#include "engine/core/services.hpp"
#include "engine/core/time.hpp"
#include "engine/data/prefs.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/audio/Vexo_Sound_Manager_Script.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/Vexo_Time_Script.hpp"
#include "game/gameplay/wiring.hpp"
#include "kits/tween/tween.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

using Self = Vexo_Gameplay_Script_Handler;

namespace {
constexpr const char* self_name = "Vexo_Gameplay_Script_Handler";

Vexo_Sound_Manager_Script* sound() { return Vexo_Sound_Manager_Script::get(); }
void click() {
    if (auto* sm = sound()) sm->buttonClickSound();
}

void release_player(eng::GameObject* player) {
    if (!player) return gameplay::missing(self_name, "Player");
    if (auto* body = player->get_component<eng::Rigidbody>())
        body->set_kinematic(false);
    else
        eng::Log::warning(std::string(self_name) + ": no Rigidbody on the player vehicle");
    if (auto* vc = player->get_component<eng::VehicleController>())
        vc->reset_vehicle();
    else
        eng::Log::warning(std::string(self_name) + ": no VehicleController on the player vehicle");
}

eng::Image* fade_image(const eng::Ref<eng::GameObject>& fade) {
    auto* image = fade ? fade->get_component<eng::Image>() : nullptr;
    if (!image) gameplay::missing(self_name, "screenFadeInOut (an Image)");
    return image;
}
}  // namespace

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
    eng::Time::set_time_scale(1);
    if (isDamage_Reward) RespawnAfterReward_Hit();
    if (isTime_Reward) RespawnAfterReward_Time();
    if (idDoubleXP_Reward) XpCalculate();
}

void Self::RespawnAfterReward_Hit() {
    if (auto* r = rider("RespawnAfterReward_Hit")) r->crashed(false);
    isRewardedVideo_hit = true;
    gameplay::set_active(RewardedVideoDialogue, false, self_name, "RewardedVideoDialogue");
    if (healthFiller) {
        healthFiller->set_fill_amount(1);
        healthFiller->color = eng::Color{1, 1, 1, 1};
    } else {
        gameplay::missing(self_name, "healthFiller");
    }
    if (timerFiller_sprite)
        timerFiller_sprite->set_fill_amount(0);
    else
        gameplay::missing(self_name, "timerFiller_sprite");
    release_player(Player.get());
    if (auto* t = level_timer()) t->TimerVal += 20;
    RccControlsActive();
    gameplay::set_active(timeBar, true, self_name, "timeBar");
}

void Self::RespawnAfterReward_Time() {
    isRewardedVideo_timeover = true;
    gameplay::set_active(RewardedVideoDialogue_timeover, false, self_name, "RewardedVideoDialogue_timeover");
    release_player(Player.get());
    auto* r = Player ? Player->get_component<CharacterControllerBikeScript>() : nullptr;
    if (r)
        r->crashed(false);
    else
        gameplay::missing(self_name, "CharacterControllerBikeScript on Player");
    if (auto* t = level_timer()) {
        t->TimerVal += 70;
        if (t->TimerText) t->TimerText->color = eng::Color{1, 1, 1, 1};
    }
    RccControlsActive();
    gameplay::set_active(timeBar, true, self_name, "timeBar");
}

void Self::AfterReward_DoubleXP() { XpCalculate(); }

void Self::CrossButton() {
    eng::Time::set_time_scale(1);
    level_fail_dailoug();
    gameplay::set_active(RewardedVideoDialogue, false, self_name, "RewardedVideoDialogue");
}

// Kept for the bindings of older scenes; the offers show their video elsewhere.
void Self::RewardedAd() {}

void Self::PlayerHitOverSpeeding() { start_routine(speed_crash_steps(this)); }

// Overlapping crashes each run their own steps to the end.
eng::Routine Self::speed_crash_steps(Self* self) {
    self->RccControlsDeActive();
    if (auto* r = self->rider("PlayerHitOverSpeeding")) r->crashed(true);
    gameplay::set_active(self->screenFadeInOut, true, self_name, "screenFadeInOut");
    auto* vc = self->Player ? self->Player->get_component<eng::VehicleController>() : nullptr;
    if (vc) vc->set_can_drive(false);
    co_await eng::seconds(1);
    if (auto* image = fade_image(self->screenFadeInOut)) eng::Tween::fade(*image, 1, 0.5f);
    co_await eng::seconds(1);
    if (auto* r = self->rider("PlayerHitOverSpeeding")) r->crashed(false);
    if (auto* image = fade_image(self->screenFadeInOut)) eng::Tween::fade(*image, 0, 0.5f);
    co_await eng::seconds(1);
    gameplay::set_active(self->screenFadeInOut, false, self_name, "screenFadeInOut");
    vc = self->Player ? self->Player->get_component<eng::VehicleController>() : nullptr;
    if (vc) vc->set_can_drive(true);
    self->RccControlsActive();
}

void Self::rateUSButton() {
    click();
    eng::Application::open_url(rateUsUrl);
    eng::Prefs::set_int("RatedByUser", 1);
    gameplay::set_active(level_complete_canvas, true, self_name, "level_complete_canvas");
    gameplay::set_active(primary_Canvas, false, self_name, "primary_Canvas");
}

void Self::not_now_rate() {
    click();
    gameplay::set_active(level_complete_canvas, true, self_name, "level_complete_canvas");
    gameplay::set_active(primary_Canvas, false, self_name, "primary_Canvas");
}

void Self::dont_like_rate() {
    click();
    eng::Application::compose_mail(supportMail, gameTitle, "Email\r\nBody");
    gameplay::set_active(rate_us_dialoug, false, self_name, "rate_us_dialoug");
    gameplay::set_active(level_complete_canvas, true, self_name, "level_complete_canvas");
    gameplay::set_active(primary_Canvas, false, self_name, "primary_Canvas");
}
