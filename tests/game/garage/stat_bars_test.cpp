// The stat bars: how a fill moves, and that the garage's numbers are the bikes'
// own. The prices follow the bikes and the XP a first run through the levels earns.
#include <fstream>
#include <numeric>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/scene_file.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/game_state/Vexo_States_Handler_Script.hpp"
#include "game/gameplay/Vexo_Player_Hit_Script.hpp"
#include "game/garage/Vexo_Vehicle_Selection.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace {

struct Fill {
    float from, to;
    int steps;
    float rest;  // where the bar stops
};

// A garage with nothing wired, only there to run fills on one bar.
std::pair<Vexo_Vehicle_Selection*, eng::Image*> bare_garage() {
    eng::GameObject* o = eng::GameObject::create("Garage");
    o->set_active(false);
    auto* garage = o->add_component<Vexo_Vehicle_Selection>();
    garage->set_enabled(false);
    auto* bar = eng::GameObject::create("Bar", o)->add_component<eng::Image>();
    o->set_active(true);
    return {garage, bar};
}

TEST(StatBars, AFillStepsATenthAFrameAndStopsWithin0025) {
    const Fill cases[] = {
        {0.0f, 0.5f, 10, 0.5f},  // a big change lands on the value
        {0.3f, 0.4f, 8, 0.38f},  // a small one rests 0.02 short
        {0.6f, 0.5f, 8, 0.52f},  // downward alike
        {0.7f, 0.7f, 1, 0.7f},   // unchanged: one step
    };
    for (const Fill& c : cases) {
        eng::Runtime rt;
        auto [garage, bar] = bare_garage();
        bar->fill_amount = c.from;
        garage->start_routine(garage->FillToAmount(bar, c.to));
        std::vector<float> seen{bar->fill_amount};
        for (int f = 0; f < 15; ++f) {
            rt.frame(1.0 / 60);
            if (bar->fill_amount != seen.back()) seen.push_back(bar->fill_amount);
        }
        EXPECT_EQ(int(seen.size()), c.steps == 1 && c.from == c.to ? 1 : c.steps) << c.from << " -> " << c.to;
        EXPECT_NEAR(bar->fill_amount, c.rest, 1e-5) << c.from << " -> " << c.to;
    }
}

TEST(StatBars, OverlappingFillsBothWriteAndTheLaterOneHasTheLastWord) {
    eng::Runtime rt;
    auto [garage, bar] = bare_garage();
    bar->fill_amount = 0;
    garage->start_routine(garage->FillToAmount(bar, 1.0f));  // 0.1 a frame
    rt.frames(2, 1.0 / 60);
    EXPECT_NEAR(bar->fill_amount, 0.3f, 1e-5);
    garage->start_routine(garage->FillToAmount(bar, 0.2f));  // 0.01 down a frame from 0.3
    EXPECT_NEAR(bar->fill_amount, 0.29f, 1e-5);
    rt.frame(1.0 / 60);
    // The first writes 0.4, then the second its own 0.28 on top.
    EXPECT_NEAR(bar->fill_amount, 0.28f, 1e-5);
    rt.frames(20, 1.0 / 60);
    // The upward fill ended at 1.0 a frame before the downward one wrote its last 0.22.
    EXPECT_NEAR(bar->fill_amount, 0.22f, 1e-5);
    bar->fill_amount = 0.5f;
    rt.frames(2, 1.0 / 60);
    EXPECT_EQ(bar->fill_amount, 0.5f) << "both have ended; opposite fills never hold each other up";
}

// The bikes as the gameplay scene builds them, and the garage's record of each.
struct Bike {
    float max_speed, torque, damage_rate, grip, drive_ratio, mass;
};

std::vector<Bike> gameplay_bikes() {
    eng::Runtime rt;
    eng::set_content_root(BIKERACE_SOURCE_DIR "/content");
    std::ifstream in(eng::content_path("scenes/main_scene.json"));
    eng::Json doc = eng::Json::parse(in);
    eng::Json vehicles;
    for (auto& o : doc["objects"])
        if (o.value("name", "") == "Vehicles") vehicles = o;
    // Only the bikes are loaded: the rest of the scene is not needed here.
    eng::Json scene{{"objects", eng::Json::array({vehicles})}};
    std::string error;
    rt.set_build_list({{"bikes", "", [scene](eng::Scene& s, std::string& e) {
                            return eng::load_scene_json(scene, "bikes of main_scene.json", s, e);
                        }}});
    EXPECT_TRUE(rt.load_scene_now(0, &error)) << error;
    std::vector<Bike> out;
    for (int k = 0;; ++k) {
        eng::GameObject* b = rt.active_scene().find_path("/Vehicles/Bike_" + std::to_string(k));
        if (!b) break;
        auto* vc = b->get_component<eng::VehicleController>();
        out.push_back({vc->max_speed, vc->engine_torque, b->get_component<Vexo_Player_Hit_Script>()->damageRate,
                       vc->grip, vc->drive_ratio, b->get_component<eng::Rigidbody>()->mass});
    }
    return out;
}

TEST(StatBars, TheGaragesBarsAreTheBikesOwnNumbersAndPricesRiseWithThem) {
    const std::vector<Bike> bikes = gameplay_bikes();
    ASSERT_EQ(bikes.size(), 6u);
    eng::Runtime rt;
    eng::set_content_root(BIKERACE_SOURCE_DIR "/content");
    std::string error;
    eng::Json scene = eng::Json::parse(R"({"objects": [{"prefab": "prefabs/garage.json"}]})");
    rt.set_build_list({{"garage", "", [scene](eng::Scene& s, std::string& e) {
                            return eng::load_scene_json(scene, "garage", s, e);
                        }}});
    ASSERT_TRUE(rt.load_scene_now(0, &error)) << error;
    auto& g = *rt.active_scene().find_path("/Garage")->get_component<Vexo_Vehicle_Selection>();
    ASSERT_EQ(g.states.size(), 6u);
    ASSERT_EQ(g.xps.size(), 6u);
    std::vector<float> score;
    for (std::size_t k = 0; k < 6; ++k) {
        const Bike& b = bikes[k];
        auto& s = *g.states[k]->get_component<Vexo_States_Handler_Script>();
        // Top speed against 180 km/h; the push off the line (m/s^2) against 8;
        // crashes to a wreck out of ten; sideways grip against 1.5.
        EXPECT_NEAR(s.speed, b.max_speed / 180, 0.001) << k;
        EXPECT_NEAR(s.accelaration, b.torque * b.drive_ratio / b.mass / 8, 0.001) << k;
        EXPECT_NEAR(s.sterngth, 0.1f / b.damage_rate, 0.001) << k;
        EXPECT_NEAR(s.handling, b.grip / 1.5f, 0.001) << k;
        score.push_back(s.speed + s.accelaration + s.sterngth + s.handling);
    }
    EXPECT_EQ(g.xps[0], 0) << "the first bike is free";
    for (std::size_t k = 1; k < 6; ++k) {
        EXPECT_GT(score[k], score[k - 1]) << k;
        EXPECT_GT(g.xps[k], g.xps[k - 1]) << k;
    }
    // A first win of every time-race level: 2200 XP each, except that levels 3, 6,
    // 9 and 12 ask for a rating instead while the player has not rated.
    const int first_run_xp = 8 * 11 * 200;
    EXPECT_LE(g.xps[1] + g.xps[2], first_run_xp) << "the next two bikes are within reach";
}

}  // namespace
