#pragma once
// The start-up scene's consent step: asks for advertising consent once per
// installation, hands the answer to the advertising client and moves on to the
// menu. Placed in any other scene it only shows its privacy control.
#include "engine/core/component.hpp"

class UserConsentManager : public eng::Component {
public:
    eng::Ref<eng::GameObject> TermsPanel;
    eng::Ref<eng::GameObject> PrivacyButton;
    eng::Ref<eng::GameObject> Background;

    void start() override;
    void OnClickYes();
    void OnClickNo();
    void LoadNextScene();
    void Loading();

private:
    void answer(bool consent);
};
