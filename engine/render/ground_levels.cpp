#include "engine/render/ground_levels.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace eng {

namespace {

struct Grid {
    const std::vector<Vertex>& v;
    int nx, nz;
    // The six vertices of cell (i, k): a c b, a d c with a = (i, k), b = (i + 1, k),
    // c = (i + 1, k + 1), d = (i, k + 1) (facing up in the view's mirrored z).
    std::size_t cell(int i, int k) const { return (std::size_t(k) * std::size_t(nx) + std::size_t(i)) * 6; }
    const Vertex& point(int i, int k) const {
        int ci = std::min(i, nx - 1), ck = std::min(k, nz - 1);
        static constexpr int corner[2][2] = {{0, 4}, {2, 1}};  // [di][dk]
        return v[cell(ci, ck) + std::size_t(corner[i - ci][k - ck])];
    }
    float height(int i, int k) const { return point(i, k).position.y; }
    bool has_layout() const {
        for (int k = 0; k < nz; ++k)
            for (int i = 0; i < nx; ++i) {
                const Vertex* c = &v[cell(i, k)];
                const Vec3 &a = c[0].position, &cc = c[1].position, &b = c[2].position, &d = c[4].position;
                if (!(a == c[3].position) || !(cc == c[5].position) || b.x != cc.x || b.z != a.z || d.x != a.x ||
                    d.z != cc.z || !(b.x > a.x) || d.z == a.z)
                    return false;
            }
        return true;
    }
};

// A grid point by its steps across x and z.
struct Point {
    int i, k;
};
struct Tri {
    Point p[3];
};
// A square of cells drawn as one in the far version; s = 1 is a whole cell.
struct Block {
    int i, k, s;
};

// The height of the triangles at grid point (i, k), if one of them holds it.
bool surface_at(const Grid& g, const Tri* tris, std::size_t n, int i, int k, float& h) {
    for (std::size_t t = 0; t < n; ++t) {
        const Point *p = tris[t].p, &a = p[0], &b = p[1], &c = p[2];
        const float det = float((b.i - a.i) * (c.k - a.k) - (c.i - a.i) * (b.k - a.k));
        if (det == 0) continue;
        const float u = float((i - a.i) * (c.k - a.k) - (c.i - a.i) * (k - a.k)) / det;
        const float w = float((b.i - a.i) * (k - a.k) - (i - a.i) * (b.k - a.k)) / det;
        if (u < -1e-6f || w < -1e-6f || u + w > 1 + 1e-6f) continue;
        h = g.height(a.i, a.k) + u * (g.height(b.i, b.k) - g.height(a.i, a.k)) +
            w * (g.height(c.i, c.k) - g.height(a.i, a.k));
        return true;
    }
    return false;
}

// Whether the triangles keep to every grid point of the block within its error
// (a point with a negative one keeps its cells whole).
bool fits(const Grid& g, const std::vector<float>& most_error, const Block& b, const Tri* tris, std::size_t n) {
    for (int k = b.k; k <= b.k + b.s; ++k)
        for (int i = b.i; i <= b.i + b.s; ++i) {
            float h = 0;
            const float limit = most_error[std::size_t(k) * std::size_t(g.nx + 1) + std::size_t(i)];
            if (!surface_at(g, tris, n, i, k, h) || !(std::abs(h - g.height(i, k)) <= limit)) return false;
        }
    return true;
}

// One chunk's far version: which cells merge into which block, and the blocks' triangles.
class ChunkLevels {
public:
    ChunkLevels(const Grid& g, const std::vector<float>& most_error, int i0, int k0, int i1, int k1)
        : g_(g),
          most_error_(most_error),
          i0_(i0),
          k0_(k0),
          i1_(i1),
          k1_(k1),
          owner_(std::size_t((i1 - i0) * (k1 - k0)), -1) {}

    void build(int coarsest) {
        for (int s = coarsest; s >= 2; s /= 2)
            for (int k = k0_; k + s <= k1_; k += s)
                for (int i = i0_; i + s <= i1_; i += s)
                    if (owner(i, k) < 0) try_block({i, k, s});
        fill_cells();
        // A block's rim follows its neighbours, so a block split for its error can
        // change the triangles of the ones beside it: repeat until all of them fit.
        for (bool split = true; split;) {
            split = false;
            tris_.clear();
            for (std::size_t b = 0; b < blocks_.size(); ++b) {
                const Block block = blocks_[b];
                if (block.s < 2) continue;
                const std::size_t first = tris_.size();
                triangulate(block);
                if (fits(g_, most_error_, block, tris_.data() + first, tris_.size() - first)) continue;
                tris_.resize(first);
                blocks_[b].s = 0;
                const int half = block.s / 2;
                for (int dk = 0; dk < block.s; dk += half)
                    for (int di = 0; di < block.s; di += half)
                        if (half < 2 || !try_block({block.i + di, block.k + dk, half}))
                            for (int k = block.k + dk; k < block.k + dk + half; ++k)
                                for (int i = block.i + di; i < block.i + di + half; ++i) set(i, k, {i, k, 1});
                split = true;
            }
        }
    }

    bool merged(int i, int k) const { return blocks_[std::size_t(owner(i, k))].s >= 2; }
    const std::vector<Tri>& triangles() const { return tris_; }

private:
    int owner(int i, int k) const { return owner_[std::size_t((k - k0_) * (i1_ - i0_) + (i - i0_))]; }
    void set(int i, int k, Block b) {
        owner_[std::size_t((k - k0_) * (i1_ - i0_) + (i - i0_))] = int(blocks_.size());
        blocks_.push_back(b);
    }

    // A block merges when its two triangles (split along a c, as the ground's
    // cells are) keep to the error.
    bool try_block(Block b) {
        const Point a{b.i, b.k}, pb{b.i + b.s, b.k}, c{b.i + b.s, b.k + b.s}, d{b.i, b.k + b.s};
        const Tri two[2] = {{{a, c, pb}}, {{a, d, c}}};
        if (!fits(g_, most_error_, b, two, 2)) return false;
        const int id = int(blocks_.size());
        blocks_.push_back(b);
        for (int k = b.k; k < b.k + b.s; ++k)
            for (int i = b.i; i < b.i + b.s; ++i) owner_[std::size_t((k - k0_) * (i1_ - i0_) + (i - i0_))] = id;
        return true;
    }

    void fill_cells() {
        for (int k = k0_; k < k1_; ++k)
            for (int i = i0_; i < i1_; ++i)
                if (owner(i, k) < 0) set(i, k, {i, k, 1});
    }

    // Whether a grid point inside an edge of a block is on the rim: the two cells
    // across the edge there lie in different blocks, or in the next chunk (which
    // may be near, with every grid point).
    bool kept(int ai, int ak, int bi, int bk) const {
        if (ai < 0 || ak < 0 || ai >= g_.nx || ak >= g_.nz || bi < 0 || bk < 0 || bi >= g_.nx || bk >= g_.nz)
            return false;  // the ground's own border: nothing to meet
        auto inside = [&](int i, int k) { return i >= i0_ && i < i1_ && k >= k0_ && k < k1_; };
        if (!inside(ai, ak) || !inside(bi, bk)) return true;
        return owner(ai, ak) != owner(bi, bk);
    }

    void triangulate(const Block& b) {
        std::vector<Rim>& rim = rim_;
        rim.clear();
        const int s = b.s;
        for (int d = 0; d < s; ++d)  // a to b, across the cells below
            if (d == 0 || kept(b.i + d - 1, b.k - 1, b.i + d, b.k - 1)) rim.push_back({{b.i + d, b.k}, d == 0});
        for (int d = 0; d < s; ++d)  // b to c, across the cells to the right
            if (d == 0 || kept(b.i + s, b.k + d - 1, b.i + s, b.k + d)) rim.push_back({{b.i + s, b.k + d}, d == 0});
        for (int d = 0; d < s; ++d)  // c to d, across the cells above
            if (d == 0 || kept(b.i + s - d - 1, b.k + s, b.i + s - d, b.k + s))
                rim.push_back({{b.i + s - d, b.k + s}, d == 0});
        for (int d = 0; d < s; ++d)  // d to a, across the cells to the left
            if (d == 0 || kept(b.i - 1, b.k + s - d - 1, b.i - 1, b.k + s - d))
                rim.push_back({{b.i, b.k + s - d}, d == 0});
        const std::size_t n = rim.size();
        auto at = [&](std::size_t r) { return rim[r % n]; };
        // A fan from a corner whose two edges have no points between (from a first,
        // which splits a plain block along a c as the ground does), else from the centre.
        std::size_t apex = n;
        for (std::size_t r = 0; r < n && apex == n; ++r)
            if (at(r).corner && at(r + 1).corner && at(r + n - 1).corner) apex = r;
        if (apex < n) {
            for (std::size_t j = 1; j + 1 < n; ++j) tris_.push_back({{at(apex).p, at(apex + j).p, at(apex + j + 1).p}});
        } else {
            const Point centre{b.i + s / 2, b.k + s / 2};
            for (std::size_t j = 0; j < n; ++j) tris_.push_back({{centre, at(j).p, at(j + 1).p}});
        }
    }

    const Grid& g_;
    const std::vector<float>& most_error_;
    int i0_, k0_, i1_, k1_;
    std::vector<int> owner_;  // the block of each cell
    std::vector<Block> blocks_;
    std::vector<Tri> tris_;
    struct Rim {
        Point p;
        bool corner = false;
    };
    std::vector<Rim> rim_;  // the block's rim as it is fanned, reused from block to block
};

// A far triangle as vertices: the grid points, facing up, lit as one face and
// shaded as the cell it lies over.
void emit(const Grid& g, const Tri& t, std::vector<Vertex>& out) {
    Vertex v[3] = {g.point(t.p[0].i, t.p[0].k), g.point(t.p[1].i, t.p[1].k), g.point(t.p[2].i, t.p[2].k)};
    Vec3 n = cross(v[1].position - v[0].position, v[2].position - v[0].position);
    if (n.y < 0) {
        std::swap(v[1], v[2]);
        n = cross(v[1].position - v[0].position, v[2].position - v[0].position);
    }
    n = normalized(n);
    const float ci = float(t.p[0].i + t.p[1].i + t.p[2].i) / 3, ck = float(t.p[0].k + t.p[1].k + t.p[2].k) / 3;
    const int i = std::clamp(int(ci), 0, g.nx - 1), k = std::clamp(int(ck), 0, g.nz - 1);
    const Vertex& tone = g.v[g.cell(i, k) + (ci - float(i) > ck - float(k) ? 0 : 3)];
    for (Vertex& c : v) {
        c.normal = n;
        std::copy(std::begin(tone.color), std::end(tone.color), c.color);
        out.push_back(c);
    }
}

}  // namespace

std::vector<PartBounds> split_ground_levels(Mesh& mesh, int nx, int nz, const std::vector<float>& most_error,
                                            int chunk_cells, int coarsest, FartherLevel farther) {
    std::vector<PartBounds> chunks;
    const std::size_t points = std::size_t(nx + 1) * std::size_t(nz + 1);
    if (nx < 1 || nz < 1 || mesh.parts.size() != 1 || mesh.parts[0].first != 0 ||
        mesh.vertices.size() != std::size_t(nx) * std::size_t(nz) * 6 || most_error.size() != points)
        return chunks;
    const Grid g{mesh.vertices, nx, nz};
    if (!g.has_layout()) return chunks;
    const int step = std::max(1, chunk_cells);
    auto power_of_two = [](int most) {
        int p = 1;
        while (p * 2 <= std::max(most, 1)) p *= 2;
        return p;
    };
    const int largest = power_of_two(coarsest);

    // The farther version of each chunk, whole: its blocks' triangles, then the
    // cells that stay whole there.
    std::vector<Vertex> farther_vertices;
    std::vector<MeshPart> farther_parts;
    if (farther.coarsest > 1) {
        std::vector<float> looser = most_error;
        for (float& e : looser)
            if (e >= 0) e *= std::max(farther.error_scale, 1.0f);
        for (int k0 = 0; k0 < nz; k0 += step)
            for (int i0 = 0; i0 < nx; i0 += step) {
                const int i1 = std::min(nx, i0 + step), k1 = std::min(nz, k0 + step);
                ChunkLevels levels(g, looser, i0, k0, i1, k1);
                levels.build(power_of_two(farther.coarsest));
                const auto first = std::uint32_t(farther_vertices.size());
                for (const Tri& t : levels.triangles()) emit(g, t, farther_vertices);
                for (int k = k0; k < k1; ++k)
                    for (int i = i0; i < i1; ++i)
                        if (!levels.merged(i, k))
                            farther_vertices.insert(farther_vertices.end(), g.v.begin() + std::ptrdiff_t(g.cell(i, k)),
                                                    g.v.begin() + std::ptrdiff_t(g.cell(i, k) + 6));
                farther_parts.push_back({first, std::uint32_t(farther_vertices.size()) - first});
            }
    }

    // The far triangles first: then the whole buffer is made at its size at once (the
    // ground is the largest model; a grown buffer would double it for a while).
    std::vector<MeshPart> far_parts;
    std::vector<Vertex> far;
    std::vector<char> merged(std::size_t(nx) * std::size_t(nz), 0);
    far.reserve(mesh.vertices.size() / 4);
    for (int k0 = 0; k0 < nz; k0 += step)
        for (int i0 = 0; i0 < nx; i0 += step) {
            const int i1 = std::min(nx, i0 + step), k1 = std::min(nz, k0 + step);
            ChunkLevels levels(g, most_error, i0, k0, i1, k1);
            levels.build(largest);
            for (int k = k0; k < k1; ++k)
                for (int i = i0; i < i1; ++i)
                    merged[std::size_t(k) * std::size_t(nx) + std::size_t(i)] = levels.merged(i, k);
            const auto first = std::uint32_t(far.size());
            for (const Tri& t : levels.triangles()) emit(g, t, far);
            far_parts.push_back({first, std::uint32_t(far.size()) - first});

            Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
            for (int k = k0; k < k1; ++k)
                for (int i = i0; i < i1; ++i)
                    for (std::size_t v = g.cell(i, k); v < g.cell(i, k) + 6; ++v) {
                        const Vec3& p = g.v[v].position;
                        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                    }
            chunks.push_back({(lo + hi) * 0.5f, length(hi - lo) * 0.5f, 0});
        }
    // A chunk is laid out as its far triangles, the cells that stay whole, then the
    // cells that merge: the far version is the first two runs, the near one the
    // last two, so the cells that stay whole are stored once.
    std::vector<Vertex> out;
    out.reserve(mesh.vertices.size() + far.size() + farther_vertices.size());
    std::vector<MeshPart> parts(chunks.size() * 2);
    std::size_t c = 0;
    for (int k0 = 0; k0 < nz; k0 += step)
        for (int i0 = 0; i0 < nx; i0 += step, ++c) {
            const int i1 = std::min(nx, i0 + step), k1 = std::min(nz, k0 + step);
            const auto start = std::uint32_t(out.size());
            out.insert(out.end(), far.begin() + std::ptrdiff_t(far_parts[c].first),
                       far.begin() + std::ptrdiff_t(far_parts[c].first + far_parts[c].count));
            for (int pass = 0; pass < 2; ++pass) {
                for (int k = k0; k < k1; ++k)
                    for (int i = i0; i < i1; ++i)
                        if (bool(merged[std::size_t(k) * std::size_t(nx) + std::size_t(i)]) == (pass == 1))
                            out.insert(out.end(), g.v.begin() + std::ptrdiff_t(g.cell(i, k)),
                                       g.v.begin() + std::ptrdiff_t(g.cell(i, k) + 6));
                if (pass == 0) parts[chunks.size() + c] = {start, std::uint32_t(out.size()) - start};
            }
            parts[c] = {start + far_parts[c].count, std::uint32_t((i1 - i0) * (k1 - k0) * 6)};
        }
    std::vector<Vertex>().swap(far);
    const auto farther_start = std::uint32_t(out.size());
    out.insert(out.end(), farther_vertices.begin(), farther_vertices.end());
    for (const MeshPart& p : farther_parts) parts.push_back({farther_start + p.first, p.count});
    mesh.vertices = std::move(out);
    mesh.parts = std::move(parts);
    return chunks;
}

}  // namespace eng
