#pragma once
// One run of the game as both front ends share it: the engine run, the stored
// state, the content and build list, and the first scene.
#include <memory>
#include <string>

#include "app/app_options.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/store.hpp"

namespace app {

class GameSession {
public:
    explicit GameSession(const AppOptions& options, eng::HostServices* host = nullptr);
    ~GameSession();

    // Loads the scene the options ask for; false (logged) when it cannot.
    bool load_first_scene();
    // One frame; polls the stored state's retry of failed writes.
    void frame(double seconds);

    eng::Runtime& runtime() { return *runtime_; }
    eng::Store& store() { return *store_; }
    const AppOptions& options() const { return options_; }

private:
    AppOptions options_;
    std::unique_ptr<eng::Runtime> runtime_;
    std::unique_ptr<eng::Store> store_;
};

// $XDG_DATA_HOME/bikerace, or ~/.local/share/bikerace.
std::string default_data_dir();
// The folder that holds build_list.json, scenes/ and prefabs/.
std::string default_content_dir();

}  // namespace app
