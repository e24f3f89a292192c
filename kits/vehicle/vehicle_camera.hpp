#pragma once
// The chase camera rig: moves its own Transform after every frame's updates to
// look at the followed vehicle. It draws nothing; the renderer reads the pose,
// field_of_view and far_clip. The third-person view can sit further back and
// higher than its set distance and height (pull_back, raise: the game sets those
// per bend) and look ahead down the road; with speed the Cameras under the rig
// widen their view and, near top speed, shake a little.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace eng {

class GameObject;

enum class CameraMode { third_person = 0, first_person = 1, top = 2, cinematic = 3 };

class VehicleCamera : public Component {
public:
    Ref<GameObject> target;
    int mode = 0;  // a CameraMode
    float third_person_distance = 6;
    float third_person_height = 2;
    float top_height = 25;
    float follow_rate = 8;  // how briskly the third-person camera catches up, per second
    Vec3 first_person_offset{0, 1.3f, 0.15f};
    float field_of_view = 60;
    float far_clip = 1000;
    float pull_back = 0;   // metres added to third_person_distance
    float raise = 0;       // metres added to third_person_height
    float look_ahead = 0;  // the third-person view aims this far ahead of the vehicle
    float speed_fov = 0;   // degrees added to the Cameras' view at the vehicle's top speed
    float shake = 0;       // metres of shake at top speed (from 85 % of it)
    // Fixed vantage points for the cinematic mode; without any, the camera picks
    // spots beside the road ahead of the vehicle.
    std::vector<Ref<GameObject>> cinematic_points;
    float cinematic_range = 60;  // a new vantage point once the vehicle is this far away

    void set_target(GameObject* vehicle);
    void next_mode();
    void set_mode(int new_mode);
    CameraMode camera_mode() const { return CameraMode(mode); }
    void set_third_person(float distance, float height);
    // Jump to the ideal pose for the current mode at once.
    void snap();

    void late_update() override;

private:
    Quat look_from(Vec3 eye, Vec3 at) const;
    // 0 standing .. 1 at the vehicle's top speed.
    float pace() const;
    void widen_lens(float pace);
    Vec3 heading() const;
    void pick_vantage(Vec3 at, Vec3 dir);

    bool snap_ = true;
    bool has_vantage_ = false;
    Vec3 vantage_{};
    Vec3 last_target_{};
    int vantage_side_ = 1;
    float shake_clock_ = 0;
    float lens_base_ = -1;  // the Cameras' own view before any widening
};

}  // namespace eng
