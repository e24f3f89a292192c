/*
 * Registers the static key names and scene-to-scene values with the engine's registry. They are
 * defined inline in the header, so no storage or starting value is set here.
 */
#include "game/game_state/Game_Constant_Script.hpp"

#include "engine/data/registry.hpp"

REG_STATIC(Game_Constant_Script, currentLevelpref);
REG_STATIC(Game_Constant_Script, unlockLevelsPref);
REG_STATIC(Game_Constant_Script, ModePref);
REG_STATIC(Game_Constant_Script, Deficulti);
REG_STATIC(Game_Constant_Script, Season);
REG_STATIC(Game_Constant_Script, removeDamagePref);
REG_STATIC(Game_Constant_Script, doubleTimePref);
REG_STATIC(Game_Constant_Script, vehicle_no);
REG_STATIC(Game_Constant_Script, area);
REG_STATIC(Game_Constant_Script, isHomeScreen);
REG_STATIC(Game_Constant_Script, isModeScreen);
