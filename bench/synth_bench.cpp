// How long the synthesiser takes to make every clip the game names, cold.
#include <benchmark/benchmark.h>

#include "engine/audio/synth.hpp"

static void BM_SynthesizeAllClips(benchmark::State& state) {
    for (auto _ : state)
        for (auto name : eng::synth_clip_names()) benchmark::DoNotOptimize(eng::synthesize_clip(name));
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond);

// The argument is an index into synth_clip_names(), and the label puts the clip's name beside its
// time.
static void BM_SynthesizeClip(benchmark::State& state) {
    auto name = eng::synth_clip_names()[std::size_t(state.range(0))];
    state.SetLabel(std::string(name));
    for (auto _ : state) benchmark::DoNotOptimize(eng::synthesize_clip(name));
}
// DenseRange includes both ends, so indexes 0 to 18 run and the list must hold at least 19 names.
BENCHMARK(BM_SynthesizeClip)->DenseRange(0, 18)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
