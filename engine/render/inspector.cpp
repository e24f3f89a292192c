/*
 * Shows two Dear ImGui windows over the running game: a tree of objects to pick from, and the
 * picked object's transform and component fields to edit. Each frame draw() walks the scenes with
 * draw_tree(), which sets selected_; draw_selected() then reads it and hands the registered fields
 * to draw_field(). Values are read afresh from the components and written back only when a widget
 * reports a change. Events and drawing have no effect until start() has succeeded and the
 * inspector is visible.
 */
#include "engine/render/inspector.hpp"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"
#include "engine/data/scene_file.hpp"
#include "engine/render/gl_api.hpp"

namespace eng {

Inspector::~Inspector() { stop(); }

// A call after success does nothing and returns true. started_ is set only once both backends are
// up, so stop(), handle_event() and draw() stay idle after a failure.
bool Inspector::start(SDL_Window* window, void* context) {
    if (started_) return true;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context)) return false;
    if (!ImGui_ImplOpenGL3_Init(gl::is_es() ? "#version 300 es" : "#version 330 core")) {
        ImGui_ImplSDL2_Shutdown();
        return false;
    }
    started_ = true;
    return true;
}

void Inspector::stop() {
    // Lets stop() run twice, as when the destructor follows an explicit call. The backends go down
    // before the context because they keep their state in it.
    if (!started_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    started_ = false;
}

bool Inspector::handle_event(const SDL_Event& e) {
    if (!started_ || !visible_) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION ||
                 e.type == SDL_MOUSEWHEEL;
    bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
    // ImGui has been given the event either way; the caller is told to withhold it only when ImGui
    // wants that kind of input. Window events and the like match neither group and return false.
    return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

void Inspector::draw_tree(GameObject& o) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (o.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
    if (!o.active_in_hierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
    // The object's address is the node's id, so siblings with the same name stay separate. The
    // name goes through "%s" because a percent sign in it would otherwise be read as a format.
    bool open = ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s", o.name().c_str());
    if (!o.active_in_hierarchy()) ImGui::PopStyleColor();
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &o;
    if (open) {
        for (auto& child : o.children()) draw_tree(*child);
        ImGui::TreePop();
    }
}

// Picks a widget by the field's declared type and the kind of JSON it holds; if the two disagree,
// the field falls through to the JSON text box. The widget leaves its new value in `wanted`, and
// one set_field_json() call at the end applies it.
void Inspector::draw_field(Component& c, const FieldInfo& f, int index) {
    // The component's address is part of the key, so the same field on two components keeps
    // separate text and errors.
    std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(&c)) + "." + f.name;
    Json value = f.write(c);
    Json wanted;
    bool changed = false;
    ImGui::PushID(index);
    const char* label = f.name.c_str();
    if (f.type == "bool" && value.is_boolean()) {
        bool v = value.get<bool>();
        if ((changed = ImGui::Checkbox(label, &v))) wanted = v;
    } else if (f.type == "int" && value.is_number_integer()) {
        int v = value.get<int>();
        if ((changed = ImGui::InputInt(label, &v))) wanted = v;
    } else if (f.type == "float" && value.is_number()) {
        float v = value.get<float>();
        if ((changed = ImGui::DragFloat(label, &v, 0.05f))) wanted = v;
    } else if (f.type == "string" && value.is_string()) {
        std::string v = value.get<std::string>();
        if ((changed = ImGui::InputText(label, &v, ImGuiInputTextFlags_EnterReturnsTrue))) wanted = v;
    } else if ((f.type == "vec2" || f.type == "vec3" || f.type == "vec4" || f.type == "color") && value.is_array()) {
        float v[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < value.size() && i < 4; ++i) v[i] = value[i].get<float>();
        // The array's own length decides how many values are written back: a vec3 of [1, 2, 3]
        // gives n = 3, three drag boxes and a three-element array again.
        int n = int(value.size());
        if (f.type == "color")
            changed = ImGui::ColorEdit4(label, v);
        else if (n == 2)
            changed = ImGui::DragFloat2(label, v, 0.05f);
        else if (n == 3)
            changed = ImGui::DragFloat3(label, v, 0.05f);
        else
            changed = ImGui::DragFloat4(label, v, 0.05f);
        if (changed) {
            wanted = Json::array();
            for (int i = 0; i < n; ++i) wanted.push_back(v[i]);
        }
    } else {
        // Anything else is edited as JSON text, applied with Enter.
        std::string& text = text_[key];
        // Show the live value unless being typed into; a string that is not UTF-8 shows U+FFFD.
        if (!editing_[key]) text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
        if (ImGui::InputText(label, &text, ImGuiInputTextFlags_EnterReturnsTrue)) {
            // With exceptions turned off, bad text yields a discarded value instead of throwing.
            // `changed` then stays false, so the component is left alone.
            Json parsed = Json::parse(text, nullptr, false);
            if (parsed.is_discarded())
                errors_[key] = "not JSON";
            else
                wanted = parsed, changed = true;
        }
        // Read by the next frame's check above: while the box is active, the live value does not
        // overwrite what is being typed.
        editing_[key] = ImGui::IsItemActive();
        ImGui::SameLine();
        ImGui::TextDisabled("(%s)", f.type.c_str());
    }
    if (changed) {
        std::string error;
        if (set_field_json(c, f.name, wanted, error))
            errors_.erase(key);
        else
            errors_[key] = error;
    }
    // A refusal stays on show until a later edit of the same field is accepted.
    if (auto e = errors_.find(key); e != errors_.end()) ImGui::TextColored({1, 0.4f, 0.3f, 1}, "%s", e->second.c_str());
    ImGui::PopID();
}

void Inspector::draw_selected() {
    GameObject* o = selected_.get();
    if (!o) {
        ImGui::TextDisabled("Select an object");
        return;
    }
    ImGui::Text("%s", o->path().c_str());
    bool active = o->active_self();
    if (ImGui::Checkbox("active", &active)) o->set_active(active);
    ImGui::SameLine();
    ImGui::TextDisabled("tag %s", o->tag().c_str());
    Transform& t = o->transform();
    Vec3 p = t.local_position(), e = t.local_euler_angles(), s = t.local_scale();
    if (ImGui::DragFloat3("position", &p.x, 0.05f)) t.set_local_position(p);
    if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) t.set_local_euler_angles(e);
    if (ImGui::DragFloat3("scale", &s.x, 0.02f)) t.set_local_scale(s);
    int index = 0;
    for (auto& comp : o->components()) {
        Component& c = *comp;
        const TypeInfo* type = Registry::instance().type_of(c);
        std::string title = type ? type->name : component_type_name(c);
        // Two components of one type share a title, so the address keeps their headers and widgets
        // apart.
        ImGui::PushID(&c);
        if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            bool enabled = c.enabled();
            if (ImGui::Checkbox("enabled", &enabled)) c.set_enabled(enabled);
            if (type)
                for (const FieldInfo* f : type->all_fields()) draw_field(c, *f, index++);
            else
                ImGui::TextDisabled("not registered: no fields to show");
        }
        ImGui::PopID();
    }
}

void Inspector::draw(Runtime& rt) {
    if (!started_ || !visible_) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({300, 500}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Scene")) {
        float scale = rt.clock().time_scale;
        if (ImGui::SliderFloat("time scale", &scale, 0, 2)) rt.clock().time_scale = scale;
        for (Scene* s : {&rt.active_scene(), &rt.persistent_scene()}) {
            if (s->roots().empty()) continue;
            ImGui::Separator();
            ImGui::TextDisabled("%s", s->name().empty() ? "(scene)" : s->name().c_str());
            for (auto& root : s->roots()) draw_tree(*root);
        }
    }
    // End() must be called even when Begin() returned false, as it does for a collapsed window.
    ImGui::End();
    ImGui::SetNextWindowPos({320, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({380, 500}, ImGuiCond_FirstUseEver);
    // Drawn after the tree, so an object clicked in this frame already shows here.
    if (ImGui::Begin("Inspector")) draw_selected();
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace eng
