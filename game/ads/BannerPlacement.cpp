/*
 * Drives the banner placement types from one component and a table of constant rows. A BannerSlot
 * row holds the client's request, show and hide operations behind one function signature;
 * register_placement gives a type the field names of its row, and on_enable and on_disable choose
 * between showing and hiding from those fields. Slots that follow hide-all and show-all hold a
 * subscription from enable to disable, and its callbacks land in HideAd and ShowAd.
 */
#include "game/ads/BannerPlacement.hpp"

#include "engine/data/registry.hpp"
#include "kits/ads/ads_client.hpp"

namespace banner_slots {

using C = eng::AdsClient;
using Id = const std::string&;
// Fits a client method without arguments to BannerSlot::Op by dropping the id. The parameter type
// also picks the overload, as showBannerAd exists with and without an id.
template <void (C::*op)()>
void plain(C& c, Id) {
    (c.*op)();
}
template <void (C::*op)(Id)>
void by_id(C& c, Id id) {
    (c.*op)(id);
}

// request, show, hide; the flag names; has an ID, follows hide-all and show-all.
constexpr BannerSlot row(BannerSlot::Op request, BannerSlot::Op show, BannerSlot::Op hide, const char* flag,
                         const char* closed_flag, bool has_id, bool follows_show_all) {
    return {request, show, hide, flag, closed_flag, has_id, follows_show_all};
}

// constinit makes the compiler reject a row that would need run-time initialisation, so the rows
// are ready before any start-up code reads them.
constinit const BannerSlot standard = row(&plain<&C::requestBannerAd>, &plain<&C::showBannerAd>,
                                          &plain<&C::hideBannerAd>, "ShowBanner", nullptr, false, false);
constinit const BannerSlot big = row(&plain<&C::requestBigBannerAd>, &plain<&C::showBigBannerAd>,
                                     &plain<&C::hideBigBannerAd>, "ShowBigBanner", nullptr, false, true);
constinit const BannerSlot extra_big_left =
    row(&plain<&C::requestExtraBigBannerAdLeft>, &plain<&C::showExtraBigBannerAdLeft>,
        &plain<&C::hideExtraBigBannerAdLeft>, "ShowExtraBigBanner", nullptr, false, true);
constinit const BannerSlot extra_big_right =
    row(&plain<&C::requestExtraBigBannerAdRight>, &plain<&C::showExtraBigBannerAdRight>,
        &plain<&C::hideExtraBigBannerAdRight>, "ShowExtraBigBanner", nullptr, false, true);
constinit const BannerSlot bottom_right_by_id =
    row(&by_id<&C::requestExtraBigBannerAdRightWithID>, &by_id<&C::showExtraBigBannerAdRightWithID>,
        &by_id<&C::hideExtraBigBannerAdRightWithID>, "ShowExtraBigBanner", nullptr, true, true);
constinit const BannerSlot bottom_left_by_id =
    row(&by_id<&C::requestExtraBigBannerAdLeftWithID>, &by_id<&C::showExtraBigBannerAdLeftWithID>,
        &by_id<&C::hideExtraBigBannerAdLeftWithID>, "ShowExtraBigBanner", nullptr, true, true);
// The only row with a closed flag, so the only one where show_when_closed counts.
constinit const BannerSlot gameplay_by_id = row(&by_id<&C::requestGameBanner>, &by_id<&C::showBannerAd>,
                                                &by_id<&C::hideBannerAd>, "EnableCheck", "DisableCheck", true, true);

}  // namespace banner_slots

namespace {

// The fields and methods of one slot's type, under the names its scenes use.
template <class T>
void register_placement(eng::TypeBuilder<T>& r) {
    const BannerSlot& s = T::slot;
    // ID is registered before the flags for a row with a closed flag and after the flag for the
    // others. The casts turn members of BannerPlacement into members of T, the type being
    // registered.
    if (s.has_id && s.closed_flag_field) r.field("ID", static_cast<std::string T::*>(&BannerPlacement::ID));
    r.field(s.flag_field, static_cast<bool T::*>(&BannerPlacement::show_while_open));
    if (s.closed_flag_field) r.field(s.closed_flag_field, static_cast<bool T::*>(&BannerPlacement::show_when_closed));
    if (s.has_id && !s.closed_flag_field) r.field("ID", static_cast<std::string T::*>(&BannerPlacement::ID));
    r.method("HideAd", static_cast<void (T::*)()>(&BannerPlacement::HideAd));
    r.method("ShowAd", static_cast<void (T::*)()>(&BannerPlacement::ShowAd));
}

}  // namespace

ENG_REGISTER(BannerEnableAndDisableScript) { register_placement(r); }
ENG_REGISTER(BigBannerEnableAndDisableScript) { register_placement(r); }
ENG_REGISTER(ExtraBigBannerLeftEnableAndDisableScript) { register_placement(r); }
ENG_REGISTER(ExtraBigBannerRightEnableAndDisableScript) { register_placement(r); }
ENG_REGISTER(extraBigBannerWithIDLeftEnableDisable) { register_placement(r); }
ENG_REGISTER(extraBigBannerWithIDRightEnableDisable) { register_placement(r); }
ENG_REGISTER(BannerGamePlayEnable) { register_placement(r); }

// Subscribe before acting when enabled; act before unsubscribing when disabled.
void BannerPlacement::on_enable() {
    if (slot_.follows_show_all) subscription_.subscribe([this] { HideAd(); }, [this] { ShowAd(); });
    if (show_while_open)
        request_and_show();
    else
        hide();
}

void BannerPlacement::on_disable() {
    // Without a closed flag the answer is the opposite of the open state: show_while_open true
    // hides on close, false shows. With one, show_while_open has no say: true with
    // show_when_closed false hides, true with true requests and shows again.
    const bool show = slot_.closed_flag_field ? show_when_closed : !show_while_open;
    if (show)
        request_and_show();
    else
        hide();
    // Does nothing for a slot that never subscribed.
    subscription_.unsubscribe();
}

void BannerPlacement::request_and_show() {
    auto& client = eng::AdsClient::get();
    slot_.request(client, ID);
    slot_.show(client, ID);
}

// The standard banner is not subscribed: hide-all and show-all never reach it.
void BannerPlacement::hide() { slot_.hide(eng::AdsClient::get(), ID); }

// Registered for every slot, so the check is what keeps a call by name without effect on the
// standard banner.
void BannerPlacement::HideAd() {
    if (slot_.follows_show_all) hide();
}

// Only shows: the banner was requested when its screen opened.
void BannerPlacement::ShowAd() {
    if (slot_.follows_show_all) slot_.show(eng::AdsClient::get(), ID);
}
