// The gameplay controller's results: completion, failure, stars and XP.
#include "engine/core/game_object.hpp"
#include "engine/core/services.hpp"
#include "engine/core/time.hpp"
#include "engine/data/prefs.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/audio/Vexo_Sound_Manager_Script.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/Vexo_Time_Script.hpp"
#include "game/gameplay/wiring.hpp"

using Self = Vexo_Gameplay_Script_Handler;

namespace {
constexpr const char* self_name = "Vexo_Gameplay_Script_Handler";
constexpr int xp_steps = 11;

Vexo_Sound_Manager_Script* sound() { return Vexo_Sound_Manager_Script::get(); }

void play_result(eng::ClipRef Vexo_Sound_Manager_Script::*clip) {
    if (auto* sm = sound()) {
        sm->gp_Sound_Stop();
        sm->levelFail_Or_CompleteSound(sm->*clip);
    }
}
}  // namespace

void Self::level_complete_dailoug() {
    if (level_complete_or_fail_event) return;
    StarsCalculation();
    const int level = stored::selected_level();
    eng::Log::info("Level complete: Selected Level = " + std::to_string(level));
    level_complete_or_fail_event = true;
    play_result(&Vexo_Sound_Manager_Script::levelComplete);
    const int unlocked = stored::levels_unlocked();
    if (level == unlocked) eng::Prefs::set_int(Game_Constant_Script::unlockLevelsPref, unlocked + 1);
    eng::Handheld::vibrate();
    hide_all_game_play_buttons();
    if (level % 3 != 0 || eng::Prefs::get_int("RatedByUser", 0) != 0) {
        delayedTimeScaler_CompleteFail();
        gameplay::set_active(level_complete_canvas, true, self_name, "level_complete_canvas");
        gameplay::set_active(primary_Canvas, false, self_name, "primary_Canvas");
        gameplay::set_active(watchVideo_reward_doublexp, true, self_name, "watchVideo_reward_doublexp");
        XpCalculate();
    } else {
        // Every third level asks for a rating first; this level's XP is not awarded then.
        gameplay::set_active(rate_us_dialoug, true, self_name, "rate_us_dialoug");
    }
}

void Self::level_complete_dailoug_Multiple() {
    if (level_complete_or_fail_event) return;
    level_complete_or_fail_event = true;
    play_result(&Vexo_Sound_Manager_Script::levelComplete);
    eng::Handheld::vibrate();
    hide_all_game_play_buttons();
    gameplay::set_active(watchVideo_reward_doublexp, false, self_name, "watchVideo_reward_doublexp");
    delayedTimeScaler_CompleteFail();
    if (rank_first)
        gameplay::set_active(rank_first_image, true, self_name, "rank_first_image");
    else
        gameplay::set_active(rank_second_image, true, self_name, "rank_second_image");
    gameplay::set_active(level_complete_canvas, true, self_name, "level_complete_canvas");
    gameplay::set_active(primary_Canvas, false, self_name, "primary_Canvas");
    StarsCalculation();
    XpCalculate();
}

void Self::make_player_kinematic() {
    auto* body = Player ? Player->get_component<eng::Rigidbody>() : nullptr;
    if (body)
        body->set_kinematic(true);
    else
        eng::Log::warning(std::string(self_name) + ": no Rigidbody on the player vehicle");
}

void Self::level_fail_dailoug() {
    // The vehicle stops dead on every call, also once the result is decided.
    make_player_kinematic();
    if (level_complete_or_fail_event) return;
    level_complete_or_fail_event = true;
    play_result(&Vexo_Sound_Manager_Script::levelFail);
    hide_all_game_play_buttons();
    eng::Handheld::vibrate();
    gameplay::set_active(level_fail, true, self_name, "level_fail");
    if (timeoverToFail)
        gameplay::set_active(timeoverReason, true, self_name, "timeoverReason");
    else if (secondposToFail)
        gameplay::set_active(secondReason, true, self_name, "secondReason");
    else
        gameplay::set_active(hitReason, true, self_name, "hitReason");
    if (sound()) delayedTimeScaler_CompleteFail();
}

void Self::StarsCalculation() {
    int count = 0;
    if (stored::mode() != 0) {
        count = rank_first ? 3 : 2;
    } else {
        // The time star wants a quarter of the table's allowance left, even with doubled time.
        const int quarter = level_allowance() / 4;
        Vexo_Time_Script* timer = level_timer();
        const float left = timer ? timer->TimerVal : 0.0f;
        count = 1 + (left >= float(quarter) ? 1 : 0) + (hit_hurdle ? 0 : 1);
    }
    if (stars)
        stars->ea = count;
    else
        gameplay::missing(self_name, "stars");
}

void Self::XpCalculate() {
    xp = stored::xp();
    XpCalculateAnim();
}

void Self::XpCalculateAnim() { start_routine(xp_count_steps(this)); }

// Counted in frames, so it runs at full speed under the near-frozen result screen.
eng::Routine Self::xp_count_steps(Self* self) {
    const int step = (stored::mode() == 0 || self->rank_first) ? 200 : -100;
    co_await eng::next_frame();
    for (int i = 0; i < xp_steps; ++i) {
        if (auto* sm = sound()) sm->cashAddupSound();
        self->xp += step;
        if (self->Xptext)
            self->Xptext->set_text("   " + std::to_string(self->xp));
        else
            gameplay::missing(self_name, "Xptext");
        eng::Prefs::set_int("XP", self->xp);
        co_await eng::next_frame();
    }
}

void Self::delayedTimeScaler_CompleteFail() { start_routine(delayed_time_scaler_steps(this)); }

eng::Routine Self::delayed_time_scaler_steps(Self* self) {
    co_await eng::seconds(4);
    // Not 0: frame-counted steps and real-time waits keep the dialog alive.
    eng::Time::set_time_scale(near_frozen_time_scale);
    self->showAds();
}

void Self::showAds() {
    if (displayAdsOnce) return;
    displayAdsOnce = true;
    eng::Log::info("Interstitial Call Sent Now Show Ad = Gameplay(Fail/Complete) Interstitial");
}

void Self::winanimationCall() {
    if (!bikeAnimController) return eng::Log::warning(std::string(self_name) + ": winanimationCall without a rider");
    bikeAnimController->Startwin();
    bikeAnimController->forward = bikeAnimController->back = false;
    bikeAnimController->right = bikeAnimController->left = false;
}

void Self::StuntanimationCall() {
    if (!bikeAnimController) return eng::Log::warning(std::string(self_name) + ": StuntanimationCall without a rider");
    bikeAnimController->Startstunt();
    bikeAnimController->forward = bikeAnimController->back = false;
    bikeAnimController->right = bikeAnimController->left = false;
}
