/*
 * Runs a scenario script against a GameSession without a window. run_headless prepares the
 * session, the screen size and the first scene, then hands the script stream to a Runner, which
 * splits each line into words and looks the first one up in a table of verbs. A verb checks its
 * arguments, acts on the runtime or the store and reports failure as false with a message; the
 * first failure stops the script. The verbs defined here advance frames through step alone, so get
 * or print in between leaves the game where it was. Results go to standard output through emit,
 * errors to standard error.
 */
#include "app/headless_runner.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>

#include "app/game_session.hpp"
#include "app/inspect.hpp"
#include "app/runner_hooks.hpp"
#include "app/script_lexer.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/ui_input.hpp"

namespace app {

using eng::Json;
using Words = std::vector<std::string>;

namespace {

eng::MethodArg to_arg(const Json& j) { return eng::arg_from_json(j); }

// The verb lambdas capture this, so a Runner has to stay where it was built: the table in a copy
// would still act on the original. The session is borrowed and must outlive the Runner.
class Runner {
public:
    // dt_ is the length of one frame in seconds, 1/60 by default. The division relies on
    // parse_options keeping fps at 1 or more.
    explicit Runner(GameSession& session) : s_(session), dt_(1.0 / session.options().fps) {
        verbs_ = {
            {"load", [this](const Words& w, std::string& e) { return load(w, e); }},
            {"frames", [this](const Words& w, std::string& e) { return frames(w, e); }},
            {"wait", [this](const Words& w, std::string& e) { return wait(w, e); }},
            {"until", [this](const Words& w, std::string& e) { return until(w, e); }},
            {"call", [this](const Words& w, std::string& e) { return call(w, e); }},
            {"back", [this](const Words& w, std::string& e) { return back(w, e); }},
            {"key", [this](const Words& w, std::string& e) { return key(w, e); }},
            {"get", [this](const Words& w, std::string& e) { return get(w, e); }},
            {"set", [this](const Words& w, std::string& e) { return set(w, e); }},
            {"print", [this](const Words& w, std::string& e) { return print(w, e); }},
            {"tagged", [this](const Words& w, std::string& e) { return tagged(w, e); }},
            {"prefs", [this](const Words& w, std::string& e) { return prefs(w, e); }},
            {"scene", [this](const Words& w, std::string& e) { return scene(w, e); }},
            {"time", [this](const Words& w, std::string& e) { return time(w, e); }},
            {"log", [this](const Words& w, std::string& e) { return log(w, e); }},
            {"host", [this](const Words& w, std::string& e) { return host(w, e); }},
        };
        // Merged last and by assignment, so an extra verb with the name of one above replaces it.
        for (auto& [name, verb] : extra_runner_verbs()) verbs_[name] = verb;
    }

    // 0 when the script ran to its end, 2 at the first failing verb.
    int run(std::istream& in) {
        std::string line, error;
        Words words;
        // Blank lines are counted as well, so the reported number matches the line in the script
        // file.
        for (int number = 1; std::getline(in, line); ++number) {
            // A line without words is skipped here, which dispatch relies on when it reads w[0].
            if (!split_script_line(line, words, error) || (!words.empty() && !dispatch(words, error))) {
                std::fprintf(stderr, "error: %d: %s\n", number, error.c_str());
                return 2;
            }
        }
        return 0;
    }

private:
    bool dispatch(const Words& w, std::string& error) {
        auto it = verbs_.find(w[0]);
        if (it == verbs_.end()) return error = "unknown verb '" + w[0] + "'", false;
        return it->second(w, error);
    }

    // w[0] is the verb itself, so the limits apply to w.size() - 1. A verb with an optional third
    // argument, such as until, therefore finds it when w.size() is 4.
    static bool arity(const Words& w, std::size_t min, std::size_t max, const char* usage, std::string& e) {
        if (w.size() - 1 < min || w.size() - 1 > max) return e = std::string("usage: ") + usage, false;
        return true;
    }

    // Serves counts and durations, so negative numbers are refused along with infinities, NaN and
    // text with something left over, such as "5s".
    static bool number(const std::string& text, double& out, std::string& e) {
        char* end = nullptr;
        out = std::strtod(text.c_str(), &end);
        if (text.empty() || *end || !std::isfinite(out) || out < 0) return e = "'" + text + "' is not a number", false;
        return true;
    }

    // A count of frames the runner can step: a whole number up to INT32_MAX.
    static bool frame_count(double n, const std::string& text, int& out, std::string& e) {
        // Compared while still a double, because converting a double that does not fit an int is
        // undefined. Callers pass a whole number that is not negative, having tested or rounded it
        // first.
        if (n > double(INT32_MAX)) return e = "'" + text + "' is out of range (at most 2147483647 frames)", false;
        out = int(n);
        return true;
    }

    // A script value for a field or a method, refused when a number would not fit.
    static bool script_value(const std::string& text, Json& out, std::string& e) {
        // parse_value accepts any text, so the range is the one thing that can fail here.
        out = parse_value(text);
        if (!in_range(out))
            return e = "'" + text + "' is out of range (whole numbers fit 32 bits, others a float)", false;
        return true;
    }

    // Passes the same frame length each time, however long the frame really took, so the game time
    // a script covers does not depend on the speed of the machine.
    void step(int count) {
        for (int i = 0; i < count; ++i) s_.frame(dt_);
    }

    // Text made of digits alone is taken as an index, so a scene whose name is all digits cannot
    // be loaded by that name.
    bool load(const Words& w, std::string& e) {
        if (!arity(w, 1, 1, "load NAME|INDEX", e)) return false;
        auto& rt = s_.runtime();
        const std::string& what = w[1];
        int i = -1;
        if (!what.empty() && what.find_first_not_of("0123456789") == std::string::npos) {
            // An index: compared as text length first, so no digit string can wrap around.
            std::size_t size = rt.build_list().size();
            // Nine digits reach at most 999999999, which fits an int, so neither stoul nor the
            // conversion can overflow. Longer text leaves i at -1 and gets the same error as an
            // unknown name.
            if (what.size() <= 9 && std::stoul(what) < size) i = int(std::stoul(what));
        } else if (!what.empty()) {
            i = rt.build_index_of(what);
        }
        if (i < 0 || i >= int(rt.build_list().size())) return e = "'" + what + "' is not in the build list", false;
        if (!rt.load_scene_now(i, &e)) return false;
        return true;
    }

    bool frames(const Words& w, std::string& e) {
        double n = 0;
        int count = 0;
        if (!arity(w, 1, 1, "frames N", e) || !number(w[1], n, e)) return false;
        // number lets fractions through because wait needs them, so "2.5" has to be refused here.
        if (n != std::floor(n)) return e = "'" + w[1] + "' is not a whole number of frames", false;
        if (!frame_count(n, w[1], count, e)) return false;
        step(count);
        return true;
    }

    bool wait(const Words& w, std::string& e) {
        double seconds = 0;
        int count = 0;
        if (!arity(w, 1, 1, "wait SECONDS", e) || !number(w[1], seconds, e)) return false;
        // Rounds up so that the frames cover the whole time: at 60 frames per second, 0.51 s is
        // 30.6 frames and runs 31. Taking off 1e-9 absorbs rounding in the division, which could
        // otherwise turn an exact 30 into 31.
        if (!frame_count(std::ceil(seconds / dt_ - 1e-9), w[1], count, e)) return false;
        step(count);
        return true;
    }

    // Looks at the field, then steps one frame and looks again. The first look comes before any
    // frame, so a condition that already holds costs no game time, and a limit of 0 allows exactly
    // one look.
    bool until(const Words& w, std::string& e) {
        double limit = 30;
        if (!arity(w, 2, 3, "until TYPE.FIELD VALUE [SECONDS]", e)) return false;
        if (w.size() == 4 && !number(w[3], limit, e)) return false;
        Json want = parse_value(w[2]);
        int max_frames = 0;
        // The limit is turned into game frames, not measured on a real clock. The text "30"
        // repeats the default of limit because the messages quote text, so the two must change
        // together.
        if (!frame_count(std::ceil(limit / dt_), w.size() == 4 ? w[3] : "30", max_frames, e)) return false;
        Json value;
        for (int i = 0;; ++i) {
            // A name that cannot be read fails at once instead of being waited for, so a
            // component's field can be awaited only while that component exists.
            if (!read_field(w[1], value, e)) return false;
            if (value_matches(value, want)) return true;
            // Placed between the look and the step so that the state after the last allowed frame
            // is still examined: max_frames steps, max_frames + 1 looks.
            if (i >= max_frames) break;
            step(1);
        }
        e = w[1] + " is " + json_text(value) + ", not " + json_text(want) + ", after " + (w.size() == 4 ? w[3] : "30") +
            " s";
        return false;
    }

    bool call(const Words& w, std::string& e) {
        if (!arity(w, 1, 2, "call TYPE.METHOD [ARG]", e)) return false;
        // The last dot separates the method, so a type name may contain dots: "A.B.Run" gives
        // "A.B" and "Run".
        auto dot = w[1].rfind('.');
        if (dot == std::string::npos) return e = "expected TYPE.METHOD", false;
        std::string type = w[1].substr(0, dot), method = w[1].substr(dot + 1);
        // Passing true asks for an active and enabled component; one that exists but is disabled
        // gives the error below.
        eng::Component* c = find_component(type, true);
        if (!c) return e = "no live " + type + " in the loaded scenes", false;
        Json value;
        if (w.size() == 3 && !script_value(w[2], value, e)) return false;
        eng::MethodArg arg = w.size() == 3 ? to_arg(value) : eng::MethodArg{};
        if (!eng::call_method(*c, method, arg, &e)) return false;
        return true;
    }

    bool back(const Words& w, std::string& e) {
        if (!arity(w, 0, 0, "back", e)) return false;
        s_.runtime().input().press_back();
        // Steps the frame in which the press is seen, so the next verb already finds the game's
        // response to it.
        step(1);
        return true;
    }

    bool key(const Words& w, std::string& e) {
        if (!arity(w, 2, 2, "key NAME down|up", e)) return false;
        if (w[2] != "down" && w[2] != "up") return e = "usage: key NAME down|up", false;
        // Runs no frame, unlike back, so several keys can be changed ahead of the same frame.
        s_.runtime().input().set_key(w[1], w[2] == "down");
        return true;
    }

    bool get(const Words& w, std::string& e) {
        Json value;
        if (!arity(w, 1, 1, "get TYPE.FIELD", e) || !read_field(w[1], value, e)) return false;
        emit({{"get", w[1]}, {"value", value}});
        return true;
    }

    bool set(const Words& w, std::string& e) {
        Json value;
        if (!arity(w, 2, 2, "set TYPE.FIELD VALUE", e) || !script_value(w[2], value, e)) return false;
        return write_field(w[1], value, e);
    }

    bool print(const Words& w, std::string& e) {
        if (!arity(w, 1, 1, "print PATH", e)) return false;
        eng::GameObject* o = find_object(w[1]);
        if (!o) return e = "no object at '" + w[1] + "'", false;
        Json j = describe_object(*o);
        emit({{"print", w[1]},
              {"name", j["name"]},
              {"tag", j["tag"]},
              {"active_self", j["active_self"]},
              {"active", j["active"]},
              {"position", j["position"]},
              {"components", j["components"]}});
        return true;
    }

    bool tagged(const Words& w, std::string& e) {
        if (!arity(w, 1, 1, "tagged TAG", e)) return false;
        // Both arrays are filled in one pass, so the same position in each describes the same
        // object. When nothing carries the tag, the line is still printed with two empty arrays.
        Json paths = Json::array(), positions = Json::array();
        for (auto* o : eng::GameObject::find_objects_with_tag(w[1])) {
            paths.push_back(o->path());
            eng::Vec3 p = o->transform().position();
            positions.push_back({eng::float_for_json(p.x), eng::float_for_json(p.y), eng::float_for_json(p.z)});
        }
        emit({{"tagged", w[1]}, {"paths", paths}, {"positions", positions}});
        return true;
    }

    // The three forms are told apart by the number of words and the second word; a known form with
    // the wrong count falls through to the usage error at the end.
    bool prefs(const Words& w, std::string& e) {
        auto& store = s_.store();
        if (w.size() >= 2 && w[1] == "dump" && w.size() == 2) {
            Json all = Json::object();
            for (auto& [k, v] : store.all()) all[k] = stored_to_json(v);
            emit({{"prefs", all}});
            return true;
        }
        if (w.size() == 3 && w[1] == "get") {
            // Searches the full listing instead of asking for a typed value, so the stored type
            // decides how it prints and an absent key differs from a stored 0 or empty string.
            auto all = store.all();
            auto it = all.find(w[2]);
            emit({{"prefs", {{w[2], it == all.end() ? Json(nullptr) : stored_to_json(it->second)}}}});
            return true;
        }
        if (w.size() == 5 && w[1] == "set") {
            const std::string &k = w[2], &kind = w[3], &v = w[4];
            char* end = nullptr;
            if (kind == "int") {
                long long n = std::strtoll(v.c_str(), &end, 10);
                // Text too large for a long long comes back from strtoll as its nearest limit,
                // which the 32-bit test refuses, so errno need not be read.
                if (v.empty() || *end || n < INT32_MIN || n > INT32_MAX)
                    return e = "'" + v + "' is not a 32-bit int", false;
                store.set_int(k, std::int32_t(n));
            } else if (kind == "float") {
                float f = std::strtof(v.c_str(), &end);
                // A number beyond the float range, such as 1e39, comes back infinite and is
                // refused here.
                if (v.empty() || *end || !std::isfinite(f)) return e = "'" + v + "' is not a float", false;
                store.set_float(k, f);
            } else if (kind == "string") {
                store.set_string(k, v);
            } else {
                return e = "prefs set KEY int|float|string VALUE", false;
            }
            return true;
        }
        return e = "usage: prefs set KEY int|float|string VALUE | prefs get KEY | prefs dump", false;
    }

    // The last line relies on string being the one remaining alternative; a further stored type
    // needs its own branch, or std::get throws.
    static Json stored_to_json(const eng::StoredValue& v) {
        if (auto* i = std::get_if<std::int32_t>(&v)) return *i;
        if (auto* f = std::get_if<float>(&v)) return eng::float_for_json(*f);
        return std::get<std::string>(v);
    }

    bool scene(const Words& w, std::string& e) {
        if (!arity(w, 0, 0, "scene", e)) return false;
        emit({{"scene", eng::Scenes::active_name()}, {"build_index", eng::Scenes::active_build_index()}});
        return true;
    }

    bool time(const Words& w, std::string& e) {
        if (!arity(w, 0, 0, "time", e)) return false;
        emit({{"time_scale", eng::float_for_json(eng::Time::time_scale())},
              {"fixed_delta", eng::float_for_json(eng::Time::fixed_delta_time())},
              {"time", eng::Time::time()},
              {"realtime", eng::Time::realtime_since_startup()},
              {"frame", eng::Time::frame_count()}});
        return true;
    }

    bool log(const Words& w, std::string& e) {
        if (!arity(w, 0, 0, "log", e)) return false;
        emit({{"log", eng::Log::take_new_lines()}});
        return true;
    }

    bool host(const Words& w, std::string& e) {
        if (!arity(w, 0, 0, "host", e)) return false;
        auto& d = s_.runtime().display();
        auto* h = s_.runtime().recording_host();
        Json mails = Json::array();
        for (auto& m : h->mails) mails.push_back({{"address", m.address}, {"subject", m.subject}, {"body", m.body}});
        // The display may have no sun, in which case an empty path is printed.
        emit({{"quality_level", d.quality_level},
              {"vsync", d.vsync_count},
              {"anti_aliasing", d.anti_aliasing},
              {"fog_color", eng::Codec<eng::Color>::write(d.fog_color)},
              {"skybox", d.skybox},
              {"sun", d.sun ? d.sun->game_object().path() : ""},
              {"urls", h->urls},
              {"mails", mails},
              {"vibrations", h->vibrations},
              {"quit", h->quit_requested}});
        return true;
    }

    GameSession& s_;
    double dt_;
    std::map<std::string, RunnerVerb> verbs_;
};

}  // namespace

int run_headless(const AppOptions& options) {
    GameSession session(options);
    // The screen the UI lays out on and screenshots are taken at.
    eng::Screen::set_size({float(options.width), float(options.height)});
    if (!session.load_first_scene()) {
        std::fprintf(stderr, "error: 0: the first scene could not be loaded (see the log)\n");
        return 2;
    }
    Runner runner(session);
    // Comes after the first scene, so a run without a script still reports whether that scene
    // loads.
    if (options.script.empty()) return 0;
    if (options.script == "-") return runner.run(std::cin);
    std::ifstream file(options.script);
    if (!file) {
        std::fprintf(stderr, "error: 0: cannot open script '%s'\n", options.script.c_str());
        return 2;
    }
    return runner.run(file);
}

}  // namespace app
