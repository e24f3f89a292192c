// The gameplay controller's results: completion, failure, stars and XP.
#include "engine/core/services.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler_private.hpp"
#include "game/gameplay/Vexo_Time_Script.hpp"

namespace {
void play_result(eng::ClipRef sound::Manager::*clip) {
    sound::call(&sound::Manager::gp_Sound_Stop);
    sound::jingle(clip);
}
}  // namespace

void Self::open_result_screen() {
    level_complete_canvas->set_active(true);
    primary_Canvas->set_active(false);
}

void Self::level_complete_dailoug() {
    if (level_complete_or_fail_event) return;
    StarsCalculation();
    // The unlock and the rate prompt go by the level played: start-up replaces a stored
    // number that has no level object, and the stored one must not count then.
    const int level = selectedLevel_Prefs;
    const int stored_level = stored::selected_level();
    eng::Log::info("Level complete: Selected Level = " + std::to_string(stored_level));
    if (level != stored_level) eng::Log::info("Level complete: level played = " + std::to_string(level));
    level_complete_or_fail_event = true;
    play_result(&sound::Manager::levelComplete);
    if (level == stored::levels_unlocked()) stored::add_levels_unlocked(1);
    eng::Handheld::vibrate();
    hide_all_game_play_buttons();
    if (level % race::rate_prompt_period != 0 || stored::rated_by_user()) {
        delayedTimeScaler_CompleteFail();
        open_result_screen();
        watchVideo_reward_doublexp->set_active(true);
        XpCalculate();
    } else {
        // The rate prompt comes first; this level's XP is not awarded then.
        rate_us_dialoug->set_active(true);
    }
}

void Self::level_complete_dailoug_Multiple() {
    if (level_complete_or_fail_event) return;
    level_complete_or_fail_event = true;
    play_result(&sound::Manager::levelComplete);
    eng::Handheld::vibrate();
    hide_all_game_play_buttons();
    watchVideo_reward_doublexp->set_active(false);
    delayedTimeScaler_CompleteFail();
    (rank_first ? rank_first_image : rank_second_image)->set_active(true);
    open_result_screen();
    StarsCalculation();
    XpCalculate();
}

void Self::make_player_kinematic() {
    auto* body = Player ? Player->get_component<eng::Rigidbody>() : nullptr;
    if (body)
        body->set_kinematic(true);
    else
        controller::warn("no Rigidbody on the player vehicle");
}

void Self::level_fail_dailoug() {
    // The vehicle stops dead on every call, also once the result is decided.
    make_player_kinematic();
    if (level_complete_or_fail_event) return;
    level_complete_or_fail_event = true;
    play_result(&sound::Manager::levelFail);
    hide_all_game_play_buttons();
    eng::Handheld::vibrate();
    level_fail->set_active(true);
    (timeoverToFail ? timeoverReason : secondposToFail ? secondReason : hitReason)->set_active(true);
    // Skipped with the sound steps when there is no sound manager.
    if (sound::manager()) delayedTimeScaler_CompleteFail();
}

void Self::StarsCalculation() {
    int count = 0;
    if (stored::opponent_race()) {
        count = rank_first ? 3 : 2;
    } else {
        // The time star wants a quarter of the table's allowance left, even with doubled time.
        const int quarter = level_allowance() / 4;
        Vexo_Time_Script* timer = level_timer();
        const float left = timer ? timer->TimerVal : 0.0f;
        count = 1 + (left >= float(quarter) ? 1 : 0) + (hit_hurdle ? 0 : 1);
    }
    stars->ea = count;
}

void Self::XpCalculate() {
    xp = stored::xp();
    XpCalculateAnim();
}

void Self::XpCalculateAnim() { start_routine(xp_count_steps()); }

// Counted in frames, so it runs at full speed under the near-frozen result screen.
eng::Routine Self::xp_count_steps() {
    const int step = (!stored::opponent_race() || rank_first) ? race::xp_step_won : race::xp_step_lost;
    co_await eng::next_frame();
    for (int i = 0; i < race::xp_steps; ++i) {
        sound::call(&sound::Manager::cashAddupSound);
        xp = stored::saturating_add(xp, step);
        Xptext->set_text("   " + std::to_string(xp));
        stored::set_xp(xp);
        co_await eng::next_frame();
    }
}

void Self::delayedTimeScaler_CompleteFail() { start_routine(delayed_time_scaler_steps()); }

eng::Routine Self::delayed_time_scaler_steps() {
    co_await eng::seconds(4);
    // Not 0: frame-counted steps and real-time waits keep the dialog alive.
    eng::Time::set_time_scale(near_frozen_time_scale);
    showAds();
}

void Self::showAds() {
    if (displayAdsOnce) return;
    displayAdsOnce = true;
    eng::Log::info("Interstitial Call Sent Now Show Ad = Gameplay(Fail/Complete) Interstitial");
}

void Self::winanimationCall() {
    if (!bikeAnimController) return controller::warn("winanimationCall without a rider");
    bikeAnimController->Startwin();
    bikeAnimController->forward = bikeAnimController->back = false;
    bikeAnimController->right = bikeAnimController->left = false;
}

void Self::StuntanimationCall() {
    if (!bikeAnimController) return controller::warn("StuntanimationCall without a rider");
    bikeAnimController->Startstunt();
    bikeAnimController->forward = bikeAnimController->back = false;
    bikeAnimController->right = bikeAnimController->left = false;
}
