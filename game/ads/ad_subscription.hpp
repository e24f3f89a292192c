#pragma once
// A placement component's hold on the client's hide-all and show-all events.
#include <cstdint>
#include <functional>

#include "engine/core/component.hpp"
#include "kits/ads/ads_client.hpp"

namespace ads {

class Subscription {
public:
    ~Subscription() { unsubscribe(); }
    void subscribe(std::function<void()> hide, std::function<void()> show) {
        unsubscribe();
        hide_ = eng::AdsClient::HideAllAds().add(std::move(hide));
        show_ = eng::AdsClient::ShowAllAds().add(std::move(show));
    }
    void unsubscribe() {
        if (!hide_ && !show_) return;
        // The client dies with the run; a component outliving it has nothing to undo.
        if (eng::Runtime::has_current() && eng::Runtime::current().find_service<eng::AdsClient>()) {
            eng::AdsClient::HideAllAds().remove(hide_);
            eng::AdsClient::ShowAllAds().remove(show_);
        }
        hide_ = show_ = 0;
    }

private:
    std::uint64_t hide_ = 0, show_ = 0;
};

}  // namespace ads
