/*
 * Moves the alpha of graphics over scaled time. The static Tween calls pass to the current
 * runtime's TweenRunner, which keeps one entry per fading graphic in fades_. TweenRunner::fade()
 * adds entries, kill() removes them, and frame_end() steps them, drops the finished ones and then
 * runs their completions.
 */
#include "kits/tween/tween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace eng {

TweenId Tween::fade(Graphic& target, float to_alpha, float duration, std::function<void()> on_complete) {
    return Runtime::current().service<TweenRunner>().fade(target, to_alpha, duration, std::move(on_complete));
}

void Tween::kill(const Graphic& target) {
    if (auto* r = Runtime::current().find_service<TweenRunner>()) r->kill(target);
}

bool Tween::is_fading(const Graphic& target) {
    auto* r = Runtime::current().find_service<TweenRunner>();
    return r && r->is_fading(target);
}

TweenId TweenRunner::fade(Graphic& target, float to_alpha, float duration, std::function<void()> on_complete) {
    if (!std::isfinite(to_alpha) || !std::isfinite(duration)) {
        Log::warning("fade on '" + target.game_object().path() +
                     "' ignored: the alpha or the duration is not a number");
        return 0;
    }
    // Comes after the finite check, so a rejected request leaves a running fade alone, and before
    // the instant path, so an old fade cannot overwrite the alpha set there.
    kill(target);
    TweenId id = next_id_++;
    if (duration <= 0) {
        target.set_alpha(to_alpha);
        // Runs inside this call, before the caller has the id.
        if (on_complete) on_complete();
        return id;
    }
    // Counted from this frame's time, so a fade asked for mid-frame has not moved by
    // the end of it, just as a wait started at the same moment has not.
    fades_.push_back({id, &target, &target, target.alpha(), clamp01(to_alpha), Runtime::current().clock().scaled_ns,
                      std::max<std::int64_t>(to_ns(duration), 1), std::move(on_complete)});
    return id;
}

void TweenRunner::kill(const Graphic& target) {
    std::erase_if(fades_, [&target](const Fade& f) { return f.key == &target; });
}

bool TweenRunner::is_fading(const Graphic& target) const {
    return std::any_of(fades_.begin(), fades_.end(), [&target](const Fade& f) { return f.key == &target; });
}

void TweenRunner::frame_end() {
    const std::int64_t now = Runtime::current().clock().scaled_ns;
    std::vector<std::function<void()>> done;
    std::erase_if(fades_, [&](Fade& f) {
        Graphic* g = f.target.get();
        if (!g) return true;
        std::int64_t elapsed = now - f.start_ns;
        if (elapsed >= f.duration_ns) {
            g->set_alpha(f.to);
            if (f.on_complete) done.push_back(std::move(f.on_complete));
            return true;
        }
        // A fade from 1 to 0 over 0.5 s has t = 0.25 and alpha 0.75 after 0.125 s. The stored
        // duration is at least 1 ns, so the divisor is not zero.
        double t = double(elapsed) / double(f.duration_ns);
        g->set_alpha(float(f.from + (f.to - f.from) * t));
        return false;
    });
    // After the sweep: a completion may start the next fade.
    for (auto& call : done) {
        // Caught per call, so one completion that throws a std::exception does not keep the rest
        // from running.
        try {
            call();
        } catch (const std::exception& e) {
            Log::error(std::string("a fade's completion threw: ") + e.what());
        }
    }
}

}  // namespace eng
