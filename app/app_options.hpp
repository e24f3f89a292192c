#pragma once
// Command-line options shared by the windowed game and the headless runner.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct AppOptions {
    bool headless = false;
    std::string script;            // headless: a script file, or "-" for standard input
    std::string data_dir;          // empty: $XDG_DATA_HOME/bikerace
    std::string content_dir;       // empty: the game's own content folder
    std::uint64_t seed = 0;        // 0: from the clock
    std::optional<int> memory_mb;  // the system memory the game sees
    int fps = 60;                  // headless: fixed frame rate
    std::string scene;             // name, build index, or "none"; empty: build index 0
    std::string ads = "fill";      // simulated advertising service: fill|nofill|close-early
    // The menu's choices, written to the stored state before the first scene
    // (any of them starts that race at once, without the menu).
    std::optional<int> level, mode, world, bike, difficulty;
    int width = 1280, height = 720;  // windowed
    bool fullscreen = false;
};

// Parses argv; false with a message in `error` on a bad option. `--help` sets `help`.
bool parse_options(int argc, char** argv, AppOptions& out, bool& help, std::string& error);
const char* usage_text();

}  // namespace app
