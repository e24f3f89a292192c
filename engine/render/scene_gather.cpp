// The first half of the 3D pass: walking the loaded scenes and turning what is
// visible into a list of draws.
#include <cmath>
#include <cstdio>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/time.hpp"
#include "engine/render/gl_api.hpp"
#include "engine/render/ground_levels.hpp"
#include "engine/render/scene_renderer.hpp"
#include "engine/scene/mesh_renderer.hpp"
#include "engine/scene/road_geometry.hpp"
#include "engine/scene/terrain.hpp"

namespace eng {

namespace {

float max_scale(const Mat4& m) {
    auto col = [&m](int c) {
        return std::sqrt(m.at(0, c) * m.at(0, c) + m.at(1, c) * m.at(1, c) + m.at(2, c) * m.at(2, c));
    };
    return std::max({col(0), col(1), col(2)});
}

std::string model_key(const MeshRenderer& r, int world) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s|%d|%.4g,%.4g,%.4g|%d", r.mesh.c_str(), r.variant, double(r.size.x),
                  double(r.size.y), double(r.size.z), world);
    return buf;
}

std::uint64_t position_id(const Mat4& m) {
    auto q = [](float v) { return std::uint64_t(std::int64_t(std::lround(v * 10.0f)) & 0x1fffff); };
    return q(m.at(0, 3)) | (q(m.at(1, 3)) << 21) | (q(m.at(2, 3)) << 42);
}

// Beyond this many metres a ground chunk draws its coarser version, merged up
// to this many cells a side; beyond the farther distance a coarser one still,
// whose grid points may move as many times more (the same few pixels there).
constexpr float ground_far = 120;
constexpr int ground_far_cells = 2;
constexpr float ground_farther = 300, ground_farther_error = ground_farther / ground_far;
constexpr int ground_farther_cells = 4;

// The ground's chunks of `chunk` metres with their far versions, the cells
// beside the road and over bridges kept whole (the road lies just above them).
void split_ground(const Terrain& t, const TerrainGrid& g, float chunk, GpuModel& m) {
    const float cell = std::max(t.cell, 1.0f), band = g.road_half + t.flat_margin + cell;
    std::vector<float> most_error(g.height.size(), ground_most_error);
    if (g.road_distance.size() == most_error.size() && g.bridge.size() == most_error.size())
        for (std::size_t v = 0; v < most_error.size(); ++v)
            if (g.road_distance[v] < band || g.bridge[v] > 0) most_error[v] = -1;
    m.chunks = split_ground_levels(m.model.mesh, g.nx, g.nz, most_error, int(std::lround(chunk / cell)),
                                   ground_far_cells, {ground_farther_cells, ground_farther_error});
    if (m.chunks.empty()) {
        m.chunks = split_into_chunks(m.model.mesh, chunk);
        return;
    }
    m.far_parts = m.chunks.size();
    m.far_from = ground_far;
    m.farther_from = ground_farther;
}

// Metres across a culled piece of the road and of the ground.
constexpr float road_chunk = 60, ground_chunk = 100;
// Beyond this the road draws its far version: a line is then about half a pixel
// wide at 1280x720 and shows as a few stray pixels (three to six a frame in the
// race), for a third of the near version's triangles.
constexpr float road_far = 170;
// Beyond this a model drawn on its own (a vehicle, a tree) draws its coarse
// version: its outline moves by about a pixel at 1280x720; beyond the farther
// distance its coarser one, whose left-out parts are a pixel or two there.
constexpr float model_far = 150, model_farther = 300;

}  // namespace

bool SceneRenderer::visible(Vec3 centre, float radius, float& distance) const {
    distance = eng::distance(centre, view_.position);
    if (distance - radius > draw_distance_) return false;
    return frustum_.sphere_visible(centre, radius);
}

const std::vector<Material>& SceneRenderer::frame_list(const Material& only) {
    // The lists of the frame before are reused: their items are gone by now.
    if (frame_lists_ == frame_materials_.size()) frame_materials_.push_back(std::make_unique<std::vector<Material>>());
    std::vector<Material>& list = *frame_materials_[frame_lists_++];
    list.resize(1);
    list[0] = only;
    return list;
}

void SceneRenderer::gather(Runtime& rt, const QualityEffects& q) {
    opaque_.clear();
    transparent_.clear();
    blob_corners_.clear();
    frame_lists_ = 0;
    walked_ = 0;
    batches_.begin_frame(frame_);
    for (Scene* s : {&rt.active_scene(), &rt.persistent_scene()})
        for (auto& root : s->roots()) walk(*root, Mat4::identity(), q);
    for (const PropBatches::Batch& b : batches_.end_frame()) {
        float distance = 0;
        if (!visible(b.centre, b.radius, distance)) continue;
        std::size_t part = distance - b.radius > PropBatches::far_distance ? 1 : 0;
        if (b.mesh->part_vertices(part) == 0) continue;
        opaque_.push_back({b.mesh, part, Mat4::identity(), b.material, distance, false, b.centre, b.radius});
    }
    add_blobs();
    for (auto it = prop_sources_.begin(); it != prop_sources_.end();)
        it = frame_ - it->second->last_used > 600 ? prop_sources_.erase(it) : std::next(it);
    // What the walk did not meet this frame may be let go below.
    walk_order_.resize(walked_);
    for (auto it = renderers_.begin(); it != renderers_.end();)
        it = frame_ - it->second.seen > 600 ? renderers_.erase(it) : std::next(it);
}

SceneRenderer::RendererState& SceneRenderer::renderer_state(const MeshRenderer& r) {
    if (walked_ == walk_order_.size()) walk_order_.emplace_back(nullptr, nullptr);
    auto& [seen_here, state] = walk_order_[walked_++];
    if (seen_here != &r) seen_here = &r, state = &renderers_[&r];
    RendererState& st = *state;
    st.seen = frame_;
    if (st.world == world_ && st.variant == r.variant && st.size == r.size && st.mesh == r.mesh) return st;
    st.mesh = r.mesh;
    st.size = r.size;
    st.variant = r.variant;
    st.world = world_;
    st.kind = find_mesh_kind(r.mesh);
    st.key = model_key(r, world_);
    if (st.kind && st.kind->posing) st.key = "posed|" + r.mesh + "|" + std::to_string(r.variant);
    st.batch_key = PropBatches::key_of(st.key);
    st.source = nullptr;
    st.model = nullptr;
    return st;
}

SceneRenderer::PropSource& SceneRenderer::prop_source(const MeshRenderer& r, RendererState& st) {
    if (st.source && st.source_frame >= frame_ - 1) {
        st.source_frame = st.source->last_used = frame_;
        return *st.source;
    }
    const std::string& key = st.key;
    auto it = prop_sources_.find(key);
    if (it == prop_sources_.end()) {
        auto source = std::make_unique<PropSource>();
        if (!build_model(r.mesh, r.variant, r.size, World(world_), source->model)) source->model = Model{};
        // Too large to merge: keep no copy (an empty mesh is never merged).
        if (source->model.mesh.vertices.size() > PropBatches::most_vertices)
            std::vector<Vertex>().swap(source->model.mesh.vertices);
        else if (!source->model.mesh.empty() && build_model(r.mesh, r.variant, r.size, World(world_), source->far, 1) &&
                 source->far.mesh.vertices.size() >= source->model.mesh.vertices.size())
            source->far = Model{};  // nothing round in it: the far squares take it as it is
        it = prop_sources_.emplace(key, std::move(source)).first;
    }
    it->second->last_used = frame_;
    st.source = it->second.get();
    st.source_frame = frame_;
    return *st.source;
}

GpuModel* SceneRenderer::renderer_model(const MeshRenderer& r, RendererState& st) {
    if (st.model && st.model_frame >= frame_ - 1) {
        st.model_frame = st.model->last_used = frame_;
        return st.model;
    }
    const std::string& key = st.key;
    // Posed kinds are built at their natural size (the renderer places each
    // part); the props the batches keep a copy of are not built again.
    const bool posed = st.kind && st.kind->posing;
    const Vec3 size = posed ? Vec3{1, 1, 1} : r.size;
    auto src = posed ? prop_sources_.end() : prop_sources_.find(key);
    const PropSource* source =
        src != prop_sources_.end() && !src->second->model.mesh.empty() ? src->second.get() : nullptr;
    // Its coarse version follows its parts, for when it stands beyond model_far
    // (a posed figure's parts keep their places: only their shapes are coarser).
    auto add_far = [&](GpuModel& built, float) {
        Model far, farther;
        if (source)
            append_far_version(built, source->far.mesh, model_far);
        else if (!built.model.mesh.empty() && build_model(r.mesh, r.variant, size, World(world_), far, 1))
            append_far_version(built, far.mesh, model_far);
        if (built.far_parts > 0 && build_model(r.mesh, r.variant, size, World(world_), farther, 2))
            append_farther_version(built, farther.mesh, model_farther);
    };
    GpuModel* gm = models_.get_split(
        key, frame_, add_far,
        [&](Model& out) {
            if (source) {
                out = source->model;
                return true;
            }
            if (build_model(r.mesh, r.variant, size, World(world_), out)) return true;
            Log::warning("MeshRenderer on '" + r.game_object().path() + "': unknown mesh '" + r.mesh + "'");
            out = Model{};
            return true;  // cache the empty model so the warning is said once
        },
        0);
    st.model = gm;
    st.model_frame = frame_;
    return gm;
}

void SceneRenderer::walk(GameObject& o, const Mat4& parent, const QualityEffects& q) {
    if (!o.active_self() || o.destroy_marked()) return;
    const Transform& t = o.transform();
    Mat4 m = parent * Mat4::trs(t.local_position(), t.local_rotation(), t.local_scale());
    for (auto& c : o.components()) {
        if (!c->enabled() || c->destroy_marked()) continue;
        if (auto* r = component_cast<MeshRenderer>(c.get())) {
            if (r->visible) add_mesh_renderer(*r, m, q);
        } else if (auto* road = component_cast<RoadMesh>(c.get())) {
            if (!road->visible) continue;
            char key[64];
            std::snprintf(key, sizeof key, "road|%p|%llx|%d", static_cast<void*>(road),
                          static_cast<unsigned long long>(road->shape_hash()), world_);
            if (defer_large_ && !models_.has(key)) continue;
            // Its far version follows each chunk, for chunks beyond road_far.
            auto split = [&](GpuModel& built, float chunk) {
                const Model far = build_road_model(*road, World(world_), true);
                built.chunks = split_into_chunks(built.model.mesh, chunk, &far.mesh);
                built.far_parts = built.chunks.size();
                built.far_from = road_far;
            };
            GpuModel* gm = models_.get_split(
                key, frame_, split,
                [&](Model& out) {
                    out = build_road_model(*road, World(world_));
                    return true;
                },
                road_chunk);
            // The asphalt is the road's own material and may change live; the rest keeps the built look.
            if (gm) add_model(*gm, m, &frame_list(road->asphalt), false, 1);
        } else if (auto* ground = component_cast<Terrain>(c.get())) {
            if (!ground->visible) continue;
            char key[64];
            std::snprintf(key, sizeof key, "terrain|%p|%llx|%d", static_cast<void*>(ground),
                          static_cast<unsigned long long>(ground->shape_hash()), world_);
            if (defer_large_ && !models_.has(key)) continue;
            TerrainGrid grid;
            auto split = [&](GpuModel& built, float chunk) { split_ground(*ground, grid, chunk, built); };
            GpuModel* gm = models_.get_split(
                key, frame_, split,
                [&](Model& out) {
                    grid = build_terrain_grid(*ground);
                    out = build_terrain_model(*ground, World(world_), grid);
                    return true;
                },
                ground_chunk);
            if (gm) add_model(*gm, m, ground->follow_world ? nullptr : &frame_list(ground->material), false, 2);
        }
    }
    for (auto& child : o.children()) walk(*child, m, q);
}

void SceneRenderer::add_mesh_renderer(MeshRenderer& r, const Mat4& m, const QualityEffects& q) {
    RendererState& st = renderer_state(r);
    const MeshKind* kind = st.kind;
    if (kind && kind->posing) {
        add_posed(r, st, m, q.blob_shadows && kind->blob_shadow);
        return;
    }
    if (kind && kind->detail && !keep_prop(position_id(m), q.prop_density)) return;
    // Vehicles move: they are never merged.
    bool batched = false;
    if (kind && !kind->blob_shadow && !defer_large_) {
        const PropSource& src = prop_source(r, st);
        batched = batches_.offer(st.track, st.batch_key, src.model, m, &r.materials,
                                 src.far.mesh.empty() ? nullptr : &src.far);
    }
    if (batched) {
        ++stats_.objects;
        // The batch shows it; the shadow map still takes it on its own.
        if (!r.cast_shadows || q.shadow_map_size <= 0) return;
    }
    GpuModel* gm = renderer_model(r, st);
    if (!gm || gm->gpu->vertex_count() == 0) return;
    add_model(*gm, m, &r.materials, r.cast_shadows, 0, batched);
    if (batched) return;
    if (q.blob_shadows && kind && kind->blob_shadow) add_blob(m, gm->model.mesh);
}

void SceneRenderer::add_model(GpuModel& gm, const Mat4& m, const std::vector<Material>* overrides, bool caster,
                              int layer, bool shadow_only) {
    const Mesh& mesh = gm.model.mesh;
    float scale = max_scale(m);
    auto material = [&](std::size_t slot) {
        return overrides && slot < overrides->size() ? &(*overrides)[slot] : &gm.model.materials[slot];
    };
    if (!gm.chunks.empty()) {
        // Chunks are culled and sorted one by one; none of them casts a shadow.
        for (std::size_t p = 0; p < gm.chunks.size() && p < gm.gpu->part_count(); ++p) {
            const PartBounds& c = gm.chunks[p];
            Vec3 centre = m.transform_point(c.centre);
            float radius = c.radius * scale + 0.5f, distance = 0;
            if (!visible(centre, radius, distance) || c.slot >= gm.model.materials.size()) continue;
            const Material* mat = material(c.slot);
            const std::size_t part = p + gm.version_shift(distance - radius);
            if (gm.gpu->part_vertices(part) == 0) continue;
            Item item{gm.gpu.get(), part, m, mat, distance, false, centre, radius, layer};
            (mat->transparent() ? transparent_ : opaque_).push_back(item);
        }
        ++stats_.objects;
        return;
    }
    float distance = 0;
    Vec3 centre = m.transform_point(mesh.centre());
    float radius = mesh.radius() * scale + 0.5f;
    if (shadow_only || !visible(centre, radius, distance)) {
        // Out of view (or shown by a batch), but it may still throw a shadow into it.
        if (!caster) return;
        distance = -1;
    }
    if (!shadow_only) ++stats_.objects;
    // Part p's far version is p + far_parts (far beyond the shadow map's reach,
    // so shadows keep the near parts).
    const std::size_t parts = gm.far_parts > 0 ? gm.far_parts : mesh.parts.size();
    const std::size_t shift = gm.version_shift(distance - radius);
    for (std::size_t p = 0; p < parts; ++p) {
        if (gm.gpu->part_vertices(p + shift) == 0) continue;
        const Material* mat = material(p);
        Item item{gm.gpu.get(), p + shift, m, mat, distance, caster, centre, radius, layer};
        (mat->transparent() ? transparent_ : opaque_).push_back(item);
    }
}

void SceneRenderer::add_posed(MeshRenderer& r, RendererState& rs, const Mat4& m, bool blob) {
    const MeshPosing& posing = *rs.kind->posing;
    // Which animator drives it changes only with the hierarchy.
    if (rs.animator_epoch != hierarchy_epoch()) {
        rs.animator = r.game_object().get_component_in_parent<Animator>();
        if (!rs.animator) rs.animator = r.game_object().get_component_in_children<Animator>();
        rs.animator_epoch = hierarchy_epoch();
    }
    const Animator* anim = rs.animator;
    std::vector<float> target = posing.pose(anim, Time::time(), r.variant);
    auto [it, fresh] = poses_.try_emplace(&r);
    PoseState& st = it->second;
    if (fresh || frame_ - st.frame > 2 || st.pose.size() != target.size()) {
        st.pose = std::move(target);
    } else {
        // Ease towards the asked-for pose; a paused game holds it.
        float t = 1.0f - std::exp(-Time::delta_time() * 12.0f);
        for (std::size_t i = 0; i < target.size(); ++i) st.pose[i] = st.pose[i] + (target[i] - st.pose[i]) * t;
    }
    st.frame = frame_;
    GpuModel* gm = renderer_model(r, rs);
    if (!gm) return;
    Mat4 sized = m * Mat4::scaling(r.size);
    Mesh rest;
    rest.bounds_min = posing.bounds_min;
    rest.bounds_max = posing.bounds_max;
    float distance = 0;
    if (!visible(sized.transform_point(rest.centre()), posing.reach * max_scale(sized), distance)) return;
    ++stats_.objects;
    if (blob) add_blob(sized, rest);
    std::vector<Mat4> parts = posing.part_matrices(st.pose);
    const float reach = posing.reach * max_scale(sized);
    const std::size_t own = gm->far_parts > 0 ? gm->far_parts : gm->model.mesh.parts.size();
    const std::size_t shift = gm->version_shift(distance - reach);
    for (std::size_t p = 0; p < parts.size() && p < own; ++p) {
        const Material* mat = p < r.materials.size() ? &r.materials[p] : &gm->model.materials[p];
        opaque_.push_back({gm->gpu.get(), p + shift, sized * parts[p], mat, distance, r.cast_shadows,
                           sized.transform_point(rest.centre()), reach});
    }
}

const Material& SceneRenderer::blob_material() {
    static const Material blob = [] {
        Material b;
        b.name = "Blob";
        b.color = {0, 0, 0, 0.55f};
        b.texture = "blob";
        b.unlit = true;
        return b;
    }();
    return blob;
}

void SceneRenderer::add_blob(const Mat4& m, const Mesh& mesh) {
    if (!blob_plane_built_) {
        blob_plane_built_ = true;
        if (!build_model("plane", 0, {1, 1, 1}, World::forest, blob_plane_) || blob_plane_.mesh.parts.empty())
            blob_plane_ = Model{};
    }
    if (blob_plane_.mesh.empty()) return;
    // Flat on the ground under the object, as long and wide as it is.
    Vec3 size = mesh.bounds_max - mesh.bounds_min;
    Vec3 fwd = normalized(Vec3{m.at(0, 2), 0, m.at(2, 2)});
    if (fwd == Vec3{}) fwd = Vec3::forward();
    float s = max_scale(m);
    Vec3 centre = m.transform_point(mesh.centre());
    Mat4 place = Mat4::translation({centre.x, m.at(1, 3) + 0.04f, centre.z}) *
                 Mat4::rotation(Quat::look_rotation(fwd)) *
                 Mat4::scaling({std::max(size.x, 0.6f) * 1.3f * s, 1, size.z * 1.1f * s});
    float distance = 0;
    if (!visible(place.transform_point({0, 0, 0}), size.z * s, distance)) return;
    // All of a frame's blobs are alike: they go into one mesh, drawn at once.
    const MeshPart& part = blob_plane_.mesh.parts.front();
    for (std::uint32_t i = part.first; i < part.first + part.count; ++i) {
        Vertex v = blob_plane_.mesh.vertices[i];
        v.position = place.transform_point(v.position);
        blob_corners_.push_back(v);
    }
}

void SceneRenderer::add_blobs() {
    if (blob_corners_.empty()) return;
    Mesh batch;
    batch.vertices = std::move(blob_corners_);
    batch.parts = {{0, std::uint32_t(batch.vertices.size())}};
    if (blob_batch_)
        blob_batch_->replace(batch, GL_STREAM_DRAW);
    else
        blob_batch_ = std::make_unique<GpuMesh>(batch);
    blob_corners_ = std::move(batch.vertices);
    blob_corners_.clear();
    // Under everything else that is see-through: the first of that pass (the
    // farthest). Black blobs darken alike in any order.
    transparent_.push_back({blob_batch_.get(), 0, Mat4::identity(), &blob_material(), 1e30f, false, view_.position, 0});
}

}  // namespace eng
