#pragma once
// Keeps a number of traffic cars moving in the lanes round the player, so the
// player always rides through traffic: new cars are placed ahead of the player in
// both directions (and some behind, in the player's direction), never where the
// camera can see them appear (out of its view cone, or beyond its clear view) and
// never where the space is taken (its own cars and the player from its own
// bookkeeping, then an overlap test for any other body); they are recycled once
// they drop far behind, get too far ahead, leave the road, or stand wrecked out
// of sight. A stretch of the path longer than `gap_length` joins two roads (one
// path may run through several levels): no car is put on it, and a car that
// reaches it is taken away.
//
// The cars look ahead through the same bookkeeping (room_ahead): the cars in
// their lane, wrecks lying across it, and the player. Kinematic bodies standing
// by the path (roadside barriers), noted when the route is built, are edged
// round (lane_shift): kinematic cars would otherwise drive through them.
//
// The number of cars is the larger of `totalCars` and `amount`; the game sets both
// to the same value (3 or 7). Lanes are offsets from the path line: lanes to its
// right (positive) run along the path, lanes to its left run the other way.
//
// Cars come from `car_templates` (inactive cars in the scene, copied) or, without
// any, from the five built-in models. A car's body object carries the body, its
// collider and the tag "TrafficCar", and is named after its model: "TRAFFIC_001
// Body", "TRAFFIC_002 Body", "TRAFFIC_003 Body", "Transport_Truck_01" or
// "AMBULANCE Body".
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "kits/vehicle/waypoint_path.hpp"

namespace eng {

class Camera;
class GameObject;
class TrafficCar;

class TrafficSpawner : public Component {
public:
    int totalCars = 7;
    int amount = 7;
    Ref<GameObject> player;  // empty: the active object tagged "Player"
    Ref<GameObject> path;    // the road line, waypoints as children
    bool loop = false;
    std::vector<float> lanes{-1.75f, 1.75f};
    std::vector<Ref<GameObject>> car_templates;
    float spawn_ahead_min = 80;  // m ahead of the player for new cars
    float spawn_ahead_max = 520;
    float spawn_behind_min = 45;  // m behind, for cars running the player's way
    float spawn_behind_max = 90;
    float behind_share = 0.2f;  // of the new cars in the player's direction
    float start_behind = 40;    // the first cars may also stand this far behind
    float despawn_behind = 120;
    float despawn_ahead = 600;
    float despawn_behind_oncoming = 40;
    float oncoming_share = 0.65f;  // of the new cars, when the lanes run both ways
    float min_speed = 45;          // km/h
    float max_speed = 75;
    float spacing = 14;             // m kept free round a new car
    float gap_length = 100;         // m: a longer stretch of the path is no road
    float view_share = 0.85f;       // of the camera's far clip: farther than this counts as out of sight
    float wreck_clear_seconds = 6;  // a hit car is taken away this long after, once out of sight
    // A car about to go by the player close at hand sounds its passing ("car_pass").
    float pass_sound_volume = 0.3f;
    float pass_sound_lead = 0.6f;  // seconds before the cars meet: the clip's loudest moment
    float pass_sound_within = 9;   // metres across the road
    // Reported: how often the player and a car have passed each other (either way),
    // and how many passing sounds played.
    int passed = 0;
    int pass_sounds = 0;

    void set_car_count(int n);
    int car_count() const;
    int active_cars() const;
    std::vector<GameObject*> cars() const;  // the active ones
    const WaypointPath& route() const { return route_; }
    // Metres from `car`'s centre to the nearest thing ahead of it in its lane
    // within `reach` (reach when nothing is), and that thing's speed along the
    // car's way (m/s).
    float room_ahead(const TrafficCar& car, float reach, float& their_speed) const;
    // Metres right (negative: left) of its lane that `car` keeps at `s` to clear
    // the barriers there.
    float lane_shift(const TrafficCar& car, float s) const;
    static const std::vector<std::string>& model_names();

    void on_disable() override;
    void update() override;

private:
    struct Model {
        std::string name;
        Vec3 size;  // width, height, length
        float mass;
        std::string mesh;  // the look: a mesh kind and its variant
        int variant;
    };
    static const std::vector<Model>& models();
    bool ensure_route();
    GameObject* find_player() const;
    void refuse_own_templates();
    void recycle(float player_s);
    void sound_passes(GameObject& player, float player_s);
    bool try_spawn(float player_s, bool first_fill);
    // Whether the main camera (as found at the start of this update) could show a car of `size` standing at `p`.
    bool in_view(Vec3 p, Vec3 size) const;
    GameObject* take_car(int kind);
    GameObject* build_car(int kind);
    Vec3 model_size(int kind) const;
    // Metres from `from` to `to` along the path in direction `dir` (round a loop the shorter way).
    float along(float from, float to, int dir) const;
    bool on_gap(float s) const;
    void note_barriers();

    struct Barrier {
        float s, lateral, half_width, half_length;
    };
    std::vector<Barrier> barriers_;  // by s

    WaypointPath route_;
    std::vector<Ref<GameObject>> pool_;
    // The player as this update saw it, for the cars' look-ahead.
    float player_s_ = -1;
    float player_lateral_ = 0;
    float player_along_ = 0;  // m/s along the path
    bool player_seen_ = false;
    // The main camera and its view, looked up once per update: the search walks
    // every component, and a car placed is tested against the view many times.
    struct View {
        Ref<Camera> camera;
        Vec3 position, forward;
        float clear_view = 0, half_width = 0;
    };
    View view_;
    void look_through_camera();
    bool filled_ = false;
    bool warned_path_ = false, warned_player_ = false;
};

}  // namespace eng
