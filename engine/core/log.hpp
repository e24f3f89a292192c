#pragma once
// Engine log: every line goes to stderr and is kept so tests and the headless
// runner can read what was said.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { info, warning, error };

class Log {
public:
    static void info(std::string_view line);
    static void warning(std::string_view line);
    static void error(std::string_view line);
    static void write(LogLevel level, std::string_view line);

    // Every line of this run, oldest first (text only, no level prefix).
    static const std::vector<std::string>& lines();
    // Lines written since the previous call (the runner's `log` verb).
    static std::vector<std::string> take_new_lines();
    static bool contains(std::string_view fragment);
    static void set_echo(bool to_stderr);
    static void clear();
};

}  // namespace eng
