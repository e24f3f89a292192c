#pragma once
// The moment of crossing the line: a banner over the race and a bell, shown by the
// finish line as the player's completion sequence starts (before the slow motion)
// and taken down after `holdSeconds` of real time. Shown once per level however
// many of the bike's colliders cross.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/text.hpp"

class Finish_Banner_Script : public eng::Component {
public:
    eng::Ref<eng::GameObject> banner;  // the object shown (it may carry a Pop_In_Script)
    eng::Ref<eng::Text> caption;
    float holdSeconds = 2.5f;
    bool shown = false;

    void ShowBanner();

    // "FINISH!" in the time race; the placing in the opponent race.
    static const char* caption_for(bool opponent_race, bool rank_first);

private:
    eng::Routine hide_later();
};
