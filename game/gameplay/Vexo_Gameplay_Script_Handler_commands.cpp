// The gameplay controller's pause, resume and leaving commands.
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "game/audio/Vexo_Sound_Manager_Script.hpp"
#include "game/game_state/Game_Constant_Script.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/wiring.hpp"
#include "kits/ads/ads_client.hpp"

using Self = Vexo_Gameplay_Script_Handler;

namespace {
constexpr const char* self_name = "Vexo_Gameplay_Script_Handler";

Vexo_Sound_Manager_Script* sound() { return Vexo_Sound_Manager_Script::get(); }

void mode_selection_interstitial() {
    auto& ads = eng::AdsClient::get();
    ads.requestInterstitialPreLoadAd(ads.slots.interOnModeSelection);
    ads.showInterstitialPreLoadAd(ads.slots.interOnModeSelection);
}
}  // namespace

void Self::pause_game_play() {
    eng::Log::info("Vexo_Gameplay_Script_Handler: pause_game_play");
    if (auto* sm = sound()) {
        sm->buttonClickSound();
        sm->gp_Sound_Stop();
    }
    hide_all_game_play_buttons();
    delayedTimeScaler_Pause();
    gameplay::set_active(pause_dailoug, true, self_name, "pause_dailoug");
}

void Self::delayedTimeScaler_Pause() {
    stop_routine(pending_freeze_);
    pending_freeze_ = start_routine(pause_steps(this));
}

eng::Routine Self::pause_steps(Self* self) {
    co_await eng::seconds(0.5);
    self->pending_freeze_ = 0;
    eng::Time::set_time_scale(near_frozen_time_scale);
    eng::Log::info("Interstitial Call Sent Now Show Ad = Pause Interstitial");
}

void Self::resume_game_play() {
    if (auto* sm = sound()) {
        sm->buttonClickSound();
        sm->gp_Sound_Resume();
    }
    // A resume inside the half second must not leave the game frozen behind a closed dialog.
    stop_routine(pending_freeze_);
    pending_freeze_ = 0;
    show_all_game_play_buttons();
    eng::Time::set_time_scale(1);
    gameplay::set_active(pause_dailoug, false, self_name, "pause_dailoug");
}

// The sound manager outlives the scene only as a root object.
void Self::leave_scene() {
    if (auto* sm = sound()) sm->game_object().set_parent(nullptr);
}

void Self::restart_game_play() {
    if (auto* sm = sound()) sm->buttonClickSound();
    eng::Time::set_time_scale(1);
    leave_scene();
    eng::Scenes::load("main_scene");
}

void Self::home() {
    if (auto* sm = sound()) sm->buttonClickSound();
    Game_Constant_Script::isHomeScreen = true;
    Game_Constant_Script::isModeScreen = false;
    eng::Time::set_time_scale(1);
    leave_scene();
    mode_selection_interstitial();
    eng::Log::info("Vexo_Gameplay_Script_Handler: loading Main_Menu (home)");
    eng::Scenes::load("Main_Menu");
}

void Self::next_button_pressed() {
    eng::Time::set_time_scale(1);
    if (auto* sm = sound()) {
        sm->buttonClickSound();
        sm->Stop_levelFail_Or_CompleteSound();
    }
    Game_Constant_Script::isHomeScreen = false;
    Game_Constant_Script::isModeScreen = true;
    leave_scene();
    eng::Log::info("Vexo_Gameplay_Script_Handler: loading Main_Menu (next)");
    eng::Scenes::load("Main_Menu");
}

void Self::Show_Inter_Ad2() { mode_selection_interstitial(); }
