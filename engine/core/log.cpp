/*
 * Keeps log lines in one store for the whole process and echoes them to stderr if asked. The level
 * functions all go through write, while take_new_lines moves a mark forward so each line is handed
 * out once.
 */
#include "engine/core/log.hpp"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex;  // the store's flusher thread may log
    std::vector<std::string> lines;
    // Index of the first line not yet handed out.
    std::size_t taken = 0;
    bool echo = true;
};

LogState& state() {
    // Built on first use, so logging works even during static initialisation.
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::warning: return "warning: ";
        case LogLevel::error: return "error: ";
        default: return "";
    }
}

}  // namespace

void Log::write(LogLevel level, std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.emplace_back(line);
    // The length is passed because a string_view need not end in a null.
    if (s.echo) std::fprintf(stderr, "%s%.*s\n", prefix(level), int(line.size()), line.data());
}

void Log::info(std::string_view line) { write(LogLevel::info, line); }
void Log::warning(std::string_view line) { write(LogLevel::warning, line); }
void Log::error(std::string_view line) { write(LogLevel::error, line); }

const std::vector<std::string>& Log::lines() { return state().lines; }

std::vector<std::string> Log::take_new_lines() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out(s.lines.begin() + long(s.taken), s.lines.end());
    s.taken = s.lines.size();
    return out;
}

bool Log::contains(std::string_view fragment) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (const auto& l : s.lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::set_echo(bool to_stderr) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = to_stderr;
}

void Log::clear() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
    // The mark must go back too, or the next take would start past the end.
    s.taken = 0;
}

}  // namespace eng
