#include "engine/data/prefs.hpp"

#include "engine/core/runtime.hpp"

namespace eng {

namespace {
// No dir: nothing touches the disk. Every new run starts with an empty one, so
// runs (and tests) that never set a store do not see each other's values.
std::unique_ptr<Store>& memory_store() {
    static std::unique_ptr<Store> memory = [] {
        register_run_reset([] { memory_store() = std::make_unique<Store>(Store::Options{}); });
        return std::make_unique<Store>(Store::Options{});
    }();
    return memory;
}
[[maybe_unused]] const bool registered = (memory_store(), true);
}  // namespace

Store& Prefs::store() {
    if (Store* s = Store::current()) return *s;
    return *memory_store();
}

int32_t Prefs::get_int(std::string_view key, int32_t fallback) { return store().get_int(key, fallback); }
int32_t Prefs::get_int(std::string_view key) { return store().get_int(key); }
float Prefs::get_float(std::string_view key, float fallback) { return store().get_float(key, fallback); }
float Prefs::get_float(std::string_view key) { return store().get_float(key); }
std::string Prefs::get_string(std::string_view key, std::string_view fallback) {
    return store().get_string(key, fallback);
}
std::string Prefs::get_string(std::string_view key) { return store().get_string(key); }
bool Prefs::has_key(std::string_view key) { return store().has_key(key); }

void Prefs::set_int(std::string_view key, int32_t v) { store().set_int(key, v); }
void Prefs::set_float(std::string_view key, float v) { store().set_float(key, v); }
void Prefs::set_string(std::string_view key, std::string_view v) { store().set_string(key, v); }

}  // namespace eng
