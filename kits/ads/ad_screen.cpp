/*
 * Turns the ads client's state into UI objects. make() creates the persistent root and canvas, and
 * build() then lays out the overlay once, hidden. After that sync() does the work: it compares the
 * client's list of shown banners and its overlay with the objects here, toggles them, and builds a
 * banner the first time its slot appears. Nothing is decided here about which advert runs; a press
 * on the close button goes back to the client, and the next sync() shows the result.
 */
#include "kits/ads/ad_screen.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "kits/ads/ads_client.hpp"

namespace eng {

ENG_REGISTER(AdScreen) { REG_METHOD(close_pressed); }

// Full slot names are tried first, then the prefixes used for banners asked for by unit. With the
// built-in table "left:abc" lands at the bottom left at 300 by 40, and "game:abc" at the bottom
// left at 250 by 50, whatever the unit after the colon is.
AdPlacement banner_placement(const AdSlots& s, std::string_view slot) {
    if (slot == "bannerAdUnitId") return {s.bannerPosition, s.bannerSize};
    if (slot == "bigBannerAdUnitId") return {s.BigbannerPosition, s.bigBannerSize};
    if (slot == "ExtraBigbannerLeftAdUnitId") return {s.ExtraBannerPositionLeft, s.ExtraBigBannerSizeSmall};
    if (slot == "ExtraBigbannerRightAdUnitId") return {s.ExtraBannerPositionright, s.ExtraBigBannerSize};
    if (slot.starts_with("left:")) return {s.ExtraBannerPositionLeft, s.ExtraBigBannerSizeSmall};
    if (slot.starts_with("right:")) return {s.ExtraBannerPositionright, s.ExtraBigBannerSizeSmall};
    if (slot.starts_with("game:")) return {AdAnchor::bottom_left, s.BannerGamePlay};
    return {AdAnchor::bottom, s.bannerSize};  // the client lists no other kind
}

namespace {

// Test-advert colours: an amber tag on a pale card, the look every test advert shares.
constexpr Color amber{0.98f, 0.74f, 0.10f, 1};
constexpr Color ink{0.13f, 0.14f, 0.17f, 1};
constexpr Color paper{0.97f, 0.96f, 0.90f, 1};
constexpr Color white{1, 1, 1, 1};

// Fractions of the parent, with y counted upwards: 0 is the bottom edge and 1 the top. The centre
// leaves the switch and shares the final return with any value outside the enum.
Vec2 anchor_point(AdAnchor a) {
    switch (a) {
        case AdAnchor::top: return {0.5f, 1};
        case AdAnchor::bottom: return {0.5f, 0};
        case AdAnchor::top_left: return {0, 1};
        case AdAnchor::top_right: return {1, 1};
        case AdAnchor::bottom_left: return {0, 0};
        case AdAnchor::bottom_right: return {1, 0};
        case AdAnchor::center: break;
    }
    return {0.5f, 0.5f};
}

// The size is relative to the span between the anchors. When both anchors are the same point it is
// the plain size; when they are apart it is added to the stretched size, so a negative value
// shrinks the element.
GameObject* element(GameObject* parent, const std::string& name, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot,
                    Vec2 position, Vec2 size) {
    GameObject* o = GameObject::create(name, parent);
    auto* rt = o->add_component<RectTransform>();
    rt->anchor_min = anchor_min;
    rt->anchor_max = anchor_max;
    rt->pivot = pivot;
    rt->anchored_position = position;
    rt->size_delta = size;
    return o;
}

// Anchored at one point of the parent, with the pivot there too.
GameObject* pinned(GameObject* parent, const std::string& name, Vec2 at, Vec2 position, Vec2 size) {
    return element(parent, name, at, at, at, position, size);
}

// Stretches over the whole parent, less the inset on every side. An inset of 28 inside the 150 by
// 150 play circle gives a size of -56 and so an icon of 94 by 94.
GameObject* filling(GameObject* parent, const std::string& name, float inset = 0) {
    return element(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-2 * inset, -2 * inset});
}

// Blocking presses is opt-in, so decorations do not get in the way of the element that should
// receive the press.
Image* paint(GameObject* o, const std::string& sprite, Color color, bool blocks = false) {
    auto* img = o->add_component<Image>();
    img->sprite = sprite;
    img->color = color;
    img->raycast_target = blocks;
    return img;
}

Text* write(GameObject* o, std::string text, int size, Color color, bool bold = true,
            TextAlignment alignment = TextAlignment::middle_center) {
    auto* t = o->add_component<Text>();
    t->text = std::move(text);
    t->font_size = size;
    t->color = color;
    t->font = bold ? "DejaVuSans-Bold" : "DejaVuSans";
    t->alignment = alignment;
    return t;
}

// One scale drives offset, size and font together: at 0.8 the tag is 99.2 by 28.8, sits 12.8 in
// from the corner and uses font size 16.
void test_ad_tag(GameObject* card, float scale = 1) {
    GameObject* tag = pinned(card, "Tag", {0, 1}, {16 * scale, -16 * scale}, {124 * scale, 36 * scale});
    paint(tag, "rounded", amber);
    write(filling(tag, "Label"), "Test Ad", int(std::lround(20 * scale)), ink);
}

// Called for the same objects on every sync, so it touches the active flag only when it really
// changes. A null object is ignored.
void show(GameObject* o, bool active) {
    if (o && o->active_self() != active) o->set_active(active);
}

}  // namespace

AdScreen& AdScreen::make() {
    auto owned = std::make_unique<GameObject>("AdsScreen");
    GameObject* root = owned.get();
    root->set_persistent(true);  // the client outlives every scene, and so do its adverts
    // Ownership passes to the persistent scene here; from now on the raw root pointer is the one
    // to use, as owned is empty.
    Runtime::current().persistent_scene().add_root(std::move(owned));
    auto* canvas = root->add_component<Canvas>();
    canvas->sort_order = canvas_order;
    canvas->reference_resolution = {reference_height * 16 / 9, reference_height};
    canvas->match_width_or_height = 1;  // dp follow the window's height only
    auto* screen = root->add_component<AdScreen>();
    screen->build();
    return *screen;
}

// Runs once, from make(), after the component is on the root. It keeps references only to the
// parts that sync() changes later: the panels, the slot texts, the countdown and the progress
// fill.
void AdScreen::build() {
    GameObject* root = &game_object();
    banners_ = filling(root, "Banners");

    // Later siblings draw above: the overlay covers the banners, as a real one would.
    GameObject* overlay = filling(root, "Overlay");
    overlay_ = overlay;
    paint(overlay, "rect", {0.03f, 0.04f, 0.06f, 0.94f}, true);  // takes every press under it

    GameObject* inter = pinned(overlay, "Interstitial", {0.5f, 0.5f}, {}, {760, 430});
    interstitial_ = inter;
    paint(inter, "panel", paper);
    test_ad_tag(inter);
    write(pinned(inter, "Title", {0.5f, 0.5f}, {0, 40}, {700, 150}), "AD", 120, ink);
    write(pinned(inter, "Kind", {0.5f, 0.5f}, {0, -60}, {700, 40}), "Interstitial", 28, {0.32f, 0.34f, 0.40f, 1});
    inter_slot_ =
        write(pinned(inter, "Slot", {0.5f, 0.5f}, {0, -110}, {700, 32}), "", 20, {0.45f, 0.47f, 0.52f, 1}, false);

    GameObject* video = pinned(overlay, "Rewarded", {0.5f, 0.5f}, {}, {854, 480});
    rewarded_ = video;
    paint(video, "rect", {0.08f, 0.13f, 0.30f, 1});
    paint(filling(video, "Frame"), "frame", {0.17f, 0.21f, 0.33f, 1});
    test_ad_tag(video);
    GameObject* play = pinned(video, "Play", {0.5f, 0.5f}, {0, 50}, {150, 150});
    paint(play, "circle", {1, 1, 1, 0.16f});
    paint(filling(play, "Icon", 28), "play", white);
    write(pinned(video, "Title", {0.5f, 0.5f}, {0, -80}, {800, 50}), "Rewarded video", 34, white);
    video_slot_ =
        write(pinned(video, "Slot", {0.5f, 0.5f}, {0, -125}, {800, 30}), "", 20, {0.70f, 0.74f, 0.82f, 1}, false);
    // Stretched across the bottom edge of the video: no extra width, 10 high.
    GameObject* bar = element(video, "Progress", {0, 0}, {1, 0}, {0.5f, 0}, {}, {0, 10});
    paint(bar, "rect", {1, 1, 1, 0.18f});
    progress_ = paint(filling(bar, "Fill"), "rect", amber);
    progress_->fill_method = FillMethod::horizontal;
    GameObject* count = pinned(video, "Countdown", {1, 1}, {-16, -16}, {220, 48});
    paint(count, "pill", {0, 0, 0, 0.65f});
    countdown_ = write(filling(count, "Label"), "", 26, white);

    GameObject* close = pinned(overlay, "Close", {1, 1}, {-24, -24}, {64, 64});
    close_ = close;
    paint(close, "circle", {0.93f, 0.93f, 0.93f, 1}, true);
    // The click is bound by method name to the root, which carries this component; the name has to
    // match the one registered at the top.
    close->add_component<Button>()->on_click.add(root, "close_pressed");
    paint(filling(close, "Icon", 16), "close", ink);

    show(overlay, false);
}

// What a banner says it is: its slot, also for banners asked for by unit ("game:<unit>").
static std::string banner_caption(const AdSlots& slots, const std::string& slot) {
    // For "game:unit-test-banner" the part after the colon is looked up and the caption becomes
    // "bannerAdUnitId". A unit that no slot holds is shown as it is.
    const auto colon = slot.find(':');
    if (colon == std::string::npos) return slot;
    const std::string unit = slot.substr(colon + 1);
    const std::string name = slots.slot_of(unit);
    return name.empty() ? unit : name;
}

// Placement, size and caption are read from the slots only here. Once built, the banner is merely
// shown or hidden, so later changes to the slot table do not move or relabel it.
GameObject* AdScreen::make_banner(const AdSlots& slots, const std::string& slot) {
    const AdPlacement p = banner_placement(slots, slot);
    const std::string caption = banner_caption(slots, slot);
    const Vec2 at = anchor_point(p.anchor);
    const float w = float(p.size.width), h = float(p.size.height);
    GameObject* b = pinned(banners_.get(), "Banner " + slot, at, {}, {w, h});
    // The border; a banner takes the presses on it, as the real one does.
    paint(b, "rect", {0.22f, 0.24f, 0.28f, 1}, true);
    GameObject* card = filling(b, "Card", 2);
    paint(card, "rect", paper);
    // With the built-in sizes only the 250 by 250 banner takes this branch; the others are strips
    // of 40 to 50 high.
    if (h > 100) {
        // A medium rectangle: tag in the corner, the words in the middle.
        test_ad_tag(card, 0.8f);
        write(pinned(card, "Title", {0.5f, 0.5f}, {0, 12}, {w - 16, 60}), "AD", 48, ink);
        write(pinned(card, "Slot", {0.5f, 0.5f}, {0, -32}, {w - 16, 24}), caption, 14, ink, false);
    } else {
        // The tag follows the strip's height but leaves room in narrow ones. At 300 by 45 it is
        // 46.2 by 33, and 253.8 remain for the label. At 80 by 50 it is 53.2 by 38, and the 26.8
        // left are too few, so the label is dropped.
        const float th = std::max(h - 12, 10.0f), tw = std::min(th * 1.4f, w - 8);
        GameObject* tag = pinned(card, "Tag", {0, 0.5f}, {4, 0}, {tw, th});
        paint(tag, "rounded", amber);
        write(filling(tag, "Label"), "AD", int(std::lround(th * 0.5f)), ink);
        if (w - tw > 60) {
            // Fills what the tag leaves. In a 300 wide banner the card is 296, the label 233.8
            // wide and 6 short of the right edge, so it starts 6 after the tag.
            GameObject* label = element(card, "Label", {0, 0}, {1, 1}, {1, 0.5f}, {-6, 0}, {-(tw + 16), -4});
            write(label, "Test Ad  " + caption, int(std::lround(std::min(16.0f, h * 0.34f))), ink, false,
                  TextAlignment::middle_left);
        }
    }
    banner_objects_[slot] = b;
    return b;
}

// Null means that no banner was built for this slot yet; a hidden banner is still returned.
GameObject* AdScreen::banner_object(std::string_view slot) const {
    auto it = banner_objects_.find(slot);
    return it == banner_objects_.end() ? nullptr : it->second.get();
}

void AdScreen::sync(const AdsClient& client) {
    const auto& shown = client.banners_shown();
    // Banners that left the list are hidden, not destroyed, and come back as the same object when
    // the slot is shown again.
    for (auto& [slot, ref] : banner_objects_)
        show(ref.get(), std::find(shown.begin(), shown.end(), slot) != shown.end());
    for (const std::string& slot : shown)
        if (!banner_object(slot)) make_banner(client.slots, slot);

    const AdOverlay& o = client.overlay();
    show(overlay_.get(), o.kind != AdOverlay::none);
    show(interstitial_.get(), o.kind == AdOverlay::interstitial);
    show(rewarded_.get(), o.kind == AdOverlay::rewarded);
    if (o.kind == AdOverlay::interstitial) inter_slot_->text = o.slot;
    if (o.kind == AdOverlay::rewarded) {
        video_slot_->text = o.slot;
        // Rounds up, so 4.2 seconds left reads 5. The small subtraction keeps a rounding error
        // just above 3 from reading 4, and the lower bound keeps the text from going negative.
        const int left = std::max(0, int(std::ceil(o.seconds_left - 1e-6)));
        countdown_->text = "Reward in " + std::to_string(left);
        // Guards the division below against a zero or negative video length. With a length of 10
        // and 2.5 seconds left the bar is filled to 0.75.
        const double total = client.video_seconds > 0 ? client.video_seconds : 1;
        progress_->set_fill_amount(float(1 - std::clamp(o.seconds_left / total, 0.0, 1.0)));
    }
}

void AdScreen::close_pressed() { AdsClient::get().close_overlay(); }

}  // namespace eng
