#pragma once
// Fades of a UI graphic's alpha, stepped in scaled time by a per-run runner
// (frame step 9, after pointer routing and before audio). A fade starts from the
// alpha the graphic has when it is asked for, lands exactly on its target at its
// duration, and replaces any fade already running on the same graphic. Slow motion
// stretches a fade; the near-frozen pause holds it. It runs on inactive objects
// too (a fade-out and the deactivation that follows it are often asked for together)
// and ends quietly if the graphic is destroyed.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/ui/graphic.hpp"

namespace eng {

using TweenId = std::uint64_t;

class Tween {
public:
    // A duration of zero or less sets the alpha at once. `on_complete` runs once,
    // when the target value is reached (never for a replaced or killed fade).
    static TweenId fade(Graphic& target, float to_alpha, float duration, std::function<void()> on_complete = {});
    // Stops the fade on `target` where it stands.
    static void kill(const Graphic& target);
    static bool is_fading(const Graphic& target);
};

class TweenRunner : public Service, public System {
public:
    TweenRunner() { order = 50; }

    TweenId fade(Graphic& target, float to_alpha, float duration, std::function<void()> on_complete);
    void kill(const Graphic& target);
    bool is_fading(const Graphic& target) const;
    std::size_t count() const { return fades_.size(); }

    void frame_end() override;

private:
    struct Fade {
        TweenId id;
        Ref<Graphic> target;
        const Graphic* key;
        float from, to;
        std::int64_t start_ns, duration_ns;
        std::function<void()> on_complete;
    };
    std::vector<Fade> fades_;
    TweenId next_id_ = 1;
};

}  // namespace eng
