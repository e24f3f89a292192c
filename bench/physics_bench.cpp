// One fixed step of a race: the physics world plus the fixed updates of a player
// bike (on autopilot), an AI opponent and seven traffic cars on a closed road
// circuit (a mesh collider). Each iteration is one 20 ms frame, which runs exactly
// one fixed step; the median share of a 16.7 ms frame is reported as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "kits/traffic/traffic_spawner.hpp"
#include "kits/vehicle/vehicle_ai.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace {

// An oval: two 300 m straights joined by bends of 60 m radius.
std::vector<eng::Vec3> circuit() {
    std::vector<eng::Vec3> pts;
    const float r = 60, straight = 300;
    for (float z = 0; z < straight; z += 20) pts.push_back({0, 0, z});
    for (int i = 0; i <= 36; ++i) {
        float a = eng::pi * float(i) / 36;
        pts.push_back({r - r * std::cos(a), 0, straight + r * std::sin(a)});
    }
    for (float z = straight - 20; z > 0; z -= 20) pts.push_back({2 * r, 0, z});
    for (int i = 0; i < 36; ++i) {
        float a = eng::pi * float(i) / 36;
        pts.push_back({r + r * std::cos(a), 0, -r * std::sin(a)});
    }
    return pts;
}

eng::GameObject* bike(const char* name, eng::Vec3 at, eng::GameObject* path, float max_speed) {
    auto* b = eng::GameObject::create(name);
    b->set_tag(std::string(name) == "Player" ? "Player" : "Enemy");
    b->transform().set_position(at);
    b->add_component<eng::Rigidbody>()->mass = 200;
    auto* box = b->add_component<eng::BoxCollider>();
    box->size = {0.5f, 0.9f, 2.0f};
    box->center = {0, 0.85f, 0};
    auto* vc = b->add_component<eng::VehicleController>();
    vc->max_speed = max_speed;
    auto* ai = eng::VehicleAI::enable_on(*b, path);
    ai->loop = true;
    return b;
}

struct Race {
    eng::Runtime rt;
    eng::TrafficSpawner* traffic = nullptr;

    Race() {
        eng::Log::set_echo(false);
        std::vector<eng::Vec3> line = circuit();
        auto* path = eng::GameObject::create("Path");
        for (std::size_t i = 0; i < line.size(); ++i)
            eng::GameObject::create("WP" + std::to_string(i), path)->transform().set_position(line[i]);
        std::vector<eng::Vec3> closed = line;
        closed.push_back(line.front());
        std::vector<eng::Vec3> verts;
        std::vector<int> idx;
        eng::MeshCollider::ribbon(closed, 9, verts, idx);
        eng::GameObject::create("Road")->add_component<eng::MeshCollider>()->set_triangles(verts, idx);

        auto* player = bike("Player", {-2, 0.05f, 5}, path, 130);
        bike("Opponent", {2, 0.05f, 5}, path, 130);
        traffic = eng::GameObject::create("Traffic")->add_component<eng::TrafficSpawner>();
        traffic->path = path;
        traffic->loop = true;
        traffic->player = player;
        traffic->lanes = {-6.5f, 6.5f};
        traffic->set_car_count(7);
        rt.frames(300, 0.02);  // traffic out, riders up to speed
    }
};

void BM_RaceFixedStep(benchmark::State& state) {
    Race race;
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) race.rt.frame(0.02);
    double per_step = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() /
                      double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["cars"] = double(race.traffic->active_cars());
    state.counters["frame_share_pct"] = per_step / 0.0167 * 100;
}
BENCHMARK(BM_RaceFixedStep)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
