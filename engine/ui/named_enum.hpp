/*
 * Converts an enum to and from JSON with a caller's list of names. The index in that list is the
 * enumerator's value, so the list must follow the enum's order from 0 without gaps.
 */
#pragma once
// Reading and writing enums by name in scene files.
#include <span>
#include <string>
#include <string_view>

#include "engine/data/codec.hpp"

namespace eng::detail {

template <class E>
bool read_named_enum(const Json& j, E& v, std::span<const std::string_view> names, std::string& e) {
    if (j.is_number_integer()) {
        int i = j.get<int>();
        // A rejected value leaves v as it was and puts the reason in e; with four names 3 is
        // accepted and 4 is not.
        if (i < 0 || i >= int(names.size())) return e = "value " + std::to_string(i) + " is out of range", false;
        v = E(i);
        return true;
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) return v = E(i), true;
    }
    e = "expected one of";
    for (auto n : names) e += " \"" + std::string(n) + "\"";
    return false;
}

template <class E>
Json write_named_enum(E v, std::span<const std::string_view> names) {
    auto i = std::size_t(v);
    return i < names.size() ? Json(std::string(names[i])) : Json(int(i));
}

}  // namespace eng::detail
