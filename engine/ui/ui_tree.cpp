/*
 * Flattens the active UI into one list from back to front, which hit testing reads from its end.
 * The root canvases of the active and the persistent scene are cached until the hierarchy's epoch
 * changes, and are sorted on each call. Every canvas is then walked parent before child, handing
 * the frame and the clip down.
 */
#include "engine/ui/ui_tree.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/slider.hpp"

namespace eng {

namespace {

// An inactive or dying object hides everything below it, and a disabled canvas does the same,
// since the search does not go past it.
void find_root_canvases(GameObject& o, std::vector<Canvas*>& out) {
    if (!o.active_in_hierarchy() || o.destroy_marked()) return;
    if (Canvas* c = o.get_component<Canvas>()) {
        // Its subtree belongs to it, nested canvases included.
        if (c->enabled()) out.push_back(c);
        return;
    }
    for (auto& child : o.children()) find_root_canvases(*child, out);
}

// The rectangle has a meaning only while the flag is on.
struct Clip {
    bool on = false;
    Rect rect;
};

// The clip is passed by value, so a mask reaches its own object and what lies under it, but not
// its siblings. An object without a RectTransform takes its parent's frame, and the root keeps the
// frame it was given.
void walk(GameObject& o, const Canvas& canvas, const UiFrame& parent, Vec2 screen, std::vector<UiElement>& out,
          bool is_root, Clip clip) {
    if (!o.active_in_hierarchy() || o.destroy_marked()) return;
    UiFrame frame = parent;
    if (!is_root)
        if (const RectTransform* rt = o.get_component<RectTransform>()) frame = rt->frame_in(parent);
    Rect rect = to_screen_rect(frame, screen);
    if (const RectMask* m = o.get_component<RectMask>(); m && m->enabled())
        clip = {true, clip.on ? intersect(clip.rect, rect) : rect};
    out.push_back({&o, &canvas, frame, rect, clip.on, clip.rect});
    for (auto& child : o.children()) walk(*child, canvas, frame, screen, out, false, clip);
}

// The root canvases in scene order, found again only when the hierarchy has
// changed since: the scenes hold thousands of objects and a handful of canvases.
struct RootCanvases : Service {
    std::uint64_t epoch = 0;
    std::vector<Canvas*> scene_order, drawn;
};

}  // namespace

void ui_draw_list(Vec2 screen, std::vector<UiElement>& out) {
    out.clear();
    if (!Runtime::has_current()) return;
    Runtime& rt = Runtime::current();
    RootCanvases& roots = rt.service<RootCanvases>();
    // The cached pointers own nothing, so a changed hierarchy has them collected anew before they
    // are followed.
    if (roots.epoch != hierarchy_epoch()) {
        roots.scene_order.clear();
        for (Scene* s : {&rt.active_scene(), &rt.persistent_scene()})
            for (auto& root : s->roots()) find_root_canvases(*root, roots.scene_order);
        roots.epoch = hierarchy_epoch();
    }
    // The order is a plain field: sorted every time.
    roots.drawn = roots.scene_order;
    // Stable, so canvases with equal sort_order stay in scene order: orders 0, 5, 0 are drawn
    // first, third, second.
    std::stable_sort(roots.drawn.begin(), roots.drawn.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
    for (Canvas* c : roots.drawn) walk(c->game_object(), *c, root_frame(*c, screen), screen, out, true, {});
}

std::vector<UiElement> ui_draw_list(Vec2 screen) {
    std::vector<UiElement> out;
    ui_draw_list(screen, out);
    return out;
}

// One enabled part is enough: a button whose graphics all ignore the pointer is still a target,
// while a plain Text, with raycast_target off, lets the press through to what is behind it.
bool is_pointer_target(const GameObject& object) {
    for (auto* g : object.get_components<Graphic>())
        if (g->enabled() && g->raycast_target) return true;
    if (auto* b = object.get_component<Button>(); b && b->enabled()) return true;
    if (auto* s = object.get_component<Slider>(); s && s->enabled()) return true;
    // A scroll view can be dragged from empty space between its items.
    if (auto* v = object.get_component<ScrollRect>(); v && v->enabled()) return true;
    return false;
}

}  // namespace eng
