/*
 * Looks clips up by name and checks names as scenes are read, so an unknown one fails there and
 * leaves the field unchanged; null and "" both mean no clip.
 */
#include "engine/audio/clip_ref.hpp"

namespace eng {

ClipPtr ClipRef::get() const { return name.empty() ? nullptr : ClipLibrary::get(name); }

bool Codec<ClipRef>::read(const Json& j, ClipRef& v, ReadContext&, std::string& e) {
    if (j.is_null()) return v = ClipRef{}, true;
    if (!j.is_string()) return e = "expected a clip name or null", false;
    std::string name = j.get<std::string>();
    if (!name.empty() && !ClipLibrary::known(name)) return e = "no audio clip called '" + name + "'", false;
    v = ClipRef{std::move(name)};
    return true;
}

}  // namespace eng
