// Loading a scene unloads the old one root by root; this measures that with a
// flat scene of many roots (spawned debris, a generated level), where each root's
// removal must not cost more as the scene grows.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"

namespace {

void BM_UnloadSceneWithManyRoots(benchmark::State& state) {
    eng::Runtime rt;
    const int roots = int(state.range(0));
    rt.set_build_list({{"many", "",
                        [roots](eng::Scene& s, std::string&) {
                            for (int i = 0; i < roots; ++i) s.add_root(std::make_unique<eng::GameObject>("Root"));
                            return true;
                        }},
                       {"empty", "", [](eng::Scene&, std::string&) { return true; }}});
    for (auto _ : state) {
        state.PauseTiming();
        rt.load_scene_now(0);
        state.ResumeTiming();
        rt.load_scene_now(1);  // unloads every root of the first
    }
    state.SetItemsProcessed(state.iterations() * roots);
}
BENCHMARK(BM_UnloadSceneWithManyRoots)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Many objects destroyed in one frame (a wreck's debris, a cleared traffic wave):
// the frame's end must not cost more per object as their number grows.
void BM_DestroyManyInOneFrame(benchmark::State& state) {
    eng::Runtime rt;
    const int count = int(state.range(0));
    std::vector<eng::GameObject*> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.clear();
        for (int i = 0; i < count; ++i) made.push_back(eng::GameObject::create("Debris"));
        for (eng::GameObject* o : made) eng::destroy(o);
        state.ResumeTiming();
        rt.frame(0.02);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DestroyManyInOneFrame)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
