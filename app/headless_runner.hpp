#pragma once
#include "app/app_options.hpp"

namespace app {

// Steps the game without a window, driven by a scenario script; 0 when the script
// finished, 2 when a verb failed.
int run_headless(const AppOptions& options);

}  // namespace app
