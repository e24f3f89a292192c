#include <algorithm>

#include "app/inspect.hpp"
#include "app/runner_hooks.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_input.hpp"

namespace app {

using eng::Json;
using Words = std::vector<std::string>;

namespace {

void emit(const Json& j) {
    std::string line = j.dump();
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool press(const Words& w, std::string& e) {
    if (w.size() < 2 || w.size() > 3) return e = "usage: press METHOD [ARG]", false;
    auto& ui = eng::Runtime::current().service<eng::UiInput>();
    eng::MethodArg arg;
    if (w.size() == 3) arg = eng::arg_from_json(parse_value(w[2]));
    const eng::MethodArg* want = w.size() == 3 ? &arg : nullptr;
    eng::Button* target = ui.find_button_calling(w[1], want);
    std::string what = "'" + w[1] + (w.size() == 3 ? " " + w[2] : "") + "'";
    if (!target) return e = "no active, visible, interactable button calls " + what, false;
    std::string path = target->game_object().path();
    auto result = ui.press_button_calling(w[1], want);
    if (result.button != target) {
        std::string by = result.received ? result.received->path() : "nothing";
        return e = "the button " + path + " calling " + what + " is covered by " + by, false;
    }
    return true;
}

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
            sources.push_back({{"index", index++},
                               {"path", s->game_object().path()},
                               {"clip", s->clip.empty() ? Json(nullptr) : Json(s->clip.name)},
                               {"playing", s->is_playing()},
                               {"volume", eng::float_for_json(s->volume)}});
        }
        Json started = Json::array();
        if (auto* rec = mixer.recorder()) {
            if (seen_ > rec->events.size()) seen_ = 0;  // a new run's recorder
            for (std::size_t i = seen_; i < rec->events.size(); ++i) {
                const auto& ev = rec->events[i];
                if (ev.kind != eng::NullAudioBackend::Event::Kind::start) continue;
                started.push_back(
                    {{"source", ev.source}, {"clip", ev.clip}, {"volume", eng::float_for_json(ev.volume)}});
            }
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

}  // namespace

std::map<std::string, RunnerVerb> extra_runner_verbs() {
    auto not_available = [](const Words& w, std::string& e) {
        e = "'" + w[0] + "' is not available in this build";
        return false;
    };
    std::map<std::string, RunnerVerb> verbs;
    for (const char* name : {"autopilot", "drive", "ads", "screenshot"}) verbs[name] = not_available;
    verbs["press"] = press;
    verbs["audio"] = AudioReport{};
    return verbs;
}

}  // namespace app
