// A store file as input (optionally followed by kWalMark and a -wal for it).
// Opening must never crash, and every value the first run shows, and every
// value it writes, must be there again in the next run.
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/data/store.hpp"

namespace fs = std::filesystem;

namespace {

// The first occurrence splits the input: what precedes it becomes prefs.db and what follows it
// prefs.db-wal. Later occurrences stay inside the -wal bytes.
constexpr std::string_view kWalMark = "\n--prefs.db-wal--\n";

// Built once and named after the process, so fuzzers running side by side do not overwrite each
// other's files.
fs::path work_dir() {
    static const fs::path dir = [] {
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("bikerace-fuzz-store-" + std::to_string(getpid()));
    }();
    return dir;
}

void write_file(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Floats compare by their bits: a NaN must match itself, which == would deny, and 0.0 must not
// pass for -0.0. The type check comes first because std::get<float>(b) throws when b holds another
// type.
bool same(const eng::StoredValue& a, const eng::StoredValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

[[noreturn]] void lost(const std::string& key) {
    std::fprintf(stderr, "store lost the value of key '%s'\n", key.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::set_echo(std::getenv("FUZZ_STORE_LOG") != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view db = input, wal;
    if (auto at = input.find(kWalMark); at != std::string_view::npos) {
        db = input.substr(0, at);
        wal = input.substr(at + kWalMark.size());
    }
    const fs::path dir = work_dir();
    std::error_code ec;
    // Whatever the last input left, such as a -wal, must not leak into this run.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    write_file(dir / "prefs.db", db);
    if (!wal.empty()) write_file(dir / "prefs.db-wal", wal);

    eng::Store::Options options;
    options.dir = dir;
    options.durable_interval_s = 0.0;
    std::map<std::string, eng::StoredValue, std::less<>> seen;
    {
        // The braces close this store before the next one opens the same folder, so the second
        // open is a new run on what the first left behind.
        eng::Store store(options);
        seen = store.all();
        store.set_int("fuzz.written", 1);
        store.set_string("fuzz.text", input.substr(0, 64));
        // Expect the new values even where the input file already held these keys.
        seen["fuzz.written"] = 1;
        seen["fuzz.text"] = std::string(input.substr(0, 64));
        if (!store.is_open() || store.pending_count() != 0) {
            std::fprintf(stderr, "a file in a writable folder was not replaced\n");
            std::abort();
        }
    }
    {
        eng::Store again(options);
        auto now = again.all();
        // Keys that appear only in the second run are allowed; a missing key or a changed type or
        // value aborts.
        for (const auto& [key, value] : seen) {
            auto it = now.find(key);
            if (it == now.end() || !same(it->second, value)) lost(key);
        }
    }
    eng::Log::clear();
    return 0;
}
