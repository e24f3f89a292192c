#pragma once
// Routines: C++20 coroutines that are the only way game code waits. They are
// member coroutines of the component that starts them:
//
//   eng::Routine Blinker::blink_steps(int times) {
//       for (int i = 0; i < times; ++i) {
//           flip();
//           co_await eng::seconds(0.5);
//       }
//       co_await fade_steps();  // another routine, run to its end
//       hide();
//   }
//   start_routine(blink_steps(3));
//
// Using `this` (and members) inside is safe: a routine belongs to its owner's
// object and is ended, its frame freed, when that object is deactivated or
// destroyed, so it never runs after the component is gone. Parameters are copied
// into the frame; never pass pointers or references to locals of the caller.
//
// A routine runs at once up to its first wait and is resumed after the frame's
// updates. Waits chain from the moment the previous wait ended, so ten 0.1 s
// waits end on the frame where one second has passed.
//
// `co_await other_steps();` runs the other routine at once, as part of this one:
// this one goes on in the same step in which the other ends (at once, when it ends
// without waiting), and its next wait counts from the moment the other's last wait
// ended. Both belong to the same owner and die together.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>

namespace eng {

class Component;
using RoutineId = std::uint64_t;

enum class WaitKind : std::uint8_t { none, next_frame, scaled, realtime };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineId id = 0;
        Component* owner = nullptr;
        std::string label;  // the method name of a delayed call
        // Waiting and timing are kept on the outermost routine of a chain of awaits.
        WaitKind wait = WaitKind::none;
        std::int64_t deadline_ns = 0;
        std::int64_t wait_frame = 0;
        std::int64_t scaled_base_ns = 0;  // where the next scaled wait counts from
        std::int64_t real_base_ns = 0;
        bool dead = false;
        // A chain of awaits: `root` is the outermost routine (this one when not
        // awaited), `leaf` (on the root) the innermost, the one to resume.
        promise_type* root = this;
        Handle parent;
        Handle child;  // owned: freed with this routine
        Handle leaf;
        std::exception_ptr error;  // an awaited routine's exception, thrown on in its parent

        promise_type() = default;
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;
        ~promise_type();
        Routine get_return_object() {
            leaf = Handle::from_promise(*this);
            return Routine{leaf};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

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

    // Frees a routine and the routines it awaits, innermost first (as a call stack unwinds).
    static void destroy_chain(Handle root);

    // `co_await other_steps();` inside a routine.
    struct Await {
        Handle child;
        Handle parent;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle awaiting);
        void await_resume();
    };
    friend Await operator co_await(Routine&& r) { return Await{r.release(), {}}; }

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
