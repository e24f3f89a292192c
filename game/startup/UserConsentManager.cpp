/*
 * Decides at start whether to ask for consent, reuse the stored answer or only show the privacy
 * button. Stored and fresh answers alike go into the ads client's slots. Delayed calls then
 * initialise the client and, after a further wait, load the scene whose build index follows the
 * active one.
 */
#include "game/startup/UserConsentManager.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/registry.hpp"
#include "game/game_state/stored_keys.hpp"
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
    if (stored::terms_shown()) {
        bool consent = stored::user_consent();
        eng::AdsClient::get().slots.userConsent = consent;
        log_consent(consent);
        invoke("LoadNextScene", 2);
        return;
    }
    TermsPanel->set_active(true);
}

void UserConsentManager::answer(bool consent) {
    stored::set_consent_answer(consent);
    eng::AdsClient::get().slots.userConsent = consent;
    log_consent(consent);
    TermsPanel->set_active(false);
    // Outside the start-up scene an answer is still stored and handed on, but no scene change
    // follows.
    if (in_startup_scene()) invoke("LoadNextScene", 1);
}

void UserConsentManager::OnClickYes() { answer(true); }
void UserConsentManager::OnClickNo() { answer(false); }

void UserConsentManager::LoadNextScene() {
    auto& ads = eng::AdsClient::get();
    // Reads back the consent that start() or answer() put in the slots, so it has to be set before
    // this runs.
    ads.initiliazePlugin(ads.slots.userConsent);
    invoke("Loading", 5);
}

void UserConsentManager::Loading() { eng::Scenes::load(eng::Scenes::active_build_index() + 1); }
