/*
 * Turns a pointer drag into rotation, frame by frame. A press records the pointer position, each
 * later frame rotates by the movement since the last one, and a release stops it.
 */
#include "game/scenery/Object_Rotator_Script.hpp"

#include "engine/core/input.hpp"
#include "engine/core/transform.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/ui_input.hpp"

ENG_REGISTER(Object_Rotator_Script) {
    REG_FIELD(_sensitivity);
    REG_FIELD(_mouseReference);
    REG_FIELD(_mouseOffset);
    REG_FIELD(_rotation);
    REG_FIELD(_isRotating);
    REG_METHOD(TouchDown);
    REG_METHOD(TouchUp);
}

namespace {
// Screen pixels with y growing upward, so an upward drag is a positive offset.
eng::Vec3 pointer() {
    const eng::Vec2 p = eng::Input::pointer_position();
    return {p.x, float(eng::Screen::height()) - p.y, 0};
}
}  // namespace

void Object_Rotator_Script::start() {
    // Replaces any sensitivity set before start.
    _sensitivity = 0.2f;
    _rotation = {0, 0, 0};
}

void Object_Rotator_Script::update() {
    if (eng::Input::pointer_down()) {
        _isRotating = true;
        _mouseReference = pointer();
    }
    if (eng::Input::pointer_up()) {
        _isRotating = false;
    } else if (_isRotating) {
        const eng::Vec3 now = pointer();
        _mouseOffset = now - _mouseReference;
        // Both axes add up: 10 pixels right and 5 up give -(10 + 5) * 0.2 = -3 degrees.
        _rotation.y = -(_mouseOffset.x + _mouseOffset.y) * _sensitivity;
        transform().rotate(_rotation);
        // Moved along each frame; otherwise the whole drag would be applied again every time.
        _mouseReference = now;
    }
}

void Object_Rotator_Script::TouchDown() {
    _isRotating = true;
    _mouseReference = pointer();
}

void Object_Rotator_Script::TouchUp() { _isRotating = false; }
