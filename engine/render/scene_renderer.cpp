#include "engine/render/scene_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"
#include "engine/render/gl_api.hpp"
#include "engine/render/scene_shaders.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/light.hpp"
#include "engine/scene/render_settings.hpp"
#include "engine/scene/sky.hpp"

namespace eng {

namespace {

Vec3 rgb3(Color c, float k = 1) { return {c.r * k, c.g * k, c.b * k}; }

// The fog thickens smoothly from this share of the far clip to that one.
constexpr float fog_start_share = 0.3f, fog_end_share = 0.98f;
// Beyond this share the fog has 98 % of a thing (the smoothstep passes 0.98 at
// 0.918 of its way), within a few 1/255 of the fog itself: what lies wholly
// beyond is not drawn. That far shell is where a view's triangles crowd, and a
// software rasteriser pays for every one.
constexpr float fogged_out_share = fog_start_share + 0.918f * (fog_end_share - fog_start_share);

// A camera rig (the chase camera, say) is any component registered with float
// fields "field_of_view" and "far_clip"; read by name, so the engine needs no
// knowledge of the kit that defines it.
bool rig_lens(const Component& c, float& fov, float& far_clip) {
    const TypeInfo* type = Registry::instance().type_of(c);
    if (!type) return false;
    const FieldInfo* f = type->field("field_of_view");
    const FieldInfo* d = type->field("far_clip");
    if (!f || !d || f->type != "float" || d->type != "float") return false;
    fov = f->write(c).get<float>();
    far_clip = d->write(c).get<float>();
    return true;
}

Component* find_rig(Runtime& rt) {
    float a, b;
    for (Component* c : rt.component_order())
        if (c->is_active_and_enabled() && !c->destroy_marked() && rig_lens(*c, a, b)) return c;
    return nullptr;
}

}  // namespace

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
    models_.clear();
    if (!gl::loaded()) return;
    if (sky_vao_) gl::DeleteVertexArrays(1, &sky_vao_);
    if (shadow_fbo_) gl::DeleteFramebuffers(1, &shadow_fbo_);
    if (shadow_texture_) gl::DeleteTextures(1, &shadow_texture_);
    if (clouds_) gl::DeleteTextures(1, &clouds_);
}

bool SceneRenderer::init(std::string& error) {
    for (int v = 0; v < 6; ++v) {
        bool textured = v & 1, shadowed = v < 4 && (v & 2), unlit = v >= 4;
        std::string defines =
            std::string(textured ? "#define TEXTURED\n" : "") + (shadowed ? "#define SHADOWED\n" : "");
        std::string vertex = std::string(shadowed ? "#define SHADOWED\n" : "") + (unlit ? "#define UNLIT\n" : "");
        if (!lit_[v].build("lit", vertex + shaders::lit_vertex, defines + shaders::lit_fragment, error)) return false;
    }
    for (int v = 0; v < 2; ++v) {
        const std::string shadowed = v ? "#define SHADOWED\n" : "";
        if (!cut_out_[v].build("lit cut-out", shadowed + "#define SOME_UNLIT\n" + shaders::lit_vertex,
                               shadowed + "#define TEXTURED\n#define CUT_OUT\n" + shaders::lit_fragment, error))
            return false;
    }
    if (!depth_.build("depth", shaders::depth_vertex, shaders::depth_fragment, error)) return false;
    if (!sky_.build("sky", shaders::sky_vertex, shaders::sky_fragment, error)) return false;
    // The sky has no vertex data (its corners come from their numbers), but a
    // core profile draws only with a vertex array bound.
    gl::GenVertexArrays(1, &sky_vao_);
    // Seen from below the cloud tile is only ever magnified: no mipmaps.
    clouds_ = upload_texture(make_cloud_texture(), false, true);
    return true;
}

ViewSetup SceneRenderer::make_view(int width, int height, const QualityEffects& q) {
    ViewSetup v;
    float aspect = height > 0 ? float(width) / float(height) : 1.0f;
    float fov = 60;
    Quat rot{};
    Camera* cam = Camera::main();
    // The camera's own lens, unless a rig on its object says otherwise; a rig
    // alone is a camera too.
    Component* rig = nullptr;
    if (cam) {
        for (auto& c : cam->game_object().components())
            if (c.get() != cam && c->enabled() && rig_lens(*c, fov, v.far_clip)) rig = c.get();
    } else {
        rig = find_rig(Runtime::current());
    }
    if (cam || rig) {
        warned_no_camera_ = false;
        v.has_camera = true;
        const Transform& t = cam ? cam->transform() : rig->transform();
        v.position = t.position();
        rot = t.rotation();
        if (cam && !rig) {
            fov = cam->fov;
            v.far_clip = cam->far_clip;
        }
        if (rig) rig_lens(*rig, fov, v.far_clip);
        if (cam) v.near_clip = std::max(cam->near_clip, 0.01f);
        fov = std::clamp(fov, 1.0f, 179.0f);
        v.far_clip = std::max(v.far_clip, v.near_clip + 1.0f);
    } else {
        if (!warned_no_camera_) Log::warning("no active Camera in the scene; drawing the sky only");
        warned_no_camera_ = true;
        v.position = {0, 2, -10};
    }
    v.far_clip = std::max(v.far_clip * q.draw_distance, v.near_clip + 1.0f);
    v.forward = rot * Vec3::forward();
    v.view = Mat4::view(v.position, rot);
    v.proj = Mat4::perspective(fov, aspect, v.near_clip, v.far_clip);
    v.view_proj = v.proj * v.view;
    return v;
}

SceneRenderer::Lighting SceneRenderer::make_lighting() {
    const SkyLook& sky = sky_look(RenderSettings::skybox());
    Lighting l;
    if (Light* sun = Light::sun()) {
        l.to_sun = -sun->transform().forward();
        l.sun_color = rgb3(sun->color, sun->intensity);
        l.ambient_sky = rgb3(sun->ambient_color, sun->ambient_intensity);
        l.shadows = sun->shadows;
    } else {
        l.to_sun = normalized(Vec3{0.4f, 0.75f, -0.5f});
        l.sun_color = {1.0f, 0.96f, 0.88f};
        l.ambient_sky = rgb3(sky.ambient_sky, 0.6f);
    }
    if (l.to_sun == Vec3{}) l.to_sun = Vec3::up();
    l.ambient_ground = lerp(l.ambient_sky, rgb3(sky.ambient_ground, 0.5f), 0.5f) * 0.8f;
    return l;
}

void SceneRenderer::draw(Runtime& rt, int width, int height, const QualityEffects& q) {
    ++frame_;
    stats_ = {};
    world_ = int(world_of_sky(RenderSettings::skybox()));
    view_ = make_view(width, height, q);
    frustum_ = Frustum::from(view_.view_proj);
    draw_distance_ = view_.far_clip * fogged_out_share;
    if (view_.has_camera)
        gather(rt, q);
    else
        opaque_.clear(), transparent_.clear();

    Lighting light = make_lighting();
    bool shadows = q.shadow_map_size > 0 && light.shadows && light.to_sun.y > 0.05f && view_.has_camera;
    ShadowFit shadow;
    if (shadows) shadow = shadow_pass(light, q.shadow_map_size);

    gl::Viewport(0, 0, width, height);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    // Below the horizon the sky is all haze, the fog's colour: clearing to it
    // gives those pixels the sky for far less than shading them (draw_sky).
    const Color fog = RenderSettings::fog_color();
    gl::ClearColor(fog.r, fog.g, fog.b, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CW);  // the view mirrors z (mat4.cpp)
    gl::Disable(GL_BLEND);

    // A software rasteriser fills a frame's pixels on its threads only once the
    // calling thread hands the draws over, and that thread's sending is most of a
    // frame. So the frame goes in three parts, each handed over as soon as it is
    // sent, and the pixels of one are filled while the next is being sent: the sky
    // (all of it above the horizon: what the world covers is filled on threads
    // that would wait anyway), then the road and the ground (most of the pixels),
    // then the things standing on them, the see-through draws and the 2D layer.
    // Within a part, by shader, then near to far for early depth rejects: a
    // switch of shader costs the calling thread as much as several draws (the
    // rasteriser works out its state again), more than the rejects would save.
    // What the shadow map does not reach goes first: the rasteriser fills the
    // map meanwhile, and the first draw that reads it waits for that.
    std::erase_if(opaque_, [](const Item& i) { return i.distance < 0; });
    for (std::vector<Item>* list : {&opaque_, &transparent_})
        for (Item& i : *list) {
            i.shaded = !i.material->unlit && shadow.reaches(i.centre, i.radius);
            const std::string& name = i.material->texture;
            i.texture = name.empty() ? -1 : textures_.layer(name);
            // The see-through variant always samples.
            if (i.texture < 0 && list == &transparent_) i.texture = textures_.white();
        }
    // Every texture of the frame is a layer of one array, bound for the whole
    // pass: no texture switch between draws.
    gl::ActiveTexture(GL_TEXTURE2);
    gl::BindTexture(GL_TEXTURE_2D_ARRAY, textures_.texture());
    gl::ActiveTexture(GL_TEXTURE0);
    // The road, the ground, then the things.
    auto part = [](const Item& i) { return (i.layer + 2) % 3; };
    std::sort(opaque_.begin(), opaque_.end(), [&part](const Item& a, const Item& b) {
        if (a.shaded != b.shaded) return b.shaded;
        if (part(a) != part(b)) return part(a) < part(b);
        const int va = lit_variant(a), vb = lit_variant(b);
        return va != vb ? va < vb : a.distance < b.distance;
    });
    draw_sky(light, height);
    gl::Flush();
    draw_items(opaque_, light, shadow, false);

    std::erase_if(transparent_, [](const Item& i) { return i.distance < 0; });
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    draw_items(transparent_, light, shadow, true);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);

    models_.evict_older_than(frame_, 600);
    for (auto it = poses_.begin(); it != poses_.end();)
        it = frame_ - it->second.frame > 600 ? poses_.erase(it) : std::next(it);
}

SceneRenderer::ShadowFit SceneRenderer::shadow_pass(const Lighting& light, int size) {
    ShadowFit fit;
    // A box of the world around the part of the view nearest the eye.
    const float radius = 40;
    Vec3 centre = view_.position + normalized(Vec3{view_.forward.x, 0, view_.forward.z}) * (radius * 0.7f);
    Vec3 up = std::fabs(light.to_sun.y) > 0.95f ? Vec3::forward() : Vec3::up();
    Quat rot = Quat::look_rotation(-light.to_sun, up);
    Mat4 view = Mat4::view({0, 0, 0}, rot);
    Vec3 c = view.transform_point(centre);

    // Only the rectangle of the box the casters cover gets texels (seen from the
    // sun, a caster's shadow lies under its own outline).
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    casters_.clear();
    for (const Item& i : opaque_) {
        if (!i.caster) continue;
        Vec3 p = view.transform_point(i.centre);
        float r = i.radius;
        if (std::fabs(p.x - c.x) > radius + r || std::fabs(p.y - c.y) > radius + r) continue;
        if (i.distance < 0) {
            // Out of view: keep it only when its shadow may reach into the view.
            float reach = std::min((2 * r + 4) / std::max(light.to_sun.y, 0.2f), 2 * radius);
            if (!frustum_.sphere_visible(i.centre - light.to_sun * (reach * 0.5f), r + reach * 0.5f)) continue;
        }
        x0 = std::min(x0, p.x - r), y0 = std::min(y0, p.y - r);
        x1 = std::max(x1, p.x + r), y1 = std::max(y1, p.y + r);
        casters_.push_back(&i);
    }
    if (casters_.empty()) return fit;
    // At most shadow_budget texels a side: casters spread wide get coarser texels
    // (in whole halvings, so the density seldom changes).
    float w = std::min(x1, c.x + radius) - std::max(x0, c.x - radius);
    float h = std::min(y1, c.y + radius) - std::max(y0, c.y - radius);
    while (size > shadow_budget && std::max(w, h) / (2 * radius) * float(size) > float(shadow_budget)) size /= 2;
    // Snap the box to whole texels so shadows do not crawl as the camera moves.
    float texel = 2 * radius / float(size);
    float bx = std::floor(c.x / texel) * texel - radius, by = std::floor(c.y / texel) * texel - radius;
    int ix0 = std::clamp(int(std::floor((x0 - bx) / texel)), 0, size);
    int iy0 = std::clamp(int(std::floor((y0 - by) / texel)), 0, size);
    int ix1 = std::clamp(int(std::ceil((x1 - bx) / texel)), 0, size);
    int iy1 = std::clamp(int(std::ceil((y1 - by) / texel)), 0, size);
    int tw = ix1 - ix0, th = iy1 - iy0;
    if (tw <= 0 || th <= 0) return fit;

    GLint previous = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // The texture grows in steps and keeps a cleared texel beyond the rectangle,
    // which the filter reads at its far edges.
    const int most = std::min(size, shadow_budget) + 1;
    auto step = [most](int n) { return std::min(most, (n + 1 + 255) / 256 * 256); };
    int want_w = std::max(step(tw), shadow_width_), want_h = std::max(step(th), shadow_height_);
    if (shadow_width_ > most || shadow_height_ > most) want_w = step(tw), want_h = step(th);
    if (want_w != shadow_width_ || want_h != shadow_height_ || !shadow_texture_) {
        if (shadow_fbo_) gl::DeleteFramebuffers(1, &shadow_fbo_);
        if (shadow_texture_) gl::DeleteTextures(1, &shadow_texture_);
        gl::GenTextures(1, &shadow_texture_);
        gl::BindTexture(GL_TEXTURE_2D, shadow_texture_);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, want_w, want_h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                       nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl::GenFramebuffers(1, &shadow_fbo_);
        gl::BindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture_, 0);
        GLenum none = GL_NONE;
        gl::DrawBuffers(1, &none);
        gl::ReadBuffer(GL_NONE);
        shadow_width_ = want_w;
        shadow_height_ = want_h;
    }
    Mat4 proj = Mat4::orthographic(bx + float(ix0) * texel, bx + float(ix1) * texel, by + float(iy0) * texel,
                                   by + float(iy1) * texel, -c.z - 150, -c.z + 150);
    fit.matrix = proj * view;
    fit.uv_scale = {float(tw) / float(shadow_width_), float(th) / float(shadow_height_)};
    fit.box = {float(tw) / float(size), float(th) / float(size), float(ix0) / float(size), float(iy0) / float(size)};
    fit.light_view = view;
    fit.x0 = bx + float(ix0) * texel, fit.x1 = bx + float(ix1) * texel;
    fit.y0 = by + float(iy0) * texel, fit.y1 = by + float(iy1) * texel;
    fit.any = true;

    gl::BindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    gl::Viewport(0, 0, tw, th);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(0, 0, std::min(tw + 1, shadow_width_), std::min(th + 1, shadow_height_));
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(1.5f, 3.0f);
    depth_.use();
    for (const Item* i : casters_) {
        depth_.set("u_model_view_proj", fit.matrix * i->model);
        i->mesh->draw_part(i->part);
    }
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    // Clip space to texture space happens in the shader.
    return fit;
}

bool SceneRenderer::ShadowFit::reaches(Vec3 centre, float radius) const {
    if (!any) return false;
    Vec3 p = light_view.transform_point(centre);
    return p.x + radius > x0 && p.x - radius < x1 && p.y + radius > y0 && p.y - radius < y1;
}

int SceneRenderer::lit_variant(const Item& i) {
    const bool textured = i.texture >= 0;
    return i.material->unlit ? 4 + (textured ? 1 : 0) : (textured ? 1 : 0) | (i.shaded ? 2 : 0);
}

void SceneRenderer::draw_items(std::vector<Item>& items, const Lighting& light, const ShadowFit& shadow,
                               bool see_through) {
    if (items.empty()) return;
    Color fog = RenderSettings::fog_color();
    Shader* current = nullptr;
    bool ready[8] = {};
    // Clip space to the map's texture space.
    const Mat4 to_map = Mat4::translation({0.5f, 0.5f, 0.5f}) * Mat4::scaling({0.5f, 0.5f, 0.5f}) * shadow.matrix;
    // Each variant gets the frame's values the first time it is used.
    auto use = [&](int v) -> Shader& {
        Shader& lit = v >= 6 ? cut_out_[v - 6] : lit_[v];
        if (&lit == current) return lit;
        current = &lit;
        ++stats_.shader_switches;
        lit.use();
        if (ready[v]) return lit;
        ready[v] = true;
        lit.set("u_proj", view_.proj);
        lit.set("u_shadow_box", shadow.box.x, shadow.box.y, shadow.box.z, shadow.box.w);
        lit.set("u_shadow_uv_scale", shadow.uv_scale.x, shadow.uv_scale.y);
        lit.set("u_to_sun", light.to_sun);
        lit.set("u_sun_color", light.sun_color);
        lit.set("u_ambient_sky", light.ambient_sky);
        lit.set("u_ambient_ground", light.ambient_ground);
        lit.set("u_fog_color", Vec3{fog.r, fog.g, fog.b});
        const float fog_start = view_.far_clip * fog_start_share, fog_end = view_.far_clip * fog_end_share;
        lit.set("u_fog_range", fog_start, 1.0f / std::max(fog_end - fog_start, 0.001f));
        lit.set("u_texture", 2);
        lit.set("u_shadow_map", 1);
        return lit;
    };
    // The opaque pass binds the map at its first draw that reads it (that draw
    // waits for the map); the see-through pass binds it at once.
    bool map_bound = see_through;
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, see_through && shadow.any ? shadow_texture_ : 0);
    gl::ActiveTexture(GL_TEXTURE0);
    bool mirrored = false;
    // The road and the ground go to the rasteriser's threads before the things.
    bool handed_over = see_through;
    for (const Item& i : items) {
        if (!handed_over && i.layer == 0 && &i != &items.front() && (&i)[-1].layer != 0) {
            gl::Flush();
            handed_over = true;
        }
        // A negative scale turns the triangles over; keep them facing out.
        const Mat4& m = i.model;
        float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                    m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                    m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
        if ((det < 0) != mirrored) gl::FrontFace((mirrored = det < 0) ? GL_CCW : GL_CW);
        const Material& mat = *i.material;
        bool textured = i.texture >= 0;
        bool shaded = i.shaded;
        if (shaded && !map_bound) {
            map_bound = true;
            gl::ActiveTexture(GL_TEXTURE1);
            gl::BindTexture(GL_TEXTURE_2D, shadow_texture_);
            gl::ActiveTexture(GL_TEXTURE0);
        }
        // See-through draws sample always; the shadow only where it may fall on them.
        Shader& lit = use(see_through ? (shaded ? 7 : 6) : lit_variant(i));
        if (textured) lit.set("u_layer", float(i.texture));
        lit.set("u_model_view", view_.view * i.model);
        if (!mat.unlit) lit.set_mat3("u_normal_matrix", i.model.normal_matrix().data());
        if (shaded) lit.set("u_shadow_model", to_map * i.model);
        lit.set("u_tint", mat.color);
        if (see_through) lit.set("u_unlit", mat.unlit ? 1 : 0);
        lit.set("u_uv_transform", mat.texture_scale.x, mat.texture_scale.y, mat.texture_offset.x, mat.texture_offset.y);
        i.mesh->draw_part(i.part);
        ++stats_.draw_calls;
        stats_.triangles += i.mesh->part_vertices(i.part) / 3;
    }
    if (mirrored) gl::FrontFace(GL_CW);
}

namespace {

// Where the sky starts, in clip space: the lowest point of the horizon on
// screen (1 when all of the screen is below it).
float sky_bottom(const Mat4& inv_view_proj, int height) {
    // A direction's height is linear over the screen, so the horizon is a line
    // and the lower of its ends bounds what lies above it.
    auto up = [&inv_view_proj](float x, float y) { return inv_view_proj.project({x, y, 1}).y; };
    float bottom = 1;
    for (float x : {-1.0f, 1.0f}) {
        const float low = up(x, -1), high = up(x, 1);
        if (low >= 0)
            bottom = -1;
        else if (high > 0)
            bottom = std::min(bottom, -1 + 2 * low / (low - high));
    }
    // Two pixel rows more, for the rasteriser's rounding.
    return bottom >= 1 ? 1 : std::max(bottom - 4.0f / float(std::max(height, 1)), -1.0f);
}

}  // namespace

void SceneRenderer::draw_sky(const Lighting& light, int height) {
    const SkyLook& sky = sky_look(RenderSettings::skybox());
    Mat4 rot_view = view_.view;
    rot_view.at(0, 3) = rot_view.at(1, 3) = rot_view.at(2, 3) = 0;
    Mat4 inv = (view_.proj * rot_view).inverse();
    // The sky spans only the screen above the horizon; the clear has given the
    // rest the haze the sky would have there.
    const float bottom = sky_bottom(inv, height);
    if (bottom >= 1) return;
    Color fog = RenderSettings::fog_color();
    sky_.use();
    sky_.set("u_inv_view_proj", inv);
    sky_.set("u_bottom", bottom);
    sky_.set("u_zenith", rgb3(sky.zenith));
    sky_.set("u_horizon", rgb3(sky.horizon));
    sky_.set("u_fog_color", Vec3{fog.r, fog.g, fog.b});
    sky_.set("u_to_sun", light.to_sun);
    sky_.set("u_sun_glow", rgb3(sky.sun_glow));
    sky_.set("u_cloud", rgb3(sky.cloud));
    sky_.set("u_cloud_cover", sky.cloud_cover);
    sky_.set("u_haze", sky.haze);
    sky_.set("u_time", float(Time::time()));
    sky_.set("u_clouds", 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, clouds_);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(sky_vao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 6);
    gl::Enable(GL_CULL_FACE);
    gl::DepthMask(GL_TRUE);
    ++stats_.draw_calls;
}

}  // namespace eng
