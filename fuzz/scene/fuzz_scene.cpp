// The scene and prefab loader: the input is a scene file. Prefabs it names are
// found in the game's content folder, and "prefabs/fuzz.json" is the input
// again, so prefab files get the same bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/scene_file.hpp"

namespace fs = std::filesystem;

namespace {

fs::path work_dir() {
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("bikerace-fuzz-scene-" + std::to_string(getpid()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::set_echo(std::getenv("FUZZ_SCENE_LOG") != nullptr);
    fs::create_directories(work_dir() / "scenes");
    fs::create_directories(work_dir() / "prefabs");
    eng::set_content_roots({work_dir(), fs::path(BIKERACE_SOURCE_DIR) / "content"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::Runtime runtime;
    for (const char* name : {"scenes/fuzz.json", "prefabs/fuzz.json"}) {
        std::ofstream out(work_dir() / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    {
        eng::Scene scene("fuzz", 0);
        std::string error;
        bool ok = eng::load_scene_file("scenes/fuzz.json", scene, error);
        // A refused file adds nothing and says why.
        if (!ok && (!scene.roots().empty() || error.empty())) std::abort();
    }
    eng::Log::clear();
    return 0;
}
