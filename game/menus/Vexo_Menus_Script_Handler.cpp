// The menu controller's creation, start and the way back between screens.
#include "game/menus/Vexo_Menus_Script_Handler.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/input.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/audio/sound.hpp"
#include "game/game_state/Game_Constant_Script.hpp"
#include "game/game_state/stored_keys.hpp"
#include "kits/ads/ads_client.hpp"

using Self = Vexo_Menus_Script_Handler;

REG_STATIC(Vexo_Menus_Script_Handler, msh);

ENG_REGISTER(Vexo_Menus_Script_Handler) {
    REG_FIELD(loadingScreenObject);
    REG_FIELD(main_menu_screen);
    REG_FIELD(level_selection);
    REG_FIELD(DifficultiScreen);
    REG_FIELD(worldScreen);
    REG_FIELD(modeScreen);
    REG_FIELD(rewardedAdsButton);
    REG_FIELD(privacyButton);
    REG_FIELD(settings_Dialoug);
    REG_FIELD(lowButton);
    REG_FIELD(mediumButton);
    REG_FIELD(highButton);
    // Optional because awake() clears the list and refills it from the children of levelParent, so
    // nothing stored here survives.
    REG_OPTIONAL(level);
    REG_FIELD(levelParent);
    REG_FIELD(playerPrefUnlockValue);
    REG_FIELD(inLevelSelection);
    REG_FIELD(partnerBuild1);
    REG_FIELD(partnerBuild2);
    REG_FIELD(partnerBuild3);
    REG_FIELD(partnerBuild4);
    REG_FIELD(partnerBuild5);
    REG_FIELD(volumeSilder_ref);
    REG_FIELD(musicSilder_ref);
    REG_FIELD(currentPrivacyLink);
    REG_FIELD(privacyLinks);
    REG_FIELD(privacyImages);
    REG_FIELD(ScrolViewInitPosX);
    REG_FIELD(vehicleSelection);
    REG_FIELD(garage);
    REG_FIELD(rateusdialogue);
    REG_FIELD(XPText);
    REG_FIELD(XPText_garage);
    REG_FIELD(xp);
    REG_FIELD(multiplayerCardLock);
    REG_FIELD(modeunlockDilague);
    REG_FIELD(quitDialogObj);

    REG_METHOD(loadScreenDisplay);
    REG_METHOD(dialogueHide);
    REG_METHOD(backButton);
    REG_METHOD(Back_ModeSelection);
    REG_METHOD(Back_Difficulty_level);
    REG_METHOD(Back_LevelSelectionScreen);
    REG_METHOD(Back_WorldSelection_LS);
    REG_METHOD(Back_WorldSelection_DS);
    REG_METHOD(Back_VehicleSelection_LS);
    REG_METHOD(playButton);
    REG_METHOD(SinglePlayer_Mode);
    REG_METHOD(MultiPlayer_Mode);
    REG_METHOD(DataIatialize);
    REG_METHOD(level_selection_initaliztion);
    REG_METHOD(levelCheck);
    REG_METHOD(PlayLevel);
    REG_METHOD(Easy_Opponent);
    REG_METHOD(Normal_Opponent);
    REG_METHOD(Expert_Opponent);
    REG_METHOD(ForestSelect);
    REG_METHOD(DesertSelect);
    REG_METHOD(SnowSelect);
    REG_METHOD(VehicleSelection);
    REG_METHOD(GamePlaySceneLoad);
    REG_METHOD(SceneLoader);
    REG_METHOD(showRewardedAd);
    REG_METHOD(RewardedVideoComplete);
    REG_METHOD(Show_Inter_Ad);
    REG_METHOD(Show_Inter_Ad2);
    REG_METHOD(UpdateXpUi);
    REG_METHOD(settingsDialoug);
    REG_METHOD(changeQuality_Settings);
    REG_METHOD(RateUsDialgueActive);
    REG_METHOD(rateUSButton);
    REG_METHOD(not_now_rate);
    REG_METHOD(dont_like_rate);
    REG_METHOD(privacyButton_Click);
    REG_METHOD(moreAppsButton);
    REG_METHOD(QuitGame);
}

// Sets up what the other methods rely on: normal time scale, the privacy entry for this build, the
// level list and its resting position.
void Self::awake() {
    // Only an empty reference is filled, so a second handler does not displace the first.
    if (!msh) msh = this;
    eng::Time::set_time_scale(1);

    const bool partner[] = {partnerBuild1, partnerBuild2, partnerBuild3, partnerBuild4, partnerBuild5};
    // The flags are tried in order and the loop stops at the first one set: with partnerBuild2 and
    // partnerBuild4 both on, k is 1 and entry 1 is used. With no flag set, the configured link and
    // picture stay.
    for (int k = 0; k < 5; ++k) {
        if (!partner[k]) continue;
        // Link and picture are bounds-checked separately. With k = 3, four links and three images,
        // the link becomes entry 3, the picture stays as it was and the warning below is logged.
        if (k < int(privacyLinks.size())) currentPrivacyLink = privacyLinks[std::size_t(k)];
        if (eng::Image* picture = privacyButton->get_component<eng::Image>(); picture && k < int(privacyImages.size()))
            picture->set_sprite(privacyImages[std::size_t(k)]);
        if (k >= int(privacyLinks.size()) || k >= int(privacyImages.size()))
            eng::Log::warning("Vexo_Menus_Script_Handler: no privacy entry " + std::to_string(k) +
                              " for the partner build; kept the configured one");
        break;
    }

    // Child i becomes level[i], so the order of the children under levelParent is the level order,
    // and level number n is found at level[n - 1].
    level.clear();
    for (int i = 0; i < levelParent->child_count(); ++i) level.emplace_back(levelParent->child(i));
    // Must be read before the list is first scrolled. scroll_to_unlocked() computes its position
    // from this resting x each time, so opening the list repeatedly does not add up offsets.
    ScrolViewInitPosX = level_list_x();
}

void Self::start() {
    // The start sequence plays the music without asking for a manager first; the
    // façade makes that safe when a scene is opened on its own.
    sound::music(&sound::Manager::mmSound);
    // Goes through the button's own handler, so the stored choice is applied and the three markers
    // are set in one place.
    changeQuality_Settings(stored::quality());
    // Only starts the routine: start() carries on at once and picks the screen without waiting out
    // the two seconds.
    loadScreenDisplay();
    // The home screen wins when both flags are set; with neither, no screen is switched on here.
    if (Game_Constant_Script::isHomeScreen) {
        main_menu_screen->set_active(true);
    } else if (Game_Constant_Script::isModeScreen) {
        modeScreen->set_active(true);
        // This path skips playButton(), which otherwise runs the check. Without it the locks and
        // playerPrefUnlockValue, which MultiPlayer_Mode() tests, would not be up to date.
        levelCheck();
    }
    sound::music(&sound::Manager::mmSound);
    // The manager may be absent. When there is one, it gets this scene's sliders before the saved
    // volumes are applied below.
    if (sound::Manager* sm = sound::manager()) {
        sm->volumeSilder = volumeSilder_ref;
        sm->musicSilder = musicSilder_ref;
    }
    sound::call(&sound::Manager::AudioListinerVolume, stored::saved_volume());
    sound::call(&sound::Manager::AudioListinerMusic, stored::saved_music_volume());
}

void Self::on_enable() {
    // The callback captures a Ref and tests it before the call, so a completion that arrives after
    // the handler is gone does nothing.
    eng::Ref<Self> self(this);
    rewarded_subscription_ = eng::AdsClient::get().onCompleteRewardedVideo.add([self] {
        if (self) self->RewardedVideoComplete();
    });
}

// Undoes on_enable() using the id kept there. The service is looked up first, since the removal
// needs a client that still exists.
void Self::on_disable() {
    // The client goes with the run; at shutdown there may be nothing to undo.
    if (rewarded_subscription_ && eng::Runtime::has_current() && eng::Runtime::current().find_service<eng::AdsClient>())
        eng::AdsClient::get().onCompleteRewardedVideo.remove(rewarded_subscription_);
    // Zero stands for no subscription, so disabling again without an enable in between removes
    // nothing.
    rewarded_subscription_ = 0;
}

void Self::late_update() {
    // The back key opens the quit dialog only outside level selection. scroll_to_unlocked() sets
    // the flag and backButton() clears it.
    if (!inLevelSelection && eng::Input::back_key_down()) quitDialogObj->set_active(true);
}

void Self::loadScreenDisplay() { start_routine(loadScreenDisplay_steps()); }

eng::Routine Self::loadScreenDisplay_steps() {
    eng::Log::info("Banner Call Sent Now Show Ad = Banner");
    loadingScreenObject->set_active(true);
    // The wait suspends only this routine; the menu keeps running under the loading screen.
    co_await eng::seconds(2);
    loadingScreenObject->set_active(false);
}

void Self::dialogueHide() { start_routine(dialogueHide_steps()); }

// Shows the notice for two seconds, then hides it. MultiPlayer_Mode() starts this when fewer than
// two levels are open.
eng::Routine Self::dialogueHide_steps() {
    modeunlockDilague->set_active(true);
    co_await eng::seconds(2);
    modeunlockDilague->set_active(false);
}

// The back actions set the screens in their table's order: the screen left,
// the one shown, then the rest.

void Self::backButton() {
    sound::click();
    main_menu_screen->set_active(true);
    level_selection->set_active(false);
    DifficultiScreen->set_active(false);
    worldScreen->set_active(false);
    modeScreen->set_active(false);
    // Clearing the flag lets late_update() answer the back key with the quit dialog again.
    inLevelSelection = false;
}

// Goes from the mode screen to the main menu without asking for an interstitial.
void Self::Back_ModeSelection() {
    modeScreen->set_active(false);
    main_menu_screen->set_active(true);
    DifficultiScreen->set_active(false);
    level_selection->set_active(false);
    vehicleSelection->set_active(false);
    worldScreen->set_active(false);
}

void Self::Back_Difficulty_level() {
    DifficultiScreen->set_active(false);
    modeScreen->set_active(true);
    level_selection->set_active(false);
    vehicleSelection->set_active(false);
    main_menu_screen->set_active(false);
    worldScreen->set_active(false);
    // The ad is asked for after the switch, so the mode screen is already in place beneath it.
    Show_Inter_Ad();
}

void Self::Back_LevelSelectionScreen() {
    level_selection->set_active(false);
    modeScreen->set_active(true);
    vehicleSelection->set_active(false);
    main_menu_screen->set_active(false);
    DifficultiScreen->set_active(false);
    worldScreen->set_active(false);
    Show_Inter_Ad();
}

// The world screen is reached by two routes, and its back control has to match the one taken. This
// one undoes PlayLevel() and returns to the level list, with no ad.
void Self::Back_WorldSelection_LS() {
    worldScreen->set_active(false);
    level_selection->set_active(true);
    vehicleSelection->set_active(false);
    main_menu_screen->set_active(false);
    DifficultiScreen->set_active(false);
    modeScreen->set_active(false);
}

// Counterpart for the route through pick_difficulty(): returns to the difficulty screen and asks
// for an ad.
void Self::Back_WorldSelection_DS() {
    worldScreen->set_active(false);
    DifficultiScreen->set_active(true);
    level_selection->set_active(false);
    vehicleSelection->set_active(false);
    main_menu_screen->set_active(false);
    modeScreen->set_active(false);
    Show_Inter_Ad();
}

// Steps back from the vehicle screen to the world screen, the reverse of pick_world().
void Self::Back_VehicleSelection_LS() {
    vehicleSelection->set_active(false);
    worldScreen->set_active(true);
    DifficultiScreen->set_active(false);
    level_selection->set_active(false);
    main_menu_screen->set_active(false);
    modeScreen->set_active(false);
    Show_Inter_Ad();
}

// Reads x from the same place set_level_list_position() writes it, anchored or local, so the value
// saved at creation can be offset and written back.
float Self::level_list_x() const {
    if (auto* rt = levelParent->get_component<eng::RectTransform>()) return rt->anchored_position.x;
    return levelParent->transform().local_position().x;
}

// The list moves through its anchored position, which the scroll view drags too;
// a list without a rect transform moves its transform.
void Self::set_level_list_position(float x) {
    if (auto* rt = levelParent->get_component<eng::RectTransform>()) {
        rt->anchored_position = {x, 0};
        // The local x is read after the anchored position is written and put back unchanged, so
        // that only y and z are zeroed here.
        eng::Vec3 p = levelParent->transform().local_position();
        levelParent->transform().set_local_position({p.x, 0, 0});
    } else {
        levelParent->transform().set_local_position({x, 0, 0});
    }
}
