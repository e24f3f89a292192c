/*
 * Runs coroutines that wait for frames or time. start takes over a routine's handle and runs it to
 * its first wait; resume_due later resumes those whose wait is over. A routine awaiting another
 * forms a parent and child chain, whose root promise holds the owner, the wait and the leaf to
 * resume. Stopping only marks the root dead, and sweep frees marked chains once depth_ is back at
 * 0, so no frame is freed while it is still running.
 */
#include "engine/core/routine.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/callbacks.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/routine_scheduler.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

namespace {

void log_routine_exception(const Routine::promise_type& p, std::exception_ptr error) {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {}
    // p may belong to an awaited routine; the owner and label are on the root.
    const auto& root = *p.root;
    std::string who = root.owner ? detail::describe(*root.owner) : std::string("no owner");
    std::string call = root.label.empty() ? "" : " (delayed call of '" + root.label + "')";
    Log::error("a routine of " + who + call + " ended with an exception: " + what);
}

}  // namespace

Routine::promise_type::~promise_type() {
    if (child) destroy_chain(child);
}

void Routine::promise_type::unhandled_exception() {
    // An awaited routine hands its exception to the routine awaiting it, as a call
    // would; a stopped chain goes no further, so it is told here.
    if (parent && !root->dead) {
        error = std::current_exception();
        return;
    }
    root->dead = true;
    log_routine_exception(*this, std::current_exception());
}

void Routine::destroy_chain(Handle root) {
    if (!root) return;
    std::vector<Handle> chain{root};
    while (chain.back().promise().child) chain.push_back(chain.back().promise().child);
    // Frees from the leaf up: if A awaits B and B awaits C, the order is C, B, A. Each child link
    // is cleared first, or the promise destructor would free that child again.
    for (std::size_t i = chain.size(); i-- > 1;) {
        chain[i - 1].promise().child = {};
        chain[i].destroy();
    }
    root.destroy();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        destroy_chain(handle_);
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() { destroy_chain(handle_); }

// Returning true leaves the awaiting routine suspended; false lets it continue at once.
bool Routine::Await::await_suspend(Handle awaiting) {
    parent = awaiting;
    auto& c = child.promise();
    auto& p = parent.promise();
    c.parent = parent;
    c.root = p.root;
    p.child = child;
    // Set before the resume, because the child may await in turn and move the leaf deeper.
    p.root->leaf = child;
    // Its first step runs now, as part of this one.
    child.resume();
    if (!child.done()) return true;  // waiting: the chain sleeps with it
    p.root->leaf = parent;
    return p.root->dead;  // ended at once: go straight on, unless the chain was stopped meanwhile
}

void Routine::Await::await_resume() {
    if (!child) return;
    parent.promise().child = {};
    // The error lives in the child's promise, so it is copied out before that frame is destroyed.
    std::exception_ptr error = child.promise().error;
    child.destroy();
    child = {};
    if (error) std::rethrow_exception(error);
}

void detail::Wait::await_suspend(Routine::Handle h) const {
    // The wait is stored on the root, since resume_due looks only at roots.
    auto& p = *h.promise().root;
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
        // release() gave up the routine's ownership, so the frame must be freed here.
        Routine::destroy_chain(h);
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
    // Copied now because run may finish the routine and free the frame that p refers to.
    RoutineId id = p.id;
    run(h);
    return id;
}

void RoutineScheduler::run(Routine::Handle h) {
    // Runs can nest when a routine starts another, so the outer one is put back afterwards.
    auto* saved = current_;
    auto& root = h.promise();
    current_ = &root;
    ++depth_;
    for (;;) {
        Routine::Handle leaf = root.leaf;
        leaf.resume();
        // Stops when the root itself has run, or when the leaf is waiting again.
        if (leaf == h || !leaf.done()) break;
        // An awaited routine ended: the one awaiting it goes on in the same step.
        root.leaf = leaf.promise().parent;
        if (root.dead) break;
    }
    --depth_;
    current_ = saved;
    if (h.done()) h.promise().dead = true;
    if (h.promise().dead) has_dead_ = true;
    if (depth_ == 0) sweep();
}

void RoutineScheduler::resume_due() {
    ++depth_;
    // Routines started during the loop are appended and left for a later call. Indexing survives
    // that growth, and the raised depth_ keeps sweep from shifting entries.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Routine::Handle h = routines_[i];
        auto& p = h.promise();
        // The frame test makes even a wait of zero seconds last until a later frame.
        if (p.dead || clock_.frame <= p.wait_frame) continue;
        bool due = p.wait == WaitKind::next_frame ||
                   (p.wait == WaitKind::scaled && clock_.scaled_ns >= p.deadline_ns) ||
                   (p.wait == WaitKind::realtime && clock_.real_ns >= p.deadline_ns);
        if (!due) continue;
        // Counting from the deadline, not from now, stops late frames adding up: with waits of 0.1
        // s and a resume at 0.12, the next deadline is 0.2, not 0.22.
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

// With only_labelled, an empty label matches any labelled routine; without it, the label is
// ignored.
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
    // Dead routines may still be listed until the next sweep, so they are left out.
    return std::size_t(std::count_if(routines_.begin(), routines_.end(), [](auto h) { return !h.promise().dead; }));
}

void RoutineScheduler::sweep() {
    // Freeing a frame runs its locals' destructors; keep that from re-entering a sweep.
    while (has_dead_) {
        has_dead_ = false;
        ++depth_;
        std::vector<Routine::Handle> dead;
        // Dead handles leave routines_ before any is destroyed, so a destructor that changes the
        // list cannot upset this pass.
        std::erase_if(routines_, [&](auto h) {
            if (!h.promise().dead) return false;
            dead.push_back(h);
            return true;
        });
        for (auto h : dead) Routine::destroy_chain(h);
        --depth_;
    }
}

void RoutineScheduler::clear() {
    for (auto h : routines_) h.promise().dead = true;
    has_dead_ = !routines_.empty();
    // When called from inside a routine, the freeing waits for the outermost run or resume_due to
    // end.
    if (depth_ == 0) sweep();
}

}  // namespace eng
