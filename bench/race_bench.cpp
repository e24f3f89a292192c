// A whole level-1 time race on the real gameplay scene, ridden by the runner's
// autopilot with no window or sound card, from the scene load until the result
// dialog is up. Each repetition is one ride with the same seed; it reports how
// many simulated seconds the game gets through per second of wall time, and a
// hash of how the race ended. Every ride must end exactly like the first: a ride
// that does not is reported as an error naming what differed.
//
// Three figures per ride, all simulated seconds per wall second:
//   race_loop_x  the frames from the hand-over of the bike to the result dialog;
//   whole_x      the whole ride as a process sees it: session made, scene loaded,
//                countdown, race, dialog, session torn down;
//   floor_x      bare Bullet with the same bodies and queries, for as many steps
//                as the race loop ran (see Floor); loop_of_floor is race_loop_x
//                over floor_x, the share of the floor's speed the game reaches.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game_session.hpp"
#include "app/runner_hooks.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/Vexo_Level_View_Model_Handler.hpp"
#include "game/gameplay/Vexo_Time_Script.hpp"
#include "game/gameplay/starFxController.hpp"
#include "kits/vehicle/vehicle_ai.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using GSH = Vexo_Gameplay_Script_Handler;

constexpr int fps = 60;
constexpr std::uint64_t race_seed = 1;
// Above both of the game's memory thresholds, so the ride does not depend on the machine.
constexpr int memory_mb = 8192;
constexpr int countdown_frames = 5 * fps;  // loading screen and countdown, as the level-1 scenario waits
constexpr int race_limit_frames = 300 * fps;
constexpr int dialog_limit_frames = 30 * fps;

// How a ride ended, in exact integers: times in ms, positions in mm.
struct RaceResult {
    std::int64_t frames = 0;  // scene load to dialog up
    std::int64_t decided_frame = 0;
    std::int64_t completed = 0;
    std::int64_t timer_left_ms = 0;
    std::int64_t stars = 0;
    std::int64_t xp_gained = 0;
    std::int64_t player_mm[3] = {};
    std::int64_t opponent_mm[3] = {};
    double wall_s = 0;  // scene load to dialog up
    std::int64_t loop_frames = 0;
    double loop_wall_s = 0;  // hand-over to dialog up
};

using Fields = std::vector<std::pair<const char*, std::int64_t>>;

// What the hash covers, by name (the order is the hash's).
Fields fields_of(const RaceResult& r) {
    return {{"frames", r.frames},
            {"decided_frame", r.decided_frame},
            {"completed", r.completed},
            {"timer_left_ms", r.timer_left_ms},
            {"stars", r.stars},
            {"xp_gained", r.xp_gained},
            {"player_x_mm", r.player_mm[0]},
            {"player_y_mm", r.player_mm[1]},
            {"player_z_mm", r.player_mm[2]},
            {"opponent_x_mm", r.opponent_mm[0]},
            {"opponent_y_mm", r.opponent_mm[1]},
            {"opponent_z_mm", r.opponent_mm[2]}};
}

// FNV-1a over the fields, folded to 32 bits so a counter (a double) holds it exactly.
std::uint32_t hash_of(const RaceResult& r) {
    std::uint64_t h = 1469598103934665603ull;
    for (const auto& [name, value] : fields_of(r)) {
        auto v = std::uint64_t(value);
        for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * 1099511628211ull;
    }
    return std::uint32_t(h ^ (h >> 32));
}

std::string differing_fields(const RaceResult& a, const RaceResult& b) {
    Fields fa = fields_of(a), fb = fields_of(b);
    std::string out;
    for (std::size_t i = 0; i < fa.size(); ++i) {
        if (fa[i].second == fb[i].second) continue;
        if (!out.empty()) out += ", ";
        out += std::string(fa[i].first) + " " + std::to_string(fa[i].second) + " vs " + std::to_string(fb[i].second);
    }
    return out;
}

void to_mm(eng::Vec3 p, std::int64_t (&out)[3]) {
    out[0] = std::llround(double(p.x) * 1000);
    out[1] = std::llround(double(p.y) * 1000);
    out[2] = std::llround(double(p.z) * 1000);
}

// A fresh data folder per ride, so every ride starts from a new player's progress.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bikerace-race-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// ---- the floor: bare Bullet with the race's bodies and queries ----
//
// Taken when the countdown hands the bike over: every live collider and body of the
// scene rebuilt in a plain Bullet world (same shapes, poses, masses and velocities),
// then stepped at the game's fixed step for as many steps as the race loop ran,
// casting each step the rays the game casts: one suspension ray per wheel mount
// of every dynamic vehicle and two look-ahead rays per AI rider (traffic cars on
// their lanes are kinematic and cast none).
// Triggers are there too (no contact response; those on bodies follow them).
// What is left above it is the engine and the game around physics.
class Floor {
public:
    void capture() {
        world_.setGravity(btVector3(0, -9.81f, 0));
        std::map<const eng::Rigidbody*, std::size_t> body_index;
        for (eng::Component* c : eng::Runtime::current().component_order()) {
            if (!c->is_active_and_enabled()) continue;
            if (auto* rb = dynamic_cast<eng::Rigidbody*>(c)) {
                body_index[rb] = bodies_.size();
                bodies_.push_back(make_body(*rb));
            }
        }
        for (eng::Component* c : eng::Runtime::current().component_order()) {
            auto* col = dynamic_cast<eng::Collider*>(c);
            if (!col || !col->is_active_and_enabled()) continue;
            eng::Rigidbody* rb = col->attached_rigidbody();
            if (col->is_trigger) {
                add_trigger(*col, rb && body_index.count(rb) ? int(body_index[rb]) : -1);
                continue;
            }
            if (rb && body_index.count(rb)) {
                Body& b = bodies_[body_index[rb]];
                if (auto shape = make_shape(*col, false)) {
                    const eng::Transform& bt_tf = rb->transform();
                    btTransform inv = pose(bt_tf.position(), bt_tf.rotation()).inverse();
                    b.compound->addChildShape(inv * pose(col->world_center(), col->transform().rotation()),
                                              shape.get());
                    shapes_.push_back(std::move(shape));
                }
            } else if (auto shape = make_shape(*col, true)) {
                auto object = std::make_unique<btCollisionObject>();
                object->setCollisionShape(shape.get());
                object->setWorldTransform(pose(col->world_center(), col->transform().rotation()));
                world_.addCollisionObject(object.get(), 2, 1);
                statics_.push_back(std::move(object));
                shapes_.push_back(std::move(shape));
            }
        }
        for (Body& b : bodies_) {
            btVector3 inertia(0, 0, 0);
            if (b.mass > 0) b.compound->calculateLocalInertia(b.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.compound.get(), inertia);
            info.m_startWorldTransform = b.start;
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setLinearVelocity(b.velocity);
            b.body->setDamping(b.drag, b.angular_drag);
            b.body->setActivationState(DISABLE_DEACTIVATION);
            if (b.mass <= 0)
                b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            world_.addRigidBody(b.body.get(), b.mass > 0 ? 1 : 4, b.mass > 0 ? 7 : 1);
        }
        for (eng::Component* c : eng::Runtime::current().component_order()) {
            if (!c->is_active_and_enabled()) continue;
            // A kinematic vehicle (a traffic car on its lane) casts no rays.
            if (auto* vc = dynamic_cast<eng::VehicleController*>(c);
                vc && body_index.count(vc->body()) && !vc->body()->is_kinematic) {
                Vehicle v{body_index[vc->body()], vc->wheel_points, vc->suspension_length,
                          std::max(vc->body()->mass, 1e-3f), 0};
                v.look_ahead = c->get_component<eng::VehicleAI>() ? 2 : 0;
                vehicles_.push_back(std::move(v));
            }
        }
    }

    Floor() = default;
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;
    ~Floor() {
        for (Body& b : bodies_)
            if (b.body) world_.removeRigidBody(b.body.get());
        for (auto& o : statics_) world_.removeCollisionObject(o.get());
        for (auto& t : triggers_) world_.removeCollisionObject(t.object.get());
    }

    int bodies() const { return int(bodies_.size()); }
    int statics() const { return int(statics_.size()); }
    int triggers() const { return int(triggers_.size()); }
    int rays_per_step() const {
        int n = 0;
        for (const Vehicle& v : vehicles_) n += int(v.wheels.size()) + v.look_ahead;
        return n;
    }

    // Wall seconds for `steps` fixed steps of `dt`.
    double run(int steps, float dt) {
        const auto t0 = Clock::now();
        for (int i = 0; i < steps; ++i) {
            for (const Vehicle& v : vehicles_) query(v);
            // Triggers on bodies follow them, as the game's do.
            for (const Trigger& t : triggers_)
                if (t.body >= 0)
                    t.object->setWorldTransform(bodies_[std::size_t(t.body)].body->getWorldTransform() * t.offset);
            world_.stepSimulation(dt, 0, dt);
        }
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }

private:
    struct Body {
        std::unique_ptr<btCompoundShape> compound = std::make_unique<btCompoundShape>();
        std::unique_ptr<btRigidBody> body;
        const eng::Rigidbody* owner = nullptr;
        btTransform start;
        btVector3 velocity;
        float mass = 0, drag = 0, angular_drag = 0;
    };
    struct Vehicle {
        std::size_t body;
        std::vector<eng::Vec3> wheels;
        float suspension = 0;
        float mass = 1;
        int look_ahead = 0;
    };
    struct Trigger {
        std::unique_ptr<btCollisionObject> object;
        int body = -1;  // index in bodies_, or -1 for a fixed trigger
        btTransform offset;
    };
    void add_trigger(const eng::Collider& c, int body) {
        auto shape = make_shape(c, true);
        if (!shape) return;
        Trigger t;
        t.object = std::make_unique<btCollisionObject>();
        t.object->setCollisionShape(shape.get());
        t.object->setCollisionFlags(t.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        const btTransform world = pose(c.world_center(), c.transform().rotation());
        t.object->setWorldTransform(world);
        t.body = body;
        if (body >= 0) {
            const eng::Transform& tf = bodies_[std::size_t(body)].owner->transform();
            t.offset = pose(tf.position(), tf.rotation()).inverse() * world;
        }
        // Fixed triggers meet moving bodies, moving ones meet everything but triggers.
        world_.addCollisionObject(t.object.get(), body >= 0 ? 16 : 8, body >= 0 ? 1 | 2 | 4 : 1 | 4);
        shapes_.push_back(std::move(shape));
        triggers_.push_back(std::move(t));
    }

    struct NotSelf : btCollisionWorld::ClosestRayResultCallback {
        const btCollisionObject* self;
        NotSelf(const btVector3& a, const btVector3& b, const btCollisionObject* s)
            : ClosestRayResultCallback(a, b),
              self(s) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
        }
    };

    static btTransform pose(eng::Vec3 p, eng::Quat q) {
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
    }

    static Body make_body(const eng::Rigidbody& rb) {
        Body b;
        b.owner = &rb;
        const eng::Transform& tf = rb.transform();
        b.start = pose(tf.position(), tf.rotation());
        b.velocity = btVector3(rb.velocity.x, rb.velocity.y, rb.velocity.z);
        b.mass = rb.is_kinematic ? 0 : std::max(rb.mass, 1e-3f);
        b.drag = std::clamp(rb.drag * 0.02f, 0.0f, 1.0f);
        b.angular_drag = std::clamp(rb.angular_drag * 0.02f, 0.0f, 1.0f);
        return b;
    }

    std::unique_ptr<btCollisionShape> make_shape(const eng::Collider& c, bool fixed) {
        eng::Vec3 s = c.transform().lossy_scale();
        float m = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        switch (c.kind()) {
            case eng::ColliderKind::box: {
                auto& box = static_cast<const eng::BoxCollider&>(c);
                return std::make_unique<btBoxShape>(
                    btVector3(std::fabs(box.size.x * s.x), std::fabs(box.size.y * s.y), std::fabs(box.size.z * s.z)) *
                    0.5f);
            }
            case eng::ColliderKind::sphere:
                return std::make_unique<btSphereShape>(static_cast<const eng::SphereCollider&>(c).radius * m);
            case eng::ColliderKind::capsule: {
                auto& cap = static_cast<const eng::CapsuleCollider&>(c);
                float r = cap.radius * m, h = std::max(cap.height * m - 2 * r, 0.0f);
                if (cap.direction == 0) return std::make_unique<btCapsuleShapeX>(r, h);
                if (cap.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
                return std::make_unique<btCapsuleShape>(r, h);
            }
            case eng::ColliderKind::mesh: {
                auto& mesh = static_cast<const eng::MeshCollider&>(c);
                if (!fixed || mesh.indices.size() < 3) return nullptr;
                // As the game builds it: local vertices, the object's scale on the shape.
                auto tris = std::make_unique<btTriangleMesh>(true, false);
                const int n = int(mesh.vertices.size());
                auto v = [&](int i) {
                    eng::Vec3 p = mesh.vertices[std::size_t(i)];
                    return btVector3(p.x, p.y, p.z);
                };
                for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                    int a = mesh.indices[i], b = mesh.indices[i + 1], d = mesh.indices[i + 2];
                    if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
                    tris->addTriangle(v(a), v(b), v(d), false);
                }
                if (tris->getNumTriangles() == 0) return nullptr;
                auto shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
                shape->setLocalScaling(btVector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)));
                meshes_.push_back(std::move(tris));
                return shape;
            }
        }
        return nullptr;
    }

    void query(const Vehicle& v) {
        btRigidBody& body = *bodies_[v.body].body;
        const btTransform& tf = body.getWorldTransform();
        const btVector3 up = tf.getBasis().getColumn(1);
        for (eng::Vec3 w : v.wheels) {
            btVector3 from = tf * btVector3(w.x, w.y, w.z), to = from - up * v.suspension;
            NotSelf cb(from, to, &body);
            cb.m_collisionFilterMask = 1 | 2 | 4;  // no triggers, as the game's rays
            world_.rayTest(from, to, cb);
            if (cb.hasHit()) body.applyCentralForce(up * (v.mass * 9.81f / float(v.wheels.size())) * 1.2f);
        }
        const btVector3 fwd = tf.getBasis().getColumn(2);
        for (int i = 0; i < v.look_ahead; ++i) {
            btVector3 from = tf.getOrigin() + btVector3(0, 0.8f, 0) + tf.getBasis().getColumn(0) * (i ? 0.6f : -0.6f);
            btVector3 to = from + fwd * 15;
            NotSelf cb(from, to, &body);
            cb.m_collisionFilterMask = 1 | 4;  // bodies only, as the riders look for traffic
            world_.rayTest(from, to, cb);
        }
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<std::unique_ptr<btTriangleMesh>> meshes_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<Body> bodies_;
    std::vector<Trigger> triggers_;
    std::vector<Vehicle> vehicles_;
};

class Ride {
public:
    Ride(app::GameSession& session, Floor& floor) : session_(session), floor_(floor) {}

    bool run(RaceResult& out, std::string& error) {
        const int xp_before = stored::xp();
        const auto t0 = Clock::now();
        if (!session_.load_first_scene()) return error = "main_scene did not load (see the log)", false;
        step(countdown_frames);
        GSH* gsh = GSH::gsh.get();
        auto* player = gsh && gsh->Player ? gsh->Player->get_component<eng::VehicleController>() : nullptr;
        if (!player || !player->can_drive) return error = "the countdown did not hand the bike over", false;
        if (!autopilot(error)) return false;
        floor_.capture();
        const auto loop_t0 = Clock::now();
        const std::int64_t loop_f0 = frames_;

        while (!(gsh = GSH::gsh.get()) || !gsh->level_complete_or_fail_event) {
            if (!gsh || frames_ > race_limit_frames) return error = "the race was not decided in time", false;
            step(1);
        }
        out.decided_frame = frames_;
        record_decision(*gsh, out);

        for (int i = 0; !dialog_up(*gsh, out.completed != 0); ++i) {
            if (i > dialog_limit_frames) return error = "the result dialog did not come up", false;
            step(1);
            if (!(gsh = GSH::gsh.get())) return error = "the gameplay controller went away", false;
        }
        const auto t1 = Clock::now();
        out.wall_s = std::chrono::duration<double>(t1 - t0).count();
        out.loop_wall_s = std::chrono::duration<double>(t1 - loop_t0).count();
        out.loop_frames = frames_ - loop_f0;
        out.frames = frames_;
        out.stars = gsh->stars ? gsh->stars->ea : -1;
        out.xp_gained = stored::xp() - xp_before;
        return true;
    }

private:
    void step(int count) {
        for (int i = 0; i < count; ++i, ++frames_) session_.frame(1.0 / fps);
    }

    // The same autopilot the headless runner's scripts switch on.
    static bool autopilot(std::string& error) {
        auto verbs = app::extra_runner_verbs();
        auto it = verbs.find("autopilot");
        if (it == verbs.end()) return error = "the runner has no autopilot", false;
        return it->second({"autopilot", "on"}, error);
    }

    static void record_decision(GSH& gsh, RaceResult& out) {
        out.completed = gsh.level_complete_canvas && gsh.level_complete_canvas->active_in_hierarchy();
        Vexo_Time_Script* timer = gsh.level_timer();
        out.timer_left_ms = timer ? std::llround(double(timer->TimerVal) * 1000) : -1;
        if (gsh.Player) to_mm(gsh.Player->transform().position(), out.player_mm);
        auto* level = gsh.returnCurrentLevelViewModel();
        if (level && level->opponentPlayer) to_mm(level->opponentPlayer->transform().position(), out.opponent_mm);
    }

    // Up once the completion dialog has lit its stars, or the failure dialog shows.
    static bool dialog_up(const GSH& gsh, bool completed) {
        if (!completed) return gsh.level_fail && gsh.level_fail->active_in_hierarchy();
        return gsh.level_complete_canvas && gsh.level_complete_canvas->active_in_hierarchy() && gsh.stars &&
               gsh.stars->isEnd;
    }

    app::GameSession& session_;
    Floor& floor_;
    std::int64_t frames_ = 0;
};

double peak_rss_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Every ride of this process, for comparing each with the first.
std::vector<RaceResult>& rides() {
    static std::vector<RaceResult> all;
    return all;
}

void autopilot_race(benchmark::State& state) {
    eng::Log::set_echo(false);
    for (auto _ : state) {
        TempDir dir;
        if (dir.path().empty()) {
            state.SkipWithError("cannot make a temporary data folder");
            break;
        }
        app::AppOptions options;
        options.headless = true;
        options.data_dir = dir.path();
        options.seed = race_seed;
        options.memory_mb = memory_mb;
        options.scene = "main_scene";
        options.level = 1;
        options.mode = 0;
        options.bike = 0;
        RaceResult result;
        std::string error;
        bool ok = false;
        Floor floor;
        const auto whole_t0 = Clock::now();
        {
            app::GameSession session(options);
            if (!eng::AudioMixer::get().recorder())
                error = "the run is not on the null audio backend";
            else
                ok = Ride(session, floor).run(result, error);
        }
        const double whole_s = std::chrono::duration<double>(Clock::now() - whole_t0).count();
        if (!ok) {
            state.SkipWithError(("ride " + std::to_string(rides().size() + 1) + ": " + error).c_str());
            break;
        }
        state.SetIterationTime(result.wall_s);
        rides().push_back(result);

        const double sim_s = double(result.frames) / fps;
        char hash[16];
        std::snprintf(hash, sizeof hash, "%08" PRIx32, hash_of(result));
        state.SetLabel(std::string("hash ") + hash);
        const double loop_sim_s = double(result.loop_frames) / fps;
        // The game's fixed step is 20 ms; the floor takes the same number of steps.
        constexpr float step_s = 0.02f;
        const double floor_s = floor.run(int(std::lround(loop_sim_s / step_s)), step_s);
        state.counters["sim_s_per_wall_s"] = sim_s / result.wall_s;
        state.counters["race_loop_x"] = loop_sim_s / result.loop_wall_s;
        state.counters["whole_x"] = sim_s / whole_s;
        state.counters["floor_x"] = loop_sim_s / floor_s;
        state.counters["loop_of_floor"] = floor_s / result.loop_wall_s;
        state.counters["floor_bodies"] = floor.bodies();
        state.counters["floor_rays"] = floor.rays_per_step();
        state.counters["floor_statics"] = floor.statics();
        state.counters["floor_triggers"] = floor.triggers();
        state.counters["sim_s"] = sim_s;
        state.counters["hash"] = double(hash_of(result));
        state.counters["decided_at_s"] = double(result.decided_frame) / fps;
        state.counters["timer_left_s"] = double(result.timer_left_ms) / 1000;
        state.counters["stars"] = double(result.stars);
        state.counters["xp_gained"] = double(result.xp_gained);
        state.counters["peak_rss_mb"] = peak_rss_mb();

        const std::string diff = differing_fields(result, rides().front());
        if (!diff.empty()) {
            state.SkipWithError(("ride " + std::to_string(rides().size()) + " ended unlike ride 1: " + diff).c_str());
            break;
        }
    }
}

}  // namespace

BENCHMARK(autopilot_race)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
