// The menu controller's settings dialog, rate dialog, outbound links and quit.
#include "engine/core/game_object.hpp"
#include "engine/core/services.hpp"
#include "game/audio/sound.hpp"
#include "game/game_state/quality_choices.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/menus/Vexo_Menus_Script_Handler.hpp"
#include "game/menus/menu_links.hpp"

using Self = Vexo_Menus_Script_Handler;

namespace {

// The marker is the control's first child; a control without children is left as it is.
void set_marker(const eng::Ref<eng::GameObject>& control, bool shown) {
    if (eng::GameObject* marker = control->child(0)) marker->set_active(shown);
}

}  // namespace

void Self::settingsDialoug(bool temp) {
    sound::click();
    settings_Dialoug->set_active(temp);
}

void Self::changeQuality_Settings(int temp) {
    sound::click();
    const quality_choices::Choice* q = quality_choices::find(temp);
    // An unknown value stops here, so the quality, the markers and the stored choice all stay as
    // they were.
    if (!q) return;
    quality_choices::apply(*q);
    set_marker(lowButton, q->low);
    set_marker(mediumButton, q->medium);
    set_marker(highButton, q->high);
    // Stored only after the choice was found and applied; start() reads it back at the next launch
    // of the menu.
    stored::set_quality(temp);
}

void Self::RateUsDialgueActive() {
    sound::click();
    rateusdialogue->set_active(true);
}

void Self::rateUSButton() {
    sound::click();
    rateusdialogue->set_active(false);
    // The dialog is already closed, so a missing address leaves the player in the menu with just a
    // log entry.
    menu_links::open("rate");
}

// Only closes the dialog, as dont_like_rate() does; neither answer is stored here.
void Self::not_now_rate() {
    sound::click();
    rateusdialogue->set_active(false);
}

void Self::dont_like_rate() {
    sound::click();
    rateusdialogue->set_active(false);
}

void Self::privacyButton_Click() {
    sound::click();
    menu_links::open("privacy");
}

void Self::moreAppsButton() {
    sound::click();
    menu_links::open("developer");
}

void Self::QuitGame() { eng::Application::quit(); }
