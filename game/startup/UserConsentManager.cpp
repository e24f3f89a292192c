#include "game/startup/UserConsentManager.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/prefs.hpp"
#include "engine/data/registry.hpp"
#include "kits/ads/ads_client.hpp"

ENG_REGISTER(UserConsentManager) {
    REG_FIELD(TermsPanel);
    REG_FIELD(PrivacyButton);
    REG_FIELD(Background);
    REG_METHOD(OnClickYes);
    REG_METHOD(OnClickNo);
    REG_METHOD(LoadNextScene);
    REG_METHOD(Loading);
}

namespace {

constexpr int startup_build_index = 0;

bool in_startup_scene() { return eng::Scenes::active_build_index() == startup_build_index; }

void log_consent(bool consent) {
    eng::Log::info(std::string("***** Setting User Consent For Consoli: ") + (consent ? "True" : "False") + " *****");
}

}  // namespace

void UserConsentManager::start() {
    if (!in_startup_scene()) {
        Background->set_active(false);
        PrivacyButton->set_active(true);
        return;
    }
    if (eng::Prefs::get_int("TermsShown", 0) != 0) {
        bool consent = eng::Prefs::get_int("userConsent") != 0;
        eng::AdsClient::get().slots.userConsent = consent;
        log_consent(consent);
        invoke("LoadNextScene", 2);
        return;
    }
    TermsPanel->set_active(true);
}

void UserConsentManager::answer(bool consent) {
    eng::Prefs::set_int("userConsent", consent ? 1 : 0);
    eng::Prefs::set_int("TermsShown", 1);
    eng::AdsClient::get().slots.userConsent = consent;
    log_consent(consent);
    TermsPanel->set_active(false);
    if (in_startup_scene()) invoke("LoadNextScene", 1);
}

void UserConsentManager::OnClickYes() { answer(true); }
void UserConsentManager::OnClickNo() { answer(false); }

void UserConsentManager::LoadNextScene() {
    auto& ads = eng::AdsClient::get();
    ads.initiliazePlugin(ads.slots.userConsent);
    invoke("Loading", 5);
}

void UserConsentManager::Loading() { eng::Scenes::load(eng::Scenes::active_build_index() + 1); }
