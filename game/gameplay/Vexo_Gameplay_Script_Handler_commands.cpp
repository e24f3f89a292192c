// The gameplay controller's pause, resume and leaving commands.
#include "engine/core/scene.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler_private.hpp"
#include "kits/ads/ads_client.hpp"

namespace {
void mode_selection_interstitial() {
    auto& ads = eng::AdsClient::get();
    ads.requestInterstitialPreLoadAd(ads.slots.interOnModeSelection);
    ads.showInterstitialPreLoadAd(ads.slots.interOnModeSelection);
}
}  // namespace

void Self::pause_game_play() {
    // The pause dialog sits under the offers and the results, where resume could not be
    // reached; and a decided level has nothing to resume. Those dialogs keep the screen.
    if (level_complete_or_fail_event || offer_shown()) {
        eng::Log::info("Vexo_Gameplay_Script_Handler: no pause while an offer or a result is shown");
        return;
    }
    eng::Log::info("Vexo_Gameplay_Script_Handler: pause_game_play");
    sound::click();
    sound::call(&sound::Manager::gp_Sound_Stop);
    hide_all_game_play_buttons();
    delayedTimeScaler_Pause();
    pause_dailoug->set_active(true);
}

// A pause pressed again while the freeze is pending keeps the first one's time.
void Self::delayedTimeScaler_Pause() {
    if (pending_freeze_ == 0) pending_freeze_ = start_routine(pause_steps());
}

bool Self::offer_shown() const {
    return RewardedVideoDialogue->active_in_hierarchy() || RewardedVideoDialogue_timeover->active_in_hierarchy();
}

// Deactivating ends every routine, the pending freeze with them.
void Self::on_disable() { pending_freeze_ = 0; }

eng::Routine Self::pause_steps() {
    co_await eng::seconds(0.5);
    pending_freeze_ = 0;
    eng::Time::set_time_scale(near_frozen_time_scale);
    eng::Log::info("Interstitial Call Sent Now Show Ad = Pause Interstitial");
}

void Self::resume_game_play() {
    sound::click();
    sound::call(&sound::Manager::gp_Sound_Resume);
    // A resume inside the half second must not leave the game frozen behind a closed dialog.
    stop_routine(pending_freeze_);
    pending_freeze_ = 0;
    show_all_game_play_buttons();
    eng::Time::set_time_scale(1);
    pause_dailoug->set_active(false);
}

void Self::restart_game_play() {
    sound::click();
    eng::Time::set_time_scale(1);
    sound::keep_over_scene_load();
    eng::Scenes::load("main_scene");
}

void Self::home() {
    sound::click();
    Game_Constant_Script::isHomeScreen = true;
    Game_Constant_Script::isModeScreen = false;
    eng::Time::set_time_scale(1);
    sound::keep_over_scene_load();
    mode_selection_interstitial();
    eng::Log::info("Vexo_Gameplay_Script_Handler: loading Main_Menu (home)");
    eng::Scenes::load("Main_Menu");
}

void Self::next_button_pressed() {
    eng::Time::set_time_scale(1);
    sound::click();
    sound::call(&sound::Manager::Stop_levelFail_Or_CompleteSound);
    Game_Constant_Script::isHomeScreen = false;
    Game_Constant_Script::isModeScreen = true;
    sound::keep_over_scene_load();
    eng::Log::info("Vexo_Gameplay_Script_Handler: loading Main_Menu (next)");
    eng::Scenes::load("Main_Menu");
}

void Self::Show_Inter_Ad2() { mode_selection_interstitial(); }
