#include "game/menus/rewarded_offer.hpp"

#include "kits/ads/ads_client.hpp"

namespace menus {
namespace {
// Main thread only, like the client's events. Tickets only grow, so an offer
// left over from an earlier scene or run can never match a later video.
std::uint64_t last_issued = 0;
std::uint64_t showing = 0;

bool video_on_screen(const eng::AdsClient& client) { return client.overlay().kind == eng::AdOverlay::rewarded; }
}  // namespace

void RewardedOffer::show() {
    auto& client = eng::AdsClient::get();
    const bool screen_free = client.overlay().kind == eng::AdOverlay::none;
    client.requestRewardedVideo(client.slots.rewardedAdUnitId);
    client.showRewardedVideo();
    if (screen_free && video_on_screen(client)) showing = ticket_ = ++last_issued;
}

bool RewardedOffer::claim() {
    if (ticket_ == 0 || ticket_ != showing) return false;
    ticket_ = 0;
    showing = 0;
    return true;
}

}  // namespace menus
