// The builder's coarse mode, which makes the far versions of models: fewer
// sides and subdivisions, but the same outline, so a thin pole stays a pole.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/mesh.hpp"

namespace {

eng::Mesh cylinder(int sides, bool coarse) {
    eng::MeshBuilder b;
    b.set_coarse(coarse);
    b.cylinder({0, 0, 0}, 0.12f, 0.08f, 6, sides, false);  // a lamp pole
    return b.finish();
}

eng::Mesh ball(int detail, bool coarse) {
    eng::MeshBuilder b;
    b.set_coarse(coarse);
    b.ball({0, 3, 0}, {1.7f, 1.5f, 1.7f}, detail, 0.12f, 11);  // a tree crown
    return b.finish();
}

// How wide the mesh shows, on average over directions around it (horizontal
// ones only, or with `all`, from every side).
float mean_width(const eng::Mesh& m, bool all) {
    float sum = 0, weight = 0;
    for (int i = 0; i < 90; ++i)
        for (int j = 0; j < (all ? 45 : 1); ++j) {
            float a = 2 * eng::pi * float(i) / 90, e = all ? eng::pi * (float(j) + 0.5f) / 45 - eng::pi / 2 : 0;
            eng::Vec3 d{std::cos(a) * std::cos(e), std::sin(e), std::sin(a) * std::cos(e)};
            float lo = 1e30f, hi = -1e30f;
            for (const eng::Vertex& v : m.vertices) {
                lo = std::min(lo, eng::dot(v.position, d));
                hi = std::max(hi, eng::dot(v.position, d));
            }
            sum += (hi - lo) * std::cos(e);  // directions near the poles stand for less
            weight += std::cos(e);
        }
    return sum / weight;
}

TEST(CoarseMesh, RoundThingsGetAboutHalfTheirSidesButNeverUnderFour) {
    struct Case {
        int sides, coarse_sides;
    } cases[] = {{12, 6}, {10, 5}, {8, 4}, {7, 4}, {6, 4}, {4, 4}, {3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sides);
        EXPECT_EQ(cylinder(c.sides, false).triangle_count(), std::size_t(2 * c.sides));
        EXPECT_EQ(cylinder(c.sides, true).triangle_count(), std::size_t(2 * c.coarse_sides));
    }
    struct BallCase {
        int detail;
        std::size_t triangles;
    } balls[] = {{0, 20}, {1, 20}, {2, 80}};
    for (const BallCase& c : balls) {
        SCOPED_TRACE(c.detail);
        EXPECT_EQ(ball(c.detail, true).triangle_count(), c.triangles);
    }
    EXPECT_EQ(ball(1, false).triangle_count(), 80u) << "the flag is off by default";
}

TEST(CoarseMesh, TheFarVersionShowsAsWideAsTheFullOne) {
    // Snapping points together once made thin poles vanish: a far pole keeps its width and height.
    for (int sides : {6, 8, 12}) {
        SCOPED_TRACE(sides);
        eng::Mesh fine = cylinder(sides, false), coarse = cylinder(sides, true);
        EXPECT_NEAR(mean_width(coarse, false) / mean_width(fine, false), 1, 0.01f);
        EXPECT_FLOAT_EQ(coarse.bounds_max.y, fine.bounds_max.y);
    }
    eng::Mesh crown = ball(1, false), far_crown = ball(1, true);
    EXPECT_NEAR(mean_width(far_crown, true) / mean_width(crown, true), 1, 0.03f);
    EXPECT_NEAR(far_crown.centre().y, crown.centre().y, 0.1f);
}

}  // namespace
