#pragma once
// A vehicle's engine voice: loops the synthesised "engine" clip on `source` and
// bends its pitch and loudness with the vehicle's speed and throttle, through a
// few gears so it climbs, drops and climbs again. A bike with a higher top speed
// revs higher, so each of the garage's bikes has its own voice. With a `wind`
// source the rush of air rises with speed too; with `tyres` they squeal in hard
// corners and hard braking at speed.
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace eng {

class AudioListener;
class VehicleController;

class EngineSound : public Component {
public:
    Ref<AudioSource> source;
    Ref<AudioSource> wind;     // optional: air rushing past, rising with speed
    float wind_volume = 0.2f;  // at top speed
    Ref<AudioSource> tyres;    // optional: squeal when cornering hard or braking at speed
    float tyre_volume = 0.2f;
    float idle_pitch = 0.6f;  // standing, for a 130 km/h bike
    float top_pitch = 1.7f;   // at the top of each gear
    int gears = 4;
    // Loudness: the engine clip is about 1 dB hotter than the race music, which plays at 0.08,
    // so idling sits level with the music and flat out about 10 dB over it.
    float idle_volume = 0.08f;
    float full_volume = 0.25f;  // flat out
    // Heard at full loudness this close to the listener, fading to nothing at silent_beyond (m).
    float full_within = 12;
    float silent_beyond = 90;
    // Reported.
    float pitch = 1;
    float loudness = 0;
    float squeal = 0;

    void on_enable() override;
    void on_disable() override;
    void update() override;

private:
    float smoothed_throttle_ = 0;
    Ref<AudioListener> ear_;
    float ear_search_in_ = 0;  // seconds until the next look for a listener
};

}  // namespace eng
