"""Building blocks of the game's 2D screens as scene JSON, shared by the race HUD
(hud.py) and the menus (tools/menugen): rect transforms, images, texts, button
bindings and objects."""

WHITE = [1, 1, 1, 1]
BOLD = "DejaVuSans-Bold"


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None):
    return {"type": "RectTransform", "anchor_min": list(anchor), "anchor_max": list(anchor),
            "pivot": list(pivot if pivot is not None else anchor), "anchored_position": list(pos),
            "size_delta": list(size)}


def stretch(inset=0):
    return {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5],
            "anchored_position": [0, 0], "size_delta": [-2 * inset, -2 * inset]}


def image(sprite="", color=WHITE, **extra):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    c.update(extra)
    return c


def text(value, size, color=WHITE, bold=False, align="middle_center"):
    c = {"type": "Text", "text": value, "font_size": size, "color": color, "alignment": align}
    if bold:
        c["font"] = BOLD
    return c


def bindings_to(target, *bindings):
    """on_click bindings: method names, (method, arg) pairs, or ready bindings."""
    out = []
    for b in bindings:
        if isinstance(b, dict):
            out.append(b)
            continue
        method, arg = (b, None) if isinstance(b, str) else b
        entry = {"target": target, "method": method}
        if arg is not None:
            entry["arg"] = arg
        out.append(entry)
    return out


def node(name, *components, children=(), active=True, position=None, rotation=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def icon(sprite, size=40, color=WHITE, pos=(0, 0), anchor=(0.5, 0.5), name="Icon"):
    return node(name, rect(anchor, pos, (size, size)), image(sprite, color, raycast_target=False))


def label(value, size, w, h, pos=(0, 0), color=WHITE, bold=True, name="Label", align="middle_center",
          anchor=(0.5, 0.5)):
    return node(name, rect(anchor, pos, (w, h)), text(value, size, color, bold, align))
