#pragma once
// A clip field: the clip's name, as scenes write it ("clip": "race_music"); the
// clip itself comes from the ClipLibrary when it is first needed.
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/data/codec.hpp"

namespace eng {

struct ClipRef {
    std::string name;

    ClipRef() = default;
    ClipRef(std::string clip_name) : name(std::move(clip_name)) {}
    ClipRef(const char* clip_name) : name(clip_name ? clip_name : "") {}

    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    // nullptr when empty or unknown.
    ClipPtr get() const;
    bool operator==(const ClipRef& o) const { return name == o.name; }
};

// A clip name, or null for none. A name no one can make is an error naming the clip.
template <>
struct Codec<ClipRef> {
    static std::string type_name() { return "clip"; }
    static bool read(const Json& j, ClipRef& v, ReadContext& ctx, std::string& e);
    static Json write(const ClipRef& v) { return v.empty() ? Json(nullptr) : Json(v.name); }
};

}  // namespace eng
