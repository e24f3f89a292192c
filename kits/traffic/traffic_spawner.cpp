#include "kits/traffic/traffic_spawner.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/services.hpp"
#include "engine/data/instantiate.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/mesh_renderer.hpp"
#include "kits/traffic/traffic_car.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace eng {

ENG_REGISTER(TrafficSpawner) {
    REG_FIELD(totalCars);
    REG_FIELD(amount);
    REG_OPTIONAL(player);
    REG_FIELD(path);
    REG_FIELD(loop);
    REG_FIELD(lanes);
    REG_FIELD(car_templates);
    REG_FIELD(spawn_ahead_min);
    REG_FIELD(spawn_ahead_max);
    REG_OPTIONAL(spawn_behind_min);
    REG_OPTIONAL(spawn_behind_max);
    REG_OPTIONAL(behind_share);
    REG_FIELD(start_behind);
    REG_FIELD(despawn_behind);
    REG_FIELD(despawn_ahead);
    REG_OPTIONAL(despawn_behind_oncoming);
    REG_OPTIONAL(oncoming_share);
    REG_FIELD(min_speed);
    REG_FIELD(max_speed);
    REG_FIELD(spacing);
    REG_OPTIONAL(gap_length);
    REG_OPTIONAL(view_share);
    REG_OPTIONAL(wreck_clear_seconds);
    REG_OPTIONAL(passed);
    REG_OPTIONAL(pass_sounds);
    REG_OPTIONAL(pass_sound_volume);
    REG_OPTIONAL(pass_sound_lead);
    REG_OPTIONAL(pass_sound_within);
    REG_METHOD(set_car_count);
}

namespace {
constexpr int max_cars = 64;
const Vec3 default_size{2, 1.5f, 4.5f};
}  // namespace

const std::vector<TrafficSpawner::Model>& TrafficSpawner::models() {
    static const std::vector<Model> list{
        {"TRAFFIC_001 Body", {1.8f, 1.4f, 4.2f}, 1200, "car", 0},
        {"TRAFFIC_002 Body", {1.9f, 1.5f, 4.6f}, 1400, "car", 1},
        {"TRAFFIC_003 Body", {1.8f, 1.6f, 4.4f}, 1300, "car", 2},
        {"Transport_Truck_01", {2.5f, 3.2f, 8.0f}, 6000, "truck", 0},
        {"AMBULANCE Body", {2.2f, 2.6f, 5.5f}, 3000, "ambulance", 0},
    };
    return list;
}

const std::vector<std::string>& TrafficSpawner::model_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (auto& m : models()) out.push_back(m.name);
        return out;
    }();
    return names;
}

void TrafficSpawner::set_car_count(int n) { totalCars = amount = n; }

int TrafficSpawner::car_count() const { return std::clamp(std::max(totalCars, amount), 0, max_cars); }

int TrafficSpawner::active_cars() const {
    return int(
        std::count_if(pool_.begin(), pool_.end(), [](const Ref<GameObject>& c) { return c && c->active_self(); }));
}

std::vector<GameObject*> TrafficSpawner::cars() const {
    std::vector<GameObject*> out;
    for (auto& c : pool_)
        if (c && c->active_self()) out.push_back(c.get());
    return out;
}

void TrafficSpawner::on_disable() { filled_ = false; }

bool TrafficSpawner::ensure_route() {
    GameObject* p = path.get();
    if (!p) return false;
    if (route_.rebuild_if_changed(*p, loop)) {
        player_s_ = -1;
        note_barriers();
    }
    return route_.valid();
}

GameObject* TrafficSpawner::find_player() const {
    if (player && player->active_in_hierarchy()) return player.get();
    GameObject* tagged = GameObject::find_with_tag("Player");
    if (!tagged) return nullptr;
    // The tag may sit on a collider below the body.
    if (auto* rb = tagged->get_component_in_parent<Rigidbody>()) return &rb->game_object();
    return tagged;
}

void TrafficSpawner::update() {
    player_seen_ = false;
    if (!ensure_route()) {
        if (!warned_path_)
            Log::warning("TrafficSpawner on '" + game_object().path() + "' needs a path with two or more waypoints");
        warned_path_ = true;
        return;
    }
    GameObject* p = find_player();
    if (!p) {
        if (!warned_player_) Log::warning("TrafficSpawner on '" + game_object().path() + "' has no player to follow");
        warned_player_ = true;
        return;
    }
    if (totalCars < 0 || amount < 0) {
        Log::warning("TrafficSpawner: negative car count (" + std::to_string(totalCars) + ", " +
                     std::to_string(amount) + "); using 0 for it");
        totalCars = std::max(totalCars, 0);
        amount = std::max(amount, 0);
    }
    refuse_own_templates();
    look_through_camera();
    Vec3 at = p->transform().position();
    auto seen = player_s_ < 0 ? route_.project(at) : route_.project(at, player_s_);
    player_s_ = seen.s;
    player_lateral_ = seen.lateral;
    auto* prb = p->get_component<Rigidbody>();
    player_along_ = prb ? dot(prb->velocity, route_.direction_at(player_s_)) : 0.0f;
    player_seen_ = true;
    recycle(player_s_);
    sound_passes(*p, player_s_);

    const int want = car_count();
    std::vector<GameObject*> active = cars();
    while (int(active.size()) > want) {
        // Drop the car farthest from the player.
        auto far = std::max_element(active.begin(), active.end(), [this](GameObject* a, GameObject* b) {
            return std::fabs(a->get_component<TrafficCar>()->progress - player_s_) <
                   std::fabs(b->get_component<TrafficCar>()->progress - player_s_);
        });
        (*far)->set_active(false);
        active.erase(far);
    }
    // A recycled car is replaced in the same frame, so the count holds.
    int attempts = (want - active_cars()) * 12;
    while (active_cars() < want && attempts-- > 0) try_spawn(player_s_, !filled_);
    filled_ = true;
}

void TrafficSpawner::refuse_own_templates() {
    // A copy of the spawner's own object (or of an ancestor) holds a spawner that
    // copies itself again, without end.
    for (auto& t : car_templates) {
        GameObject* g = t.get();
        if (!g || (g != &game_object() && !game_object().is_descendant_of(g))) continue;
        Log::error("TrafficSpawner on '" + game_object().path() + "': car template '" + g->path() +
                   "' is the spawner's own object or holds it; that template is not used");
        t = nullptr;
    }
}

void TrafficSpawner::recycle(float player_s) {
    for (GameObject* car : cars()) {
        auto* tc = car->get_component<TrafficCar>();
        float s = tc->progress;
        const int side = s >= player_s ? 1 : -1;
        if (tc->side != 0 && side != tc->side) ++passed;
        tc->side = side;
        // An oncoming car behind the player only drives away: it goes as soon as it is out of sight behind.
        const float behind = tc->direction < 0 ? std::min(despawn_behind, despawn_behind_oncoming) : despawn_behind;
        bool gone = s < player_s - behind || s > player_s + despawn_ahead;
        if (!loop && (s <= 1 || s >= route_.length() - 1)) gone = true;              // ran off the end of the road
        if (!tc->hit && on_gap(s)) gone = true;                                      // or onto a stretch joining two
        if (car->transform().position().y < route_.point_at(s).y - 15) gone = true;  // fell off it
        // A wreck is cleared away once it has stood a while where nobody sees it go.
        if (tc->hit && tc->hit_time > wreck_clear_seconds && std::fabs(s - player_s) > 30 &&
            !in_view(car->transform().position(), model_size(tc->kind)))
            gone = true;
        if (gone) car->set_active(false);
    }
}

void TrafficSpawner::sound_passes(GameObject& player, float player_s) {
    auto* pvc = player.get_component<VehicleController>();
    const float player_v = pvc ? pvc->forward_speed() : 0.0f;
    const Vec3 player_at = player.transform().position();
    for (GameObject* car : cars()) {
        auto* tc = car->get_component<TrafficCar>();
        if (tc->pass_sounded || tc->hit) continue;
        // Metres between them along the road and how fast that closes (both measured along the path).
        const float gap = tc->progress - player_s;
        const float closing = (gap > 0 ? 1.0f : -1.0f) * (player_v - tc->speed_along_path());
        if (closing < 3 || std::fabs(gap) / closing > pass_sound_lead) continue;
        const Vec3 at = car->transform().position();
        const Vec3 side = route_.side_at(tc->progress);
        if (std::fabs(dot(at - player_at, side)) > pass_sound_within) continue;
        tc->pass_sounded = true;
        auto* src = car->get_component<AudioSource>();
        if (!src) src = car->add_component<AudioSource>();
        // Faster meetings sound louder.
        src->play_one_shot(ClipRef{"car_pass"}, std::clamp(pass_sound_volume * closing / 30, 0.0f, 1.0f));
        ++pass_sounds;
    }
}

Vec3 TrafficSpawner::model_size(int kind) const {
    if (car_templates.empty()) return models()[std::size_t(kind)].size;
    const GameObject* t = car_templates[std::size_t(kind)].get();
    if (!t) return default_size;
    if (auto* box = t->get_component_in_children<BoxCollider>(true))
        return scale(box->size, t->transform().lossy_scale());
    return default_size;
}

void TrafficSpawner::look_through_camera() {
    view_.camera = Camera::main();
    const Camera* cam = view_.camera.get();
    if (!cam) return;
    const Transform& tf = cam->transform();
    view_.position = tf.position();
    view_.forward = tf.forward();
    view_.clear_view = cam->far_clip * view_share;
    // The view cone, horizontally as wide as a 2:1 screen.
    const float half_v = std::clamp(cam->fov, 1.0f, 170.0f) * 0.5f * deg_to_rad;
    view_.half_width = std::atan(std::tan(half_v) * 2.0f);
}

bool TrafficSpawner::in_view(Vec3 p, Vec3 size) const {
    if (!view_.camera) return false;
    const Vec3 to = p + Vec3{0, size.y * 0.5f, 0} - view_.position;
    const float d = length(to);
    const float radius = length(size) * 0.5f;
    if (d < radius + 15) return true;  // right by the camera: in sight whichever way it looks
    if (d - radius > view_.clear_view) return false;
    // The cone widened by the car's own size.
    const float half = view_.half_width + std::asin(std::min(radius / d, 1.0f)) + 0.05f;
    return dot(to / d, view_.forward) > std::cos(std::min(half, pi));
}

bool TrafficSpawner::try_spawn(float player_s, bool first_fill) {
    if (lanes.empty()) return false;
    const int kinds = car_templates.empty() ? int(models().size()) : int(car_templates.size());
    // Oncoming cars meet the player soonest, so they get the larger share; a
    // lane of the wanted direction is picked when there is one.
    const bool oncoming = Random::value() < oncoming_share;
    const int matching = int(std::count_if(lanes.begin(), lanes.end(), [&](float l) { return (l < 0) == oncoming; }));
    int pick = Random::range(0, matching > 0 ? matching : int(lanes.size()));
    float lane = lanes.front();
    for (float l : lanes)
        if ((matching == 0 || (l < 0) == oncoming) && pick-- == 0) {
            lane = l;
            break;
        }
    const int dir = lane >= 0 ? 1 : -1;
    float lo = player_s + spawn_ahead_min, hi = player_s + spawn_ahead_max;
    if (first_fill) {
        lo = player_s - start_behind;
    } else if (dir > 0 && Random::value() < behind_share) {
        // Oncoming cars from behind would only drive away; these catch up or wait to be met again.
        lo = player_s - spawn_behind_max;
        hi = player_s - spawn_behind_min;
    }
    if (!loop) {
        lo = std::max(lo, 10.0f);
        hi = std::min(hi, route_.length() - 10);
    }
    if (hi <= lo) return false;
    const float s = Random::range(lo, hi);
    const int kind = Random::range(0, kinds);
    if (!car_templates.empty() && !car_templates[std::size_t(kind)]) return false;
    // Most tries fail on the checks below: the segment is looked up once, and
    // the car turned only for the last one.
    PathCursor at{-1};
    if (route_.segment_length_at(s, at) > gap_length) return false;
    const Vec3 size = model_size(kind);
    const Vec3 along_road = route_.direction_at(s, at);
    const Vec3 base = route_.point_at(s, at) + cross(Vec3::up(), along_road) * lane;
    // Cars appear where the player cannot watch them do it (the first fill happens before the race is shown).
    if (!first_fill && in_view(base, size)) return false;
    // The space must be free of the cars (the physics has not seen those placed this frame yet) and the player...
    for (const auto& other : pool_)
        if (other && other->active_self() && distance(other->transform().position(), base) < spacing + size.z * 0.5f)
            return false;
    if (GameObject* p = find_player(); p && distance(p->transform().position(), base) < spacing) return false;
    // ...and of every other body (another rider, a barrier; the road itself is static).
    const Quat rot = Quat::look_rotation(along_road * float(dir));
    QueryOptions q;
    q.include_static = false;
    Vec3 half{size.x * 0.5f + 0.5f, size.y * 0.5f, size.z * 0.5f + spacing * 0.5f};
    if (!PhysicsWorld::get().overlap_box(base + Vec3{0, 0.4f + size.y * 0.5f, 0}, half, rot, q).empty()) return false;

    GameObject* car = take_car(kind);
    if (!car) return false;
    const float speed = Random::range(std::min(min_speed, max_speed), std::max(min_speed, max_speed));
    if (auto* rb = car->get_component<Rigidbody>()) rb->angular_velocity = Vec3{};
    car->get_component<TrafficCar>()->launch(*this, lane, dir, speed, s, size);
    car->set_active(true);
    return true;
}

float TrafficSpawner::along(float from, float to, int dir) const {
    float d = (to - from) * float(dir);
    if (loop && route_.length() > 0) {
        const float len = route_.length();
        d = std::fmod(d, len);
        if (d > len * 0.5f) d -= len;
        if (d < -len * 0.5f) d += len;
    }
    return d;
}

void TrafficSpawner::note_barriers() {
    barriers_.clear();
    if (!route_.valid()) return;
    float widest = 0;
    for (float l : lanes) widest = std::max(widest, std::fabs(l));
    for (Component* c : Runtime::current().component_order()) {
        auto* rb = dynamic_cast<Rigidbody*>(c);
        // Not a car, nor a rider held still (a countdown, a finish).
        if (!rb || !rb->is_kinematic || !rb->is_active_and_enabled() || rb->get_component<TrafficCar>() ||
            rb->get_component<VehicleController>())
            continue;
        auto* box = rb->game_object().get_component_in_children<BoxCollider>();
        if (!box || box->is_trigger) continue;
        const Vec3 size = scale(box->size, box->transform().lossy_scale());
        const Vec3 at = box->world_center();
        const auto on = route_.project(at);
        // Across the lane line: its extent in the path's cross direction.
        const Vec3 side = route_.side_at(on.s), fwd = route_.direction_at(on.s);
        const Transform& tf = box->transform();
        auto extent = [&](Vec3 axis) {
            return std::fabs(dot(tf.right(), axis)) * size.x * 0.5f +
                   std::fabs(dot(tf.forward(), axis)) * size.z * 0.5f;
        };
        const float half_width = extent(side);
        if (std::fabs(on.lateral) - half_width > widest + 3) continue;  // well off the lanes
        barriers_.push_back({on.s, on.lateral, half_width, extent(fwd)});
    }
    std::sort(barriers_.begin(), barriers_.end(), [](const Barrier& a, const Barrier& b) { return a.s < b.s; });
}

float TrafficSpawner::lane_shift(const TrafficCar& car, float s) const {
    float shift = 0;
    constexpr float margin = 0.3f, ease = 20;  // metres clear of it, and to edge over
    const float half_width = car.size.x * 0.5f;
    for (const Barrier& b : barriers_) {
        const float d = std::fabs(along(s, b.s, 1)) - b.half_length - car.size.z * 0.5f;
        if (d > ease) continue;
        const float reach = b.half_width + half_width + margin;
        const float off = car.lane - b.lateral;
        if (std::fabs(off) >= reach) continue;
        // Away from its middle, the shorter way for a lane beside it.
        const float need = (off >= 0 ? reach - off : -(reach + off));
        const float w = d <= 0 ? 1.0f : 1 - d / ease;
        const float eased = need * w * w * (3 - 2 * w);
        if (std::fabs(eased) > std::fabs(shift)) shift = eased;
    }
    return shift;
}

bool TrafficSpawner::on_gap(float s) const { return route_.segment_length_at(s) > gap_length; }

float TrafficSpawner::room_ahead(const TrafficCar& car, float reach, float& their_speed) const {
    float room = reach;
    their_speed = 0;
    const float half_width = car.size.x * 0.5f;
    auto consider = [&](float s, float lateral, float half_w, float half_len, float speed_along) {
        if (std::fabs(lateral - car.lane) >= half_width + half_w + 0.3f) return;
        // From the car's centre to the near end of what is ahead, as a ray from the centre would find it.
        const float d = along(car.progress, s, car.direction) - half_len;
        if (d <= -half_len || d >= room) return;
        room = std::max(d, 0.0f);
        their_speed = speed_along * float(car.direction);
    };
    for (const auto& ref : pool_) {
        GameObject* o = ref.get();
        if (!o || !o->active_self()) continue;
        auto* other = o->get_component<TrafficCar>();
        if (!other || other == &car) continue;
        consider(other->progress, other->lateral, other->size.x * 0.5f, other->size.z * 0.5f,
                 other->speed_along_path());
    }
    if (player_seen_) consider(player_s_, player_lateral_, 0.5f, 1.0f, player_along_);
    return room;
}

GameObject* TrafficSpawner::take_car(int kind) {
    for (auto& c : pool_)
        if (c && !c->active_self() && c->get_component<TrafficCar>()->kind == kind) return c.get();
    GameObject* car = build_car(kind);
    if (car) pool_.push_back(car);
    return car;
}

GameObject* TrafficSpawner::build_car(int kind) {
    GameObject* car = nullptr;
    std::string name;
    float mass = 1200;
    if (car_templates.empty()) {
        const Model& m = models()[std::size_t(kind)];
        name = m.name;
        mass = m.mass;
        car = GameObject::create(name, &game_object());
        car->set_active(false);
        car->set_tag("TrafficCar");
        auto* box = car->add_component<BoxCollider>();
        box->size = m.size;
        box->center = {0, 0.35f + m.size.y * 0.5f, 0};
        car->add_component<Rigidbody>()->mass = mass;
        // Without a look of its own a built-in car would drive unseen.
        auto* look = car->add_component<MeshRenderer>();
        look->mesh = m.mesh;
        look->variant = m.variant;
    } else {
        const GameObject& t = *car_templates[std::size_t(kind)];
        name = t.name();
        car = instantiate(t, &game_object());
        car->set_active(false);
        car->set_name(name);
        if (car->compare_tag("Untagged")) car->set_tag("TrafficCar");
        if (auto* rb = car->get_component<Rigidbody>())
            mass = rb->mass;
        else
            car->add_component<Rigidbody>()->mass = mass;
        if (!car->get_component_in_children<Collider>(true))
            Log::warning("TrafficSpawner: car template '" + name + "' has no collider");
    }
    const Vec3 size = model_size(kind);
    auto* vc = car->get_component<VehicleController>();
    if (!vc) {
        vc = car->add_component<VehicleController>();
        float hw = std::max(size.x * 0.5f - 0.25f, 0.2f), hl = std::max(size.z * 0.5f - 0.7f, 0.3f);
        vc->wheel_points = {{-hw, 0.6f, hl}, {hw, 0.6f, hl}, {-hw, 0.6f, -hl}, {hw, 0.6f, -hl}};
        vc->suspension_length = 0.65f;
        vc->wheel_base = 2 * hl;
        vc->max_lean_angle = 0;
        vc->max_speed = std::max(max_speed, min_speed) + 20;
        vc->engine_torque = mass * 3 / vc->drive_ratio;  // about 3 m/s^2 of pull
        vc->brake_force = mass * 7;
        vc->air_drag = 0.4f;
        vc->grip = 0.9f;
    }
    if (!car->get_component<TrafficCar>()) car->add_component<TrafficCar>();
    car->get_component<TrafficCar>()->kind = kind;
    return car;
}

}  // namespace eng
