#pragma once
// Which button started the rewarded video now on screen. The client's completion
// event says nothing of that and every listener hears it, so the level list's
// unlock and the garage's XP each claim only a video they started themselves.
#include <cstdint>

namespace menus {

class RewardedOffer {
public:
    // Asks the client for a rewarded video and shows it. The video is this offer's only
    // when it was not already on screen for another button; the one started last is paid.
    void show();
    // True once, for the completion of the video this offer started last.
    bool claim();

private:
    std::uint64_t ticket_ = 0;
};

}  // namespace menus
