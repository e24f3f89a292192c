#include "engine/core/routine.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/routine_scheduler.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

void Routine::promise_type::unhandled_exception() {
    dead = true;
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::error(std::string("a routine ended with an exception: ") + e.what());
    } catch (...) {
        Log::error("a routine ended with an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void detail::Wait::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    const Clock& clock = Runtime::current().clock();
    p.wait = kind;
    p.wait_frame = clock.frame;
    if (kind == WaitKind::scaled)
        p.deadline_ns = p.scaled_base_ns + to_ns(seconds);
    else if (kind == WaitKind::realtime)
        p.deadline_ns = p.real_base_ns + to_ns(seconds);
}

RoutineScheduler::~RoutineScheduler() { clear(); }

RoutineId RoutineScheduler::start(Component& owner, Routine routine, std::string label) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    if (!owner.game_object().active_in_hierarchy()) {
        Log::warning("routine not started: '" + owner.game_object().path() + "' is inactive");
        h.destroy();
        return 0;
    }
    auto& p = h.promise();
    p.id = next_id_++;
    p.owner = &owner;
    p.label = std::move(label);
    // A routine started by a routine counts its waits from that routine's moment,
    // so a chain that restarts itself keeps exact time.
    p.scaled_base_ns = current_ ? current_->scaled_base_ns : clock_.scaled_ns;
    p.real_base_ns = current_ ? current_->real_base_ns : clock_.real_ns;
    routines_.push_back(h);
    RoutineId id = p.id;
    run(h);
    return id;
}

void RoutineScheduler::run(Routine::Handle h) {
    auto* saved = current_;
    current_ = &h.promise();
    ++depth_;
    h.resume();
    --depth_;
    current_ = saved;
    if (h.done()) h.promise().dead = true;
    if (h.promise().dead) has_dead_ = true;
    if (depth_ == 0) sweep();
}

void RoutineScheduler::resume_due() {
    ++depth_;
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Routine::Handle h = routines_[i];
        auto& p = h.promise();
        if (p.dead || clock_.frame <= p.wait_frame) continue;
        bool due = p.wait == WaitKind::next_frame ||
                   (p.wait == WaitKind::scaled && clock_.scaled_ns >= p.deadline_ns) ||
                   (p.wait == WaitKind::realtime && clock_.real_ns >= p.deadline_ns);
        if (!due) continue;
        p.scaled_base_ns = p.wait == WaitKind::scaled ? p.deadline_ns : clock_.scaled_ns;
        p.real_base_ns = p.wait == WaitKind::realtime ? p.deadline_ns : clock_.real_ns;
        p.wait = WaitKind::none;
        run(h);
    }
    --depth_;
    if (depth_ == 0) sweep();
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto h : routines_)
        if (h.promise().id == id) {
            h.promise().dead = true;
            has_dead_ = true;
        }
    if (depth_ == 0) sweep();
}

static bool matches(const Routine::promise_type& p, const Component* owner, std::string_view label,
                    bool only_labelled) {
    if (p.owner != owner || p.dead) return false;
    if (!only_labelled) return true;
    return !p.label.empty() && (label.empty() || p.label == label);
}

void RoutineScheduler::stop_owner(const Component* owner, std::string_view label, bool only_labelled) {
    for (auto h : routines_)
        if (matches(h.promise(), owner, label, only_labelled)) {
            h.promise().dead = true;
            has_dead_ = true;
        }
    if (depth_ == 0) sweep();
}

bool RoutineScheduler::has_owner(const Component* owner, std::string_view label, bool only_labelled) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](auto h) { return matches(h.promise(), owner, label, only_labelled); });
}

std::size_t RoutineScheduler::count() const {
    return std::size_t(std::count_if(routines_.begin(), routines_.end(), [](auto h) { return !h.promise().dead; }));
}

void RoutineScheduler::sweep() {
    // Freeing a frame runs its locals' destructors; keep that from re-entering a sweep.
    while (has_dead_) {
        has_dead_ = false;
        ++depth_;
        std::vector<Routine::Handle> dead;
        std::erase_if(routines_, [&](auto h) {
            if (!h.promise().dead) return false;
            dead.push_back(h);
            return true;
        });
        for (auto h : dead) h.destroy();
        --depth_;
    }
}

void RoutineScheduler::clear() {
    for (auto h : routines_) h.promise().dead = true;
    has_dead_ = !routines_.empty();
    if (depth_ == 0) sweep();
}

}  // namespace eng
