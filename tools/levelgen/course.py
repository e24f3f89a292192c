"""Course geometry: a line of segment tokens becomes a centre line sampled every metre.

Tokens (separated by blanks):
  S<len>[^<rise>]          straight, metres; optional rise in metres over it (negative falls)
  L<radius>:<deg>[^<rise>] left bend of that radius and angle
  R<radius>:<deg>[^<rise>] right bend
  B<len>                   straight bridge, level, over a valley

A course starts at the origin heading +Z (yaw 0, turning right raises yaw) after a
straight run-in, and ends in a straight run-out past the finish. Heights follow the
rises as a piecewise-linear profile eased with a moving average, so crests and dips
are rounded instead of kinks the bikes would jump from.
"""
import math
import re

RUN_IN = 60.0    # road behind the start line, where the first traffic may stand
RUN_OUT = 200.0  # road past the finish, so riders and traffic have somewhere to go
EASE = 25        # half-window of the height easing, metres

_TOKEN = re.compile(r"^([SBLR])(\d+(?:\.\d+)?)(?::(\d+(?:\.\d+)?))?(?:\^(-?\d+(?:\.\d+)?))?$")


class CourseError(ValueError):
    pass


class Segment:
    def __init__(self, kind, length, radius=0.0, angle=0.0, rise=0.0):
        self.kind, self.length, self.radius, self.angle, self.rise = kind, length, radius, angle, rise
        self.start = 0.0  # course distance where it begins, set by Course

    @property
    def curvature(self):
        """Signed, 1/m; right bends positive."""
        if self.kind not in "LR":
            return 0.0
        return (1.0 if self.kind == "R" else -1.0) / self.radius


def parse(text):
    segments = []
    for token in text.split():
        m = _TOKEN.match(token)
        if not m:
            raise CourseError(f"bad course token '{token}'")
        kind, a, b, rise = m.group(1), float(m.group(2)), m.group(3), float(m.group(4) or 0)
        if kind in "LR":
            if b is None or a <= 0 or float(b) <= 0:
                raise CourseError(f"a bend is {kind}<radius>:<degrees>, not '{token}'")
            angle = float(b)
            segments.append(Segment(kind, a * math.radians(angle), radius=a, angle=angle, rise=rise))
        else:
            if b is not None or a <= 0:
                raise CourseError(f"'{token}': a {kind} segment takes one length")
            if kind == "B" and rise:
                raise CourseError(f"'{token}': bridges are level")
            segments.append(Segment(kind, a, rise=rise))
    if not segments:
        raise CourseError("a course needs at least one segment")
    return segments


class Sample:
    __slots__ = ("s", "x", "y", "z", "yaw")

    def __init__(self, s, x, y, z, yaw):
        self.s, self.x, self.y, self.z, self.yaw = s, x, y, z, yaw

    @property
    def pos(self):
        return (self.x, self.y, self.z)

    @property
    def right(self):
        return (math.cos(self.yaw), 0.0, -math.sin(self.yaw))

    def offset(self, lateral, up=0.0):
        r = self.right
        return (self.x + r[0] * lateral, self.y + up, self.z + r[2] * lateral)

    @property
    def yaw_degrees(self):
        return math.degrees(self.yaw)


def _advance(x, z, yaw, k, t):
    """The pose t metres on along a line of curvature k (right positive)."""
    if abs(k) < 1e-12:
        return x + t * math.sin(yaw), z + t * math.cos(yaw), yaw
    end = yaw + k * t
    return x + (math.cos(yaw) - math.cos(end)) / k, z + (math.sin(end) - math.sin(yaw)) / k, end


class Course:
    """The sampled centre line of one course, from -RUN_IN to length + RUN_OUT."""

    def __init__(self, text):
        self.segments = parse(text)
        s = 0.0
        for seg in self.segments:
            seg.start = s
            s += seg.length
        self.length = s
        self._sample()

    def _plan(self):
        """(kind, length, curvature, rise) pieces including the run-in and run-out."""
        pieces = [("S", RUN_IN, 0.0, 0.0)]
        pieces += [(g.kind, g.length, g.curvature, g.rise) for g in self.segments]
        pieces.append(("S", RUN_OUT, 0.0, 0.0))
        return pieces

    def _sample(self):
        # Each piece's start pose, then exact poses inside it: straights and circular arcs.
        starts = []
        x, z, yaw, h, s = 0.0, -RUN_IN, 0.0, 0.0, -RUN_IN
        for kind, length, k, rise in self._plan():
            starts.append((s, length, k, rise, x, z, yaw, h))
            x, z, yaw = _advance(x, z, yaw, k, length)
            h += rise
            s += length
        raw = []
        piece = 0
        for i in range(int(math.floor(s + RUN_IN + 1e-6)) + 1):
            d = i - RUN_IN
            while piece + 1 < len(starts) and d >= starts[piece + 1][0]:
                piece += 1
            s0, length, k, rise, x0, z0, yaw0, h0 = starts[piece]
            t = d - s0
            px, pz, pyaw = _advance(x0, z0, yaw0, k, t)
            raw.append((d, px, h0 + rise * t / length, pz, pyaw))
        # Ease the profile: a moving average rounds every change of grade.
        heights = [r[2] for r in raw]
        self.samples = []
        for i, (d, px, _, pz, pyaw) in enumerate(raw):
            lo, hi = max(0, i - EASE), min(len(raw) - 1, i + EASE)
            y = sum(heights[lo:hi + 1]) / (hi - lo + 1)
            self.samples.append(Sample(d, px, y, pz, pyaw))

    @property
    def road_start(self):
        return -RUN_IN

    @property
    def road_end(self):
        return self.samples[-1].s

    def at(self, s):
        """The centre line at course distance s (interpolated, clamped to the road)."""
        f = min(max(s + RUN_IN, 0.0), len(self.samples) - 1.0)
        i = min(int(f), len(self.samples) - 2)
        t = f - i
        a, b = self.samples[i], self.samples[i + 1]
        lerp = lambda p, q: p + (q - p) * t
        return Sample(lerp(a.s, b.s), lerp(a.x, b.x), lerp(a.y, b.y), lerp(a.z, b.z), lerp(a.yaw, b.yaw))

    def bridges(self):
        return [(g.start, g.start + g.length) for g in self.segments if g.kind == "B"]

    def bends(self):
        return [g for g in self.segments if g.kind in "LR"]

    def stretches(self, kinds="S"):
        """(start, end) of the segments of these kinds."""
        return [(g.start, g.start + g.length) for g in self.segments if g.kind in kinds]

    def on_bridge(self, s, margin=0.0):
        return any(a - margin <= s <= b + margin for a, b in self.bridges())

    def bounds(self):
        xs = [p.x for p in self.samples]
        zs = [p.z for p in self.samples]
        return min(xs), max(xs), min(zs), max(zs)

    def min_height(self):
        return min(p.y for p in self.samples)

    def adaptive(self, start, end, max_step=25.0, max_turn_deg=2.5, max_rise=0.15):
        """Samples from start to end, dense in bends and over crests, sparse on plain straights."""
        i0 = int(round(start + RUN_IN))
        i1 = int(round(end + RUN_IN))
        out = [self.samples[i0]]
        for i in range(i0 + 1, i1 + 1):
            p, last = self.samples[i], out[-1]
            nxt = self.samples[min(i + 1, i1)]
            turned = abs(math.degrees(nxt.yaw - last.yaw)) > max_turn_deg
            # Off the straight line between the last kept sample and the next one.
            bent = abs((nxt.y - last.y) - (p.y - last.y) * (nxt.s - last.s) / max(p.s - last.s, 1e-9)) > max_rise
            if i == i1 or p.s - last.s >= max_step or turned or bent:
                out.append(p)
        return out

    def nearest_distance(self, x, z, stride=4):
        """Plan-view distance from (x, z) to the road's centre line (coarse)."""
        best = 1e18
        for p in self.samples[::stride]:
            d = (p.x - x) ** 2 + (p.z - z) ** 2
            if d < best:
                best = d
        return math.sqrt(best)
