#pragma once
// Scene and prefab files (JSON). A scene file is {"objects": [object, ...]}; an
// object is
//   {"name": "Bike", "tag": "Player", "active": true,
//    "position": [x, y, z], "rotation": [pitch, yaw, roll], "scale": [x, y, z],
//    "components": [{"type": "Rider", "enabled": true, "speed": 3, ...}],
//    "children": [...]}
// or a prefab instance
//   {"prefab": "prefabs/bike.json", "name": "Bike 2", "position": [...],
//    "overrides": {"Body": {"active": false, "components": {"Rider": {"speed": 4}}}},
//    "components": [...], "children": [...]}
// A prefab file holds one object; its path is relative to the content folders
// and never leads out of them. References are object paths: "/A/B" from the
// scene root; without the leading slash, relative to the prefab the value is
// written in ("" is the prefab root). They are resolved once every object of the
// file exists; a required reference left empty is reported once as a warning.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/codec.hpp"

namespace eng {

// Where "scenes/..." and "prefabs/..." are found. More folders may follow the
// first: a file missing from one is looked for in the next (a test's own
// content in front of the game's).
void set_content_root(std::filesystem::path root);
void set_content_roots(std::vector<std::filesystem::path> roots);
const std::filesystem::path& content_root();
// The first folder that has `file`, or the first folder.
std::filesystem::path content_path(const std::string& file);

// Builds the file's objects into `into`, which must not be live yet. On failure
// nothing is added and `error` names the file, the object path and the field.
bool load_scene_file(const std::string& file, Scene& into, std::string& error);
bool load_scene_json(const Json& document, const std::string& file_label, Scene& into, std::string& error);

// Builds the one object of a file written like a prefab (a level kept apart from
// its scene) into `target`, an empty object of a live scene with the file's
// name: the file's transform, flags, components and children become the
// target's. "/A/B" references are looked up in the target's scene, the new
// objects included; relative ones from the target. The target is inactive while
// it is built, so its components wake when it is activated. On failure nothing
// is added and `error` names the file, the object and the field.
bool load_object_file_into(const std::string& file, GameObject& target, std::string& error);

// Lets the runtime load build-list entries that name a file.
void install_scene_file_loader(Runtime& runtime);

// Sets one registered field from JSON, resolving a reference at once against the
// loaded scenes (the inspector and the runner use this).
bool set_field_json(Component& component, std::string_view field, const Json& value, std::string& error);

}  // namespace eng
