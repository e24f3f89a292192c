// One whole frame of the game as the player sees it: the showcase scene (road,
// terrain, props, bikes, riders, traffic, UI), and the real gameplay scene on
// level 1 after its countdown, drawn offscreen at 1280x720 with
// Mesa's software rasteriser. Each frame is timed on its own; the median and the
// worst go out as counters with the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/prefs.hpp"
#include "engine/data/scene_file.hpp"
#include "engine/render/frame_renderer.hpp"
#include "engine/render/gl_api.hpp"
#include "engine/render/offscreen_gl.hpp"
#include "engine/scene/render_settings.hpp"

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

double peak_rss_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void frame_at_quality(benchmark::State& state) {
    eng::Log::set_echo(false);
    eng::Runtime rt;
    eng::Store store{eng::Store::Options{}};
    std::string error;
    bool gameplay = state.range(2) == 1;
    if (!(gameplay ? load_gameplay(rt, store) : load_showcase(rt)) || !eng::ensure_gl_context(error)) {
        state.SkipWithError(("cannot load or draw offscreen: " + error).c_str());
        eng::Store::set_current(nullptr);
        return;
    }
    if (!gameplay) eng::RenderSettings::set_skybox("Sky_Forest");
    rt.display().quality_level = int(state.range(0));
    rt.display().anti_aliasing = int(state.range(1));
    eng::FrameRenderer& fr = rt.service<eng::FrameRenderer>();
    if (!fr.ready(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int w = 1280, h = 720;
    unsigned fbo = 0, color = 0;
    eng::gl::GenFramebuffers(1, &fbo);
    eng::gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    eng::gl::GenRenderbuffers(1, &color);
    eng::gl::BindRenderbuffer(GL_RENDERBUFFER, color);
    eng::gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, w, h);
    eng::gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    // The first frame builds every mesh and shader variant; it is not what a player waits for each frame.
    fr.render(rt, w, h, fbo);
    eng::gl::Finish();

    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = Clock::now();
        rt.frame(1.0 / 60);
        fr.render(rt, w, h, fbo);
        eng::gl::Finish();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["worst_ms"] = ms.back();
    state.counters["draws"] = fr.stats().draw_calls;
    state.counters["triangles"] = double(fr.stats().triangles);
    state.counters["peak_rss_mb"] = peak_rss_mb();
    eng::gl::DeleteFramebuffers(1, &fbo);
    eng::gl::DeleteRenderbuffers(1, &color);
    eng::Store::set_current(nullptr);
}

}  // namespace

// Quality level, anti-aliasing, scene (0 showcase, 1 gameplay): the game's medium (1, off) and
// high (2, on), and the engine's top level.
BENCHMARK(frame_at_quality)
    ->Args({1, 0, 0})
    ->Args({2, 1, 0})
    ->Args({3, 0, 0})
    ->Args({1, 0, 1})
    ->Args({3, 0, 1})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
