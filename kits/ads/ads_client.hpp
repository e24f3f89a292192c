#pragma once
// The advertising client, simulated. One per run. Every operation the game calls
// is recorded as {op, slot}. Headless, `fill` decides what the service does: a
// filled rewarded video runs `video_seconds` of real time and then raises the
// completion event; `close_early` closes it before the reward; `nofill` shows
// nothing. Events are raised on the main thread, from the frame.
//
// With `on_screen` set (the windowed game) the adverts are also drawn over the game
// (ad_screen.hpp): the player closes an overlay with its close button or the back
// key, and neither press reaches the game. Headless runs and tests leave it off,
// so nothing covers the game's own buttons.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime.hpp"
#include "kits/ads/ad_slots.hpp"

namespace eng {

enum class AdFill { fill, nofill, close_early };

class AdScreen;

// A list of no-argument handlers; remove by the id add returned.
class AdEvent {
public:
    using Handler = std::function<void()>;
    std::uint64_t add(Handler h);
    void remove(std::uint64_t id);
    void raise();
    std::size_t size() const { return handlers_.size(); }

private:
    std::vector<std::pair<std::uint64_t, Handler>> handlers_;
    std::uint64_t next_ = 1;
};

struct AdCall {
    std::string op;
    std::string slot;  // slot name of the unit passed, "" for none
};

struct AdOverlay {
    enum Kind { none, interstitial, rewarded } kind = none;
    std::string slot;
    double seconds_left = 0;  // rewarded: the countdown shown
};

class AdsClient : public Service, public System {
public:
    AdSlots slots;
    AdFill fill = AdFill::fill;
    double video_seconds = 3;
    double interstitial_seconds = 2;
    bool on_screen = false;

    // Where the unit identifiers are read from when the client is made (content folder).
    static constexpr const char* settings_file = "settings/ads.json";
    AdsClient();

    // The client of this run.
    static AdsClient& get();
    // "fill", "nofill" or "close-early"; anything else is logged and ignored.
    bool set_fill(std::string_view setting);

    // Events. The hide-all and show-all ones are reached statically (they live for the run).
    AdEvent onCompleteRewardedVideo;
    static AdEvent& HideAllAds();
    static AdEvent& ShowAllAds();

    void initiliazePlugin(bool consent);
    void requestInterstitialPreLoadAd(const std::string& unit);
    void showInterstitialPreLoadAd(const std::string& unit);
    void requestRewardedVideo(const std::string& unit);
    void showRewardedVideo();
    void requestBannerAd();
    void showBannerAd();
    void hideBannerAd();
    void requestBigBannerAd();
    void showBigBannerAd();
    void hideBigBannerAd();
    void requestExtraBigBannerAdLeft();
    void showExtraBigBannerAdLeft();
    void hideExtraBigBannerAdLeft();
    void requestExtraBigBannerAdRight();
    void showExtraBigBannerAdRight();
    void hideExtraBigBannerAdRight();
    void requestExtraBigBannerAdLeftWithID(const std::string& unit);
    void showExtraBigBannerAdLeftWithID(const std::string& unit);
    void hideExtraBigBannerAdLeftWithID(const std::string& unit);
    void requestExtraBigBannerAdRightWithID(const std::string& unit);
    void showExtraBigBannerAdRightWithID(const std::string& unit);
    void hideExtraBigBannerAdRightWithID(const std::string& unit);
    void requestGameBanner(const std::string& unit);
    void showBannerAd(const std::string& unit);
    void hideBannerAd(const std::string& unit);
    void hideAllAds();
    void showAllAds();
    // Closes the overlay now (the player's close button): a rewarded video earns nothing.
    void close_overlay();

    bool initialised() const { return initialised_; }
    const std::vector<AdCall>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }
    // Calls as JSON lines: {"op":"showInterstitialPreLoadAd","slot":"interOnModeSelection"}
    std::vector<std::string> call_lines() const;
    const AdOverlay& overlay() const { return overlay_; }
    // Banners on screen, by slot name (what the windowed game draws at their anchors).
    const std::vector<std::string>& banners_shown() const { return banners_; }

    // The drawn layer, once on_screen has made it.
    AdScreen* screen() const;

    void frame_begin() override;
    void frame_end() override;

private:
    void count_down();
    void draw_screen();
    void record(std::string op, std::string_view unit = {});
    void record_slot(std::string op, std::string slot);
    void banner(const std::string& slot, bool shown);

    std::vector<AdCall> calls_;
    std::vector<std::string> banners_;
    std::vector<std::string> loaded_;  // slots with an interstitial or video prepared
    AdOverlay overlay_;
    AdEvent hide_all_, show_all_;
    bool initialised_ = false;
    Ref<AdScreen> screen_;
};

}  // namespace eng
