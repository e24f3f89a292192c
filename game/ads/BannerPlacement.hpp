#pragma once
// Shows or hides one banner as the screen that carries it opens and closes. Every
// banner placement type the scenes name is this one component; what differs
// between them (which client operations, whether hide-all and show-all reach it,
// what its flags are called in a scene) is its slot, a row of data.
#include <string>

#include "game/ads/ad_subscription.hpp"

namespace eng {
class AdsClient;
}

struct BannerSlot {
    using Op = void (*)(eng::AdsClient&, const std::string& id);
    Op request, show, hide;
    const char* flag_field;         // the scene's name for `show_while_open`
    const char* closed_flag_field;  // the scene's name for `show_when_closed`, or nullptr
    bool has_id;                    // the scene names the unit (`ID`)
    bool follows_show_all;          // subscribed to the client's hide-all and show-all events
};

class BannerPlacement : public eng::Component {
public:
    bool show_while_open = true;
    // Only for a slot with its own flag for it; otherwise the banner shows once the
    // screen closes exactly when it was hidden while the screen was open.
    bool show_when_closed = false;
    std::string ID;

    void on_enable() override;
    void on_disable() override;
    void HideAd();
    void ShowAd();

protected:
    explicit BannerPlacement(const BannerSlot& slot) : slot_(slot) {}

private:
    void request_and_show();
    void hide();
    const BannerSlot& slot_;
    ads::Subscription subscription_;
};

// One slot as a component type of its own, so each scene name has its own type.
template <const BannerSlot& S>
class BannerPlacementAt : public BannerPlacement {
public:
    static constexpr const BannerSlot& slot = S;
    BannerPlacementAt() : BannerPlacement(S) {}
};

namespace banner_slots {
extern const BannerSlot standard, big, extra_big_left, extra_big_right, bottom_right_by_id, bottom_left_by_id,
    gameplay_by_id;
}

using BannerEnableAndDisableScript = BannerPlacementAt<banner_slots::standard>;
using BigBannerEnableAndDisableScript = BannerPlacementAt<banner_slots::big>;
using ExtraBigBannerLeftEnableAndDisableScript = BannerPlacementAt<banner_slots::extra_big_left>;
using ExtraBigBannerRightEnableAndDisableScript = BannerPlacementAt<banner_slots::extra_big_right>;
// Named for the left side but placed bottom-right (and the reverse for its twin):
// the scenes are laid out around that.
using extraBigBannerWithIDLeftEnableDisable = BannerPlacementAt<banner_slots::bottom_right_by_id>;
using extraBigBannerWithIDRightEnableDisable = BannerPlacementAt<banner_slots::bottom_left_by_id>;
using BannerGamePlayEnable = BannerPlacementAt<banner_slots::gameplay_by_id>;
