#pragma once
// Calls a component callback; an exception is logged with the object path and
// does not unwind into the engine, so one faulty component cannot end the run.
#include <exception>
#include <string>

#include "engine/core/component.hpp"

namespace eng::detail {

std::string describe(const Component& c);
void report_exception(const Component& c, const char* callback, const char* what);

template <class F>
void guarded(Component& c, const char* callback, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        report_exception(c, callback, e.what());
    } catch (...) {
        report_exception(c, callback, "unknown exception");
    }
}

}  // namespace eng::detail
