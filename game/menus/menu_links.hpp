#pragma once
// The outbound pages of the menus, read from content/settings/links.json
// ({"rate": URL, "developer": ..., "privacy": ..., "train": ..., "robot": ...,
// "airjet": ...}) each time one is opened, so an edited file takes effect at once.
#include <string>
#include <string_view>

namespace menu_links {

inline constexpr const char* settings_file = "settings/links.json";

// The address under `name`, or "" (logged) when the file or the entry is missing.
std::string url(std::string_view name);
// Hands the address under `name` to the platform; nothing when there is none.
void open(std::string_view name);

}  // namespace menu_links
