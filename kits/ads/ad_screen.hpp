#pragma once
// The simulated adverts as the player sees them in the window: placeholder banners
// at their anchors, and the interstitial and rewarded-video overlays with a close
// button. Built from the engine's own UI under one persistent canvas above every
// other, so drawing, screenshots and pointer blocking ("anything drawn above
// blocks") need nothing extra. No pictures are fetched: every advert is drawn
// plainly as a test advert.
//
// Sizes are the service's density-independent units (dp). On the desktop one dp
// is one pixel of a 720-pixel-tall window and scales with the window's height,
// like the game's own canvases, so a banner keeps its share of the screen.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "kits/ads/ad_slots.hpp"

namespace eng {

class AdsClient;
class GameObject;

// Where a banner sits and how big it is (dp).
struct AdPlacement {
    AdAnchor anchor = AdAnchor::bottom_left;
    AdSize size;
};
// By the slot name banners_shown() lists: "bannerAdUnitId", "left:<unit>", "game:<unit>", ...
AdPlacement banner_placement(const AdSlots& slots, std::string_view slot);

class AdScreen : public Component {
public:
    static constexpr int canvas_order = 32000;      // above every canvas of the game
    static constexpr float reference_height = 720;  // pixels per dp = window height / this

    // The layer of this run: made on first use as a persistent root object.
    static AdScreen& make();

    // Brings banners, overlay and countdown in line with the client.
    void sync(const AdsClient& client);
    // The overlay's close button (and the back key): an unfinished video earns nothing.
    void close_pressed();

    // Read by tests and the inspector.
    GameObject* banner_object(std::string_view slot) const;
    GameObject* overlay_object() const { return overlay_.get(); }
    GameObject* close_button() const { return close_.get(); }
    const Text* countdown() const { return countdown_.get(); }

private:
    void build();
    GameObject* make_banner(const AdSlots& slots, const std::string& slot);

    Ref<GameObject> banners_, overlay_, interstitial_, rewarded_, close_;
    Ref<Text> inter_slot_, video_slot_, countdown_;
    Ref<Image> progress_;
    std::map<std::string, Ref<GameObject>, std::less<>> banner_objects_;
};

}  // namespace eng
