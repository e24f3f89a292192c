/*
 * Passes the game's static service calls on to the current Runtime: its host, display settings and
 * random generator. The runtime is looked up on every call and nothing is cached here, so users of
 * Random share one sequence and a draw by one shifts what the next gets.
 */
#include "engine/core/services.hpp"

#include <fstream>
#include <sstream>

#include "engine/core/runtime.hpp"

namespace eng {

// Takes the first word of each line as a key and drops the rest until the total turns up, so
// 16384256 kB gives 16000 MB. If the file cannot be opened, the loop never runs and the result is
// 0.
int read_system_memory_mb() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kb = 0;
    while (in >> key) {
        if (key == "MemTotal:") {
            in >> kb;
            return int(kb / 1024);
        }
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

static Runtime& rt() { return Runtime::current(); }

void Application::open_url(const std::string& url) { rt().host().open_url(url); }
void Application::compose_mail(const std::string& address, const std::string& subject, const std::string& body) {
    rt().host().compose_mail(address, subject, body);
}
void Application::quit() { rt().host().quit(); }
void Handheld::vibrate() { rt().host().vibrate(); }
int SystemInfo::system_memory_size() {
    if (auto& forced = rt().memory_override_mb()) return *forced;
    return rt().host().system_memory_mb();
}

int QualitySettings::quality_level() { return rt().display().quality_level; }
void QualitySettings::set_quality_level(int level, bool apply_expensive_changes) {
    rt().display().quality_level = level;
    rt().display().last_quality_change_expensive = apply_expensive_changes;
}
int QualitySettings::vsync_count() { return rt().display().vsync_count; }
void QualitySettings::set_vsync_count(int count) { rt().display().vsync_count = count; }
int QualitySettings::anti_aliasing() { return rt().display().anti_aliasing; }
void QualitySettings::set_anti_aliasing(int samples) { rt().display().anti_aliasing = samples; }

int Rng::range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    // Widened to 64 bits because the distance between two ints can exceed an int. For range(-2, 3)
    // the span is 5, and a remainder of 4 gives 2, the highest result.
    auto span = std::uint64_t(std::int64_t(max_exclusive) - std::int64_t(min));
    return int(std::int64_t(min) + std::int64_t(engine_() % span));
}

float Rng::range(float min, float max_inclusive) {
    // An empty range returns without drawing, so the sequence does not move.
    if (max_inclusive <= min) return min;
    return min + (max_inclusive - min) * value();
}

float Rng::value() {
    // The shift below keeps 24 random bits, 0 to 16777215; dividing by that maximum makes both 0
    // and 1 reachable.
    constexpr std::uint64_t top = (1u << 24) - 1;
    return float(double(engine_() >> 40) / double(top));
}

void Random::init_state(std::uint64_t seed) { rt().rng().seed(seed); }
int Random::range(int min, int max_exclusive) { return rt().rng().range(min, max_exclusive); }
float Random::range(float min, float max_inclusive) { return rt().rng().range(min, max_inclusive); }
float Random::value() { return rt().rng().value(); }

}  // namespace eng
