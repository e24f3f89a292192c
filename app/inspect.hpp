#pragma once
// JSON views of the running game for the headless runner: objects with their
// registered fields, and TYPE.FIELD lookups over components and static fields.
#include <string>
#include <string_view>

#include "engine/core/runtime.hpp"
#include "engine/data/codec.hpp"

namespace app {

// One printed line of the runner: keys stay in the order the verb gives them.
using Out = nlohmann::ordered_json;
void emit(const Out& line);

// An object by path in the loaded scenes, active or not.
eng::GameObject* find_object(std::string_view path);
// The first live component whose registered type is `type` (scene order), else the first at all.
eng::Component* find_component(std::string_view type, bool live_only = false);

eng::Json describe_object(const eng::GameObject& object);

// Reads "TYPE.FIELD": a component field of the first TYPE, or a static field.
bool read_field(std::string_view qualified, eng::Json& value, std::string& error);
bool write_field(std::string_view qualified, const eng::Json& value, std::string& error);

// Parses a script argument: JSON when it reads as JSON, a plain string otherwise.
eng::Json parse_value(const std::string& text);
// Whether a field value matches what `until` waits for (numbers compare loosely;
// an object reference matches "active" or "inactive").
bool value_matches(const eng::Json& value, const eng::Json& want);

}  // namespace app
