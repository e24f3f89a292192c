/*
 * Simulates the advertising service as plain state: recorded calls, a list of shown banners, a
 * list of loaded adverts and at most one overlay. An interstitial or rewarded video has to be
 * requested before it can be shown; the request puts its slot in loaded_, and showing takes it out
 * again. Around each frame, frame_begin() lets the back key close the overlay, and frame_end()
 * counts it down and then has AdScreen draw the result. A rewarded video that runs to its end
 * raises onCompleteRewardedVideo.
 */
#include "kits/ads/ads_client.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/data/scene_file.hpp"
#include "kits/ads/ad_screen.hpp"

namespace eng {

// The returned number is the handle for remove(). The counter only goes up, so removing one
// handler does not change or reuse another's number.
std::uint64_t AdEvent::add(Handler h) {
    handlers_.emplace_back(next_, std::move(h));
    return next_++;
}

void AdEvent::remove(std::uint64_t id) {
    std::erase_if(handlers_, [id](auto& p) { return p.first == id; });
}

void AdEvent::raise() {
    // A handler may subscribe or unsubscribe others; run over a copy.
    auto copy = handlers_;
    // Each handler is looked up in the live list just before its call, so one removed by an
    // earlier handler is skipped. One added during the run is not in the copy and waits for the
    // next raise.
    for (auto& [id, h] : copy)
        if (std::any_of(handlers_.begin(), handlers_.end(), [id = id](auto& p) { return p.first == id; })) h();
}

AdsClient::AdsClient() {
    // Once per run; a missing or bad file is logged inside and the built-in units stay.
    slots.load_file(content_path(settings_file).string());
}

AdsClient& AdsClient::get() { return Runtime::current().service<AdsClient>(); }
AdEvent& AdsClient::HideAllAds() { return get().hide_all_; }
AdEvent& AdsClient::ShowAllAds() { return get().show_all_; }

// An unknown word leaves the current setting as it was.
bool AdsClient::set_fill(std::string_view setting) {
    if (setting == "fill")
        fill = AdFill::fill;
    else if (setting == "nofill")
        fill = AdFill::nofill;
    else if (setting == "close-early")
        fill = AdFill::close_early;
    else {
        Log::warning("ads: unknown fill setting '" + std::string(setting) + "' (fill, nofill or close-early)");
        return false;
    }
    return true;
}

// Turns the unit into its slot name for the record, so "unit-test-rewarded" is listed as
// "rewardedAdUnitId" with the built-in table.
void AdsClient::record(std::string op, std::string_view unit) {
    std::string slot = slots.slot_of(unit);
    if (!unit.empty() && slot.empty()) slot = std::string(unit);  // an identifier we do not know
    record_slot(std::move(op), std::move(slot));
}

void AdsClient::record_slot(std::string op, std::string slot) { calls_.push_back({std::move(op), std::move(slot)}); }

std::vector<std::string> AdsClient::call_lines() const {
    std::vector<std::string> lines;
    // An identifier handed in by a caller need not be UTF-8; it prints with U+FFFD.
    for (const AdCall& c : calls_)
        lines.push_back(nlohmann::json{{"op", c.op}, {"slot", c.slot}}.dump(-1, ' ', false,
                                                                            nlohmann::json::error_handler_t::replace));
    return lines;
}

void AdsClient::initiliazePlugin(bool consent) {
    slots.userConsent = consent;
    initialised_ = true;
    record_slot("initiliazePlugin", "");
    Log::info(std::string("ads: initialised, consent ") + (consent ? "given" : "not given"));
}

// The call is recorded even when nothing gets loaded. Requesting the same slot twice still leaves
// one entry, good for one showing.
void AdsClient::requestInterstitialPreLoadAd(const std::string& unit) {
    record("requestInterstitialPreLoadAd", unit);
    if (fill == AdFill::nofill || unit.empty()) return;
    const std::string slot = slots.slot_of(unit);
    if (std::find(loaded_.begin(), loaded_.end(), slot) == loaded_.end()) loaded_.push_back(slot);
}

// Nothing happens beyond the record if the slot was not loaded or another overlay is up. In the
// second case the loaded entry stays and can be shown later.
void AdsClient::showInterstitialPreLoadAd(const std::string& unit) {
    record("showInterstitialPreLoadAd", unit);
    const std::string slot = slots.slot_of(unit);
    auto it = std::find(loaded_.begin(), loaded_.end(), slot);
    if (unit.empty() || it == loaded_.end() || overlay_.kind != AdOverlay::none) return;
    loaded_.erase(it);
    overlay_ = {AdOverlay::interstitial, slot, interstitial_seconds};
}

// Any non-empty unit loads the one rewarded slot, because showRewardedVideo() takes no unit and
// looks for that name.
void AdsClient::requestRewardedVideo(const std::string& unit) {
    record("requestRewardedVideo", unit);
    if (fill == AdFill::nofill || unit.empty()) return;
    if (std::find(loaded_.begin(), loaded_.end(), "rewardedAdUnitId") == loaded_.end())
        loaded_.push_back("rewardedAdUnitId");
}

void AdsClient::showRewardedVideo() {
    record_slot("showRewardedVideo", "");
    auto it = std::find(loaded_.begin(), loaded_.end(), "rewardedAdUnitId");
    if (it == loaded_.end() || overlay_.kind != AdOverlay::none) return;  // nothing ready: no completion
    loaded_.erase(it);
    overlay_ = {AdOverlay::rewarded, "rewardedAdUnitId", video_seconds};
}

// Resets the kind to none and raises no event, so closing a video by button or back key gives no
// completion.
void AdsClient::close_overlay() { overlay_ = {}; }

// The back key closes an advert on screen, as a phone's does, before the game can see it.
void AdsClient::frame_begin() {
    InputState& in = Runtime::current().input();
    // With the adverts off screen or no overlay up, the back key is left untouched for the game.
    if (!on_screen || overlay_.kind == AdOverlay::none || !in.back_down()) return;
    in.consume_back();
    close_overlay();
}

void AdsClient::frame_end() {
    // Counting comes before drawing, so an overlay that ends in this frame is already hidden when
    // the screen is synced.
    count_down();
    draw_screen();
}

// Real time: the overlay runs while the game sits near-frozen behind it.
void AdsClient::count_down() {
    if (overlay_.kind == AdOverlay::none) return;
    overlay_.seconds_left -= Time::unscaled_delta_time();
    // In the close-early setting a video ends once less than half its length is left: one of 10
    // seconds closes just below 5, without raising the completion event.
    if (overlay_.kind == AdOverlay::rewarded && fill == AdFill::close_early &&
        overlay_.seconds_left < video_seconds / 2) {
        close_overlay();  // closed before the reward
        return;
    }
    // The tolerance lets a sum of frame times that ends a hair above zero count as finished.
    if (overlay_.seconds_left > 1e-6) return;
    // Has to be read before close_overlay() clears the kind. The event comes after the clearing,
    // so a handler finds no overlay in the way and can show another advert.
    const bool earned = overlay_.kind == AdOverlay::rewarded;
    close_overlay();
    if (earned) onCompleteRewardedVideo.raise();
}

AdScreen* AdsClient::screen() const { return screen_.get(); }

void AdsClient::draw_screen() {
    // The screen is built only once adverts are first wanted on screen; a run that never turns
    // them on creates no UI objects. When they are turned off later, the root is hidden and not
    // synced.
    if (!on_screen && !screen_) return;
    if (!screen_) screen_ = &AdScreen::make();
    GameObject& root = screen_->game_object();
    if (root.active_self() != on_screen) root.set_active(on_screen);
    if (on_screen) screen_->sync(*this);
}

// Showing a banner twice or hiding one that is not shown changes nothing. The no-fill setting
// stops new banners but does not prevent hiding.
void AdsClient::banner(const std::string& slot, bool shown) {
    auto it = std::find(banners_.begin(), banners_.end(), slot);
    if (shown && it == banners_.end() && fill != AdFill::nofill) banners_.push_back(slot);
    if (!shown && it != banners_.end()) banners_.erase(it);
}

void AdsClient::requestBannerAd() { record_slot("requestBannerAd", "bannerAdUnitId"); }
void AdsClient::showBannerAd() {
    record_slot("showBannerAd", "bannerAdUnitId");
    banner("bannerAdUnitId", true);
}
void AdsClient::hideBannerAd() {
    record_slot("hideBannerAd", "bannerAdUnitId");
    banner("bannerAdUnitId", false);
}
void AdsClient::requestBigBannerAd() { record_slot("requestBigBannerAd", "bigBannerAdUnitId"); }
void AdsClient::showBigBannerAd() {
    record_slot("showBigBannerAd", "bigBannerAdUnitId");
    if (!slots.bigBannerAdUnitId.empty()) banner("bigBannerAdUnitId", true);  // no unit: nothing to show
}
void AdsClient::hideBigBannerAd() {
    record_slot("hideBigBannerAd", "bigBannerAdUnitId");
    banner("bigBannerAdUnitId", false);
}
void AdsClient::requestExtraBigBannerAdLeft() {
    record_slot("requestExtraBigBannerAdLeft", "ExtraBigbannerLeftAdUnitId");
}
void AdsClient::showExtraBigBannerAdLeft() {
    record_slot("showExtraBigBannerAdLeft", "ExtraBigbannerLeftAdUnitId");
    banner("ExtraBigbannerLeftAdUnitId", true);
}
void AdsClient::hideExtraBigBannerAdLeft() {
    record_slot("hideExtraBigBannerAdLeft", "ExtraBigbannerLeftAdUnitId");
    banner("ExtraBigbannerLeftAdUnitId", false);
}
void AdsClient::requestExtraBigBannerAdRight() {
    record_slot("requestExtraBigBannerAdRight", "ExtraBigbannerRightAdUnitId");
}
void AdsClient::showExtraBigBannerAdRight() {
    record_slot("showExtraBigBannerAdRight", "ExtraBigbannerRightAdUnitId");
    banner("ExtraBigbannerRightAdUnitId", true);
}
void AdsClient::hideExtraBigBannerAdRight() {
    record_slot("hideExtraBigBannerAdRight", "ExtraBigbannerRightAdUnitId");
    banner("ExtraBigbannerRightAdUnitId", false);
}
void AdsClient::requestExtraBigBannerAdLeftWithID(const std::string& u) {
    record("requestExtraBigBannerAdLeftWithID", u);
}
// The side is part of the key, so the same unit can be shown left and right as two separate
// banners, and each hide call has to match the side of its show call.
void AdsClient::showExtraBigBannerAdLeftWithID(const std::string& u) {
    record("showExtraBigBannerAdLeftWithID", u);
    if (!u.empty()) banner("left:" + u, true);
}
void AdsClient::hideExtraBigBannerAdLeftWithID(const std::string& u) {
    record("hideExtraBigBannerAdLeftWithID", u);
    banner("left:" + u, false);
}
void AdsClient::requestExtraBigBannerAdRightWithID(const std::string& u) {
    record("requestExtraBigBannerAdRightWithID", u);
}
void AdsClient::showExtraBigBannerAdRightWithID(const std::string& u) {
    record("showExtraBigBannerAdRightWithID", u);
    if (!u.empty()) banner("right:" + u, true);
}
void AdsClient::hideExtraBigBannerAdRightWithID(const std::string& u) {
    record("hideExtraBigBannerAdRightWithID", u);
    banner("right:" + u, false);
}
void AdsClient::requestGameBanner(const std::string& u) { record("requestGameBanner", u); }
// Unlike the overload without arguments, this one lists the banner under "game:" plus the unit, so
// the two are shown and hidden independently.
void AdsClient::showBannerAd(const std::string& u) {
    record("showBannerAd", u);
    if (!u.empty()) banner("game:" + u, true);
}
void AdsClient::hideBannerAd(const std::string& u) {
    record("hideBannerAd", u);
    banner("game:" + u, false);
}

// Changes neither the banner list nor the overlay itself; subscribers to the event do the hiding.
void AdsClient::hideAllAds() {
    record_slot("hideAllAds", "");
    hide_all_.raise();
}

void AdsClient::showAllAds() {
    record_slot("showAllAds", "");
    show_all_.raise();
}

}  // namespace eng
