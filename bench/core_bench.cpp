// Per-frame cost of the engine's core loop: 1,000 objects, 40 of them with a
// component that runs an update and a routine waiting one frame at a time.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"

namespace {

struct Spinner : eng::Component {
    float angle = 0;
    int routine_steps = 0;
    void update() override {
        angle += 90.0f * eng::Time::delta_time();
        transform().set_local_euler_angles({0, angle, 0});
    }
};

eng::Routine spin(Spinner* self) {
    for (;;) {
        ++self->routine_steps;
        co_await eng::next_frame();
    }
}

void build(int objects, int with_components) {
    // Ten roots with a hundred children each: a realistic, shallow scene tree.
    std::vector<eng::GameObject*> roots;
    for (int r = 0; r < objects / 100; ++r) roots.push_back(eng::GameObject::create("Root" + std::to_string(r)));
    for (int i = 0; i < objects - int(roots.size()); ++i)
        eng::GameObject::create("Object" + std::to_string(i), roots[std::size_t(i) % roots.size()]);
    int added = 0;
    for (auto& root : eng::Runtime::current().active_scene().roots())
        for (auto& child : root->children()) {
            if (added == with_components) return;
            if (std::hash<std::string>{}(child->name()) % 7 != 0) continue;  // spread out
            auto* s = child->add_component<Spinner>();
            s->start_routine(spin(s));
            ++added;
        }
}

void BM_CoreFrame(benchmark::State& state) {
    eng::Runtime rt;
    build(1000, 40);
    rt.frame(1.0 / 60);
    for (auto _ : state) rt.frame(1.0 / 60);
    state.counters["routines"] = double(rt.routines().count());
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CoreFrameSecondsWaits(benchmark::State& state) {
    // The same scene with waits in scaled time, as the game's timers use.
    struct Waiter {
        static eng::Routine tick(Spinner* self) {
            for (;;) {
                co_await eng::seconds(0.1);
                ++self->routine_steps;
            }
        }
    };
    eng::Runtime rt;
    build(1000, 0);
    int n = 0;
    for (auto& root : rt.active_scene().roots())
        for (auto& child : root->children())
            if (n < 40 && ++n) {
                auto* s = child->add_component<Spinner>();
                s->start_routine(Waiter::tick(s));
            }
    for (auto _ : state) rt.frame(1.0 / 60);
}
BENCHMARK(BM_CoreFrameSecondsWaits)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
