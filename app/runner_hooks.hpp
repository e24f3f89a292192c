#pragma once
// Verbs of the headless runner that come from other parts of the game (UI
// presses, audio, vehicles, adverts, screenshots). Each returns false with a
// message when it fails.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace app {

using RunnerVerb = std::function<bool(const std::vector<std::string>& words, std::string& error)>;

// Verbs beyond the runner's own, by name.
std::map<std::string, RunnerVerb> extra_runner_verbs();

}  // namespace app
