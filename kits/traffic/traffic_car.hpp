#pragma once
// One car of the road traffic: keeps to its lane at its cruising speed, slowing
// behind whatever is ahead in the lane, until something hits it; from then on it
// is left to the physics and rolls to a stop.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace eng {

class TrafficSpawner;
class WaypointPath;

class TrafficCar : public Component {
public:
    float cruise_speed = 50;  // km/h
    float lane = 1.75f;       // metres right of the path line
    int direction = 1;        // +1 along the path, -1 against it
    bool hit = false;
    float progress = 0;  // distance along the path (m)
    int kind = 0;        // which car model (the spawner's numbering)
    int side = 0;        // the spawner's bookkeeping: ahead of the player (+1) or behind (-1)
    float hit_time = 0;  // seconds since it was hit
    bool pass_sounded = false;

    // Puts the car to work: lane, direction and speed, starting at `s` along the path.
    void launch(TrafficSpawner& owner, float lane_offset, int dir, float speed_kmh, float s);
    TrafficSpawner* spawner() const { return spawner_.get(); }

    void fixed_update() override;
    void on_collision_enter(const Collision& c) override;

private:
    Ref<TrafficSpawner> spawner_;
};

}  // namespace eng
