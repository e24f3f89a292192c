#pragma once
// Meshes and textures on the GPU. Made on first use, kept while they are used;
// whatever no frame has asked for in a while is let go.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/textures.hpp"
#include "engine/scene/mesh_library.hpp"

namespace eng {

// Faces are flat: a face takes its normal and colour from its last corner (the
// provoking vertex), so the corners faces share are shaded once, not once per
// face. Each face claims a corner of its own to carry its normal and colour,
// turned to be its last (which keeps the winding); a face whose corners are all
// claimed gets a copy of one. The indices keep the order of the triangles, so a
// range of corners means the same range of indices.
struct IndexedFaces {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};
IndexedFaces index_flat_faces(const std::vector<Vertex>& corners);

class GpuMesh {
public:
    explicit GpuMesh(const Mesh& mesh);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // New contents, for a mesh made again every frame (usage: a GL buffer usage).
    void replace(const Mesh& mesh, unsigned usage);

    void draw_part(std::size_t part) const;
    void draw_all() const;
    std::size_t part_count() const { return parts_.size(); }
    std::size_t part_vertices(std::size_t part) const { return part < parts_.size() ? parts_[part].count : 0; }
    // Corners as drawn (three a triangle), and the distinct ones the GPU shades.
    std::size_t vertex_count() const { return vertices_; }
    std::size_t unique_vertex_count() const { return unique_vertices_; }

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    unsigned index_type_ = 0, index_size_ = 4;
    std::vector<MeshPart> parts_;
    std::size_t vertices_ = 0, unique_vertices_ = 0;
};

// A part of a model that is culled on its own (a chunk of the ground), and the
// material slot it shows.
struct PartBounds {
    Vec3 centre;
    float radius = 0;
    std::size_t slot = 0;
};

// A built model with its GPU copy.
struct GpuModel {
    Model model;
    std::unique_ptr<GpuMesh> gpu;
    std::int64_t last_used = 0;
    std::vector<PartBounds> chunks;  // empty: the model is culled as a whole
    // Above 0: chunk c has a coarser version at part c + far_parts, drawn when
    // the chunk's nearest point is farther than far_from metres.
    std::size_t far_parts = 0;
    float far_from = 0;
    // Above 0: chunk c also has a coarser one still at part c + 2 * far_parts,
    // drawn from farther than this.
    float farther_from = 0;

    // What to add to a part (or chunk) number for the version shown when its
    // nearest point is `beyond` metres away.
    std::size_t version_shift(float beyond) const {
        if (far_parts == 0) return 0;
        if (farther_from > 0 && beyond > farther_from) return 2 * far_parts;
        return beyond > far_from ? far_parts : 0;
    }
};

// Regroups the triangles of every part into square chunks of `size` metres
// across x and z (by their centres), one mesh part each, so a large model
// (the ground, the road) is culled and sorted piece by piece. With `far`, a
// coarser version of the model with the same parts, each chunk also gets the
// far triangles of its square and part, as part c + the number of chunks (its
// bounds hold both).
std::vector<PartBounds> split_into_chunks(Mesh& mesh, float size, const Mesh* far = nullptr);

// For a model drawn whole: appends `far`, a coarser build of it with the same
// parts, after its own parts (part p's far version is p + far_parts), drawn when
// the model's nearest point is farther than `far_from` metres. False, and the
// model left as it was, when the parts differ or `far` has no fewer triangles.
bool append_far_version(GpuModel& model, const Mesh& far, float far_from);
// After its far version: appends `farther`, coarser still with the same parts
// (part p's is p + 2 * far_parts), drawn from farther than `farther_from`
// metres. False, and the model left as it was, when the parts differ or
// `farther` has no fewer triangles than the far version.
bool append_farther_version(GpuModel& model, const Mesh& farther, float farther_from);

class ModelCache {
public:
    // By key; `build` makes the model when the key is new, split into chunks of
    // `chunk` metres when that is above 0. Once on the GPU the model keeps its
    // parts and bounds, not its vertices.
    template <class Build>
    GpuModel* get(const std::string& key, std::int64_t frame, Build&& build, float chunk = 0) {
        return get_split(
            key, frame,
            [](GpuModel& built, float size) {
                if (size > 0) built.chunks = split_into_chunks(built.model.mesh, size);
            },
            build, chunk);
    }
    // The same, with `split(model, chunk)` cutting a new model into its chunks
    // (and far versions) its own way.
    template <class Split, class Build>
    GpuModel* get_split(const std::string& key, std::int64_t frame, Split&& split, Build&& build, float chunk) {
        auto it = models_.find(key);
        if (it == models_.end()) {
            auto entry = std::make_unique<GpuModel>();
            if (!build(entry->model)) return nullptr;
            split(*entry, chunk);
            entry->gpu = std::make_unique<GpuMesh>(entry->model.mesh);
            // `= {}` would keep the capacity: swap to really let the vertices go.
            std::vector<Vertex>().swap(entry->model.mesh.vertices);
            it = models_.emplace(key, std::move(entry)).first;
        }
        it->second->last_used = frame;
        return it->second.get();
    }
    // Drops models no frame has used for `frames` frames.
    void evict_older_than(std::int64_t frame, std::int64_t frames);
    std::size_t size() const { return models_.size(); }
    bool has(const std::string& key) const { return models_.count(key) > 0; }
    void clear() { models_.clear(); }

private:
    std::unordered_map<std::string, std::unique_ptr<GpuModel>> models_;
};

// The procedural textures as the layers of one array texture that the 3D pass
// binds once: a software rasteriser hands its queued draws to its threads and
// waits for them when a frame switches between textures mid-scene. A layer's
// pixels are made the first time it is asked for.
class TextureCache {
public:
    ~TextureCache();
    // The layer of a procedural texture; -1 (logged once) for an unknown name.
    int layer(const std::string& name);
    // A plain white layer, for materials without a texture.
    int white();
    // The array, with every layer asked for so far filled in.
    unsigned texture();
    static constexpr int size = 128;

private:
    void name_layers();
    std::vector<std::string> names_;  // by layer; the last one is white
    std::unordered_map<std::string, int> layer_of_;
    std::vector<char> wanted_, filled_;
    std::map<std::string, int> unknown_;
    unsigned array_ = 0;
};

unsigned upload_texture(const PixelImage& image, bool mipmaps, bool repeat);

}  // namespace eng
