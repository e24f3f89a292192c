#pragma once
// The UI in drawing order: root canvases by sort_order (then scene order, the
// persistent scene after the active one), each canvas's objects depth first, a
// parent before its children and earlier siblings before later ones. What comes
// later is drawn above and gets the pointer first. The renderer walks the same list.
// Under a RectMask an element carries a clip rectangle: only what lies inside it is
// drawn, and only there does the element take the pointer.
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/rect_transform.hpp"

namespace eng {

class Canvas;
class GameObject;

struct UiElement {
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;  // the root canvas it belongs to
    UiFrame frame;
    Rect rect;  // screen pixels, top-left origin
    bool clipped = false;
    Rect clip;  // when clipped: the masks' overlap, screen pixels

    // Whether the pointer at `p` lands on this element (inside its rect and its clip).
    bool covers(Vec2 p) const { return rect.contains(p) && (!clipped || clip.contains(p)); }
};

// Every active object under an active, enabled root canvas.
std::vector<UiElement> ui_draw_list(Vec2 screen);
// The same into `out`, reusing its room.
void ui_draw_list(Vec2 screen, std::vector<UiElement>& out);

// Whether the pointer stops at this object: an enabled graphic with raycast_target,
// or an enabled button, slider or scroll view (a control with only a label is still
// pressable).
bool is_pointer_target(const GameObject& object);

}  // namespace eng
