#include "game/menus/rewarded_offer.hpp"

namespace menus {
namespace {
// Main thread only, like the client's events. Tickets only grow, so an offer
// left over from an earlier scene or run can never match a later video.
std::uint64_t last_issued = 0;
std::uint64_t showing = 0;
}  // namespace

void RewardedOffer::start() {
    ticket_ = ++last_issued;
    showing = ticket_;
}

bool RewardedOffer::claim() {
    if (ticket_ == 0 || ticket_ != showing) return false;
    ticket_ = 0;
    showing = 0;
    return true;
}

}  // namespace menus
