#pragma once
// A scenery script's hold on its renderer's own first material. It goes through
// the renderer rather than keeping a pointer into the renderer's list, so a
// script that swaps the list (world dressing) can never leave it dangling.
// Registered as a field so the runner and tests can read the material; a scene
// cannot set it, since the script takes it at start.
#include <string>

#include "engine/core/object.hpp"
#include "engine/data/codec.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/mesh_renderer.hpp"

namespace scenery {

struct RendererMaterial {
    eng::Ref<eng::MeshRenderer> renderer;

    eng::Material* get() const { return renderer ? &renderer->material() : nullptr; }
    eng::Material* operator->() const { return get(); }
    explicit operator bool() const { return bool(renderer); }
};

}  // namespace scenery

namespace eng {

template <>
struct Codec<scenery::RendererMaterial> {
    static std::string type_name() { return "renderer_material"; }
    static bool read(const Json&, scenery::RendererMaterial&, ReadContext&, std::string& e) {
        e = "taken from the object's renderer at start; a scene does not set it";
        return false;
    }
    static Json write(const scenery::RendererMaterial& v) {
        if (const Material* m = v.get()) return Codec<Material>::write(*m);
        return nullptr;
    }
    static void remap(scenery::RendererMaterial& v, const RemapFn& map) {
        if (v.renderer) v.renderer = static_cast<MeshRenderer*>(static_cast<Component*>(map(v.renderer.get())));
    }
};

}  // namespace eng
