#pragma once
// The 3D pass: sky, sun, ambient light and fog of the world, every visible
// MeshRenderer, RoadMesh and Terrain of the loaded scenes, seen by the main
// camera, with the quality level's draw distance, prop density and shadows.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gpu_mesh.hpp"
#include "engine/render/prop_batches.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/shader.hpp"
#include "engine/scene/mat4.hpp"

namespace eng {

class Runtime;
class GameObject;
class MeshRenderer;
class Animator;

struct RenderStats {
    int draw_calls = 0;
    int objects = 0;
    std::size_t triangles = 0;
    int shader_switches = 0;  // of the lit draws' programs
};

// Where the eye is and what it sees, worked out once per frame.
struct ViewSetup {
    Mat4 view, proj, view_proj;
    Vec3 position, forward;
    float near_clip = 0.3f, far_clip = 1000;
    bool has_camera = false;
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    bool init(std::string& error);

    // Draws into the bound framebuffer (width x height pixels).
    void draw(Runtime& rt, int width, int height, const QualityEffects& quality);
    const RenderStats& stats() const { return stats_; }
    const ViewSetup& view() const { return view_; }
    // While set, large models (the ground, the road) not built yet are left out
    // instead of built.
    void defer_large_models(bool defer) { defer_large_ = defer; }

private:
    struct Item {
        const GpuMesh* mesh;
        std::size_t part;
        Mat4 model;
        const Material* material;
        float distance;
        bool caster;
        Vec3 centre{};  // world bounds, for the shadow pass
        float radius = 0;
        int layer = 0;        // 0 things, 1 the road, 2 the ground (drawn road, ground, things)
        bool shaded = false;  // lies where the shadow map reaches
        int texture = -1;     // layer of the texture array, -1 for none
    };
    // The light's box this frame: where the shadow map's texels lie in it.
    struct ShadowFit {
        Mat4 matrix;           // world to the fitted rectangle's clip space
        Vec4 box{1, 1, 0, 0};  // rectangle uv to box uv (scale, offset), for the edge fade
        Vec2 uv_scale{1, 1};   // rectangle uv to texture uv
        Mat4 light_view;       // world to the sun's view, where the rectangle lies
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Whether a sphere may get shade from the map (and so needs the lookup).
        bool reaches(Vec3 centre, float radius) const;
        bool any = false;
    };
    struct PoseState {
        std::vector<float> pose;
        std::int64_t frame = 0;
    };
    struct Lighting {
        Vec3 to_sun;
        Vec3 sun_color, ambient_sky, ambient_ground;
        bool shadows = true;
    };

    ViewSetup make_view(int width, int height, const QualityEffects& q);
    Lighting make_lighting();
    void gather(Runtime& rt, const QualityEffects& q);
    void walk(GameObject& object, const Mat4& parent, const QualityEffects& q);
    // `shadow_only`: drawn into the shadow map alone (its look comes from a batch).
    void add_model(GpuModel& model, const Mat4& m, const std::vector<Material>* overrides, bool caster, int layer = 0,
                   bool shadow_only = false);
    void add_mesh_renderer(MeshRenderer& r, const Mat4& m, const QualityEffects& q);
    struct RendererState;
    void add_posed(MeshRenderer& r, RendererState& state, const Mat4& m, bool blob);
    void add_blob(const Mat4& m, const Mesh& mesh);
    // Material lists made for this frame only (kept until the next one).
    const std::vector<Material>& frame_list(const Material& only);
    // `size`: texels across the whole box; the map itself stays within shadow_budget a side.
    ShadowFit shadow_pass(const Lighting& light, int size);
    static constexpr int shadow_budget = 1024;
    // Which of lit_ draws an opaque item (by its texture, shadow and light).
    static int lit_variant(const Item& i);
    // `see_through`: blended, drawn with the variant that drops empty texels.
    void draw_items(std::vector<Item>& items, const Lighting& light, const ShadowFit& shadow, bool see_through);
    void draw_sky(const Lighting& light, int height);
    bool visible(Vec3 centre, float radius, float& distance) const;

    Shader lit_[6];                    // plain, textured, shadowed, both; unlit, unlit textured
    Shader cut_out_[2], depth_, sky_;  // cut-out: without and with the shadow
    // The props' own models on the CPU, which the batches are merged from.
    struct PropSource {
        Model model, far;  // far: its coarse version
        std::int64_t last_used = 0;
    };
    std::unordered_map<std::string, std::unique_ptr<PropSource>> prop_sources_;
    // What the gather worked out for a MeshRenderer, kept while its mesh, variant
    // and size and the world stay the same.
    struct RendererState {
        std::string mesh;
        Vec3 size{};
        int variant = 0, world = -1;
        const MeshKind* kind = nullptr;
        std::string key;  // its model's name in the caches
        std::uint64_t batch_key = 0;
        // Taken from the caches on frame `*_frame`; good on the next frame too,
        // since the caches keep whatever was used on the frame before.
        PropSource* source = nullptr;
        GpuModel* model = nullptr;
        std::int64_t source_frame = -1, model_frame = -1;
        const Animator* animator = nullptr;
        std::uint64_t animator_epoch = 0;  // the hierarchy's, when the animator was found
        PropBatches::Track track;
        std::int64_t seen = 0;
    };
    RendererState& renderer_state(const MeshRenderer& r);
    PropSource& prop_source(const MeshRenderer& r, RendererState& st);
    GpuModel* renderer_model(const MeshRenderer& r, RendererState& st);
    std::unordered_map<const MeshRenderer*, RendererState> renderers_;
    // This frame's renderers in the order the walk met them: the next frame
    // meets them in the same order as a rule and finds each without hashing.
    std::vector<std::pair<const MeshRenderer*, RendererState*>> walk_order_;
    std::size_t walked_ = 0;
    // The blob shadows: the plane they are made of, and this frame's in one mesh.
    static const Material& blob_material();
    void add_blobs();
    Model blob_plane_;
    bool blob_plane_built_ = false;
    std::vector<Vertex> blob_corners_;
    std::unique_ptr<GpuMesh> blob_batch_;
    std::size_t frame_lists_ = 0;  // of frame_materials_, in use this frame
    PropBatches batches_;
    ModelCache models_;
    TextureCache textures_;
    unsigned sky_vao_ = 0, clouds_ = 0;
    unsigned shadow_fbo_ = 0, shadow_texture_ = 0;
    int shadow_width_ = 0, shadow_height_ = 0;
    std::unordered_map<const MeshRenderer*, PoseState> poses_;
    std::vector<Item> opaque_, transparent_;
    std::vector<const Item*> casters_;
    std::vector<std::unique_ptr<std::vector<Material>>> frame_materials_;
    ViewSetup view_;
    Frustum frustum_;
    float draw_distance_ = 1000;
    int world_ = 0;
    std::int64_t frame_ = 0;
    RenderStats stats_;
    bool warned_no_camera_ = false;
    bool defer_large_ = false;
};

}  // namespace eng
