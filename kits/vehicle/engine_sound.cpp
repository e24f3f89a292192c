/*
 * Drives up to three looping sources, for engine, tyres and wind, from the VehicleController on
 * the same object. Each update() reduces speed to pace, a 0 to 1 share of top speed, and derives
 * pitch, loudness and squeal from it and the vehicle's inputs. Distance to the listener then
 * scales the engine and the tyres, but not the wind. Without a usable engine source or controller
 * the other two are not updated either.
 */
#include "kits/vehicle/engine_sound.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace eng {

ENG_REGISTER(EngineSound) {
    REG_FIELD(source);
    REG_OPTIONAL(wind);
    REG_OPTIONAL(wind_volume);
    REG_OPTIONAL(tyres);
    REG_OPTIONAL(tyre_volume);
    REG_OPTIONAL(squeal);
    REG_FIELD(idle_pitch);
    REG_FIELD(top_pitch);
    REG_FIELD(gears);
    REG_FIELD(idle_volume);
    REG_FIELD(full_volume);
    REG_OPTIONAL(full_within);
    REG_OPTIONAL(silent_beyond);
    REG_FIELD(pitch);
    REG_FIELD(loudness);
}

void EngineSound::on_enable() {
    AudioSource* s = source.get();
    if (!s) return;
    s->loop = true;
    if (s->clip.empty()) s->set_clip(ClipRef{"engine"});
    smoothed_throttle_ = 0;
}

void EngineSound::on_disable() {
    if (AudioSource* s = source.get()) s->stop();
    if (AudioSource* w = wind.get()) w->stop();
    if (AudioSource* t = tyres.get()) t->stop();
}

void EngineSound::update() {
    AudioSource* s = source.get();
    auto* vc = get_component<VehicleController>();
    if (!s || !vc || !s->is_active_and_enabled()) return;
    if (!s->is_playing()) {
        s->loop = true;
        if (s->clip.empty()) s->set_clip(ClipRef{"engine"});
        s->play();
    }
    const float dt = Time::unscaled_delta_time();
    const float open = vc->can_drive ? std::clamp(vc->throttle, 0.0f, 1.0f) : 0.0f;
    // Closes 12% of the gap in a 0.02 s frame. The cap at 1 keeps a frame longer than 1/6 s from
    // overshooting.
    smoothed_throttle_ += (open - smoothed_throttle_) * std::min(1.0f, 6 * dt);
    const float pace = clamp01(std::fabs(vc->forward_speed()) / std::max(vc->max_speed_ms(), 1.0f));
    // Where in its gear the engine is: revs climb through each gear and fall back at the change.
    const int n = std::max(gears, 1);
    const float through = pace * float(n);
    // The cap matters at top speed: with 4 gears, through is 4, gear stays 3 and rev reaches 1. At
    // half speed the change from gear 1 to 2 drops rev from about 0.75 to 0.25.
    const int gear = std::min(int(through), n - 1);
    // Half the climb is the road speed, half the revs within the gear.
    const float rev = clamp01(0.5f * pace + 0.5f * (through - float(gear)));
    // A faster bike has a higher, busier voice.
    const float voice = std::sqrt(std::max(vc->max_speed, 30.0f) / 130.0f);
    pitch = voice * (idle_pitch + (top_pitch - idle_pitch) * rev + 0.06f * smoothed_throttle_);
    loudness =
        std::clamp(idle_volume + (full_volume - idle_volume) * (0.55f * smoothed_throttle_ + 0.45f * pace), 0.0f, 1.0f);
    // Hard in a corner (steer near its lock at speed) or braking hard while fast.
    const float corner = vc->grounded() ? std::fabs(vc->steer) * pace : 0.0f;
    const float braking = vc->grounded() ? std::clamp(vc->brake, 0.0f, 1.0f) * pace : 0.0f;
    // Full steer at half pace gives 0.8, so squeal is 0.875. Full braking alone stays silent up to
    // a pace of 0.375.
    squeal = clamp01((std::max(corner * 1.6f, braking * 1.2f) - 0.45f) / 0.4f);
    // Another rider's engine fades with distance from the listener.
    float near = 1;
    ear_search_in_ -= dt;
    // While no listener is active the search runs about once a second, not every frame. With
    // several active, the last one found is used.
    if ((!ear_ || !ear_->is_active_and_enabled()) && ear_search_in_ <= 0) {
        ear_ = nullptr;
        ear_search_in_ = 1;
        for (AudioListener* l : Runtime::current().components_of<AudioListener>())
            if (l->is_active_and_enabled()) ear_ = l;
    }
    if (AudioListener* ear = ear_.get(); ear && silent_beyond > full_within) {
        const float d = distance(ear->transform().position(), transform().position());
        // With the defaults of 12 and 90 m, a listener 51 m away hears half the loudness. The test
        // above keeps the divisor positive.
        near = 1 - clamp01((d - full_within) / (silent_beyond - full_within));
        loudness *= near;
    }
    s->pitch = pitch;
    s->set_volume(loudness);
    if (AudioSource* t = tyres.get(); t && t->is_active_and_enabled()) {
        if (squeal > 0 && !t->is_playing()) {
            t->loop = true;
            if (t->clip.empty()) t->set_clip(ClipRef{"tyre"});
            t->play();
        }
        if (squeal <= 0 && t->is_playing()) t->stop();
        t->pitch = 0.9f + 0.2f * pace;
        t->set_volume(std::clamp(tyre_volume, 0.0f, 1.0f) * squeal * near);
    }
    if (AudioSource* w = wind.get(); w && w->is_active_and_enabled() && wind_volume > 0) {
        if (!w->is_playing()) {
            w->loop = true;
            if (w->clip.empty()) w->set_clip(ClipRef{"wind"});
            w->play();
        }
        w->pitch = 0.7f + 0.8f * pace;
        // Squared pace holds the wind back until the bike is fast: half speed gives a quarter of
        // wind_volume.
        w->set_volume(std::clamp(wind_volume, 0.0f, 1.0f) * pace * pace);
    }
}

}  // namespace eng
