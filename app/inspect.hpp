#pragma once
// JSON views of the running game for the headless runner: objects with their
// registered fields, and TYPE.FIELD lookups over components and static fields.
#include <string>
#include <string_view>

#include "engine/core/runtime.hpp"
#include "engine/data/codec.hpp"

namespace app {

// One printed line of the runner: keys stay in the order the verb gives them.
// Strings that are not UTF-8 (a damaged store, a stray byte in a script) print
// with U+FFFD in their place rather than stopping the run.
using Out = nlohmann::ordered_json;
void emit(const Out& line);
// A value as JSON text for a message, with the same replacement.
std::string json_text(const eng::Json& value);

// An object by path in the loaded scenes, active or not.
eng::GameObject* find_object(std::string_view path);
// The first live component whose registered type is `type` (scene order), else the first at all.
eng::Component* find_component(std::string_view type, bool live_only = false);

eng::Json describe_object(const eng::GameObject& object);

// Reads "TYPE.FIELD": a static field, or of the first live TYPE a registered
// field, its "enabled" flag, or for an Animator a parameter by name (of the first
// live animator that has it). "TYPE.FIELD@PATH" reads the TYPE on that object.
bool read_field(std::string_view qualified, eng::Json& value, std::string& error);
bool write_field(std::string_view qualified, const eng::Json& value, std::string& error);

// Parses a script argument: JSON when it reads as JSON, a plain string otherwise.
eng::Json parse_value(const std::string& text);
// Whether every number in a script value fits what fields and methods take: whole
// numbers in 32 bits, others in a float.
bool in_range(const eng::Json& value);
// Whether a field value matches what `until` waits for (numbers compare loosely;
// an object reference matches "active" or "inactive").
bool value_matches(const eng::Json& value, const eng::Json& want);

}  // namespace app
