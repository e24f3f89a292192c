/*
 * Keeps the vehicle on show in carNo and redraws the garage around it. The arrows change carNo,
 * CheckCar sets the texts and buttons and starts the stat bars moving, and wait() swaps the model
 * a tenth of a second later. Unlocks and XP live in the stored keys, so a purchase changes both
 * there and updates the panel to match. SelectButton copies carNo to Game_Constant_Script and has
 * the menu controller load the race, at once or after the opponent screen. The rewarded-video
 * subscription lasts from on_enable to on_disable.
 */
#include "game/garage/Vexo_Vehicle_Selection.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/format.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"
#include "game/audio/sound.hpp"
#include "game/game_state/Game_Constant_Script.hpp"
#include "game/game_state/Vexo_States_Handler_Script.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/garage/menu_side.hpp"
#include "kits/ads/ads_client.hpp"

using Self = Vexo_Vehicle_Selection;

ENG_REGISTER(Vexo_Vehicle_Selection) {
    REG_FIELD(left);
    REG_FIELD(right);
    REG_FIELD(cars);
    REG_FIELD(main_menu_screen);
    REG_FIELD(truckselection);
    REG_FIELD(characterSelectScreen);
    REG_FIELD(garage);
    REG_FIELD(XPText);
    REG_FIELD(Lockeddialoge);
    REG_FIELD(selectButton);
    REG_FIELD(carNo);
    REG_FIELD(xps);
    REG_FIELD(states);
    REG_FIELD(buyText);
    REG_FIELD(notEnoughCash);
    REG_FIELD(busNames);
    REG_FIELD(currentBus_name);
    REG_FIELD(Strength);
    REG_FIELD(Speed);
    REG_FIELD(Handling);
    REG_FIELD(Acceleration);
    REG_METHOD(CheckCar);
    REG_METHOD(OnNextButton);
    REG_METHOD(OnBackButton);
    REG_METHOD(BuyButtonClicked);
    REG_METHOD(SelectButton);
    REG_METHOD(BackButton);
    REG_METHOD(showRewardedAd);
    REG_METHOD(RewardedVideoComplete);
    REG_METHOD(onRewardedVideoAdShownEvent);
    REG_METHOD(car_Rewawd);
}

namespace {
constexpr const char* self_name = "Vexo_Vehicle_Selection";
constexpr float fill_rest = 0.025f;  // a bar stops this close to its value

std::string grouped(int value) { return eng::format_number(value, "n0"); }
void unlock(int vehicle_index) { stored::set_car_unlocked(vehicle_index); }
}  // namespace

void Self::awake() {
    carNo = 0;
    // Vehicle 0 must be unlocked before CheckCar reads its state, or a first run would open on the
    // locked panel with nothing to select.
    unlock(0);
    CheckCar(0);
}

void Self::on_enable() {
    XPText->set_text("   " + grouped(stored::xp()));
    // Dropping an earlier subscription first keeps it to one, so a video is not handled twice by
    // the same garage.
    unsubscribe();
    rewarded_subscription_ = eng::AdsClient::get().onCompleteRewardedVideo.add([this] { RewardedVideoComplete(); });
}

void Self::on_disable() { unsubscribe(); }

void Self::unsubscribe() {
    // Zero means not subscribed, which makes a second call harmless.
    if (!rewarded_subscription_) return;
    // The client ends with the run; a garage outliving it has nothing to undo.
    if (eng::Runtime::has_current() && eng::Runtime::current().find_service<eng::AdsClient>())
        eng::AdsClient::get().onCompleteRewardedVideo.remove(rewarded_subscription_);
    rewarded_subscription_ = 0;
}

::garage::MenuSide* Self::menu() const {
    // MenuSide is not itself a Component, so each component on this object is tested with a
    // dynamic_cast across to it. One already marked for destruction is passed over, and callers
    // must handle a null result.
    for (auto& c : game_object().components())
        if (auto* side = dynamic_cast<::garage::MenuSide*>(c.get()); side && !c->destroy_marked()) return side;
    eng::Log::error(std::string(self_name) + ": no menu controller on '" + game_object().path() +
                    "'; the race cannot be started");
    return nullptr;
}

// The roster tables are parallel; a scene that is short of an entry gets a
// message instead of a read past the end.
bool Self::has_vehicle(int n, const char* what) const {
    // All four tables must reach the index: with six names, states and models but only five
    // prices, vehicle 5 is refused. The sign is tested first because the cast would turn a
    // negative index into a huge one.
    const bool ok = n >= 0 && std::size_t(n) < xps.size() && std::size_t(n) < states.size() &&
                    std::size_t(n) < busNames.size() && std::size_t(n) < cars.size();
    if (!ok)
        eng::Log::error(std::string(self_name) + ": " + what + ": vehicle " + std::to_string(n) +
                        " is missing from the roster (xps " + std::to_string(xps.size()) + ", states " +
                        std::to_string(states.size()) + ", busNames " + std::to_string(busNames.size()) + ", cars " +
                        std::to_string(cars.size()) + ")");
    return ok;
}

void Self::CheckCar(int n) {
    // Returns before touching any widget, so the screen keeps showing the previous vehicle's
    // details.
    if (!has_vehicle(n, "CheckCar")) return;
    if (stored::car_unlocked(n)) {
        Lockeddialoge->set_active(false);
        selectButton->set_active(true);
        if (n <= 2) buyText->set_text(std::to_string(xps[0]));
    } else {
        buyText->set_text(grouped(xps[std::size_t(n)]));
        Lockeddialoge->set_active(true);
        selectButton->set_active(false);
    }
    // The fills start from what the bars show now, not from zero, so browsing slides them from one
    // vehicle's values to the next.
    if (auto* stats = states[std::size_t(n)]->get_component<Vexo_States_Handler_Script>()) {
        start_routine(FillToAmount(Acceleration, stats->accelaration));
        start_routine(FillToAmount(Speed, stats->speed));
        start_routine(FillToAmount(Strength, stats->sterngth));
        start_routine(FillToAmount(Handling, stats->handling));
    } else {
        eng::Log::error(std::string(self_name) + ": states entry " + std::to_string(n) + " ('" +
                        states[std::size_t(n)]->path() + "') has no Vexo_States_Handler_Script");
    }
    currentBus_name->set_text(busNames[std::size_t(n)]);
    right->set_active(n != last_vehicle);
    left->set_active(n != 0);
}

// One step a frame toward the target, a tenth of the way each. It keeps its own
// running value but tests the bar's fill, so fills started by quick presses all
// write until each one is done, and the last writer wins.
eng::Routine Self::FillToAmount(eng::Ref<eng::Image> image, float target) {
    if (!image) co_return;
    target = std::clamp(target, 0.0f, 1.0f);  // a bar cannot show more, and would never arrive
    float fill = image->fill_amount;
    const bool up = target > fill;
    // The step is fixed at the start. From 0.2 to 0.7 it is 0.05 and the bar arrives on the tenth
    // step; from 0.5 to 0.6 it is 0.01 and the bar rests at about 0.58, where the gap first drops
    // below fill_rest.
    const float step = std::fabs(target - fill) / 10;
    for (;;) {
        fill += up ? step : -step;
        image->set_fill_amount(fill);
        // The gap is measured in the direction of travel, so a step past the target makes it
        // negative and ends the fill too.
        const float gap = up ? target - image->fill_amount : image->fill_amount - target;
        if (gap < fill_rest) co_return;
        co_await eng::next_frame();
        // The image can go away during the frame's wait, so the reference is tested again before
        // the next write.
        if (!image) co_return;
    }
}

void Self::OnNextButton() {
    // At the last vehicle carNo stays put, but the redraw and the click sound still run.
    if (carNo < last_vehicle) ++carNo;
    CheckCar(carNo);
    start_routine(wait());
}

void Self::OnBackButton() {
    if (carNo > 0) --carNo;
    CheckCar(carNo);
    start_routine(wait());
}

// The model follows the name and bars a moment later, on whatever is shown then.
eng::Routine Self::wait() {
    sound::call(&sound::Manager::slidingClickSound);
    co_await eng::seconds(0.1);
    // Every model is hidden, not just the previous one, because several presses within the delay
    // may have moved carNo more than one place.
    for (auto& car : cars)
        if (car) car->set_active(false);
    if (carNo < 0 || std::size_t(carNo) >= cars.size() || !cars[std::size_t(carNo)]) {
        eng::Log::error(std::string(self_name) + ": no showcase model for vehicle " + std::to_string(carNo));
        co_return;
    }
    eng::GameObject& shown = *cars[std::size_t(carNo)];
    // The angle is set before the model is activated, so it appears facing the same way each time
    // it is shown.
    shown.transform().set_local_euler_angles({0, -140, 0});
    shown.set_active(true);
}

void Self::BuyButtonClicked() {
    sound::click();
    if (!has_vehicle(carNo, "BuyButtonClicked")) return;
    const int balance = stored::xp();
    const int price = xps[std::size_t(carNo)];
    // A balance equal to the price is enough: 3000 XP buys a vehicle priced 3000 and leaves 0. A
    // short balance changes nothing in the stored keys.
    if (balance < price) {
        start_routine(NotEnoughCash());
        return;
    }
    Lockeddialoge->set_active(false);
    selectButton->set_active(true);
    unlock(carNo);
    stored::set_xp(balance - price);
    XPText->set_text(" " + grouped(stored::xp()));
}

eng::Routine Self::NotEnoughCash() {
    notEnoughCash->set_active(true);
    co_await eng::seconds(3);
    notEnoughCash->set_active(false);
}

void Self::SelectButton() {
    sound::click();
    // Set ahead of both branches, since either one ends in loading the race that uses this choice.
    Game_Constant_Script::vehicle_no = carNo;
    // Mode 0 loads the race straight away; other modes show the opponent screen first.
    if (stored::mode() != 0) {
        start_routine(SelectCharacter_Delay());
    } else if (auto* m = menu()) {
        m->GamePlaySceneLoad();
    }
}

eng::Routine Self::SelectCharacter_Delay() {
    characterSelectScreen->set_active(true);
    if (auto* m = menu()) {
        // Either object may be unset in the scene, in which case it is skipped and the sequence
        // goes on.
        if (eng::GameObject* screen = m->vehicle_selection_screen()) screen->set_active(false);
        if (eng::GameObject* display = m->garage_display()) display->set_active(false);
    }
    sound::call(&sound::Manager::CharacterSelectSound);
    co_await eng::seconds(3);
    sound::call(&sound::Manager::CharacterSelectSoundStop);
    co_await eng::seconds(1);
    // The menu controller is looked up afresh, because four seconds have passed since the pointer
    // above was obtained. Without one, menu() logs an error and no race loads.
    if (auto* m = menu()) m->GamePlaySceneLoad();
}

void Self::BackButton() {
    sound::click();
    main_menu_screen->set_active(true);
    truckselection->set_active(false);
    garage->set_active(false);
}

void Self::showRewardedAd() { xp_offer_.show(); }

// The level list's video completes here too; only the garage's own video pays XP.
void Self::RewardedVideoComplete() {
    if (!xp_offer_.claim()) return;
    const int balance = stored::add_xp(500);
    XPText->set_text("   " + std::to_string(balance));
}

void Self::onRewardedVideoAdShownEvent() {
    const int balance = stored::add_xp(200);
    XPText->set_text("   " + grouped(balance));
}

void Self::car_Rewawd() {
    // Unlocks the first three vehicles and, below, the one on show, without taking XP: with carNo
    // at 4, vehicles 0, 1, 2 and 4 end up unlocked.
    for (int i = 0; i < 3; ++i) unlock(i);
    Lockeddialoge->set_active(false);
    selectButton->set_active(true);
    unlock(carNo);
}
