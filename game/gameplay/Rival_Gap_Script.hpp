#pragma once
// Where the rival is in the time race, which has no progress bars: the distance
// between the two bikes along the level's road line, shown while the player rides
// (the driving controls are up) and the race is undecided ("RIVAL 45 m AHEAD",
// "RIVAL 30 m BEHIND"). The opponent race shows its progress bars instead and
// keeps this panel hidden.
#include <string>

#include "engine/core/component.hpp"
#include "engine/ui/text.hpp"
#include "kits/vehicle/waypoint_path.hpp"

class Rival_Gap_Script : public eng::Component {
public:
    eng::Ref<eng::GameObject> panel;
    eng::Ref<eng::Text> gapText;
    float gapMetres = 0;  // rival's distance along the road minus the player's

    void update() override;

    // The readout for a gap (positive: the rival is ahead); `finished` once the
    // rival has crossed the line.
    static std::string readout(float gap_m, bool finished);
    // Red while the rival leads, green while the player does.
    static eng::Color colour(float gap_m, bool finished);

private:
    float along(eng::Vec3 p, float last) const;

    eng::WaypointPath road_;
    float player_s_ = -1, rival_s_ = -1;  // last projections, so a road that doubles back is not mistaken
    std::string shown_;
};
