/*
 * Sets the heading first and advances it after, so the first update shows x unchanged.
 */
#include "game/scenery/rotating_y_axis_Script.hpp"

#include "engine/core/transform.hpp"
#include "engine/data/registry.hpp"

ENG_REGISTER(rotating_y_axis_Script) { REG_FIELD(x); }

void rotating_y_axis_Script::update() {
    transform().set_euler_angles({0, x, 0});
    x += 0.1f;
}
