// A whole level-1 time race on the real gameplay scene, ridden by the runner's
// autopilot with no window or sound card, from the scene load until the result
// dialog is up. Each repetition is one ride with the same seed; it reports how
// many simulated seconds the game gets through per second of wall time, and a
// hash of how the race ended. Every ride must end exactly like the first: a ride
// that does not is reported as an error naming what differed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/game_session.hpp"
#include "app/runner_hooks.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/Vexo_Level_View_Model_Handler.hpp"
#include "game/gameplay/Vexo_Time_Script.hpp"
#include "game/gameplay/starFxController.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using GSH = Vexo_Gameplay_Script_Handler;

constexpr int fps = 60;
constexpr std::uint64_t race_seed = 1;
// Above both of the game's memory thresholds, so the ride does not depend on the machine.
constexpr int memory_mb = 8192;
constexpr int countdown_frames = 5 * fps;  // loading screen and countdown, as the level-1 scenario waits
constexpr int race_limit_frames = 300 * fps;
constexpr int dialog_limit_frames = 30 * fps;

// How a ride ended, in exact integers: times in ms, positions in mm.
struct RaceResult {
    std::int64_t frames = 0;  // scene load to dialog up
    std::int64_t decided_frame = 0;
    std::int64_t completed = 0;
    std::int64_t timer_left_ms = 0;
    std::int64_t stars = 0;
    std::int64_t xp_gained = 0;
    std::int64_t player_mm[3] = {};
    std::int64_t opponent_mm[3] = {};
    double wall_s = 0;
};

using Fields = std::vector<std::pair<const char*, std::int64_t>>;

// What the hash covers, by name (the order is the hash's).
Fields fields_of(const RaceResult& r) {
    return {{"frames", r.frames},
            {"decided_frame", r.decided_frame},
            {"completed", r.completed},
            {"timer_left_ms", r.timer_left_ms},
            {"stars", r.stars},
            {"xp_gained", r.xp_gained},
            {"player_x_mm", r.player_mm[0]},
            {"player_y_mm", r.player_mm[1]},
            {"player_z_mm", r.player_mm[2]},
            {"opponent_x_mm", r.opponent_mm[0]},
            {"opponent_y_mm", r.opponent_mm[1]},
            {"opponent_z_mm", r.opponent_mm[2]}};
}

// FNV-1a over the fields, folded to 32 bits so a counter (a double) holds it exactly.
std::uint32_t hash_of(const RaceResult& r) {
    std::uint64_t h = 1469598103934665603ull;
    for (const auto& [name, value] : fields_of(r)) {
        auto v = std::uint64_t(value);
        for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * 1099511628211ull;
    }
    return std::uint32_t(h ^ (h >> 32));
}

std::string differing_fields(const RaceResult& a, const RaceResult& b) {
    Fields fa = fields_of(a), fb = fields_of(b);
    std::string out;
    for (std::size_t i = 0; i < fa.size(); ++i) {
        if (fa[i].second == fb[i].second) continue;
        if (!out.empty()) out += ", ";
        out += std::string(fa[i].first) + " " + std::to_string(fa[i].second) + " vs " + std::to_string(fb[i].second);
    }
    return out;
}

void to_mm(eng::Vec3 p, std::int64_t (&out)[3]) {
    out[0] = std::llround(double(p.x) * 1000);
    out[1] = std::llround(double(p.y) * 1000);
    out[2] = std::llround(double(p.z) * 1000);
}

// A fresh data folder per ride, so every ride starts from a new player's progress.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bikerace-race-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class Ride {
public:
    explicit Ride(app::GameSession& session) : session_(session) {}

    bool run(RaceResult& out, std::string& error) {
        const int xp_before = stored::xp();
        const auto t0 = Clock::now();
        if (!session_.load_first_scene()) return error = "main_scene did not load (see the log)", false;
        step(countdown_frames);
        GSH* gsh = GSH::gsh.get();
        auto* player = gsh && gsh->Player ? gsh->Player->get_component<eng::VehicleController>() : nullptr;
        if (!player || !player->can_drive) return error = "the countdown did not hand the bike over", false;
        if (!autopilot(error)) return false;

        while (!(gsh = GSH::gsh.get()) || !gsh->level_complete_or_fail_event) {
            if (!gsh || frames_ > race_limit_frames) return error = "the race was not decided in time", false;
            step(1);
        }
        out.decided_frame = frames_;
        record_decision(*gsh, out);

        for (int i = 0; !dialog_up(*gsh, out.completed != 0); ++i) {
            if (i > dialog_limit_frames) return error = "the result dialog did not come up", false;
            step(1);
            if (!(gsh = GSH::gsh.get())) return error = "the gameplay controller went away", false;
        }
        out.wall_s = std::chrono::duration<double>(Clock::now() - t0).count();
        out.frames = frames_;
        out.stars = gsh->stars ? gsh->stars->ea : -1;
        out.xp_gained = stored::xp() - xp_before;
        return true;
    }

private:
    void step(int count) {
        for (int i = 0; i < count; ++i, ++frames_) session_.frame(1.0 / fps);
    }

    // The same autopilot the headless runner's scripts switch on.
    static bool autopilot(std::string& error) {
        auto verbs = app::extra_runner_verbs();
        auto it = verbs.find("autopilot");
        if (it == verbs.end()) return error = "the runner has no autopilot", false;
        return it->second({"autopilot", "on"}, error);
    }

    static void record_decision(GSH& gsh, RaceResult& out) {
        out.completed = gsh.level_complete_canvas && gsh.level_complete_canvas->active_in_hierarchy();
        Vexo_Time_Script* timer = gsh.level_timer();
        out.timer_left_ms = timer ? std::llround(double(timer->TimerVal) * 1000) : -1;
        if (gsh.Player) to_mm(gsh.Player->transform().position(), out.player_mm);
        auto* level = gsh.returnCurrentLevelViewModel();
        if (level && level->opponentPlayer) to_mm(level->opponentPlayer->transform().position(), out.opponent_mm);
    }

    // Up once the completion dialog has lit its stars, or the failure dialog shows.
    static bool dialog_up(const GSH& gsh, bool completed) {
        if (!completed) return gsh.level_fail && gsh.level_fail->active_in_hierarchy();
        return gsh.level_complete_canvas && gsh.level_complete_canvas->active_in_hierarchy() && gsh.stars &&
               gsh.stars->isEnd;
    }

    app::GameSession& session_;
    std::int64_t frames_ = 0;
};

double peak_rss_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Every ride of this process, for comparing each with the first.
std::vector<RaceResult>& rides() {
    static std::vector<RaceResult> all;
    return all;
}

void autopilot_race(benchmark::State& state) {
    eng::Log::set_echo(false);
    for (auto _ : state) {
        TempDir dir;
        if (dir.path().empty()) {
            state.SkipWithError("cannot make a temporary data folder");
            break;
        }
        app::AppOptions options;
        options.headless = true;
        options.data_dir = dir.path();
        options.seed = race_seed;
        options.memory_mb = memory_mb;
        options.scene = "main_scene";
        options.level = 1;
        options.mode = 0;
        options.bike = 0;
        RaceResult result;
        std::string error;
        bool ok = false;
        {
            app::GameSession session(options);
            if (!eng::AudioMixer::get().recorder())
                error = "the run is not on the null audio backend";
            else
                ok = Ride(session).run(result, error);
        }
        if (!ok) {
            state.SkipWithError(("ride " + std::to_string(rides().size() + 1) + ": " + error).c_str());
            break;
        }
        state.SetIterationTime(result.wall_s);
        rides().push_back(result);

        const double sim_s = double(result.frames) / fps;
        char hash[16];
        std::snprintf(hash, sizeof hash, "%08" PRIx32, hash_of(result));
        state.SetLabel(std::string("hash ") + hash);
        state.counters["sim_s_per_wall_s"] = sim_s / result.wall_s;
        state.counters["sim_s"] = sim_s;
        state.counters["hash"] = double(hash_of(result));
        state.counters["decided_at_s"] = double(result.decided_frame) / fps;
        state.counters["timer_left_s"] = double(result.timer_left_ms) / 1000;
        state.counters["stars"] = double(result.stars);
        state.counters["xp_gained"] = double(result.xp_gained);
        state.counters["peak_rss_mb"] = peak_rss_mb();

        const std::string diff = differing_fields(result, rides().front());
        if (!diff.empty()) {
            state.SkipWithError(("ride " + std::to_string(rides().size()) + " ended unlike ride 1: " + diff).c_str());
            break;
        }
    }
}

}  // namespace

BENCHMARK(autopilot_race)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
