#pragma once
// The advert unit slots: identifiers, anchors and sizes, one table for the run.
// Identifiers come from a settings file (JSON object of slot name -> value);
// the built-in values are the test account's.
#include <string>
#include <string_view>

namespace eng {

// The advertising service's anchor list, in its own order.
enum class AdAnchor { top = 0, bottom = 1, top_left = 2, top_right = 3, bottom_left = 4, bottom_right = 5, center = 6 };

struct AdSize {
    int width = 0, height = 0;
};

struct AdSlots {
    std::string applicationId = "app-test-0000000000";
    AdAnchor bannerPosition = AdAnchor::top_left;
    AdSize bannerSize{300, 45};
    AdAnchor BigbannerPosition = AdAnchor::bottom_left;
    AdSize bigBannerSize{80, 50};
    std::string bannerAdUnitId = "unit-test-banner";
    std::string bigBannerAdUnitId;  // empty: no unit
    std::string rectangleAdUnitId;  // empty: no unit
    std::string interOnModeSelection = "unit-test-inter-mode";
    std::string interOnSelectionAdUnitId = "unit-test-inter-selection";
    std::string interOnGpEndAdUnitId = "unit-test-inter-gp-end";
    std::string interOnPauseAdUnitId;  // empty: no unit
    std::string rewardedAdUnitId = "unit-test-rewarded";
    std::string ExtraBigbannerLeftAdUnitId = "unit-test-extra-left";
    std::string ExtraBigbannerRightAdUnitId = "unit-test-extra-right";
    AdAnchor ExtraBannerPositionLeft = AdAnchor::bottom_left;
    AdAnchor ExtraBannerPositionright = AdAnchor::bottom_right;
    AdSize ExtraBigBannerSize{250, 250};
    AdSize ExtraBigBannerSizeSmall{300, 40};
    AdSize BannerGamePlay{250, 50};
    bool userConsent = false;

    // Reads identifiers (string slots) and userConsent from a JSON settings file;
    // unknown keys and bad values are logged and skipped. False if unreadable.
    bool load_file(const std::string& path);
    // The slot name holding this unit identifier ("" for none or an unknown one).
    std::string slot_of(std::string_view unit_id) const;
};

}  // namespace eng
