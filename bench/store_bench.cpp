// Cost of a store call on the main thread. A frame cares about the worst call,
// not the mean, so each call is timed on its own and p50/p99/max are reported
// as counters. MinTime spans several background checkpoints.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/data/store.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kKeys = 64;  // about what a settings + progress table holds

struct BenchStore {
    BenchStore() {
        std::random_device rd;
        dir = fs::temp_directory_path() /
              ("bikerace-store-bench-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        eng::Store::Options o;
        o.dir = dir;
        store = std::make_unique<eng::Store>(o);
        for (int i = 0; i < kKeys; ++i) {
            keys.push_back("progress.track" + std::to_string(i) + ".best");
            store->set_int(keys.back(), -1);
        }
        samples.reserve(1 << 22);
    }
    ~BenchStore() {
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    template <class F>
    void time(F&& call) {
        auto t0 = Clock::now();
        call();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }

    void report(benchmark::State& state) {
        if (samples.empty()) return;
        std::sort(samples.begin(), samples.end());
        auto at = [&](double q) {
            return samples[std::min(samples.size() - 1, std::size_t(q * double(samples.size())))];
        };
        state.counters["p50_us"] = at(0.5);
        state.counters["p99_us"] = at(0.99);
        state.counters["p9999_us"] = at(0.9999);
        state.counters["max_us"] = samples.back();
        if (store->pending_count() > 0) state.SkipWithError("writes were failing");
    }

    fs::path dir;
    std::unique_ptr<eng::Store> store;
    std::vector<std::string> keys;
    std::vector<double> samples;
};

// Arg: microseconds between writes. 0 is a tight loop (tens of thousands of writes a
// second, far beyond a game); 1000 is still ten times what a busy scene writes.
template <class Write>
void run_writes(benchmark::State& state, Write write) {
    BenchStore b;
    const auto pause = std::chrono::microseconds(state.range(0));
    int i = 0;
    for (auto _ : state) {
        ++i;
        b.time([&] { write(*b.store, b.keys[std::size_t(i % kKeys)], i); });
        state.SetIterationTime(b.samples.back() * 1e-6);
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    b.report(state);
}

void BM_SetInt(benchmark::State& state) {
    run_writes(state, [](eng::Store& s, const std::string& key, int i) { s.set_int(key, i); });
}

void BM_SetFloat(benchmark::State& state) {
    run_writes(state, [](eng::Store& s, const std::string& key, int i) { s.set_float(key, float(i) * 0.25f); });
}

void BM_SetString(benchmark::State& state) {
    run_writes(state,
               [](eng::Store& s, const std::string& key, int i) { s.set_string(key, "rider-" + std::to_string(i)); });
}

void BM_GetInt(benchmark::State& state) {
    BenchStore b;
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(b.store->get_int(b.keys[std::size_t(++i % kKeys)], 0));
}

BENCHMARK(BM_SetInt)->Arg(0)->UseManualTime()->MinTime(3.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetInt)->Arg(1000)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetFloat)->Arg(0)->UseManualTime()->MinTime(3.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetFloat)->Arg(1000)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetString)->Arg(0)->UseManualTime()->MinTime(3.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetInt)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
