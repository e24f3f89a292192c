"""The ground's height where props stand, worked out the way the renderer's
Terrain shapes it (same hash, noise and blending), so trees and rocks sit on the
hills instead of floating over them or sinking in."""
import math

# Road cross-section the terrain flattens for: half the width, kerb and shoulder.
KERB = 0.6
SHOULDER = 2.0
FLAT_MARGIN = 6.0
BRIDGE_DEPTH = 10.0


def _u32(v):
    return v & 0xFFFFFFFF


def _hash01(x, y, seed):
    h = _u32(_u32(x) * 374761393 + _u32(y) * 668265263 + _u32(seed) * 97)
    h = _u32((h ^ (h >> 13)) * 1274126177)
    return float((h ^ (h >> 16)) & 0xFFFFFF) / float(0xFFFFFF)


def _value_noise(x, y, seed):
    x0, y0 = math.floor(x), math.floor(y)
    fx, fy = x - x0, y - y0
    fx = fx * fx * (3 - 2 * fx)
    fy = fy * fy * (3 - 2 * fy)
    a, b = _hash01(x0, y0, seed), _hash01(x0 + 1, y0, seed)
    c, d = _hash01(x0, y0 + 1, seed), _hash01(x0 + 1, y0 + 1, seed)
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy


def hills(x, z, seed):
    h, amp, f, norm = 0.0, 1.0, 1.0 / 90.0, 0.0
    for o in range(4):
        h += amp * _value_noise(x * f, z * f, seed + o)
        norm += amp
        amp *= 0.45
        f *= 2.1
    return h / norm


def _smoothstep(a, b, x):
    t = min(max((x - a) / (b - a), 0.0), 1.0)
    return t * t * (3 - 2 * t)


class Ground:
    def __init__(self, course, offset, seed, hill_height, road_width, bridge_ranges):
        self.course, self.offset, self.seed, self.hill = course, offset, seed, hill_height
        self.road_half = road_width * 0.5 + KERB + SHOULDER
        self.bridges = bridge_ranges
        self.points = course.samples[::2]

    def _bridge_weight(self, s):
        ramp, w = 6.0, 0.0
        for a, b in self.bridges:
            if a - ramp <= s <= b + ramp:
                w = max(w, min(max(min(s - (a - ramp), (b + ramp) - s) / ramp, 0.0), 1.0))
        return w

    def nearest(self, x, z):
        """(plan distance, road height, bridge weight) of the road point nearest (x, z), local space."""
        best = (1e18, 0.0, 0.0)
        pts = self.points
        for i in range(len(pts) - 1):
            a, b = pts[i], pts[i + 1]
            abx, abz = b.x - a.x, b.z - a.z
            len2 = abx * abx + abz * abz
            t = 0.0 if len2 < 1e-9 else min(max(((x - a.x) * abx + (z - a.z) * abz) / len2, 0.0), 1.0)
            qx, qz = a.x + abx * t, a.z + abz * t
            d = math.hypot(x - qx, z - qz)
            if d < best[0]:
                s = a.s + (b.s - a.s) * t
                best = (d, a.y + (b.y - a.y) * t, self._bridge_weight(s))
        return best

    def height(self, x, z):
        """Ground height at level-local (x, z)."""
        wx, wz = x + self.offset[0], z + self.offset[1]
        hill = self.hill * hills(wx, wz, self.seed)
        d, road_y, bridge = self.nearest(x, z)
        rise = _smoothstep(self.road_half + FLAT_MARGIN, self.road_half + FLAT_MARGIN + 90.0, d)
        valley = bridge * (1.0 - _smoothstep(self.road_half, self.road_half + 30.0, d))
        return (road_y - 0.3) + rise * hill - valley * (BRIDGE_DEPTH + 1.0)
