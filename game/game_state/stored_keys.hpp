#pragma once
// Reads and writes of the stored keys, with the defaults every reader uses, in one place.
#include <limits>

#include "engine/data/prefs.hpp"
#include "game/game_state/Game_Constant_Script.hpp"

namespace stored {

inline int selected_level() { return eng::Prefs::get_int(Game_Constant_Script::currentLevelpref, 1); }
inline int levels_unlocked() { return eng::Prefs::get_int(Game_Constant_Script::unlockLevelsPref, 1); }
// The three reads without a default: 0 when absent.
inline int mode() { return eng::Prefs::get_int(Game_Constant_Script::ModePref); }
// The opponent race (any mode but the time race's 0).
inline bool opponent_race() { return mode() != 0; }
inline int difficulty() { return eng::Prefs::get_int(Game_Constant_Script::Deficulti); }
inline int season() { return eng::Prefs::get_int(Game_Constant_Script::Season); }
inline int xp() { return eng::Prefs::get_int("XP", 0); }
inline int quality() { return eng::Prefs::get_int("Quality", 3); }
inline float saved_volume() { return eng::Prefs::get_float("savedVolume", 1); }
inline float saved_music_volume() { return eng::Prefs::get_float("savedMusicVolume", 1); }
inline bool remove_damage() { return eng::Prefs::get_int(Game_Constant_Script::removeDamagePref, 0) == 1; }
inline bool double_time() { return eng::Prefs::get_int(Game_Constant_Script::doubleTimePref, 0) == 1; }
inline bool rated_by_user() { return eng::Prefs::get_int("RatedByUser", 0) != 0; }
// The level list's unlock button reads the count without a default: 0 when absent.
inline int levels_unlocked_or_zero() { return eng::Prefs::get_int(Game_Constant_Script::unlockLevelsPref); }
inline bool terms_shown() { return eng::Prefs::get_int("TermsShown", 0) != 0; }
inline bool user_consent() { return eng::Prefs::get_int("userConsent") != 0; }
inline bool car_unlocked(int vehicle_index) {
    return eng::Prefs::get_int(Game_Constant_Script::unlockCarKey(vehicle_index), 0) == 1;
}

// Counters are stored as 32-bit ints: an award near either end stops there instead of wrapping.
inline int saturating_add(int counter, int amount) {
    using limits = std::numeric_limits<int>;
    if (amount > 0 && counter > limits::max() - amount) return limits::max();
    if (amount < 0 && counter < limits::min() - amount) return limits::min();
    return counter + amount;
}

inline void set_levels_unlocked(int count) { eng::Prefs::set_int(Game_Constant_Script::unlockLevelsPref, count); }
inline void set_xp(int xp) { eng::Prefs::set_int("XP", xp); }
// Every award to a stored counter goes through these; each returns the stored result.
inline int add_levels_unlocked(int amount) {
    const int count = saturating_add(levels_unlocked(), amount);
    set_levels_unlocked(count);
    return count;
}
inline int add_xp(int amount) {
    const int balance = saturating_add(xp(), amount);
    set_xp(balance);
    return balance;
}
inline void set_rated_by_user() { eng::Prefs::set_int("RatedByUser", 1); }
inline void set_saved_volume(float volume) { eng::Prefs::set_float("savedVolume", volume); }
inline void set_saved_music_volume(float volume) { eng::Prefs::set_float("savedMusicVolume", volume); }

// The menu's choices, read by the race when it starts.
inline void set_mode(int mode) { eng::Prefs::set_int(Game_Constant_Script::ModePref, mode); }
inline void set_selected_level(int level) { eng::Prefs::set_int(Game_Constant_Script::currentLevelpref, level); }
inline void set_difficulty(int difficulty) { eng::Prefs::set_int(Game_Constant_Script::Deficulti, difficulty); }
inline void set_season(int season) { eng::Prefs::set_int(Game_Constant_Script::Season, season); }
inline void set_quality(int quality) { eng::Prefs::set_int("Quality", quality); }
inline void set_car_unlocked(int vehicle_index) {
    eng::Prefs::set_int(Game_Constant_Script::unlockCarKey(vehicle_index), 1);
}
// The start-up consent answer; once given the panel is not shown again.
inline void set_consent_answer(bool consent) {
    eng::Prefs::set_int("userConsent", consent ? 1 : 0);
    eng::Prefs::set_int("TermsShown", 1);
}

}  // namespace stored
