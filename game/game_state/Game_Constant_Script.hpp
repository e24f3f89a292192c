#pragma once
// Key names of the stored state and the few values that pass from one scene to
// the next within one run. Nothing here is persisted; every run starts from the
// initial values below.
#include <string>

class Game_Constant_Script {
public:
    static inline std::string currentLevelpref = "Selected Level";
    static inline std::string unlockLevelsPref = "Levels Unlocked";
    static inline std::string ModePref = "Mode";
    static inline std::string Deficulti = "Deficulti_Level";
    static inline std::string Season = "Season_Level";
    // The two level modifiers; each is on only when its stored value is exactly 1.
    static inline std::string removeDamagePref = "Modifier_RemoveDamage";
    static inline std::string doubleTimePref = "Modifier_DoubleTime";

    static inline int vehicle_no = 0;
    static inline int area = 0;  // 0 forest, 1 desert, 2 snow
    static inline bool isHomeScreen = false;
    static inline bool isModeScreen = false;

    // "unLockCar" + (garage index + 1): index 0 is "unLockCar1".
    static std::string unlockCarKey(int vehicle_index) { return "unLockCar" + std::to_string(vehicle_index + 1); }
};
