#pragma once
// What game code calls for saved settings and progress. Goes to
// Store::current(); before the engine sets one (tools, early boot, tests) it
// uses a process-wide in-memory store, so a call never crashes.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/data/store.hpp"

namespace eng {

class Prefs {
public:
    static int32_t get_int(std::string_view key, int32_t fallback);
    static int32_t get_int(std::string_view key);
    static float get_float(std::string_view key, float fallback);
    static float get_float(std::string_view key);
    static std::string get_string(std::string_view key, std::string_view fallback);
    static std::string get_string(std::string_view key);
    static bool has_key(std::string_view key);

    static void set_int(std::string_view key, int32_t v);
    static void set_float(std::string_view key, float v);
    static void set_string(std::string_view key, std::string_view v);

    static Store& store();  // the current store, or the in-memory one
};

}  // namespace eng
