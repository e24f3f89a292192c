/*
 * Script verbs that press buttons, report sound, steer the bike, steer the adverts' simulation and
 * take pictures. A verb gets its words with its own name at w[0], checks their count and values
 * first, and acts on the current runtime only after that. Failures are written as `return e =
 * "...", false`: the comma operator sets the message, then yields false. The vehicle verbs share
 * player_vehicle() to find the bike, and extra_runner_verbs() at the end ties the functions to
 * their names.
 */
#include <algorithm>

#include "app/inspect.hpp"
#include "app/runner_hooks.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_input.hpp"
#include "kits/ads/ads_client.hpp"
#include "kits/traffic/traffic_spawner.hpp"
#include "kits/vehicle/driving_controls.hpp"
#include "kits/vehicle/vehicle_ai.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace app {

using eng::Json;
using Words = std::vector<std::string>;

namespace {

// Looks the button up first and presses second, so that it can tell two failures apart: no button
// makes the call at all, or one does but the press landed on something else.
bool press(const Words& w, std::string& e) {
    if (w.size() < 2 || w.size() > 3) return e = "usage: press METHOD [ARG]", false;
    auto& ui = eng::Runtime::current().service<eng::UiInput>();
    eng::MethodArg arg;
    if (w.size() == 3) {
        eng::Json value = parse_value(w[2]);
        // Checked before the conversion, so a number too large for a method argument ends in a
        // message and not in a changed value.
        if (!in_range(value))
            return e = "'" + w[2] + "' is out of range (whole numbers fit 32 bits, others a float)", false;
        arg = eng::arg_from_json(value);
    }
    // The same pointer goes to the lookup and to the press, so both ask for the same call; it is
    // null when no ARG was given.
    const eng::MethodArg* want = w.size() == 3 ? &arg : nullptr;
    eng::Button* target = ui.find_button_calling(w[1], want);
    std::string what = "'" + w[1] + (w.size() == 3 ? " " + w[2] : "") + "'";
    if (!target) return e = "no active, visible, interactable button calls " + what, false;
    // Taken before the press, so that the message below needs nothing from the button afterwards;
    // target itself is then only compared by address.
    std::string path = target->game_object().path();
    auto result = ui.press_button_calling(w[1], want);
    if (result.button != target) {
        std::string by = result.received ? result.received->path() : "nothing";
        return e = "the button " + path + " calling " + what + " is covered by " + by, false;
    }
    return true;
}

// A source's pitch when its type registers one; the engine's sources play at 1 otherwise.
Json pitch_of(const eng::AudioSource& source) {
    // An unregistered type and a type without a "pitch" field both leave f null and so fall
    // through to 1.
    const eng::TypeInfo* type = eng::Registry::instance().type_of(source);
    if (const eng::FieldInfo* f = type ? type->field("pitch") : nullptr) return f->write(source);
    return 1;
}

// Prints the sources as they are now and the sounds started since the previous call. It is an
// object and not a plain function because seen_ has to last between calls: with 5 events seen and
// 8 recorded, the next call looks at events 5 to 7.
class AudioReport {
public:
    bool operator()(const Words& w, std::string& e) {
        if (w.size() != 1) return e = "usage: audio", false;
        auto& mixer = eng::AudioMixer::get();
        Json sources = Json::array();
        int index = 0;
        for (eng::Component* c : eng::Runtime::current().component_order()) {
            auto* s = dynamic_cast<eng::AudioSource*>(c);
            if (!s || s->destroy_marked()) continue;
            // The index counts listed sources only, so other components and sources marked for
            // destruction leave no gaps in it.
            sources.push_back({{"index", index++},
                               {"path", s->game_object().path()},
                               {"clip", s->clip.empty() ? Json(nullptr) : Json(s->clip.name)},
                               {"playing", s->is_playing()},
                               {"volume", eng::float_for_json(s->volume)},
                               {"pitch", pitch_of(*s)}});
        }
        Json started = Json::array();
        // Without a recorder "started" is still printed, as an empty array.
        if (auto* rec = mixer.recorder()) {
            if (seen_ > rec->events.size()) seen_ = 0;  // a new run's recorder
            for (std::size_t i = seen_; i < rec->events.size(); ++i) {
                const auto& ev = rec->events[i];
                if (ev.kind != eng::NullAudioBackend::Event::Kind::start) continue;
                started.push_back(
                    {{"source", ev.source}, {"clip", ev.clip}, {"volume", eng::float_for_json(ev.volume)}});
            }
            // Counts events of every kind, not just starts, because it is a position in
            // rec->events.
            seen_ = rec->events.size();
        }
        emit({{"listener_volume", eng::float_for_json(eng::AudioListener::volume())},
              {"sources", sources},
              {"started", started}});
        return true;
    }

private:
    std::size_t seen_ = 0;
};

// The player's bike: the active object tagged "Player" that has (or sits in) a controller.
eng::VehicleController* player_vehicle() {
    // For each tagged object its parents are tried before its children, and the first controller
    // found wins. Null when there is none, which callers must check.
    for (auto* o : eng::GameObject::find_objects_with_tag("Player")) {
        if (auto* vc = o->get_component_in_parent<eng::VehicleController>()) return vc;
        if (auto* vc = o->get_component_in_children<eng::VehicleController>()) return vc;
    }
    return nullptr;
}

// The course to follow: a driver the bike already has, else the opponent's path.
eng::GameObject* course_for(const eng::VehicleController& player) {
    // The bike's own driver counts even while disabled; drivers elsewhere in the scene must be
    // active and enabled.
    if (auto* own = player.game_object().get_component<eng::VehicleAI>(); own && own->path) return own->path.get();
    for (eng::Component* c : eng::Runtime::current().component_order())
        if (auto* ai = dynamic_cast<eng::VehicleAI*>(c); ai && ai->is_active_and_enabled() && ai->path)
            return ai->path.get();
    return nullptr;
}

// The lane the oncoming traffic drives in (the spawner's leftmost), for a reckless ride.
float oncoming_lane() {
    // Stays at this value when no spawner has lanes. With several spawners the last one in
    // component order decides; lanes of -3, 0 and 3 give -3. The empty check matters, as
    // min_element on an empty list gives an end iterator that must not be read.
    float lane = -1.75f;
    for (eng::Component* c : eng::Runtime::current().component_order())
        if (auto* spawner = dynamic_cast<eng::TrafficSpawner*>(c); spawner && !spawner->lanes.empty())
            lane = *std::min_element(spawner->lanes.begin(), spawner->lanes.end());
    return lane;
}

bool autopilot(const Words& w, std::string& e) {
    static const char* usage = "usage: autopilot on [CAREFULNESS 0..1]|off|reckless";
    float care = 0.7f;  // rides carefully by default: the allowance tuning assumes it
    if (w.size() == 3 && w[1] == "on") {
        char* end = nullptr;
        care = std::strtof(w[2].c_str(), &end);
        // *end rejects trailing text such as "0.5x", and the negated range test rejects NaN. An
        // empty word needs its own test, since strtof stops at its terminator and *end is then 0.
        if (w[2].empty() || *end || !(care >= 0 && care <= 1)) return e = usage, false;
    } else if (w.size() != 2 || (w[1] != "on" && w[1] != "off" && w[1] != "reckless")) {
        // Three words without "on" land here too, so "autopilot off 0.5" is a usage error.
        return e = usage, false;
    }
    eng::VehicleController* player = player_vehicle();
    if (!player) return e = "no active vehicle tagged \"Player\"", false;
    // Handled before the course is looked up, so switching off works in a scene without a path.
    if (w[1] == "off") {
        eng::VehicleAI::disable_on(player->game_object());
        return true;
    }
    eng::GameObject* course = course_for(*player);
    if (!course) return e = "no path for the autopilot to follow (no driver in the scene has one)", false;
    auto* ai = eng::VehicleAI::enable_on(player->game_object(), course);
    // All three settings are written on every call, so "on" after "reckless" goes back to careful
    // riding at offset 0.
    ai->carefulness = care;
    ai->avoid_traffic = true;
    ai->lane_offset = 0;
    if (w[1] == "reckless") {
        // Flat out in the oncoming lane, swerving for nothing: for wrecks.
        ai->carefulness = 0;
        ai->avoid_traffic = false;
        ai->lane_offset = oncoming_lane();
    }
    return true;
}

// Prefers the first active driving controls and falls back to the bike only when there are none,
// so a missing player is an error only in that second case.
bool drive(const Words& w, std::string& e) {
    if (w.size() != 3) return e = "usage: drive THROTTLE STEER", false;
    char* end1 = nullptr;
    char* end2 = nullptr;
    float throttle = std::strtof(w[1].c_str(), &end1);
    float steer = std::strtof(w[2].c_str(), &end2);
    // Written so that NaN fails too.
    if (w[1].empty() || w[2].empty() || *end1 || *end2 || !(throttle >= -1 && throttle <= 1) ||
        !(steer >= -1 && steer <= 1))
        return e = "drive takes THROTTLE and STEER from -1 to 1", false;
    eng::VehicleController* player = player_vehicle();
    for (eng::Component* c : eng::Runtime::current().component_order())
        if (auto* dc = dynamic_cast<eng::DrivingControls*>(c); dc && dc->is_active_and_enabled()) {
            dc->drive(throttle, steer);
            return true;
        }
    if (!player) return e = "no driving controls and no active vehicle tagged \"Player\"", false;
    // No on-screen controls in this scene: hold the inputs on the bike itself.
    player->set_inputs(std::max(throttle, 0.0f), std::max(-throttle, 0.0f), steer);
    return true;
}

// `ads MODE` sets what the simulated advertising service does; `ads screen on|off`
// draws the adverts over the game as the window does (for screenshots, and presses
// then meet them first); `ads` prints the client calls since the last `ads`.
bool ads(const Words& w, std::string& e) {
    static const char* usage = "usage: ads [fill|nofill|close-early] or ads screen on|off";
    auto& client = eng::AdsClient::get();
    if (w.size() == 3 && w[1] == "screen" && (w[2] == "on" || w[2] == "off")) {
        client.on_screen = w[2] == "on";
        return true;
    }
    if (w.size() == 2) {
        // The client decides which modes exist; one it refuses is reported as a usage error.
        if (!client.set_fill(w[1])) return e = usage, false;
        return true;
    }
    if (w.size() != 1) return e = usage, false;
    Out calls = Out::array();
    for (const auto& c : client.calls()) calls.push_back({{"op", c.op}, {"slot", c.slot}});
    // Cleared only after the calls are copied for printing, so the next `ads` starts from an empty
    // list.
    client.clear_calls();
    emit({{"ads", calls}});
    return true;
}

// Renders the current frame offscreen at the UI's screen size.
bool screenshot(const Words& w, std::string& e) {
    if (w.size() != 2) return e = "usage: screenshot FILE", false;
    eng::Vec2 size = eng::Screen::size();
    // The casts drop any fraction of a pixel, and the renderer fills in e itself when it fails.
    return eng::render_screenshot(eng::Runtime::current(), w[1], int(size.x), int(size.y), e);
}

}  // namespace

// Builds a new map on each call, with a new AudioReport that counts from 0. The caller should keep
// one map for the whole run, or `audio` would list old starts again.
std::map<std::string, RunnerVerb> extra_runner_verbs() {
    std::map<std::string, RunnerVerb> verbs;
    verbs["ads"] = ads;
    verbs["screenshot"] = screenshot;
    verbs["autopilot"] = autopilot;
    verbs["drive"] = drive;
    verbs["press"] = press;
    verbs["audio"] = AudioReport{};
    return verbs;
}

}  // namespace app
