// One whole frame of the game as the player sees it, in a window: the showcase
// scene (road, terrain, props, bikes, riders, traffic, UI), and the real gameplay
// scene on level 1 after its countdown, drawn with Mesa's software rasteriser and
// swapped. Every game frame is followed by the floor, a bare clear-and-swap of the
// same window, so the ratio of their medians holds even on a busy machine. Peak
// memory is the process's resident high-water mark since the case began.
//
// Honours SDL_VIDEODRIVER (run under xvfb-run for a real X window); without a
// display it uses SDL's offscreen driver. LP_NUM_THREADS sets llvmpipe's threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/prefs.hpp"
#include "engine/data/scene_file.hpp"
#include "engine/os/window.hpp"
#include "engine/render/frame_renderer.hpp"
#include "engine/render/gl_api.hpp"
#include "engine/scene/render_settings.hpp"
#include "engine/ui/ui_input.hpp"

namespace {

using Clock = std::chrono::steady_clock;

bool load_showcase(eng::Runtime& rt) {
    rt.set_build_list({{"showcase", "", [](eng::Scene& s, std::string& error) {
                            std::ifstream in(BIKERACE_SOURCE_DIR "/tests/fixtures/render/showcase.json");
                            return eng::load_scene_json(eng::Json::parse(in), "showcase.json", s, error);
                        }}});
    return rt.load_scene_now(0);
}

// The game's own scene, started the way the menu leaves it.
bool load_gameplay(eng::Runtime& rt, eng::Store& store) {
    eng::Store::set_current(&store);
    store.set_int("Selected Level", 1);
    eng::set_content_roots({BIKERACE_SOURCE_DIR "/content"});
    eng::install_scene_file_loader(rt);
    rt.set_build_list({{"main_scene", "scenes/main_scene.json", {}}});
    if (!rt.load_scene_now(0)) return false;
    rt.frames(6 * 60, 1.0 / 60);  // loading screen and countdown
    return true;
}

// The kernel's resident high-water mark can be reset, so each case reports its own.
void reset_peak_rss() { std::ofstream("/proc/self/clear_refs") << "5"; }

double peak_rss_mb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
        in.ignore(256, '\n');
    }
    return 0;
}

// CPU time of every thread of the process (llvmpipe's included): steadier than
// the wall clock on a busy machine, and what the frame costs the machine.
double clock_ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double process_cpu_ms() { return clock_ms(CLOCK_PROCESS_CPUTIME_ID); }
// This thread's CPU time: what sending costs, with less of the machine's load in it.
double thread_cpu_ms() { return clock_ms(CLOCK_THREAD_CPUTIME_ID); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void frame_at_quality(benchmark::State& state) {
    eng::Log::set_echo(false);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const int w = int(state.range(3)), h = w * 9 / 16;
    reset_peak_rss();
    std::string error;
    eng::Window window;  // outlives the run, whose GL objects go first
    if (!window.open({"bench", w, h, false}, error) || !eng::load_gl_for_current_context(error)) {
        state.SkipWithError(("cannot open a GL window: " + error).c_str());
        return;
    }
    window.set_swap_interval(0);
    {
        eng::Runtime rt;
        eng::Store store{eng::Store::Options{}};
        eng::Screen::set_size({float(w), float(h)});
        bool gameplay = state.range(2) == 1;
        if (!(gameplay ? load_gameplay(rt, store) : load_showcase(rt))) {
            state.SkipWithError("cannot load the scene");
            eng::Store::set_current(nullptr);
            return;
        }
        if (!gameplay) eng::RenderSettings::set_skybox("Sky_Forest");
        rt.display().quality_level = int(state.range(0));
        rt.display().anti_aliasing = int(state.range(1));
        eng::FrameRenderer& fr = rt.service<eng::FrameRenderer>();
        if (!fr.ready(error)) {
            state.SkipWithError(error.c_str());
            eng::Store::set_current(nullptr);
            return;
        }
        // Where the wall time of the last game frame went: the game's update, sending the
        // frame to GL (the scene walk, vertex shading and binning on this thread), and the
        // wait for the rasteriser's threads and the swap.
        double update_ms = 0, send_ms = 0, send_cpu_ms = 0;
        auto game_frame = [&] {
            auto a = Clock::now();
            rt.frame(1.0 / 60);
            auto b = Clock::now();
            double cb = thread_cpu_ms();
            fr.render(rt, w, h, 0);
            send_cpu_ms = thread_cpu_ms() - cb;
            auto c = Clock::now();
            window.swap();
            eng::gl::Finish();
            update_ms = std::chrono::duration<double, std::milli>(b - a).count();
            send_ms = std::chrono::duration<double, std::milli>(c - b).count();
        };
        auto floor_frame = [&] {
            eng::gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
            eng::gl::Viewport(0, 0, w, h);
            eng::gl::DepthMask(GL_TRUE);
            eng::gl::ClearColor(0.2f, 0.3f, 0.4f, 1);
            eng::gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            window.swap();
            eng::gl::Finish();
        };
        // The first frames compile the shader variants llvmpipe makes on demand.
        for (int i = 0; i < 3; ++i) game_frame(), floor_frame();

        std::vector<double> ms, floor_ms, cpu_ms, update, send, send_cpu;
        for (auto _ : state) {
            double c0 = process_cpu_ms();
            auto t0 = Clock::now();
            game_frame();
            auto t1 = Clock::now();
            cpu_ms.push_back(process_cpu_ms() - c0);
            update.push_back(update_ms);
            send.push_back(send_ms);
            send_cpu.push_back(send_cpu_ms);
            floor_frame();
            auto t2 = Clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            floor_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        }
        double med = median(ms), floor_med = median(floor_ms);
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = med;
        state.counters["floor_ms"] = floor_med;
        state.counters["x_floor"] = floor_med > 0 ? med / floor_med : 0;
        state.counters["cpu_ms"] = median(cpu_ms);
        state.counters["update_ms"] = median(update);
        state.counters["send_ms"] = median(send);
        state.counters["send_cpu_ms"] = median(send_cpu);
        state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
        state.counters["worst_ms"] = ms.back();
        state.counters["draws"] = fr.stats().draw_calls;
        state.counters["shader_switches"] = fr.stats().shader_switches;
        state.counters["triangles"] = double(fr.stats().triangles);
        state.counters["peak_rss_mb"] = peak_rss_mb();
        eng::Store::set_current(nullptr);
    }
}

}  // namespace

// Quality level, anti-aliasing, scene (0 showcase, 1 gameplay), window width (16:9): the game's
// medium (1, off) and high (2, on), and the engine's top level; the gameplay scene at three sizes.
BENCHMARK(frame_at_quality)
    ->ArgNames({"quality", "aa", "gameplay", "width"})
    ->Args({3, 0, 1, 1280})
    ->Args({1, 0, 1, 1280})
    ->Args({2, 1, 1, 1280})
    ->Args({3, 0, 1, 640})
    ->Args({3, 0, 1, 1920})
    ->Args({1, 0, 0, 1280})
    ->Args({3, 0, 0, 1280})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
