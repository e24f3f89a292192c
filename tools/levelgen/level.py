"""One level object: the course's road (looks and physics), ground, path, riders'
start, checkpoints, camera zones, barriers, finish, fail zones, civilians and props."""
import math

from course import RUN_IN
from ground import Ground, KERB, SHOULDER
from rng import Rng
from tables import ROAD_LANES, ROAD_WIDTH

PATH_STEP = 5.0          # metres between the drivers' waypoints
PATH_BEHIND = 10.0       # the path starts this far behind the start line
PATH_PAST_FINISH = 10.0  # and ends just past the finish, before the finish sequence holds the bike
VERGE = 19.0             # collider either side of the centre line, beyond the shoulders
SHARP_RADIUS = 75.0      # bends this tight (and turning this far) get a camera zone
SHARP_ANGLE = 60.0
SPAWN_LATERAL = 1.3      # player right of the centre line, opponent left: both in the middle lane
CIVILIANS = 6
PROPS = 90
HILL_HEIGHT = 18.0


def r2(v):
    return round(v, 2)


def vec(p):
    return [r2(p[0]), r2(p[1]), r2(p[2])]


def yaw_of(sample):
    return [0, r2(sample.yaw_degrees), 0]


class LevelBuilder:
    def __init__(self, number, course, offset, objective, secondary, hurdles):
        self.n, self.course, self.offset = number, course, offset
        self.objective, self.secondary, self.hurdle_count = objective, secondary, hurdles
        self.root = f"/Levels/Level_{number}"
        self.rng = Rng(1000 + number)
        self.ground = Ground(course, offset, number, HILL_HEIGHT, ROAD_WIDTH, course.bridges())

    # ---- pieces ----

    def spawn(self, name, lateral):
        p = self.course.at(0)
        return {"name": name, "position": vec(p.offset(lateral, 0.1)), "rotation": yaw_of(p)}

    def path(self):
        points, s = [], -PATH_BEHIND
        end = self.course.length + PATH_PAST_FINISH
        while s <= end + 1e-6:
            points.append(self.course.at(s))
            s += PATH_STEP
        return {"name": "Path", "active": False,
                "children": [{"name": f"WP{i}", "position": vec(p.pos)} for i, p in enumerate(points)]}

    def road(self):
        c = self.course
        line = c.adaptive(c.road_start, c.road_end, max_step=10.0)
        deck = ROAD_WIDTH * 0.5 + 0.15
        vertices, indices = [], []
        for i, p in enumerate(line):
            vertices += [vec(p.offset(-VERGE, -0.3)), vec(p.offset(-deck)), vec(p.offset(deck)),
                         vec(p.offset(VERGE, -0.3))]
            if i == 0:
                continue
            a, b = 4 * (i - 1), 4 * i
            indices += [a + 1, b + 1, a + 2, a + 2, b + 1, b + 2]  # the deck
            # The verges are ground: none beside a bridge, where the valley opens.
            mid = (line[i - 1].s + p.s) * 0.5
            if not c.on_bridge(mid, margin=2.0):
                indices += [a, b, a + 1, a + 1, b, b + 1, a + 2, b + 2, a + 3, a + 3, b + 2, b + 3]
        bridges = [[r2(a + RUN_IN), r2(b + RUN_IN)] for a, b in c.bridges()]
        return {
            "name": "Road",
            "components": [
                {"type": "RoadMesh", "points": [vec(p.pos) for p in line], "width": ROAD_WIDTH, "lanes": ROAD_LANES,
                 "kerb_width": KERB, "shoulder_width": SHOULDER, "bridges": bridges, "spacing": 2.5},
                {"type": "MeshCollider", "vertices": vertices, "indices": indices},
            ],
        }

    def bridge_rails(self):
        rails = []
        for k, (a, b) in enumerate(self.course.bridges()):
            mid = self.course.at((a + b) * 0.5)
            for side, name in ((-1, "Left"), (1, "Right")):
                rails.append({
                    "name": f"Bridge{k + 1} {name}", "position": vec(mid.offset(side * (ROAD_WIDTH * 0.5 + 0.3))),
                    "rotation": yaw_of(mid),
                    "components": [{"type": "BoxCollider", "size": [0.3, 1.4, r2(b - a + 8)], "center": [0, 0.7, 0]}],
                })
        return {"name": "BridgeRails", "children": rails}

    def terrain(self):
        x0, x1, z0, z1 = self.course.bounds()
        size = [math.ceil(x1 - x0 + 500), math.ceil(z1 - z0 + 500)]
        cell = max(10.0, math.ceil(max(size) / 300.0))
        return {"name": "Ground", "position": [r2((x0 + x1) / 2), 0, r2((z0 + z1) / 2)],
                "components": [{"type": "Terrain", "size": size, "cell": cell, "hill_height": HILL_HEIGHT,
                                "seed": self.n, "road": f"{self.root}/Road"}]}

    def checkpoints(self):
        items = []
        for k in range(1, 11):
            p = self.course.at(self.course.length * k / 10.0)
            items.append({"prefab": "prefabs/checkpoint.json", "name": f"Checkpoint_{k * 10}",
                          "position": vec(p.pos), "rotation": yaw_of(p),
                          "overrides": {"": {"components": {
                              "Distance_Calculate_Script": {"percentage_complete": round(k / 10.0, 1)}}}}})
        return {"name": "Checkpoints", "children": items}

    def turn_zones(self):
        zones = []
        for bend in self.course.bends():
            if bend.radius > SHARP_RADIUS or bend.angle < SHARP_ANGLE:
                continue
            a, b = self.course.at(bend.start), self.course.at(bend.start + bend.length)
            mid = self.course.at(bend.start + bend.length / 2)
            chord = math.hypot(b.x - a.x, b.z - a.z)
            centre = ((a.x + b.x) / 2, (a.z + b.z) / 2)
            sagitta = math.hypot(mid.x - centre[0], mid.z - centre[1])
            # A box along the chord, reaching out over the bend's bulge and the road either side.
            bulge = (mid.x - centre[0], mid.z - centre[1])
            cx = centre[0] + bulge[0] * 0.5
            cz = centre[1] + bulge[1] * 0.5
            yaw = math.degrees(math.atan2(b.x - a.x, b.z - a.z))
            zones.append({"prefab": "prefabs/turn_zone.json", "name": f"TurnZone_{len(zones) + 1}",
                          "position": [r2(cx), r2((a.y + b.y + mid.y) / 3), r2(cz)], "rotation": [0, r2(yaw), 0],
                          "overrides": {"": {"components": {"BoxCollider": {
                              "size": [r2(sagitta + 26), 12, r2(chord + 16)]}}}}})
        return {"name": "TurnZones", "children": zones}

    def hurdles(self):
        c, placed, items = self.course, [], []
        stretches = [(a, b) for a, b in c.stretches("S") if b - a >= 60]
        tries = 0
        while len(items) < self.hurdle_count and stretches and tries < 500:
            tries += 1
            a, b = stretches[self.rng.index(len(stretches))]
            s = self.rng.uniform(a + 20, b - 20)
            if s < c.length * 0.1 or s > c.length * 0.92 or any(abs(s - q) < 60 for q in placed):
                continue
            side = -1 if len(items) % 2 == 0 else 1
            p = c.at(s)
            placed.append(s)
            items.append({"prefab": "prefabs/hurdle.json", "name": f"Hurdle_{len(items) + 1}",
                          "position": vec(p.offset(side * 3.3)), "rotation": yaw_of(p)})
        return {"name": "Hurdles", "children": items}

    def finish(self):
        p = self.course.at(self.course.length)
        return {"prefab": "prefabs/finish_line.json", "name": "FinishLine", "position": vec(p.pos),
                "rotation": yaw_of(p)}

    def fail_zones(self):
        zones = []
        for k, (a, b) in enumerate(self.course.bridges()):
            mid = self.course.at((a + b) * 0.5)
            zones.append({"name": f"FailZone_Bridge{k + 1}", "position": vec(mid.offset(0, -19)),
                          "rotation": yaw_of(mid),
                          "components": [{"type": "BoxCollider", "is_trigger": True,
                                          "size": [80, 30, r2(b - a + 4)]}, {"type": "Game_Level_fail_Triger"}]})
        x0, x1, z0, z1 = self.course.bounds()
        low = self.course.min_height() - 14 - 25
        zones.append({"name": "FailZone_Below", "position": [r2((x0 + x1) / 2), r2(low), r2((z0 + z1) / 2)],
                      "components": [{"type": "BoxCollider", "is_trigger": True,
                                      "size": [math.ceil(x1 - x0 + 800), 50, math.ceil(z1 - z0 + 800)]},
                                     {"type": "Game_Level_fail_Triger"}]})
        return {"name": "FailZones", "children": zones}

    def civilian_spots(self):
        spots = []
        for k in range(CIVILIANS):
            side = -1 if k % 2 == 0 else 1
            s = self.course.length + 6 + 5 * (k // 2) + self.rng.uniform(-1.5, 1.5)
            p = self.course.at(s)
            lateral = side * (9.5 + self.rng.uniform(0, 1.5))
            spots.append({"name": str(k), "position": vec(p.offset(lateral, -0.3)),
                          "rotation": [0, r2(p.yaw_degrees - 90 * side), 0]})
        return {"name": "CivilianSpots", "children": spots}

    def props(self):
        c, items = self.course, []
        kinds = [("world_tree", 3)] * 6 + [("world_rock", 3)] * 2 + [("bush", 1)] * 2
        tries = 0
        while len(items) < PROPS and tries < PROPS * 20:
            tries += 1
            s = self.rng.uniform(c.road_start, c.road_end)
            p = c.at(s)
            side = -1 if self.rng.uniform(0, 1) < 0.5 else 1
            x, _, z = p.offset(side * self.rng.uniform(15, 50))
            if c.nearest_distance(x, z) < 14 or c.on_bridge(s, margin=30):
                continue
            kind, variants = kinds[self.rng.index(len(kinds))]
            scale = r2(self.rng.uniform(0.8, 1.4))
            item = {"name": f"{kind}_{len(items)}", "position": [r2(x), r2(self.ground.height(x, z)), r2(z)],
                    "rotation": [0, r2(self.rng.uniform(0, 360)), 0], "scale": [scale, scale, scale],
                    "components": [{"type": "MeshRenderer", "mesh": kind}]}
            if variants > 1:
                item["components"][0]["variant"] = self.rng.index(variants)
            items.append(item)
        return {"name": "Props", "children": items}

    # ---- the level ----

    def build(self, civilian_templates):
        r = self.root
        return {
            "name": f"Level_{self.n}",
            "active": False,
            "position": [r2(self.offset[0]), 0, r2(self.offset[1])],
            "components": [{
                "type": "Vexo_Level_View_Model_Handler",
                "objectiveText": self.objective,
                "secObjective": self.secondary,
                "containsCutScene": False,
                "rccCam": "/RCC Camera",
                "spawnPos": f"{r}/SpawnPlayer",
                "spawnPos_opponent": f"{r}/SpawnOpponent",
                "opponentPlayer": f"{r}/Opponent",
                "opponentPlayer_health": f"{r}/Opponent/HealthBar",
                "path": f"{r}/Path",
                "civilians": civilian_templates,
                "civilianspawnPoints": [f"{r}/CivilianSpots/{k}" for k in range(CIVILIANS)],
            }],
            "children": [
                self.spawn("SpawnPlayer", SPAWN_LATERAL),
                self.spawn("SpawnOpponent", -SPAWN_LATERAL),
                {"prefab": "prefabs/opponent_bike.json", "name": "Opponent",
                 "overrides": {"": {"components": {"VehicleAI": {"path": f"{r}/Path"}}}}},
                self.path(),
                self.road(),
                self.bridge_rails(),
                self.terrain(),
                self.checkpoints(),
                self.turn_zones(),
                self.hurdles(),
                self.finish(),
                self.fail_zones(),
                self.civilian_spots(),
                self.props(),
            ],
        }

    def traffic_points(self, step=10.0):
        """The road line in world space, for the one traffic route through every level."""
        c, out = self.course, []
        s = c.road_start + 2
        while s <= c.road_end - 2:
            p = c.at(s)
            out.append((p.x + self.offset[0], p.y, p.z + self.offset[1]))
            s += step
        return out
