/*
 * Sorts a mesh's triangles into a flat x/z grid once, then answers segment casts against just the
 * cells the segment covers. The constructor lays the grid out as offsets in cell_start_ into one
 * shared list, cell_triangles_, with a triangle repeated in each cell its bounds touch. cast uses
 * the stamps to test such a triangle once per ray and narrows the caller's fraction as nearer
 * crossings turn up. An empty cell_start_ means no grid was built, and cast then hands the
 * question back as too_long. Although const, cast writes stamp_ and ray_, so one grid must not
 * serve two threads at once.
 */
#include "engine/physics/plan_grid.hpp"

#include <algorithm>
#include <cmath>

namespace eng::physics_detail {

namespace {

// Cells a ray may cross before the mesh's own tree is the cheaper walk.
constexpr int max_cells = 16;
constexpr int max_grid_cells = 1 << 20;

}  // namespace

PlanGrid::PlanGrid(std::vector<btVector3> vertices, std::vector<int> triangles)
    : vertices_(std::move(vertices)),
      triangles_(std::move(triangles)) {
    const std::size_t count = triangles_.size() / 3;
    if (count == 0 || vertices_.empty()) return;
    for (const btVector3& v : vertices_)
        if (!std::isfinite(v.x()) || !std::isfinite(v.z())) return;  // no grid: the mesh answers itself
    float x1 = -1e30f, z1 = -1e30f, span = 0;
    x0_ = z0_ = 1e30f;
    for (std::size_t t = 0; t < count; ++t) {
        float lx = 1e30f, hx = -1e30f, lz = 1e30f, hz = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const btVector3& v = vertices_[std::size_t(triangles_[3 * t + std::size_t(k)])];
            lx = std::min(lx, float(v.x())), hx = std::max(hx, float(v.x()));
            lz = std::min(lz, float(v.z())), hz = std::max(hz, float(v.z()));
        }
        x0_ = std::min(x0_, lx), x1 = std::max(x1, hx), z0_ = std::min(z0_, lz), z1 = std::max(z1, hz);
        // The longer plan side of each triangle is summed so that the cell can be half the
        // average: triangles 4 across give cells of 2, and tiny ones stop at 0.25.
        span += std::max(hx - lx, hz - lz);
    }
    // Half a triangle across per cell: fewer triangles per cell, few cells per triangle.
    cell_ = std::max(0.5f * span / float(count), 0.25f);
    // The 1e7 cap keeps the conversion to int in range before the cells are doubled. The extra
    // cell takes points on the far edge: an extent of 10 with cells of 2 gives 6.
    auto fit = [&] {
        nx_ = int(std::min(double(x1 - x0_) / cell_, 1e7)) + 1;
        nz_ = int(std::min(double(z1 - z0_) / cell_, 1e7)) + 1;
    };
    fit();
    while (double(nx_) * double(nz_) > max_grid_cells) cell_ *= 2, fit();
    auto column = [&](float x) { return std::clamp(int((x - x0_) / cell_), 0, nx_ - 1); };
    auto row = [&](float z) { return std::clamp(int((z - z0_) / cell_), 0, nz_ - 1); };
    // Two passes: count per cell, then fill.
    std::vector<int> counts(std::size_t(nx_) * std::size_t(nz_) + 1, 0);
    // Visits the cells under the triangle's bounds, which may include some it does not cross. Both
    // passes go through here, so the fill writes exactly as many entries as were counted.
    auto each_cell = [&](std::size_t t, auto&& f) {
        float lx = 1e30f, hx = -1e30f, lz = 1e30f, hz = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const btVector3& v = vertices_[std::size_t(triangles_[3 * t + std::size_t(k)])];
            lx = std::min(lx, float(v.x())), hx = std::max(hx, float(v.x()));
            lz = std::min(lz, float(v.z())), hz = std::max(hz, float(v.z()));
        }
        for (int z = row(lz); z <= row(hz); ++z)
            for (int x = column(lx); x <= column(hx); ++x) f(std::size_t(z) * std::size_t(nx_) + std::size_t(x));
    };
    // Counting one slot up lets the running sum turn counts into start offsets: cells holding 2, 0
    // and 3 triangles give 0, 2, 0, 3 and then 0, 2, 2, 5.
    for (std::size_t t = 0; t < count; ++t) each_cell(t, [&](std::size_t c) { ++counts[c + 1]; });
    for (std::size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
    // Copied before the fill, which advances counts[c] as each cell's write position.
    cell_start_ = counts;
    cell_triangles_.resize(std::size_t(counts.back()));
    for (std::size_t t = 0; t < count; ++t)
        each_cell(t, [&](std::size_t c) { cell_triangles_[std::size_t(counts[c]++)] = int(t); });
    stamp_.assign(count, 0);
}

PlanGrid::Cast PlanGrid::cast(const btVector3& a, const btVector3& b, btScalar& fraction, btVector3& normal,
                              int& triangle) const {
    if (cell_start_.empty()) return Cast::too_long;
    const float lx = float(std::min(a.x(), b.x())), hx = float(std::max(a.x(), b.x()));
    const float lz = float(std::min(a.z(), b.z())), hz = float(std::max(a.z(), b.z()));
    const float w = float(nx_) * cell_, d = float(nz_) * cell_;
    if (hx < x0_ || hz < z0_ || lx > x0_ + w || lz > z0_ + d) return Cast::miss;
    const int cx0 = std::clamp(int((lx - x0_) / cell_), 0, nx_ - 1),
              cx1 = std::clamp(int((hx - x0_) / cell_), 0, nx_ - 1);
    const int cz0 = std::clamp(int((lz - z0_) / cell_), 0, nz_ - 1),
              cz1 = std::clamp(int((hz - z0_) / cell_), 0, nz_ - 1);
    // The limit is on the rectangle around the segment, not the cells along it: 16 cells in a row
    // pass, a 5 by 5 diagonal does not.
    if ((cx1 - cx0 + 1) * (cz1 - cz0 + 1) > max_cells) return Cast::too_long;
    // When the ray number wraps to 0 the stamps are cleared, or an old stamp could match a new ray
    // and hide a triangle.
    if (++ray_ == 0) std::fill(stamp_.begin(), stamp_.end(), 0u), ray_ = 1;
    bool hit = false;
    for (int z = cz0; z <= cz1; ++z)
        for (int x = cx0; x <= cx1; ++x) {
            const std::size_t c = std::size_t(z) * std::size_t(nx_) + std::size_t(x);
            for (int i = cell_start_[c]; i < cell_start_[c + 1]; ++i) {
                const int t = cell_triangles_[std::size_t(i)];
                if (stamp_[std::size_t(t)] == ray_) continue;
                stamp_[std::size_t(t)] = ray_;
                const btVector3& p0 = vertices_[std::size_t(triangles_[3 * std::size_t(t)])];
                const btVector3& p1 = vertices_[std::size_t(triangles_[3 * std::size_t(t) + 1])];
                const btVector3& p2 = vertices_[std::size_t(triangles_[3 * std::size_t(t) + 2])];
                // Bullet's own mesh-ray arithmetic, step for step, so a hit is the
                // same to the last bit as the mesh's tree walk would give.
                btVector3 n = (p1 - p0).cross(p2 - p0);
                const btScalar plane = p0.dot(n);
                const btScalar da = n.dot(a) - plane, db = n.dot(b) - plane;
                if (da * db >= 0) continue;  // both ends on one side: both faces count
                // The plane distances share the scale of the unnormalised normal, which cancels
                // here: da = 3 and db = -1 give 0.75.
                const btScalar f = da / (da - db);
                if (!(f < fraction)) continue;
                // Slightly negative and scaled with the squared normal, so hits on an edge shared
                // by two triangles do not slip between them. It must be taken before n is
                // normalised.
                const btScalar tolerance = n.length2() * btScalar(-0.0001);
                btVector3 at;
                at.setInterpolate3(a, b, f);
                const btVector3 v0 = p0 - at, v1 = p1 - at, v2 = p2 - at;
                if (v0.cross(v1).dot(n) < tolerance || v1.cross(v2).dot(n) < tolerance ||
                    v2.cross(v0).dot(n) < tolerance)
                    continue;
                n.normalize();
                fraction = f;
                normal = da <= 0 ? -n : n;  // facing the ray's start
                triangle = t;
                hit = true;
            }
        }
    return hit ? Cast::hit : Cast::miss;
}

}  // namespace eng::physics_detail
