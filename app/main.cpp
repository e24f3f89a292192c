/*
 * Parses the command line, then hands over to the headless or the windowed run, whose return value
 * becomes the exit status; a bad command line exits with 2.
 */
#include <cstdio>
#include <string>

#include "app/app_options.hpp"
#include "app/headless_runner.hpp"
#include "app/windowed.hpp"

int main(int argc, char** argv) {
    app::AppOptions options;
    bool help = false;
    std::string error;
    if (!app::parse_options(argc, argv, options, help, error)) {
        std::fprintf(stderr, "bikerace: %s\n%s", error.c_str(), app::usage_text());
        return 2;
    }
    if (help) {
        std::fputs(app::usage_text(), stdout);
        return 0;
    }
    return options.headless ? app::run_headless(options) : app::run_windowed(options);
}
