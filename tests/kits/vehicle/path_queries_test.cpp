// Path queries that start from where the last one landed must answer exactly as
// a look at the whole line does, however far the next query jumps.
#include <cmath>
#include <vector>

#include "engine/scene/road_mesh.hpp"
#include "kits/vehicle/road_tracker.hpp"
#include "kits/vehicle/waypoint_path.hpp"
#include "tests/kits/vehicle/vehicle_fixture.hpp"

using eng::Vec3;

namespace {

// A winding, hilly line that doubles back past itself: a hairpin, then a long
// bend the other way.
std::vector<Vec3> curvy_points() {
    ride::Turtle t;
    t.straight(120);
    t.turn(170, 25);
    t.straight(160);
    t.turn(-120, 60);
    t.straight(80);
    for (std::size_t i = 0; i < t.points.size(); ++i) t.points[i].y = 6 * std::sin(float(i) * 0.21f);
    return t.points;
}

// Distances along the line, the way one reads them off it point by point.
struct Reference {
    std::vector<Vec3> pts;
    std::vector<float> cum{0};
    explicit Reference(const std::vector<Vec3>& p) : pts(p) {
        for (std::size_t i = 1; i < pts.size(); ++i) cum.push_back(cum.back() + distance(pts[i - 1], pts[i]));
    }
    Vec3 point_at(float s) const {
        s = std::clamp(s, 0.0f, cum.back());
        std::size_t i = 0;
        while (i + 2 < pts.size() && s >= cum[i + 1]) ++i;
        float t = (s - cum[i]) / (cum[i + 1] - cum[i]);
        return lerp(pts[i], pts[i + 1], t);
    }
};

TEST(PathQueries, ACursorAnswersAsTheWholeLineDoes) {
    const std::vector<Vec3> pts = curvy_points();
    eng::WaypointPath path;
    path.build(pts);
    const Reference ref(pts);
    const float len = path.length();
    // Walking on, then a jump back to the start, a jump to the far end, past both
    // ends, and a walk backwards.
    std::vector<float> queries;
    for (float s = 0; s < len * 0.6f; s += 1.7f) queries.push_back(s);
    for (float s : {0.0f, 3.0f, len - 2, len * 0.3f, -40.0f, len + 50, len * 0.9f}) queries.push_back(s);
    for (float s = len; s > 0; s -= 23.0f) queries.push_back(s);
    eng::PathCursor cursor;
    for (float s : queries) {
        SCOPED_TRACE(s);
        const Vec3 want = ref.point_at(s);
        const Vec3 got = path.point_at(s, cursor);
        EXPECT_NEAR(distance(got, want), 0, 1e-3f);
        eng::PathCursor fresh;
        EXPECT_EQ(path.direction_at(s, cursor), path.direction_at(s, fresh));
        EXPECT_EQ(path.point_at(s), got) << "the path's own cursor too";
    }
}

TEST(PathQueries, AWindowedProjectionFromACursorMatchesAFreshOne) {
    const std::vector<Vec3> pts = curvy_points();
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "open");
        eng::WaypointPath path;
        path.build(pts, loop);
        eng::PathCursor cursor;
        float near_s = 0;
        // A rider along the line with a wobble, then teleported back to the start and far away.
        std::vector<Vec3> where;
        for (float s = 0; s < path.length(); s += 2.5f)
            where.push_back(path.point_at(s) + path.side_at(s) * (3 * std::sin(s * 0.1f)));
        where.push_back(pts.front());
        where.push_back({900, 0, -700});
        for (Vec3 p : where) {
            eng::PathCursor fresh;
            auto got = path.project(p, near_s, 20, 60, cursor);
            auto want = path.project(p, near_s, 20, 60, fresh);
            ASSERT_EQ(got.s, want.s);
            ASSERT_EQ(got.lateral, want.lateral);
            near_s = got.s;
        }
    }
}

TEST(PathQueries, LanePointsBendSmoothlyRoundTheWaypoints) {
    eng::WaypointPath path;
    path.build(curvy_points());
    eng::PathCursor cursor;
    Vec3 last = path.lane_point(0, 4, cursor);
    for (float s = 0.25f; s < path.length(); s += 0.25f) {
        const Vec3 p = path.lane_point(s, 4, cursor);
        // A lane 4 m out runs at most a little longer than the line round a 25 m bend; it never jumps.
        ASSERT_LT(distance(p, last), 0.25f * 1.25f) << "at " << s;
        const Vec3 centre = path.point_at(s);
        ASSERT_NEAR(std::hypot(p.x - centre.x, p.z - centre.z), 4, 1e-3f);
        EXPECT_FLOAT_EQ(p.y, centre.y);
        last = p;
    }
}

// Curvature comes from the heading change over the window round s: none on a
// straight stretch, a quarter turn spread over the window right at a square
// corner, some turn wherever a corner is in the window (the corner where a loop
// closes on itself too).
TEST(PathQueries, CurvatureTurnsOnlyWhereAWaypointIsInTheWindow) {
    constexpr float h = 4, quarter = 1.5707963f / h;
    struct Case {
        const char* what;
        bool loop;
        float s;
        float want;  // negative: some turn, less than at the corner
    };
    eng::WaypointPath path;
    // A 40 m square (corners at s = 40, 80, 120; a loop closes at s = 0 / 160).
    const std::vector<Vec3> square{{0, 0, 0}, {40, 0, 0}, {40, 0, 40}, {0, 0, 40}};
    for (const Case& c :
         {Case{"straight", false, 20, 0}, Case{"just clear of a corner", false, 40 - h - 0.1f, 0},
          Case{"at a corner", false, 40, quarter}, Case{"just inside a corner's window", false, 80 + h - 0.5f, -1},
          Case{"the loop's closing corner", true, 0, quarter}, Case{"before it", true, 159, -1},
          Case{"straight on a loop", true, 140, 0}, Case{"off the end", false, 130, 0}}) {
        SCOPED_TRACE(c.what);
        path.build(square, c.loop);
        const float k = path.curvature_at(c.s, h);
        if (c.want >= 0) {
            EXPECT_NEAR(k, c.want, 1e-4f);
        } else {
            EXPECT_GT(k, 0.01f);
            EXPECT_LT(k, quarter);
        }
    }
}

// The cheap bound the AI plans its speed with never falls below the curvature
// itself (but for the curvature's own rounding on near-straights, for which the
// AI pads it), over the AI's windows, and tells a straight stretch from a bend.
TEST(PathQueries, TheCurvatureBoundHoldsAlongAWindingLine) {
    for (bool loop : {false, true}) {
        eng::WaypointPath path;
        path.build(curvy_points(), loop);
        for (float h : {5.0f, 12.0f, 25.0f})
            for (float s = -5; s < path.length() + 5; s += 0.37f)
                ASSERT_GE(path.curvature_bound(s, h) * 1.001f + 2e-4f, path.curvature_at(s, h))
                    << "loop " << loop << " h " << h << " s " << s;
        EXPECT_EQ(path.curvature_bound(60, 6), 0.0f) << "on the first straight";
        EXPECT_GT(path.curvature_bound(120 + 20, 6), 0.0f) << "in the hairpin";
    }
}

struct RoadLocate : ride::VehicleTest {};

TEST_F(RoadLocate, FindsTheSpotALookAtEverySectionFinds) {
    auto* road = eng::GameObject::create("Road")->add_component<eng::RoadMesh>();
    road->points = curvy_points();
    road->spacing = 2;
    const std::vector<eng::RoadPoint> sections = road->world_path();
    auto nearest_along = [&](Vec3 p) {
        float best = 1e18f, along = 0;
        for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
            Vec3 a = sections[i].position, b = sections[i + 1].position;
            Vec3 ab{b.x - a.x, 0, b.z - a.z};
            float len2 = dot(ab, ab);
            float t = len2 > 1e-9f ? eng::clamp01(dot(Vec3{p.x - a.x, 0, p.z - a.z}, ab) / len2) : 0;
            Vec3 q = lerp(a, b, t);
            float d = (p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z) + 0.05f * (p.y - q.y) * (p.y - q.y);
            if (d < best)
                best = d, along = sections[i].distance + (sections[i + 1].distance - sections[i].distance) * t;
        }
        return along;
    };
    eng::WaypointPath line;
    line.build(curvy_points());
    std::vector<Vec3> where;
    for (float s = 0; s < line.length(); s += 1.5f)
        where.push_back(line.point_at(s) + line.side_at(s) * (7 * std::sin(s * 0.05f)) + Vec3{0, 1, 0});
    // From one leg of the hairpin over to the other (50 m across, 100 m on along the
    // road), halfway between them, back at the start, far off.
    where.push_back(line.point_at(100));
    where.push_back(line.point_at(214) + Vec3{0.5f, 0, 0});
    where.push_back(line.point_at(100));
    where.push_back(line.point_at(120) + line.side_at(120) * 25.0f);
    where.push_back(curvy_points().front());
    where.push_back({2000, 50, 3000});
    where.push_back(line.point_at(line.length() * 0.5f));
    eng::RoadTracker tracker;
    for (Vec3 p : where) {
        eng::RoadSpot spot = tracker.locate(p);
        ASSERT_TRUE(spot.found);
        ASSERT_FLOAT_EQ(spot.along, nearest_along(p)) << p.x << " " << p.y << " " << p.z;
    }
}

TEST_F(RoadLocate, NoticesAReshapedRoadWithinASecondOfLocates) {
    auto* road = eng::GameObject::create("Road")->add_component<eng::RoadMesh>();
    road->points = {{0, 0, 0}, {0, 0, 200}};
    eng::RoadTracker tracker;
    EXPECT_NEAR(tracker.locate({3, 0, 50}).lateral, 3, 1e-3f);
    road->points = {{10, 0, 0}, {10, 0, 200}};
    float lateral = 0;
    for (int i = 0; i < eng::RoadTracker::recheck_every; ++i) lateral = tracker.locate({3, 0, 50}).lateral;
    EXPECT_NEAR(lateral, -7, 1e-3f);
}

}  // namespace
