// How fast a player gets a picture: from starting the game to the start-up
// screen's first frame, and from pressing select in the menu to the first frame
// of the race (the background load included).
//
//   exec_to_first_frame       the game started as a process, drawing its first
//                             frame offscreen and saving it: an upper bound for
//                             the window's first presented frame (target 0.3 s)
//   exec_to_first_race_frame  the same started straight into the race
//                             (--scene main_scene), as headless runs start
//   startup_first_frame       the same in this process: session, start-up scene,
//                             first frame and its picture (GL context warm)
//   select_to_first_race_frame  select pressed on the vehicle screen until the
//                             gameplay scene has run and drawn its first frame
//                             (target 0.5 s)
//
// Each runs cold (/0: a fresh data folder every time, so the music is made) and
// warm (/1: the data folder of the run before, so the made music is read back).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_session.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/prefs.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/ui/ui_input.hpp"
#include "game/menus/Vexo_Menus_Script_Handler.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double dt = 1.0 / 60;
constexpr int W = 1280, H = 720;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

fs::path temp_dir(const char* what) {
    fs::path dir = fs::temp_directory_path() / ("bikerace-bench-" + std::string(what) + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The game next to this benchmark in the build tree, or BIKERACE_BIN.
std::string game_binary() {
    if (const char* bin = std::getenv("BIKERACE_BIN"); bin && *bin) return bin;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path().parent_path() / "app" / "bikerace").string();
}

void exec_to_first_frame_of(benchmark::State& state, const char* scene) {
    std::string bin = game_binary();
    if (bin.empty() || !fs::exists(bin)) {
        state.SkipWithError("no game binary (set BIKERACE_BIN)");
        return;
    }
    fs::path dir = temp_dir(scene ? scene : "exec");
    fs::path script = dir / "first_frame.script";
    std::ofstream(script) << "screenshot " << (dir / "first.png").string() << "\n";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const bool warm = state.range(0) != 0;
    bool first = true;
    for (auto _ : state) {
        if (!warm) fs::remove_all(dir / "data");
        std::vector<std::string> args = {
            bin, "--headless", "--seed", "1", "--data-dir", (dir / "data").string(), "--script", script.string()};
        if (scene) args.insert(args.end(), {"--scene", scene});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (warm && first) {  // one start to fill the data folder
            first = false;
            std::string cmd;
            for (auto& a : args) cmd += "'" + a + "' ";
            if (std::system((cmd + ">/dev/null 2>&1").c_str()) != 0) {
                state.SkipWithError("the game did not start");
                break;
            }
        }
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        auto t0 = Clock::now();
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, bin.c_str(), &quiet, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            posix_spawn_file_actions_destroy(&quiet);
            state.SkipWithError("the game did not draw its first frame");
            break;
        }
        double s = since(t0);
        posix_spawn_file_actions_destroy(&quiet);
        if (!fs::exists(dir / "first.png")) {
            state.SkipWithError("no picture of the first frame");
            break;
        }
        state.SetIterationTime(s);
    }
    fs::remove_all(dir);
}

void exec_to_first_frame(benchmark::State& state) { exec_to_first_frame_of(state, nullptr); }
void exec_to_first_race_frame(benchmark::State& state) { exec_to_first_frame_of(state, "main_scene"); }

void startup_first_frame(benchmark::State& state) {
    eng::Log::set_echo(false);
    fs::path dir = temp_dir("startup");
    eng::PixelImage img;
    std::string error;
    const bool warm = state.range(0) != 0;
    for (auto _ : state) {
        if (!warm) fs::remove_all(dir / "data");
        eng::ClipLibrary::clear();  // a new process has no clips in memory
        app::AppOptions options;
        options.headless = true;
        options.data_dir = (dir / "data").string();
        options.seed = 1;
        auto t0 = Clock::now();
        app::GameSession session(options);
        eng::Screen::set_size({float(W), float(H)});
        bool ok = session.load_first_scene();
        session.frame(dt);
        double loaded = since(t0);
        ok = ok && eng::render_to_image(session.runtime(), W, H, img, error);
        state.SetIterationTime(since(t0));
        state.counters["load_and_frame_ms"] = loaded * 1000;
        state.counters["draw_ms"] = (since(t0) - loaded) * 1000;
        if (!ok || eng::Scenes::active_build_index() != 0) {
            state.SkipWithError(("no start-up frame: " + error).c_str());
            break;
        }
    }
    fs::remove_all(dir);
}

void select_to_first_race_frame(benchmark::State& state) {
    eng::Log::set_echo(false);
    fs::path dir = temp_dir("select");
    eng::PixelImage img;
    std::string error;
    const bool warm = state.range(0) != 0;
    for (auto _ : state) {
        if (!warm) fs::remove_all(dir / "data");
        eng::ClipLibrary::clear();
        app::AppOptions options;
        options.headless = true;
        options.data_dir = (dir / "data").string();
        options.seed = 1;
        options.memory_mb = 8192;
        options.scene = "Main_Menu";
        app::GameSession session(options);
        eng::Screen::set_size({float(W), float(H)});
        if (!session.load_first_scene()) {
            state.SkipWithError("no menu scene");
            break;
        }
        for (int i = 0; i < 150; ++i) session.frame(dt);  // past the menu's loading overlay
        auto* menu = Vexo_Menus_Script_Handler::msh.get();
        menu->playButton();
        menu->SinglePlayer_Mode();
        menu->PlayLevel(1);
        menu->ForestSelect();
        session.frame(dt);
        if (!eng::render_to_image(session.runtime(), W, H, img, error)) {  // the menu on screen, context warm
            state.SkipWithError(error.c_str());
            break;
        }

        auto t0 = Clock::now();
        auto pressed = session.runtime().service<eng::UiInput>().press_button_calling("SelectButton", nullptr);
        if (!pressed.handled) {
            state.SkipWithError(("select not pressable; the press landed on " +
                                 (pressed.received ? pressed.received->path() : std::string("nothing")))
                                    .c_str());
            break;
        }
        int frames = 0;
        while (eng::Scenes::active_name() != "main_scene" && frames < 600) {
            session.frame(dt);
            render_to_image(session.runtime(), W, H, img, error);  // the menu keeps drawing while it loads
            ++frames;
        }
        double switched = since(t0);
        session.frame(dt);
        bool drawn = eng::render_to_image(session.runtime(), W, H, img, error);
        state.SetIterationTime(since(t0));
        state.counters["until_race_scene_ms"] = switched * 1000;
        state.counters["first_race_frame_ms"] = (since(t0) - switched) * 1000;
        if (eng::Scenes::active_name() != "main_scene" || !drawn) {
            state.SkipWithError("the race did not load");
            break;
        }
        state.counters["menu_frames_while_loading"] = frames;
    }
    fs::remove_all(dir);
}

}  // namespace

BENCHMARK(exec_to_first_frame)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(exec_to_first_race_frame)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(startup_first_frame)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(select_to_first_race_frame)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
