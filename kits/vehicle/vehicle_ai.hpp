#pragma once
// A computer driver for a VehicleController: follows a path of waypoints (the
// children of `path`, in order), slows for curves ahead so that the corner speed
// stays within grip, keeps to the controller's max speed and torque (it only
// works the pedals), and swerves round bodies in its way when the road leaves
// room, braking when it does not. It drives only while the controller's
// can_drive is set.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "kits/vehicle/waypoint_path.hpp"

namespace eng {

class GameObject;
class VehicleController;

class VehicleAI : public Component {
public:
    Ref<GameObject> path;
    float carefulness = 0.5f;  // 0 bold .. 1 careful: corner and brake margins, top speed
    bool loop = false;         // go round again at the end
    bool avoid_traffic = true;
    float lane_offset = 0;      // ride this far right of the path line (m)
    float road_half_width = 4;  // room either side of the path line (m)
    float look_ahead = 6;       // minimum steering look-ahead (m)
    // Reported.
    float progress = 0;     // distance along the path (m)
    bool finished = false;  // reached the end of a path that does not loop

    // Adds (or re-enables) a driver on `vehicle`; with no path it keeps the one it has.
    static VehicleAI* enable_on(GameObject& vehicle, GameObject* path_object);
    static void disable_on(GameObject& vehicle);

    // Forget the cached path (after moving its waypoints).
    void refresh_path() { route_.invalidate(); }
    const WaypointPath& route() const { return route_; }

    void on_enable() override;
    void on_disable() override;
    void fixed_update() override;

private:
    bool ensure_route();
    float target_speed(const VehicleController& vc, float v) const;
    // Free distance along the line `offset` right of the path, and the speed of what blocks it.
    float clearance(const VehicleController& vc, float offset, float reach, float& blocker_speed) const;
    bool keep_side_gap(const VehicleController& vc, float room, float& speed_cap);
    void choose_line(const VehicleController& vc, float v, float& speed_cap);

    WaypointPath route_;
    bool located_ = false;
    float swerve_ = 0;  // current offset from the lane line, to pass traffic
    float swerve_target_ = 0;
    float curve_window_ = 6;  // metres either side for reading curvature
    bool warned_ = false;
};

}  // namespace eng
