"""Road-side detail close enough to stream past: a lamp post every LAMP_STEP metres,
alternating sides, and low bushes and stones along both verges. The scenery further
out (trees, rocks) is placed with the level's props; this keeps its own random
source, so either can change without moving the other."""

from ground import KERB, SHOULDER
from rng import Rng
from tables import ROAD_WIDTH

LAMP_STEP = 50.0      # metres between posts, sides alternating
LAMP_OUT = 2.2        # beyond the shoulder, clear of the stones that line it
VERGE_STEP = 10.0     # mean spacing of the low detail on each side
VERGE_OUT = (2.4, 6.0)  # beyond the shoulder and the stones that line it
BRIDGE_MARGIN = 12.0  # nothing in the air beside a bridge


def _r2(v):
    return round(v, 2)


def roadside_detail(builder):
    """The level's road-side detail object, from its builder's course and ground."""
    c, ground = builder.course, builder.ground
    rng = Rng(7000 + builder.n)
    edge = ROAD_WIDTH * 0.5 + KERB + SHOULDER
    items = []

    def place(kind, s, lateral, yaw, scale, variant=None):
        p = c.at(s)
        x, _, z = p.offset(lateral)
        # Another stretch of the same course may pass close by: keep off its asphalt.
        if c.nearest_distance(x, z) < abs(lateral) - 0.5 or c.on_bridge(s, margin=BRIDGE_MARGIN):
            return
        comp = {"type": "MeshRenderer", "mesh": kind}
        if variant is not None:
            comp["variant"] = variant
        items.append({"name": f"{kind}_{len(items)}", "position": [_r2(x), _r2(ground.height(x, z)), _r2(z)],
                      "rotation": [0, _r2(yaw), 0], "scale": [scale, scale, scale], "components": [comp]})

    s, side = 40.0, 1  # past the start grid
    while s < c.road_end - 10:
        p = c.at(s)
        # Facing the road.
        place("lamp", s, side * (edge + LAMP_OUT), p.yaw_degrees + (90 if side > 0 else -90), 1)
        s += LAMP_STEP
        side = -side
    for side in (-1, 1):
        s = c.road_start + rng.uniform(0, VERGE_STEP)
        while s < c.road_end:
            lateral = side * (edge + rng.uniform(*VERGE_OUT))
            if rng.next() < 0.65:
                place("bush", s, lateral, rng.uniform(0, 360), _r2(rng.uniform(0.7, 1.2)))
            else:
                place("side_stone", s, lateral, rng.uniform(0, 360), _r2(rng.uniform(0.6, 1.0)), rng.index(3))
            s += VERGE_STEP * rng.uniform(0.6, 1.4)
    return {"name": "RoadsideDetail", "children": items}
