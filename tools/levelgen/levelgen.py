#!/usr/bin/env python3
"""Writes the gameplay scene (content/scenes/main_scene.json), its levels
(content/scenes/levels/level_N.json) and its prefabs from the course and bike
tables in tables.py.

  tools/levelgen/levelgen.py            write the files
  tools/levelgen/levelgen.py --check    exit 1 if the committed files differ
  tools/levelgen/levelgen.py --summary  print each level's length and allowance

The output depends only on the tables: run it again after changing them and
commit the result."""
import sys

sys.dont_write_bytecode = True

import argparse  # noqa: E402
import math  # noqa: E402
import os  # noqa: E402

import hud  # noqa: E402
import prefabs  # noqa: E402
import tables  # noqa: E402
from course import Course  # noqa: E402
from level import LevelBuilder  # noqa: E402
from roadside import roadside_detail  # noqa: E402
from writer import dumps  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CIVILIAN_TEMPLATES = 4
COLUMNS = 4


def layout(courses):
    """World offsets putting every course in its own cell of a grid, centred on the origin."""
    spans = [c.bounds() for c in courses]
    cell_w = max(x1 - x0 for x0, x1, _, _ in spans) + 800
    cell_d = max(z1 - z0 for _, _, z0, z1 in spans) + 800
    rows = math.ceil(len(courses) / COLUMNS)
    offsets = []
    for i, (x0, x1, z0, z1) in enumerate(spans):
        cx = (i % COLUMNS - (COLUMNS - 1) / 2) * cell_w
        cz = (i // COLUMNS - (rows - 1) / 2) * cell_d
        offsets.append((round(cx - (x0 + x1) / 2), round(cz - (z0 + z1) / 2)))
    return offsets


def check_course(number, course):
    """A course must not run into itself: far-apart stretches keep their distance."""
    pts = course.samples[::5]
    for i, a in enumerate(pts):
        for b in pts[i + 12:]:
            if abs(a.s - b.s) > 60 and (a.x - b.x) ** 2 + (a.z - b.z) ** 2 < 45 ** 2:
                raise SystemExit(f"level {number}: the road comes within 45 m of itself at "
                                 f"{a.s:.0f} m and {b.s:.0f} m")


def controller(level_count):
    fields = {
        "type": "Vexo_Gameplay_Script_Handler",
        "totalLevels_Parent": "/Levels",
        "VehicleNo": [f"/Vehicles/Bike_{k}" for k in range(len(tables.VEHICLES))],
        "timeAllow": tables.TIME_ALLOW[:level_count],
        "tsspawner": "/Traffic",
        "forestSkybox": tables.WORLDS["forest"]["sky"],
        "desertSkybox": tables.WORLDS["desert"]["sky"],
        "snowSkybox": tables.WORLDS["snow"]["sky"],
        "forestlight": "/Lights/ForestLight",
        "desertlight": "/Lights/DesertLight",
        "snowlight": "/Lights/SnowLight",
        "fogcolor_forest": tables.WORLDS["forest"]["fog"],
        "fogcolor_desert": tables.WORLDS["desert"]["fog"],
        "fogcolor_snow": tables.WORLDS["snow"]["fog"],
        "rccCamera": "/RCC Camera",
    }
    fields.update(hud.HUD_FIELDS)
    return {"name": "GameplayController", "components": [fields]}


def lights():
    items = []
    for world in ("forest", "desert", "snow"):
        w = tables.WORLDS[world]
        items.append({"name": f"{world.capitalize()}Light", "active": False, "rotation": w["sun_rotation"],
                      "components": [dict({"type": "Light"}, **w["light"])]})
    return {"name": "Lights", "children": items}


def chase_camera():
    return {
        "name": "RCC Camera",
        "active": False,
        "components": [{"type": "VehicleCamera", "third_person_distance": 3.2, "third_person_height": 1.4,
                        "far_clip": 700, **tables.CHASE_CAMERA}],
        "children": [{"name": "Pivot", "children": [{
            "name": "Main Camera",
            "components": [{"type": "Camera", "fov": 60, "near_clip": 0.1, "far_clip": 700},
                           {"type": "AudioListener"}],
        }]}],
    }


def traffic():
    return {"name": "Traffic", "components": [{
        "type": "TrafficSpawner", "totalCars": 7, "amount": 7, "path": "/TrafficRoute", "lanes": tables.TRAFFIC_LANES,
    }]}


def traffic_route(builders):
    # One road line through every level in turn: the spawner follows whichever the player is on.
    points = [p for b in builders for p in b.traffic_points()]
    # Inactive: only its waypoints are read, and the per-frame tag lookups skip it.
    return {"name": "TrafficRoute", "active": False,
            "children": [{"name": str(i), "position": [round(x, 1), round(y, 2), round(z, 1)]}
                         for i, (x, y, z) in enumerate(points)]}


def templates():
    # Each copy at the finish flips its own coin for cheering when it starts.
    fans = [{"name": f"Fan_{k}", "components": [{"type": "Animator"},
                                                {"type": "MeshRenderer", "mesh": "civilian", "variant": k},
                                                {"type": "civilianAnimationControllerScript"}]}
            for k in range(CIVILIAN_TEMPLATES)]
    return {"name": "Templates", "active": False, "children": [{"name": "Civilians", "children": fans}]}


def vehicles():
    bikes = []
    for k, v in enumerate(tables.VEHICLES):
        bikes.append({"prefab": "prefabs/player_bike.json", "name": f"Bike_{k}", "overrides": {
            "": {"components": {"VehicleController": {"max_speed": v["max_speed"], "engine_torque": v["engine_torque"]},
                                "Vexo_Player_Hit_Script": {"damageRate": v["damage_rate"]}}},
            "Model": {"components": {"MeshRenderer": {"variant": v["variant"]}}},
            "Model/Rider": {"components": {"MeshRenderer": {"variant": v["variant"]}}},
        }})
    return {"name": "Vehicles", "children": bikes}


def build():
    courses = [Course(text) for text in tables.COURSES]
    for n, c in enumerate(courses, start=1):
        check_course(n, c)
    offsets = layout(courses)
    civilians = [f"/Templates/Civilians/Fan_{k}" for k in range(CIVILIAN_TEMPLATES)]
    builders = []
    for n, (course, offset) in enumerate(zip(courses, offsets), start=1):
        hurdles = 0 if n < tables.HURDLES_FROM else tables.HURDLES_FIRST + n - tables.HURDLES_FROM
        builders.append(LevelBuilder(n, course, offset, tables.OBJECTIVES[n - 1], tables.SECONDARY_OBJECTIVES,
                                     hurdles))
    # Child 0 stands in for "no level": level N is child N. The scene holds an empty
    # object per level; the controller reads the chosen one's file into it, so a
    # start parses only the level it plays.
    levels = [{"name": f"Level_{n}", "active": False} for n in range(len(builders) + 1)]
    level_files = {}
    for b in builders:
        level = b.build(civilians)
        level["children"].append(roadside_detail(b))
        level_files[f"scenes/levels/level_{b.n}.json"] = level
    scene = {"objects": [
        {"prefab": "prefabs/sound_manager.json"},
        controller(len(courses)),
        lights(),
        chase_camera(),
        traffic(),
        traffic_route(builders),
        templates(),
        vehicles(),
        {"name": "Levels", "active": False, "children": levels},
        hud.hud(),
        hud.level_complete(),
        hud.level_fail(),
    ]}
    files = {"scenes/main_scene.json": scene}
    files.update(level_files)
    for name, doc in prefabs.all_prefabs().items():
        files["prefabs/" + name] = doc
    return files, builders


def summary(builders):
    print("level  length_m  bridges  sharp_bends  hurdles  allowance_s")
    for b in builders:
        zones = len(b.turn_zones()["children"])
        print(f"{b.n:5d}  {b.course.length:8.0f}  {len(b.course.bridges()):7d}  {zones:11d}  "
              f"{b.hurdle_count:7d}  {tables.TIME_ALLOW[b.n - 1]:11d}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare with the committed files instead of writing")
    ap.add_argument("--summary", action="store_true", help="print the level table")
    ap.add_argument("--content", default=os.path.join(ROOT, "content"), help="the content folder")
    args = ap.parse_args()
    if len(tables.TIME_ALLOW) < len(tables.COURSES) or len(tables.OBJECTIVES) < len(tables.COURSES):
        raise SystemExit("every course needs an allowance and an objective")
    files, builders = build()
    if args.summary:
        summary(builders)
        return 0
    stale = []
    for rel, doc in files.items():
        path = os.path.join(args.content, rel)
        data = dumps(doc)
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != data:
                        stale.append(rel)
            except OSError:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(data)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
