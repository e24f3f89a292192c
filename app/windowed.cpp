#include "app/windowed.hpp"

#include <cstdio>

namespace app {

// Replaced by the real window, renderer and mixer.
int run_windowed(const AppOptions&) {
    std::fputs("bikerace: the windowed game is not built yet; try --headless --help\n", stderr);
    return 1;
}

}  // namespace app
