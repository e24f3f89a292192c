#pragma once
// Puts a vehicle back on the road, as racing games do: one that has been off the
// course (past the shoulders) for a few seconds, has stood still with the
// throttle open, or lies overturned, is reset onto the asphalt facing along the
// road. A vehicle handed back its controls (after a crash) while something still
// blocks it, or lying over, is reset at once. It also tells the controller when the wheels are off the asphalt, for the
// off-road drag. It leaves the vehicle alone while it may not drive or is held
// kinematic (countdown, finish, wreck), so fail zones and finish sequences keep
// their say.
#include <string>

#include "engine/core/component.hpp"
#include "kits/vehicle/road_tracker.hpp"

namespace eng {

class VehicleRecovery : public Component {
public:
    float off_course_seconds = 3;
    float stuck_seconds = 3;
    float overturned_seconds = 1.5f;
    float course_margin = 1.5f;  // metres past the shoulders still count as on the course
    float stuck_speed = 3;       // km/h; slower than this with the throttle open is stuck
    // Reported.
    bool off_road = false;
    bool off_course = false;
    float lateral = 0;  // metres right of the road's centre line
    int recoveries = 0;
    std::string last_reason;  // "off course", "stuck", "overturned" or "blocked"

    void recover(const std::string& reason);

    void on_enable() override;
    void fixed_update() override;

private:
    void clear_timers() { off_course_time_ = stuck_time_ = overturned_time_ = 0; }
    // Another body overlaps the vehicle or stands right in front of it.
    bool blocked() const;

    RoadTracker road_;
    float off_course_time_ = 0, stuck_time_ = 0, overturned_time_ = 0;
    bool could_drive_ = false;
};

}  // namespace eng
