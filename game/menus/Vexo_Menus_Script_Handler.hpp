#pragma once
// The menu scene's controller: every screen and dialog of the menu, the way back
// between them, the forward choices that write the player's picks to the stored
// state, the background load of the race, and the settings and outbound links.
// The garage sits on the same object and reaches this through it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "game/garage/menu_side.hpp"
#include "game/menus/rewarded_offer.hpp"

class Vexo_Menus_Script_Handler : public eng::Component, public garage::MenuSide {
public:
    static inline eng::Ref<Vexo_Menus_Script_Handler> msh;

    // Screens.
    eng::Ref<eng::GameObject> loadingScreenObject, main_menu_screen, level_selection, DifficultiScreen, worldScreen,
        modeScreen;
    eng::Ref<eng::GameObject> rewardedAdsButton;
    eng::Ref<eng::GameObject> privacyButton;  // carries the privacy picture
    eng::Ref<eng::GameObject> settings_Dialoug;
    eng::Ref<eng::GameObject> lowButton, mediumButton, highButton;  // first child: the "current" marker
    std::vector<eng::Ref<eng::GameObject>> level;                   // rebuilt from levelParent at creation
    eng::Ref<eng::GameObject> levelParent;
    int playerPrefUnlockValue = 0;
    bool inLevelSelection = false;
    // Partner builds: the first flag set picks its entry of the privacy lists.
    bool partnerBuild1 = false, partnerBuild2 = false, partnerBuild3 = false, partnerBuild4 = false,
         partnerBuild5 = false;
    eng::Ref<eng::Slider> volumeSilder_ref, musicSilder_ref;
    std::string currentPrivacyLink;
    std::vector<std::string> privacyLinks;
    std::vector<std::string> privacyImages;  // sprite names
    float ScrolViewInitPosX = 0;
    eng::Ref<eng::GameObject> vehicleSelection, garage;
    eng::Ref<eng::GameObject> rateusdialogue;
    eng::Ref<eng::Text> XPText, XPText_garage;
    int xp = 0;
    eng::Ref<eng::GameObject> multiplayerCardLock;
    eng::Ref<eng::GameObject> modeunlockDilague;
    // A transform in the original wiring; here the dialog's object.
    eng::Ref<eng::GameObject> quitDialogObj;

    void awake() override;
    void start() override;
    void on_enable() override;
    void on_disable() override;
    void late_update() override;

    // Timed steps.
    void loadScreenDisplay();
    void dialogueHide();

    // Back actions.
    void backButton();
    void Back_ModeSelection();
    void Back_Difficulty_level();
    void Back_LevelSelectionScreen();
    void Back_WorldSelection_LS();
    void Back_WorldSelection_DS();
    void Back_VehicleSelection_LS();

    // Forward choices.
    void playButton();
    void SinglePlayer_Mode();
    void MultiPlayer_Mode();
    void DataIatialize();
    void level_selection_initaliztion();
    void levelCheck();
    void PlayLevel(int levelNumber);
    void Easy_Opponent();
    void Normal_Opponent();
    void Expert_Opponent();
    void ForestSelect();
    void DesertSelect();
    void SnowSelect();
    void VehicleSelection();
    void GamePlaySceneLoad() override;
    void SceneLoader(int val);
    void showRewardedAd();
    void RewardedVideoComplete();
    void Show_Inter_Ad();
    void Show_Inter_Ad2();
    void UpdateXpUi();

    // Settings and outbound links.
    void settingsDialoug(bool temp);
    void changeQuality_Settings(int temp);
    void RateUsDialgueActive();
    void rateUSButton();
    void not_now_rate();
    void dont_like_rate();
    void privacyButton_Click();
    void moreAppsButton();
    void QuitGame();

    // The level list's x as the scroll writes it (the content's anchored x).
    float level_list_x() const;
    // What the garage on this object asks for: the screens its opponent screen hides.
    eng::GameObject* vehicle_selection_screen() const override { return vehicleSelection.get(); }
    eng::GameObject* garage_display() const override { return garage.get(); }

private:
    eng::Routine loadScreenDisplay_steps();
    eng::Routine dialogueHide_steps();
    eng::Routine SceneLoader_steps(int val);
    void set_level_list_position(float x);
    void scroll_to_unlocked();
    void pick_difficulty(int value);
    void pick_world(int value);
    int level_count() const { return int(level.size()); }
    std::uint64_t rewarded_subscription_ = 0;
    menus::RewardedOffer unlock_offer_;  // the level list's unlock button
};
