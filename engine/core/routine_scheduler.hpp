#pragma once
// Owns every running routine of a run. Frames are only ever freed outside a
// resume, so a routine that stops itself (or its object) is never freed mid-step.
#include <vector>

#include "engine/core/routine.hpp"

namespace eng {

class Clock;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();

    RoutineId start(Component& owner, Routine routine, std::string label = {});
    void stop(RoutineId id);
    void stop_owner(const Component* owner, std::string_view label = {}, bool only_labelled = false);
    bool has_owner(const Component* owner, std::string_view label = {}, bool only_labelled = false) const;
    // Resumes every routine whose wait is over (frame step 7).
    void resume_due();
    std::size_t count() const;
    // The routine being resumed right now, if any.
    Routine::promise_type* current() const { return current_; }
    void clear();

private:
    void run(Routine::Handle h);
    void sweep();

    const Clock& clock_;
    std::vector<Routine::Handle> routines_;
    Routine::promise_type* current_ = nullptr;
    int depth_ = 0;
    bool has_dead_ = false;
    RoutineId next_id_ = 1;
};

}  // namespace eng
