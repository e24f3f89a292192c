#include "game/menus/links.hpp"

#include "engine/data/registry.hpp"
#include "game/menus/menu_links.hpp"

ENG_REGISTER(links) {
    REG_METHOD(train);
    REG_METHOD(robot);
    REG_METHOD(airjet);
}

// No click: these leave the game at once.
void links::train() { menu_links::open("train"); }
void links::robot() { menu_links::open("robot"); }
void links::airjet() { menu_links::open("airjet"); }
