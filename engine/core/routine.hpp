#pragma once
// Routines: C++20 coroutines that are the only way game code waits.
//
//   eng::Routine blink(MyComponent* self, int times) {
//       for (int i = 0; i < times; ++i) {
//           self->flip();
//           co_await eng::seconds(0.5);
//       }
//   }
//   start_routine(blink(this, 3));
//
// A routine runs at once up to its first wait and is resumed after the frame's
// updates. Bodies take their data as parameters and capture nothing. Waits chain
// from the moment the previous wait ended, so ten 0.1 s waits end on the frame
// where one second has passed.
#include <coroutine>
#include <cstdint>
#include <string>

namespace eng {

class Component;
using RoutineId = std::uint64_t;

enum class WaitKind : std::uint8_t { none, next_frame, scaled, realtime };

class Routine {
public:
    struct promise_type {
        RoutineId id = 0;
        Component* owner = nullptr;
        std::string label;  // the method name of a delayed call
        WaitKind wait = WaitKind::none;
        std::int64_t deadline_ns = 0;
        std::int64_t wait_frame = 0;
        std::int64_t scaled_base_ns = 0;  // where the next scaled wait counts from
        std::int64_t real_base_ns = 0;
        bool dead = false;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    bool valid() const { return bool(handle_); }

private:
    Handle handle_;
};

namespace detail {
struct Wait {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled time: slow motion stretches it, a time scale near zero holds it.
inline detail::Wait seconds(double s) { return {WaitKind::scaled, s}; }
// Unscaled time: runs on whatever the time scale.
inline detail::Wait realtime_seconds(double s) { return {WaitKind::realtime, s}; }
inline detail::Wait next_frame() { return {WaitKind::next_frame, 0}; }

}  // namespace eng
