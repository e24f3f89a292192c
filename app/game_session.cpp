/*
 * Builds one run of the game from its options and takes it down again. The constructor creates the
 * engine runtime, gives it the content folders and a build list, opens the store for saved data
 * and makes it current, then applies the race choices. load_first_scene picks the starting scene
 * from the same options, and frame then advances the run. The runtime keeps a hook that points at
 * the store, so the store has to outlive it.
 */
#include "app/game_session.hpp"

#include <cstdlib>
#include <fstream>
#include <random>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/log.hpp"
#include "engine/data/scene_file.hpp"
#include "game/game_state/Game_Constant_Script.hpp"
#include "game/game_state/quality_choices.hpp"
#include "kits/ads/ads_client.hpp"

namespace app {

// A variable that is set but empty counts as unset. With neither variable, the data goes to a
// folder relative to the working directory.
std::string default_data_dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/bikerace";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/bikerace";
    return "bikerace-data";
}

std::string default_content_dir() {
    if (const char* dir = std::getenv("BIKERACE_CONTENT"); dir && *dir) return dir;
    return BIKERACE_SOURCE_DIR "/content";
}

namespace {

// A missing or malformed file is logged and yields an empty list, which load_first_scene accepts
// by starting with no scene if none was named.
std::vector<eng::BuildEntry> read_build_list(const std::filesystem::path& content) {
    std::vector<eng::BuildEntry> list;
    std::ifstream in(content / "build_list.json");
    if (!in) {
        eng::Log::error("no build list at '" + (content / "build_list.json").string() + "'");
        return list;
    }
    try {
        eng::Json doc = eng::Json::parse(in);
        for (const auto& s : doc.at("scenes"))
            list.push_back({s.at("name").get<std::string>(), s.at("file").get<std::string>(), {}});
    } catch (const std::exception& e) {
        eng::Log::error("build_list.json: " + std::string(e.what()));
        // Drops the entries read before the error, so a broken file cannot leave a partial list.
        list.clear();
    }
    return list;
}

std::uint64_t clock_seed() {
    std::random_device device;
    return (std::uint64_t(device()) << 32) ^ device();
}

}  // namespace

GameSession::GameSession(const AppOptions& options, eng::HostServices* host) : options_(options) {
    eng::RuntimeOptions ro;
    ro.seed = options.seed ? options.seed : clock_seed();
    ro.host = host;
    ro.memory_mb = options.memory_mb;
    runtime_ = std::make_unique<eng::Runtime>(ro);

    // A content folder given on the command line goes in front of the game's own.
    std::vector<std::filesystem::path> roots;
    if (!options.content_dir.empty()) roots.emplace_back(options.content_dir);
    roots.emplace_back(default_content_dir());
    eng::set_content_roots(roots);
    eng::install_scene_file_loader(*runtime_);
    // Build lists are not merged: the front folder's list is the one read, so a --content folder
    // without build_list.json gives an empty list even though the game's own folder has one.
    runtime_->set_build_list(read_build_list(roots.front()));

    eng::Store::Options so;
    so.dir = options.data_dir.empty() ? default_data_dir() : options.data_dir;
    store_ = std::make_unique<eng::Store>(so);
    // Made music is kept with the saved data, so a second start plays it at once.
    eng::ClipLibrary::set_cache_folder(std::filesystem::path(so.dir) / "clips");
    eng::Store::set_current(store_.get());
    runtime_->add_scene_change_hook([store = store_.get()] { store->make_durable(); });

    eng::AdsClient::get().set_fill(options.ads);

    // Choices from the command line, written as the menu writes them.
    if (options.level) store_->set_int(Game_Constant_Script::currentLevelpref, *options.level);
    if (options.mode) store_->set_int(Game_Constant_Script::ModePref, *options.mode);
    if (options.world) store_->set_int(Game_Constant_Script::Season, *options.world);
    if (options.difficulty) store_->set_int(Game_Constant_Script::Deficulti, *options.difficulty);
    // The bike goes into a static variable of the game, not into the store like the other four.
    if (options.bike) Game_Constant_Script::vehicle_no = *options.bike;
}

// The order is spelled out because members are destroyed in reverse order of declaration, which
// would free the store first and leave the runtime's hook pointing at nothing.
GameSession::~GameSession() {
    runtime_.reset();  // scene objects may still write the stored state while they go
    eng::Store::set_current(nullptr);
    store_.reset();
}

bool GameSession::load_first_scene() {
    std::string want = options_.scene;
    if (want == "none") return true;
    // A race picked on the command line skips the start-up and the menu.
    bool race_chosen = options_.level || options_.mode || options_.world || options_.difficulty || options_.bike;
    // An explicit --scene wins, since want is then not empty. When the build list has no
    // main_scene, the choice falls through to index 0.
    if (want.empty() && race_chosen && runtime_->build_index_of("main_scene") >= 0) {
        want = "main_scene";
        // The menu would have set the player's quality on its way.
        quality_choices::apply_stored();
    }
    int index = 0;
    if (want.empty() && runtime_->build_list().empty()) {
        eng::Log::warning("the build list is empty; starting with no scene");
        return true;
    }
    if (!want.empty()) {
        char* end = nullptr;
        long n = std::strtol(want.c_str(), &end, 10);
        // Text that is a number to its end is an index: "3" gives 3, while "3rd" stops at the 'r'
        // and is looked up as a name.
        index = *end == '\0' ? int(n) : runtime_->build_index_of(want);
        if (index < 0) {
            eng::Log::error("scene '" + want + "' is not in the build list");
            return false;
        }
    }
    return runtime_->load_scene_now(index);
}

void GameSession::frame(double seconds) {
    runtime_->frame(seconds);
    store_->poll();
}

}  // namespace app
