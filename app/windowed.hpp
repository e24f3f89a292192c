#pragma once
#include "app/app_options.hpp"

namespace app {

// The game in a window with sound; returns the process exit status.
int run_windowed(const AppOptions& options);

}  // namespace app
