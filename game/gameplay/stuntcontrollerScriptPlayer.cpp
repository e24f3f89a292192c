#include "game/gameplay/stuntcontrollerScriptPlayer.hpp"

#include <array>
#include <string_view>

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/collider.hpp"

ENG_REGISTER(stuntcontrollerScriptPlayer) {
    REG_FIELD(CCBS);
    REG_FIELD(ASSS);
    REG_FIELD(closeCall);
    REG_METHOD(StuntEnd);
}

namespace {
// The traffic models' body objects, as the traffic kit names them.
constexpr std::array<std::string_view, 5> traffic_bodies{"TRAFFIC_002 Body", "TRAFFIC_001 Body", "TRAFFIC_003 Body",
                                                         "Transport_Truck_01", "AMBULANCE Body"};
}  // namespace

void stuntcontrollerScriptPlayer::play_close_call() { ASSS->play_one_shot(closeCall); }

void stuntcontrollerScriptPlayer::on_trigger_enter(eng::Collider& other) {
    const eng::GameObject& o = other.game_object();
    for (std::string_view name : traffic_bodies)
        if (o.name() == name) {
            play_close_call();
            break;
        }
    // Checked on its own: an obstacle that also has a traffic name sounds twice.
    if (o.compare_tag("hurdle")) play_close_call();
}

void stuntcontrollerScriptPlayer::StuntEnd() { CCBS->Stopstunt(); }
