// The menu controller's forward choices: mode, level, difficulty, world, the
// garage, the background load of the race, and the rewarded level unlock.
#include <algorithm>
#include <locale>
#include <sstream>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/ui_input.hpp"
#include "game/audio/sound.hpp"
#include "game/game_state/Game_Constant_Script.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/menus/Vexo_Menus_Script_Handler.hpp"
#include "kits/ads/ads_client.hpp"

using Self = Vexo_Menus_Script_Handler;

namespace {

// Distance from one level button to the next along the list, used to turn a level count into a
// scroll offset.
constexpr float level_button_width = 300;
constexpr int gameplay_build_index = 2;

void interstitial(const std::string& unit) {
    auto& ads = eng::AdsClient::get();
    ads.requestInterstitialPreLoadAd(unit);
    ads.showInterstitialPreLoadAd(unit);
}

// Digit groups as the device's locale writes them ("n0"); the classic locale
// has none, so fall back to commas.
std::string grouped(int value) {
    std::ostringstream out;
    try {
        // An empty name asks for the environment's locale and throws when that one is not
        // available; the stream then keeps the locale it was created with.
        out.imbue(std::locale(""));
    } catch (const std::exception&) {}
    if (std::use_facet<std::numpunct<char>>(out.getloc()).grouping().empty()) {
        // Widened before the sign is dropped, because the lowest int has no positive counterpart
        // in int. The minus is put back at the end.
        std::string digits = std::to_string(value < 0 ? -(long long)value : (long long)value), text;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            // A comma goes in wherever a multiple of three digits remains: in 12500 at i = 2 three
            // are left, giving 12,500. The test on i prevents a leading comma, as 125000 would
            // otherwise get.
            if (i && (digits.size() - i) % 3 == 0) text += ',';
            text += digits[i];
        }
        return (value < 0 ? "-" : "") + text;
    }
    out << value;
    return out.str();
}

}  // namespace

void Self::playButton() {
    sound::click();
    modeScreen->set_active(true);
    main_menu_screen->set_active(false);
    // Refreshes the locks and playerPrefUnlockValue before the player can choose a mode;
    // MultiPlayer_Mode() reads that value.
    levelCheck();
}

void Self::scroll_to_unlocked() {
    playerPrefUnlockValue = stored::levels_unlocked();
    // Shifts the list left by one button width per level after the first. With four levels open
    // and a resting x of 0 the result is 3 * -300 = -900.
    set_level_list_position(ScrolViewInitPosX + float(playerPrefUnlockValue - 1) * -level_button_width);
    level_selection->set_active(true);
    inLevelSelection = true;
    // The arrows start on the newest open level, not on a locked one in the middle.
    const int newest = std::min(playerPrefUnlockValue, level_count()) - 1;
    // The count is capped to the buttons present: 12 open levels with 10 buttons give index 9. An
    // empty list gives -1 and leaves the focus alone.
    if (newest >= 0 && level[std::size_t(newest)])
        eng::Runtime::current().service<eng::UiInput>().focus().prefer(
            level[std::size_t(newest)]->get_component<eng::Button>());
}

void Self::SinglePlayer_Mode() {
    stored::set_mode(0);
    sound::click();
    Show_Inter_Ad();
    scroll_to_unlocked();
    level_selection_initaliztion();
    modeScreen->set_active(false);
    main_menu_screen->set_active(false);
}

// Opens the level list as SinglePlayer_Mode() does, but leaves the stored mode alone and plays no
// click or ad.
void Self::DataIatialize() {
    scroll_to_unlocked();
    modeScreen->set_active(false);
    main_menu_screen->set_active(false);
    level_selection_initaliztion();
}

void Self::level_selection_initaliztion() {
    eng::Time::set_time_scale(1);
    // With every level open the rewarded unlock has nothing left to give, so its button goes.
    if (stored::levels_unlocked_or_zero() >= level_count()) rewardedAdsButton->set_active(false);
    levelCheck();
}

void Self::levelCheck() {
    // Capped so that the loop below stays inside level when the stored count exceeds the number of
    // buttons.
    playerPrefUnlockValue = std::min(stored::levels_unlocked(), level_count());
    // The first child of a level button is its lock. Locks are only hidden here, so a level that
    // is not yet open relies on the scene having its lock active.
    for (int i = 0; i < playerPrefUnlockValue; ++i)
        if (eng::GameObject* lock = level[std::size_t(i)]->child(0)) lock->set_active(false);
    // Same threshold of two levels that MultiPlayer_Mode() tests.
    if (playerPrefUnlockValue >= 2) multiplayerCardLock->set_active(false);
}

// Level numbers start at 1; one outside the list is logged and ignored.
void Self::PlayLevel(int levelNumber) {
    if (levelNumber < 1 || levelNumber > level_count()) {
        eng::Log::warning("Vexo_Menus_Script_Handler: no level button " + std::to_string(levelNumber));
        return;
    }
    eng::GameObject* lock = level[std::size_t(levelNumber - 1)]->child(0);
    // The visible lock decides, not the stored count, so levelCheck() must have run before a newly
    // opened level can be played.
    if (lock && lock->active_self()) return;
    sound::click();
    stored::set_selected_level(levelNumber);
    worldScreen->set_active(true);
    level_selection->set_active(false);
}

void Self::MultiPlayer_Mode() {
    stored::set_mode(1);
    sound::click();
    Show_Inter_Ad();
    // Tests the value last set by levelCheck() or scroll_to_unlocked(); it does not read the
    // stored count again.
    if (playerPrefUnlockValue < 2) {
        dialogueHide();
        return;
    }
    DifficultiScreen->set_active(true);
    modeScreen->set_active(false);
    main_menu_screen->set_active(false);
}

// Shared by the three opponent buttons: stores the choice, then moves on to the world screen.
void Self::pick_difficulty(int value) {
    sound::click();
    stored::set_difficulty(value);
    worldScreen->set_active(true);
    DifficultiScreen->set_active(false);
}

void Self::Easy_Opponent() { pick_difficulty(0); }
void Self::Normal_Opponent() { pick_difficulty(1); }
void Self::Expert_Opponent() { pick_difficulty(2); }

void Self::pick_world(int value) {
    sound::click();
    stored::set_season(value);
    Show_Inter_Ad();
    // The garage is switched on before the world screen goes off.
    VehicleSelection();
    worldScreen->set_active(false);
}

void Self::ForestSelect() { pick_world(0); }
void Self::DesertSelect() { pick_world(1); }
void Self::SnowSelect() { pick_world(2); }

void Self::VehicleSelection() {
    sound::click();
    // The garage is its own component on this object, found by its registered name.
    bool found = false;
    for (auto& c : game_object().components())
        if (eng::component_type_name(*c) == "Vexo_Vehicle_Selection") c->set_enabled(true), found = true;
    // A missing garage component is only logged; the vehicle screen still opens.
    if (!found) eng::Log::warning("Vexo_Menus_Script_Handler: no Vexo_Vehicle_Selection on the menu controller");
    vehicleSelection->set_active(true);
    level_selection->set_active(false);
    garage->set_active(true);
}

void Self::GamePlaySceneLoad() {
    sound::click();
    // Shown before the load starts. SceneLoader_steps() hides it again only when the load fails.
    loadingScreenObject->set_active(true);
    if (sound::Manager* sm = sound::manager()) sm->game_object().set_parent(nullptr);
    SceneLoader(gameplay_build_index);
}

void Self::SceneLoader(int val) { start_routine(SceneLoader_steps(val)); }

eng::Routine Self::SceneLoader_steps(int val) {
    eng::AsyncLoad load = eng::Scenes::load_async(val);
    // Activation is held back until the loop ends, so the new scene cannot take over while it is
    // still loading.
    load.set_allow_scene_activation(false);
    while (load.progress() < 0.9f) {
        // Checked on each pass, because a failed load might never reach 0.9 and the loop would not
        // end. Hiding the loading screen gives the player the menu back.
        if (!load.valid() || load.failed()) {
            eng::Log::error("Vexo_Menus_Script_Handler: the scene " + std::to_string(val) + " could not be loaded");
            loadingScreenObject->set_active(false);
            co_return;
        }
        co_await eng::next_frame();
    }
    load.set_allow_scene_activation(true);
}

void Self::showRewardedAd() { unlock_offer_.show(); }

// The garage's video completes here too; only the unlock button's own video unlocks.
void Self::RewardedVideoComplete() {
    if (!unlock_offer_.claim()) return;
    const int unlocked = stored::add_levels_unlocked(1);
    if (unlocked >= level_count()) rewardedAdsButton->set_active(false);
    // Removes the lock of the level just opened, and the multiplayer lock when the count reaches
    // two.
    levelCheck();
}

void Self::Show_Inter_Ad() { interstitial(eng::AdsClient::get().slots.interOnSelectionAdUnitId); }
void Self::Show_Inter_Ad2() { interstitial(eng::AdsClient::get().slots.interOnModeSelection); }

void Self::UpdateXpUi() {
    // Not a plain refresh: each call adds 2000 XP to the stored total before the texts are
    // written.
    xp = stored::add_xp(2000);
    XPText->set_text("   " + std::to_string(xp));
    XPText_garage->set_text(" " + grouped(stored::xp()));
}
