#pragma once
// The garage: one bike on show with its name and four stat bars, a locked panel
// with the XP price and a buy button, or the select button; arrows to browse,
// a rewarded video for XP, and the pick handed to the race through
// Game_Constant_Script::vehicle_no. It sits on the menu controller's object and
// starts the race through garage::MenuSide.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/menus/rewarded_offer.hpp"

namespace garage {
class MenuSide;
}

class Vexo_Vehicle_Selection : public eng::Component {
public:
    eng::Ref<eng::GameObject> left, right;        // back and next arrows
    std::vector<eng::Ref<eng::GameObject>> cars;  // showcase model per vehicle; only the shown one is active
    eng::Ref<eng::GameObject> main_menu_screen, truckselection, characterSelectScreen, garage;
    eng::Ref<eng::Text> XPText;
    eng::Ref<eng::GameObject> Lockeddialoge;  // price and buy button
    eng::Ref<eng::GameObject> selectButton;
    int carNo = 0;                                  // the vehicle on show, 0..5
    std::vector<int> xps;                           // price of each vehicle
    std::vector<eng::Ref<eng::GameObject>> states;  // each carries a Vexo_States_Handler_Script
    eng::Ref<eng::Text> buyText;
    eng::Ref<eng::GameObject> notEnoughCash;
    std::vector<std::string> busNames;
    eng::Ref<eng::Text> currentBus_name;
    eng::Ref<eng::Image> Strength, Speed, Handling, Acceleration;

    static constexpr int last_vehicle = 5;

    void awake() override;
    void on_enable() override;
    void on_disable() override;

    void CheckCar(int n);
    void OnNextButton();
    void OnBackButton();
    void BuyButtonClicked();
    void SelectButton();
    void BackButton();
    void showRewardedAd();
    void RewardedVideoComplete();
    void onRewardedVideoAdShownEvent();
    void car_Rewawd();

    // Timed steps.
    eng::Routine FillToAmount(eng::Ref<eng::Image> image, float target);
    eng::Routine wait();
    eng::Routine NotEnoughCash();
    eng::Routine SelectCharacter_Delay();

private:
    garage::MenuSide* menu() const;
    bool has_vehicle(int n, const char* what) const;
    void unsubscribe();
    std::uint64_t rewarded_subscription_ = 0;
    menus::RewardedOffer xp_offer_;  // the "+500 XP" button
};
