/*
 * Fills the slot table from a settings file and maps a unit identifier back to its slot name. Both
 * directions walk the same list in each_id, so a slot name is spelled once for reading and lookup.
 * Keys absent from the file leave their built-in values alone.
 */
#include "kits/ads/ad_slots.hpp"

#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"

namespace eng {

namespace {
// Calls f with each name and a reference to its field. A new identifier field has to be added
// here, or the loader reports it as unknown and slot_of never finds it.
template <class F>
void each_id(AdSlots& s, F&& f) {
    f("applicationId", s.applicationId);
    f("bannerAdUnitId", s.bannerAdUnitId);
    f("bigBannerAdUnitId", s.bigBannerAdUnitId);
    f("rectangleAdUnitId", s.rectangleAdUnitId);
    f("interOnModeSelection", s.interOnModeSelection);
    f("interOnSelectionAdUnitId", s.interOnSelectionAdUnitId);
    f("interOnGpEndAdUnitId", s.interOnGpEndAdUnitId);
    f("interOnPauseAdUnitId", s.interOnPauseAdUnitId);
    f("rewardedAdUnitId", s.rewardedAdUnitId);
    f("ExtraBigbannerLeftAdUnitId", s.ExtraBigbannerLeftAdUnitId);
    f("ExtraBigbannerRightAdUnitId", s.ExtraBigbannerRightAdUnitId);
}
}  // namespace

bool AdSlots::load_file(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::warning("ads: cannot read the unit settings " + path + "; keeping the built-in units");
        return false;
    }
    // With exceptions turned off, bad syntax yields a discarded value, which is not an object and
    // so is caught by the next check.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object()) {
        Log::error("ads: " + path + " is not a JSON object; keeping the built-in units");
        return false;
    }
    // Not a structured binding: clang 14 (the fuzz build) cannot capture one in the lambda below.
    for (const auto& item : doc.items()) {
        const std::string& key = item.key();
        const auto& value = item.value();
        bool known = false;
        each_id(*this, [&](const char* name, std::string& field) {
            if (key != name) return;
            known = true;
            if (value.is_string())
                field = value.get<std::string>();
            else
                Log::warning("ads: " + path + ": '" + key + "' must be a string");
        });
        if (key == "userConsent") {
            known = true;
            if (value.is_boolean())
                userConsent = value.get<bool>();
            else
                Log::warning("ads: " + path + ": 'userConsent' must be true or false");
        }
        if (!known) Log::warning("ads: " + path + ": unknown slot '" + key + "'");
    }
    return true;
}

std::string AdSlots::slot_of(std::string_view unit_id) const {
    std::string found;
    if (unit_id.empty()) return found;
    // The cast only satisfies each_id's signature; the lambda does not write to the fields. If two
    // slots hold the same unit, the first in each_id's order wins.
    each_id(const_cast<AdSlots&>(*this), [&](const char* name, std::string& field) {
        if (found.empty() && field == unit_id) found = name;
    });
    return found;
}

}  // namespace eng
