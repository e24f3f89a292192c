#pragma once
// Loads a scene written inline as JSON, the way content files are read.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/runtime.hpp"
#include "engine/data/scene_file.hpp"

namespace test {

inline bool load_json_scene(eng::Runtime& rt, const std::string& text, std::string* error = nullptr) {
    eng::Json doc = eng::Json::parse(text);
    rt.set_build_list({{"fixture", "", [doc](eng::Scene& s, std::string& e) {
                            return eng::load_scene_json(doc, "fixture.json", s, e);
                        }}});
    std::string message;
    bool ok = rt.load_scene_now(0, &message);
    if (error) *error = message;
    return ok;
}

}  // namespace test
