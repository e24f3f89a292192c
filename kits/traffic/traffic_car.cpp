#include "kits/traffic/traffic_car.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "kits/traffic/traffic_spawner.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace eng {

ENG_REGISTER(TrafficCar) {
    REG_FIELD(cruise_speed);
    REG_FIELD(lane);
    REG_FIELD(direction);
    REG_FIELD(hit);
    REG_FIELD(progress);
    REG_FIELD(kind);
}

void TrafficCar::launch(TrafficSpawner& owner, float lane_offset, int dir, float speed_kmh, float s) {
    spawner_ = &owner;
    lane = lane_offset;
    direction = dir >= 0 ? 1 : -1;
    cruise_speed = speed_kmh;
    progress = s;
    hit = false;
    side = 0;
    hit_time = 0;
    pass_sounded = false;
    if (auto* vc = get_component<VehicleController>()) {
        vc->can_drive = true;
        vc->set_inputs(0, 0, 0);
    }
}

void TrafficCar::fixed_update() {
    TrafficSpawner* owner = spawner_.get();
    auto* vc = get_component<VehicleController>();
    if (!owner || !vc || !owner->route().valid()) return;
    if (hit) {
        vc->can_drive = false;
        hit_time += Time::delta_time();
        return;
    }
    const WaypointPath& road = owner->route();
    const Vec3 pos = transform().position();
    progress = road.project(pos, progress, 30, 30).s;
    const float v = std::fabs(vc->forward_speed());
    const float ahead = progress + float(direction) * std::clamp(6 + v * 0.6f, 8.0f, 25.0f);
    const Vec3 target = road.point_at(ahead) + road.side_at(ahead) * lane;

    float want = cruise_speed / 3.6f;
    // Keep a gap to whatever is ahead in the lane.
    QueryOptions q;
    q.ignore_body = vc->body();
    q.include_static = false;
    const Vec3 fwd = transform().forward();
    RaycastHit in_front;
    if (PhysicsWorld::get().raycast(pos + Vec3{0, 0.8f, 0}, fwd, 8 + v * 1.5f, in_front, q)) {
        float their = in_front.rigidbody ? dot(in_front.rigidbody->velocity, fwd) : 0.0f;
        want = std::min(want, std::max(0.0f, their + (in_front.distance - 8) * 0.5f));
    }
    vc->drive_towards(target, want);
}

void TrafficCar::on_collision_enter(const Collision&) { hit = true; }

}  // namespace eng
