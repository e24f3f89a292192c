// The builder's coarse levels, which make the far versions of models: fewer
// sides and subdivisions, but the same outline, so a thin pole stays a pole.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/mesh.hpp"

namespace {

eng::Mesh cylinder(int sides, int coarse) {
    eng::MeshBuilder b;
    b.set_coarse(coarse);
    b.cylinder({0, 0, 0}, 0.12f, 0.08f, 6, sides, false);  // a lamp pole
    return b.finish();
}

eng::Mesh ball(int detail, int coarse) {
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

TEST(CoarseMesh, RoundThingsGetAHalfOrAQuarterOfTheirSidesButNeverUnderFourOrThree) {
    struct Case {
        int sides, coarse_sides, farther_sides;
    } cases[] = {{16, 8, 4}, {12, 6, 3}, {10, 5, 3}, {8, 4, 3}, {7, 4, 3}, {6, 4, 3}, {4, 4, 3}, {3, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sides);
        EXPECT_EQ(cylinder(c.sides, 0).triangle_count(), std::size_t(2 * c.sides));
        EXPECT_EQ(cylinder(c.sides, 1).triangle_count(), std::size_t(2 * c.coarse_sides));
        EXPECT_EQ(cylinder(c.sides, 2).triangle_count(), std::size_t(2 * c.farther_sides));
    }
    struct BallCase {
        int detail;
        std::size_t coarse, farther;
    } balls[] = {{0, 20, 20}, {1, 20, 20}, {2, 80, 20}};
    for (const BallCase& c : balls) {
        SCOPED_TRACE(c.detail);
        EXPECT_EQ(ball(c.detail, 1).triangle_count(), c.coarse);
        EXPECT_EQ(ball(c.detail, 2).triangle_count(), c.farther);
    }
    EXPECT_EQ(ball(1, 0).triangle_count(), 80u) << "level 0 is the full ball";
}

TEST(CoarseMesh, TheFartherLevelLeavesOutWhatIsSmallerThanAPixelOrTwoThere) {
    // Sizes as built, after the builder's transform: a lamp's bulb goes, its
    // pole stays, and a small box made large stays.
    struct Case {
        const char* what;
        float scale;
        eng::Vec3 box;
        bool kept;
    } cases[] = {{"bulb", 1, {0.3f, 0.16f, 0.3f}, false},
                 {"pole", 1, {0.12f, 6, 0.12f}, true},
                 {"bulb made large", 2, {0.3f, 0.16f, 0.3f}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int level : {0, 1, 2}) {
            eng::MeshBuilder b;
            b.set_coarse(level);
            b.push(eng::Mat4::scaling({c.scale, c.scale, c.scale}));
            b.box({0, 1, 0}, c.box);
            b.cylinder({0, 0, 0}, c.box.x * 0.5f, c.box.x * 0.5f, c.box.y, 8);
            b.ball({0, 0, 0}, c.box * 0.5f, 1);
            const bool kept = level < 2 || c.kept;
            EXPECT_EQ(b.finish().triangle_count() > 0, kept) << "level " << level;
        }
    }
}

TEST(CoarseMesh, TheFarVersionShowsAsWideAsTheFullOne) {
    // Snapping points together once made thin poles vanish: a far pole keeps its width and height.
    for (int level : {1, 2})
        for (int sides : {6, 8, 12}) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", sides " << sides);
            eng::Mesh fine = cylinder(sides, 0), coarse = cylinder(sides, level);
            EXPECT_NEAR(mean_width(coarse, false) / mean_width(fine, false), 1, 0.02f);
            EXPECT_FLOAT_EQ(coarse.bounds_max.y, fine.bounds_max.y);
        }
    for (int detail : {1, 2}) {
        SCOPED_TRACE(detail);
        eng::Mesh crown = ball(detail, 0), far_crown = ball(detail, 2);
        // The rough crown's bumps stand out less with fewer points: a few per cent a subdivision.
        EXPECT_NEAR(mean_width(far_crown, true) / mean_width(crown, true), 1, 0.03f * float(detail));
        EXPECT_NEAR(far_crown.centre().y, crown.centre().y, 0.1f);
    }
}

}  // namespace
