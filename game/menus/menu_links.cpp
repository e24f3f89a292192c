/*
 * Looks up a named address in the settings file and hands it to the platform. The file is read
 * again on each call, and any failure is logged and becomes an empty string, which open() ignores.
 */
#include "game/menus/menu_links.hpp"

#include <fstream>

#include "engine/core/log.hpp"
#include "engine/core/services.hpp"
#include "engine/data/codec.hpp"
#include "engine/data/scene_file.hpp"

namespace menu_links {

std::string url(std::string_view name) {
    std::string path = eng::content_path(settings_file).string();
    std::ifstream in(path);
    if (!in) {
        eng::Log::warning("links: cannot read '" + path + "'");
        return {};
    }
    // With exceptions turned off, malformed text yields a discarded value, tested next.
    eng::Json doc = eng::Json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        eng::Log::warning("links: '" + path + "' is not a JSON object");
        return {};
    }
    auto it = doc.find(std::string(name));
    if (it == doc.end() || !it->is_string() || it->get<std::string>().empty()) {
        eng::Log::warning("links: no address for '" + std::string(name) + "' in '" + path + "'");
        return {};
    }
    return it->get<std::string>();
}

void open(std::string_view name) {
    std::string address = url(name);
    if (!address.empty()) eng::Application::open_url(address);
}

}  // namespace menu_links
