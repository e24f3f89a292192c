#pragma once
// Props that stand still (trees, stones, bushes, lamps), merged per square of
// ground and per material into one mesh each, so the frame sends a few dozen
// draws instead of hundreds: every draw costs the calling thread its state
// validation, and a software rasteriser's scene fills up with per-draw state.
// A prop joins once it has looked the same for two frames in a row; one that
// moves, changes its material or goes away makes its square be merged again
// (and is drawn on its own while it keeps changing).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/gpu_mesh.hpp"
#include "engine/scene/mat4.hpp"
#include "engine/scene/material.hpp"

namespace eng {

// One material slot of a prop, placed in the world.
struct PropPiece {
    const Model* model;
    std::uint64_t key;  // the model's name, hashed
    std::size_t part;
    Mat4 m;
    // Baked into the vertices when the batch's material leaves them out.
    Color tint{};
    Vec2 uv_scale{1, 1}, uv_offset{0, 0};
    // The model's far version (same parts), for the batch's far part; nullptr: the model itself.
    const Model* far = nullptr;
};

// The pieces' triangles in world space, as one part; the pieces reaching at
// least `large_radius` metres go first, and a second part after them holds
// only those, from their far versions.
Mesh merge_pieces(std::vector<PropPiece> pieces, float large_radius = 0);

class PropBatches {
public:
    // One merged mesh of a square, ready to draw with an identity model matrix:
    // part 0 is every prop, part 1 only the large ones in their far versions
    // (for a square seen from afar).
    struct Batch {
        const GpuMesh* mesh;
        const Material* material;
        Vec3 centre;
        float radius;
    };
    // Props smaller than this (metres from their centre) are left out of a square
    // whose nearest edge is beyond far_distance: a few pixels in the fog.
    static constexpr float small_radius = 1.5f, far_distance = 100;

    // Metres across a square.
    static constexpr float cell_size = 120;
    // Larger models are not merged (they gain little and cost the copy).
    static constexpr std::size_t most_vertices = 16384;

private:
    struct Cell;

public:
    // What the batches know of one prop from frame to frame; its caller keeps
    // it with the prop.
    class Track {
    public:
        Track() = default;

    private:
        friend class PropBatches;
        std::uint64_t look = 0;
        int same_frames = 0;
        std::int64_t seen = 0;
        // Where its pieces went on frame `placed`; a prop that still looks the
        // same the frame after goes to the same squares, which are still there.
        std::vector<std::pair<Cell*, PropPiece>> pieces;
        std::int64_t placed = -1;
    };

    void begin_frame(std::int64_t frame);
    // Offers a prop drawn with `model` at `m` (its materials: `overrides` where
    // given, else the model's own), `far` its far version if it has one. True
    // when it is drawn as part of a batch this frame; false when the caller
    // draws it on its own. `key` is key_of(the model's name).
    bool offer(Track& track, std::uint64_t key, const Model& model, const Mat4& m,
               const std::vector<Material>* overrides, const Model* far = nullptr);
    static std::uint64_t key_of(std::string_view model_name);
    // Merges the squares whose props changed; the batches stay valid until
    // the next begin_frame.
    const std::vector<Batch>& end_frame();
    std::size_t cell_count() const;
    // How many squares were merged since the start (for tests and the bench).
    std::size_t merges() const { return merges_; }

private:
    struct Member {
        PropPiece piece;
        std::uint64_t look;  // the prop's, which covers everything about the piece but the model
    };
    struct Cell {
        int x = 0, z = 0;
        Material material;
        std::vector<Member> members;  // this frame's
        std::uint64_t signature = 0, built_signature = 0;
        std::unique_ptr<GpuMesh> gpu;
        Vec3 centre{};
        float radius = 0;
        std::int64_t seen = 0;
    };
    Cell& cell_for(int x, int z, const Material& material);
    void merge(Cell& cell);

    std::unordered_map<std::uint64_t, std::vector<std::unique_ptr<Cell>>> cells_;
    std::vector<Batch> batches_;
    std::int64_t frame_ = 0;
    std::size_t merges_ = 0;
};

// A hash of everything about a material that shows.
std::uint64_t material_hash(const Material& m);

}  // namespace eng
