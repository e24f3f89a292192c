#pragma once
// The developer inspector (F1, Dear ImGui): the loaded scenes' object tree, and
// for the selected object each component's registered fields, live; values the
// registry can set are editable in place.
#include <map>
#include <string>

#include "engine/core/object.hpp"

union SDL_Event;
struct SDL_Window;

namespace eng {

class Component;
class GameObject;
class Runtime;
struct FieldInfo;

class Inspector {
public:
    Inspector() = default;
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    bool start(SDL_Window* window, void* gl_context);
    void stop();
    // True when the inspector took the event (the game should not see it).
    bool handle_event(const SDL_Event& event);
    void toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }
    // Draws into the bound framebuffer when shown.
    void draw(Runtime& rt);

private:
    void draw_tree(GameObject& object);
    void draw_selected();
    void draw_field(Component& component, const FieldInfo& field, int index);

    bool started_ = false;
    bool visible_ = false;
    Ref<GameObject> selected_;
    std::map<std::string, std::string> text_;  // JSON being edited, per field
    std::map<std::string, bool> editing_;
    std::map<std::string, std::string> errors_;  // the last refusal, per field
};

}  // namespace eng
