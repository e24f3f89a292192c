#include "game/gameplay/Rival_Gap_Script.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/Vexo_Level_View_Model_Handler.hpp"

ENG_REGISTER(Rival_Gap_Script) {
    REG_FIELD(panel);
    REG_FIELD(gapText);
    REG_FIELD(gapMetres);
}

namespace {
// Closer than this the two are side by side: no "1 m ahead" flicker at the start.
constexpr float side_by_side_m = 3;
// Further than this from the road line near its last place, a bike is looked for anew.
constexpr float lost_m = 12;
}  // namespace

// Near the last place, so a road that doubles back is not mistaken; a bike that is
// far from the road found there (put back after a crash, or first seen) is looked
// up along the whole road.
float Rival_Gap_Script::along(eng::Vec3 p, float last) const {
    eng::WaypointPath::Projection near = road_.project(p, last);
    eng::Vec3 d = near.point - p;
    if (last >= 0 && d.x * d.x + d.z * d.z <= lost_m * lost_m) return near.s;
    return road_.project(p).s;
}

std::string Rival_Gap_Script::readout(float gap_m, bool finished) {
    if (finished) return "RIVAL FINISHED";
    if (!std::isfinite(gap_m) || std::fabs(gap_m) < side_by_side_m) return "SIDE BY SIDE";
    long metres = std::lround(std::fabs(gap_m));
    return "RIVAL " + std::to_string(metres) + (gap_m > 0 ? " m AHEAD" : " m BEHIND");
}

eng::Color Rival_Gap_Script::colour(float gap_m, bool finished) {
    if (finished || gap_m >= side_by_side_m) return {1, 0.42f, 0.36f, 1};
    if (gap_m <= -side_by_side_m) return {0.45f, 0.9f, 0.5f, 1};
    return {1, 1, 1, 1};
}

void Rival_Gap_Script::update() {
    auto* gsh = Vexo_Gameplay_Script_Handler::gsh.get();
    Vexo_Level_View_Model_Handler* vm = gsh ? gsh->returnCurrentLevelViewModel() : nullptr;
    eng::GameObject* rival = vm ? vm->opponentPlayer.get() : nullptr;
    eng::GameObject* road = vm ? vm->path.get() : nullptr;
    // While the player rides: from the start to the crossing (a rival crossing after the
    // player must not read as the rival having won).
    bool riding = gsh && gsh->rccControls && gsh->rccControls->active_self();
    bool show = riding && !stored::opponent_race() && rival && rival->active_in_hierarchy() && road && gsh->Player &&
                !gsh->level_complete_or_fail_event;
    if (show) {
        if (road_.rebuild_if_changed(*road, false)) player_s_ = rival_s_ = -1;
        show = road_.valid();
    }
    if (panel->active_self() != show) panel->set_active(show);
    if (!show) return;
    player_s_ = along(gsh->Player->transform().position(), player_s_);
    rival_s_ = along(rival->transform().position(), rival_s_);
    gapMetres = rival_s_ - player_s_;
    std::string text = readout(gapMetres, gsh->beat_player);
    if (text != shown_) {
        shown_ = text;
        gapText->set_text(text);
        gapText->color = colour(gapMetres, gsh->beat_player);
    }
}
