// Poses of the rider and the civilians from their animator parameters.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/scene/mesh_library.hpp"
#include "game/art/figure.hpp"

TEST(Figure, RiderStateFollowsTheParametersWithHeldPosesFirst) {
    // Each case names just the parameters it sets. Cases with several flags fix which one wins:
    // Crash over stunt, stunt over win, win over Run, back over LeftCheck, and a lean over Run. A
    // win without a winindex gives "win1".
    struct Case {
        std::vector<std::pair<const char*, bool>> bools;
        std::vector<std::pair<const char*, int>> ints;
        const char* state;
    } cases[] = {
        {{}, {}, "idle"},
        {{{"Start", true}}, {}, "ride"},
        {{{"Start", true}, {"Run", true}}, {}, "run"},
        {{{"Run", true}, {"LeftCheck", true}}, {}, "left"},
        {{{"Run", true}, {"RightCheck", true}}, {}, "right"},
        {{{"back", true}, {"LeftCheck", true}}, {}, "back"},
        {{{"win", true}, {"Run", true}}, {{"winindex", 3}}, "win3"},
        {{{"win", true}}, {{"winindex", 2}}, "win2"},
        {{{"win", true}}, {}, "win1"},
        {{{"stunt", true}, {"win", true}}, {{"stuntIndex", 2}}, "stunt2"},
        {{{"stunt", true}}, {{"stuntIndex", 1}}, "stunt1"},
        {{{"Crash", true}, {"stunt", true}, {"Run", true}}, {}, "crash"},
    };
    eng::Runtime rt;
    for (const Case& c : cases) {
        // Each case gets its own animator, so a flag set by an earlier case cannot decide a later
        // one.
        auto* a = eng::GameObject::create("Rider")->add_component<eng::Animator>();
        for (auto& [name, v] : c.bools) a->set_bool(name, v);
        for (auto& [name, v] : c.ints) a->set_integer(name, v);
        EXPECT_STREQ(art::rider_state(a), c.state);
    }
    // A null animator is an allowed argument and gives the same state as one with no parameters
    // set.
    EXPECT_STREQ(art::rider_state(nullptr), "idle");
}

TEST(Figure, PosesDifferWhereTheyShould) {
    eng::Runtime rt;
    auto* a = eng::GameObject::create("Rider")->add_component<eng::Animator>();
    // The lambda computes the pose anew on each call, so it sees the flags as they are then. The
    // time stays at 0, which leaves the flags as the one cause of a difference.
    auto hips_roll = [&] { return art::rider_pose(a, 0).angles[art::joint_hips].z; };
    a->set_bool("Start", true);
    float straight = hips_roll();
    a->set_bool("LeftCheck", true);
    float left = hips_roll();
    // The left flag is cleared first. With both set, the result would depend on which lean takes
    // precedence, which is not what is compared here.
    a->set_bool("LeftCheck", false);
    a->set_bool("RightCheck", true);
    float right = hips_roll();
    EXPECT_EQ(straight, 0);
    EXPECT_GT(left, 0);
    EXPECT_LT(right, 0);

    auto* fan = eng::GameObject::create("Fan")->add_component<eng::Animator>();
    // Both poses are taken at time 1.0, so the arm difference comes from the cheering flag and not
    // from movement over time.
    art::FigurePose calm = art::civilian_pose(fan, 1.0, 0);
    fan->set_bool("cheering", true);
    art::FigurePose cheer = art::civilian_pose(fan, 1.0, 0);
    // A more negative x angle lifts the arm. If the calm arm were at -5, the cheering arm would
    // have to be below -95.
    EXPECT_LT(cheer.angles[art::joint_upper_arm_l].x, calm.angles[art::joint_upper_arm_l].x - 90) << "arms up";
    EXPECT_NE(art::civilian_pose(fan, 1.1, 0).angles[art::joint_upper_arm_l].z, cheer.angles[art::joint_upper_arm_l].z)
        << "waving moves";
}

TEST(Figure, ArmsHangFromTheShouldersInTheRestPose) {
    art::FigurePose rest;
    std::vector<eng::Mat4> parts = art::figure_part_matrices(art::FigureKind::civilian, rest);
    eng::Model m = art::figure_model(art::FigureKind::civilian, 0);
    // Both extremes start far outside any figure's height, so the first vertex replaces them.
    float top = -1e9f, bottom = 1e9f;
    // Matrix p places part p, whose vertices are the count entries starting at first. Measuring
    // the transformed positions gives the height of the assembled figure, not of its separate
    // parts.
    for (std::size_t p = 0; p < parts.size(); ++p)
        for (std::uint32_t i = 0; i < m.mesh.parts[p].count; ++i) {
            eng::Vec3 v = parts[p].transform_point(m.mesh.vertices[m.mesh.parts[p].first + i].position);
            top = std::max(top, v.y);
            bottom = std::min(bottom, v.y);
        }
    EXPECT_NEAR(bottom, 0, 0.06) << "feet on the ground";
    EXPECT_GT(top, 1.6f);
    EXPECT_LT(top, 1.95f);
}

TEST(Figure, TheRegisteredKindsPoseAsTheFiguresDo) {
    eng::Runtime rt;
    auto* a = eng::GameObject::create("Rider")->add_component<eng::Animator>();
    a->set_bool("win", true);
    a->set_integer("winindex", 3);
    const eng::MeshKind* rider = eng::find_mesh_kind("rider");
    const eng::MeshKind* civilian = eng::find_mesh_kind("civilian");
    // These must hold before going on, because the lines below dereference both kinds and their
    // posing.
    ASSERT_TRUE(rider && rider->posing && civilian && civilian->posing);
    EXPECT_FALSE(rider->blob_shadow);
    EXPECT_TRUE(civilian->blob_shadow);

    art::FigurePose waving = art::rider_pose(a, 0.3);
    // The registered kind passes a pose as a flat list of floats. Given the same animator and time
    // it must match rider_pose exactly, so no tolerance is used, and the matrices rebuilt from
    // that list must match too.
    std::vector<float> numbers = rider->posing->pose(a, 0.3, 0);
    EXPECT_EQ(numbers, waving.numbers());
    std::vector<eng::Mat4> expected = art::figure_part_matrices(art::FigureKind::rider, waving);
    std::vector<eng::Mat4> got = rider->posing->part_matrices(numbers);
    // Equal sizes are required before the loop indexes both vectors with p.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t p = 0; p < got.size(); ++p) EXPECT_EQ(got[p].m, expected[p].m) << "part " << p;

    // A short list keeps the resting pose for what is missing.
    art::FigurePose partial = art::FigurePose::from_numbers({0, 0.5f, 0});
    // The second number is the hips' height, so {0, 0.5, 0} sets y to 0.5. The list ends before
    // the head's angles, which stay at zero.
    EXPECT_EQ(partial.hips_position.y, 0.5f);
    EXPECT_EQ(partial.angles[art::joint_head], (eng::Vec3{}));

    eng::Model m;
    // A size of 3 on each axis would triple the height if it were applied as it is to props. The
    // vertex count and top must instead equal those of figure_model, which takes no size.
    ASSERT_TRUE(eng::build_model("civilian", 2, {3, 3, 3}, eng::World::forest, m));
    EXPECT_EQ(m.mesh.vertices.size(), art::figure_model(art::FigureKind::civilian, 2).mesh.vertices.size());
    EXPECT_NEAR(m.mesh.bounds_max.y, art::figure_model(art::FigureKind::civilian, 2).mesh.bounds_max.y, 1e-6)
        << "posed kinds are built at their natural size";
}
