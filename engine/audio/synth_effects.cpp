// Interface sounds, race cues, the engine and the ambience.
#include <algorithm>
#include <cmath>

#include "engine/audio/synth_dsp.hpp"

namespace eng::synth {

std::shared_ptr<AudioClip> make_click() {
    Buffer b(0.05f, 1);
    Osc tone;
    Noise noise(17);
    OnePole hp;
    for (std::int64_t i = 0; i < b.frames(); ++i) {
        float t = float(i) * inv_sr;
        b.add(i, tone.sine(1500) * strike(t, 0.008f, 0.0005f) +
                     hp.highpass(noise.next(), 3000) * strike(t, 0.002f, 0.0002f) * 0.5f);
    }
    return finish("click", b, 0.6f);
}

std::shared_ptr<AudioClip> make_cash_tick() {
    Buffer b(0.12f, 1);
    Osc a, c;
    for (std::int64_t i = 0; i < b.frames(); ++i) {
        float t = float(i) * inv_sr;
        b.add(i, a.sine(2093) * strike(t, 0.03f, 0.001f) + c.sine(3136) * strike(t, 0.018f, 0.001f) * 0.6f);
    }
    return finish("cash_tick", b, 0.55f);
}

std::shared_ptr<AudioClip> make_ding() {
    Buffer b(1.3f, 1);
    bell(b, 0, 1318.5f, 1.0f, 0.3f);
    return finish("ding", b, 0.7f);
}

// A soft swell while the screen fades in, then three beeps a second apart.
std::shared_ptr<AudioClip> make_countdown() {
    Buffer b(3.6f, 1);
    Noise noise(5);
    Svf band;
    for (int i = 0; i < int(0.9f * sr); ++i) {
        float t = float(i) * inv_sr;
        b.add(i, band.bandpass(noise.next(), 300 + 1800 * t, 0.4f) * (t / 0.9f) * (t / 0.9f) * 0.25f);
    }
    for (int k = 0; k < 3; ++k) {
        float t0 = 1.0f + float(k);
        Osc sq, sub;
        OnePole lp;
        auto s0 = b.frame_at(t0);
        for (int i = 0; i < int(0.25f * sr); ++i) {
            float t = float(i) * inv_sr;
            float env = adsr(t, 0.004f, 0.05f, 0.6f, 0.06f, 0.16f);
            b.add(s0 + i, (lp.lowpass(sq.square(880), 2500) * 0.6f + sub.sine(440) * 0.4f) * env * 0.6f);
        }
    }
    return finish("countdown", b);
}

// The "go": a high beep over a rising whoosh.
std::shared_ptr<AudioClip> make_race_start() {
    Buffer b(1.3f, 1);
    Osc sq, sub;
    OnePole lp;
    for (int i = 0; i < int(0.5f * sr); ++i) {
        float t = float(i) * inv_sr;
        float env = adsr(t, 0.004f, 0.08f, 0.7f, 0.1f, 0.38f);
        b.add(i, (lp.lowpass(sq.square(1760), 3000) * 0.5f + sub.sine(880) * 0.5f) * env * 0.6f);
    }
    Noise noise(9);
    Svf band;
    for (std::int64_t i = 0; i < b.frames(); ++i) {
        float t = float(i) * inv_sr;
        float sweep = std::min(1.0f, t / 0.8f);
        b.add(i, band.bandpass(noise.next(), 400 + 3600 * sweep, 0.35f) * strike(t - 0.05f, 0.45f, 0.3f) * 0.5f);
    }
    bell(b, 0.05f, midi_hz(88), 0.15f, 0.4f);
    return finish("race_start", b);
}

// The garage's next/back: a quick swish.
std::shared_ptr<AudioClip> make_slide() {
    Buffer b(0.35f, 1);
    Noise noise(21);
    Svf band;
    Osc tone;
    for (std::int64_t i = 0; i < b.frames(); ++i) {
        float t = float(i) * inv_sr;
        float env = adsr(t, 0.04f, 0.1f, 0.5f, 0.15f, 0.18f);
        float hz = 600 + 2400 * t / 0.35f;
        b.add(i, (band.bandpass(noise.next(), hz, 0.3f) + tone.sine(400 + 300 * t / 0.35f) * 0.15f) * env);
    }
    return finish("slide", b, 0.6f);
}

// A rising "whoo" for a stunt.
std::shared_ptr<AudioClip> make_stunt() {
    Buffer b(0.8f, 1);
    Osc sq, lfo;
    OnePole lp;
    for (std::int64_t i = 0; i < b.frames(); ++i) {
        float t = float(i) * inv_sr;
        float note = 67 + 12 * std::min(1.0f, t / 0.5f);
        float hz = midi_hz(note) * (1 + 0.01f * lfo.sine(7));
        float env = adsr(t, 0.03f, 0.2f, 0.7f, 0.2f, 0.58f);
        b.add(i, lp.lowpass(sq.square(hz, 0.35f), 2000) * env);
    }
    return finish("stunt", b, 0.5f);
}

namespace {
// One sample of a single-cylinder engine at `hz` firings per second.
struct Motor {
    Osc pulse, half;
    OnePole lp1, lp2, rumble;
    Noise noise{99};
    float sample(float hz) {
        float v = pulse.square(hz, 0.22f) * 0.6f + half.saw(hz * 0.5f) * 0.4f;
        v = lp2.lowpass(lp1.lowpass(v, 900), 900);
        return v + rumble.lowpass(noise.next(), 300) * 0.5f;
    }
};
}  // namespace

// A steady idle, seamless when looped.
std::shared_ptr<AudioClip> make_engine() {
    const float length = 2.0f, fade = 0.1f;
    Buffer b(length + fade, 1);
    Motor m;
    Osc wobble;
    for (std::int64_t i = 0; i < b.frames(); ++i)
        b.add(i, m.sample(48 + 2 * wobble.sine(3)) * (0.85f + 0.15f * wobble.sine(6)));
    fold_loop(b, length, fade);
    return finish("engine", b, 0.5f);
}

// The starter turning over, the engine catching and a blip of the throttle.
std::shared_ptr<AudioClip> make_engine_start() {
    Buffer b(2.0f, 1);
    Noise noise(4);
    Svf band;
    Osc thump;
    for (int i = 0; i < int(0.6f * sr); ++i) {
        float t = float(i) * inv_sr;
        float crank = 0.5f + 0.5f * std::sin(two_pi * 11 * t);
        b.add(i, (band.bandpass(noise.next(), 700, 0.5f) * 0.6f + thump.sine(120) * 0.5f) * crank * crank * 0.5f);
    }
    Motor m;
    for (int i = int(0.55f * sr); i < b.frames(); ++i) {
        float t = float(i) * inv_sr - 0.55f;
        float hz = t < 0.5f ? 30 + 65 * t / 0.5f : 50 + 45 * std::exp(-(t - 0.5f) / 0.25f);
        float env = std::min(1.0f, t / 0.05f) * (t > 1.25f ? std::max(0.0f, 1 - (t - 1.25f) / 0.2f) : 1.0f);
        b.add(i, m.sample(hz) * env);
    }
    return finish("engine_start", b, 0.6f);
}

// A wreck: a heavy thud under a crash that darkens as it dies away.
std::shared_ptr<AudioClip> make_death() {
    Buffer b(1.4f, 1);
    Noise noise(13);
    OnePole lp;
    float phase = 0;
    for (std::int64_t i = 0; i < b.frames(); ++i) {
        float t = float(i) * inv_sr;
        float cut = 200 + 2800 * std::exp(-t / 0.25f);
        phase += (35 + 75 * std::exp(-t / 0.15f)) * inv_sr;
        b.add(i, lp.lowpass(noise.next(), cut) * strike(t, 0.35f, 0.002f) +
                     std::sin(two_pi * phase) * strike(t, 0.4f, 0.002f));
    }
    return finish("death", b);
}

// Rain on leaves: hiss in two uncorrelated channels and scattered drops.
std::shared_ptr<AudioClip> make_rain() {
    const float length = 8.0f, fade = 0.3f;
    Buffer b(length + fade, 2);
    Noise left(41), right(43);
    OnePole ll, lh, rl, rh;
    for (std::int64_t i = 0; i < b.frames(); ++i) {
        b.data[std::size_t(i * 2)] = lh.highpass(ll.lowpass(left.next(), 5000), 400) * 0.35f;
        b.data[std::size_t(i * 2 + 1)] = rh.highpass(rl.lowpass(right.next(), 5000), 400) * 0.35f;
    }
    Noise pick(47);
    for (int d = 0; d < 700; ++d) {
        float at = (pick.next() * 0.5f + 0.5f) * length;
        float hz = 1500 + (pick.next() * 0.5f + 0.5f) * 3500;
        float pan = pick.next() * 0.8f;
        float amp = 0.15f + 0.25f * (pick.next() * 0.5f + 0.5f);
        Noise burst(std::uint32_t(1000 + d));
        Svf band;
        auto s0 = b.frame_at(at);
        for (int i = 0; i < int(0.03f * sr); ++i) {
            float t = float(i) * inv_sr;
            b.add(s0 + i, band.bandpass(burst.next(), hz, 0.2f) * strike(t, 0.006f, 0.0003f) * amp, pan);
        }
    }
    fold_loop(b, length, fade);
    return finish("rain", b, 0.6f);
}

// Something passing very close: a swell of air that rises and falls in pitch.
std::shared_ptr<AudioClip> make_close_call() {
    Buffer b(0.7f, 1);
    Noise noise(61);
    Svf band;
    float phase = 0;
    for (std::int64_t i = 0; i < b.frames(); ++i) {
        float t = float(i) * inv_sr;
        float near = std::exp(-((t - 0.32f) * (t - 0.32f)) / (2 * 0.1f * 0.1f));
        phase += (t < 0.32f ? 240.0f : 170.0f) * inv_sr;
        b.add(i, (band.bandpass(noise.next(), 500 + 2500 * near, 0.3f) + std::sin(two_pi * phase) * 0.25f) * near);
    }
    return finish("close_call", b, 0.7f);
}

// Bike meets car: a thud, a crunch and a clank.
std::shared_ptr<AudioClip> make_traffic_hit() {
    Buffer b(0.5f, 1);
    Noise noise(71);
    Svf band;
    float phase = 0;
    for (std::int64_t i = 0; i < b.frames(); ++i) {
        float t = float(i) * inv_sr;
        phase += (45 + 50 * std::exp(-t / 0.05f)) * inv_sr;
        b.add(i, std::sin(two_pi * phase) * strike(t, 0.12f, 0.001f) +
                     band.bandpass(noise.next(), 2500, 0.5f) * strike(t, 0.05f, 0.0005f) * 1.2f);
    }
    bell(b, 0.005f, 620, 0.3f, 0.12f);
    return finish("traffic_hit", b);
}

// Air rushing past the helmet: low, gusting noise, for a loop bent with speed.
std::shared_ptr<AudioClip> make_wind() {
    const float length = 4.0f, fade = 0.3f;
    Buffer b(length + fade, 1);
    Noise noise(83);
    OnePole low, high;
    Osc gust;
    for (std::int64_t i = 0; i < b.frames(); ++i) {
        const float swell = 0.75f + 0.25f * gust.sine(0.5f);
        b.add(i, high.highpass(low.lowpass(noise.next(), 900), 120) * swell);
    }
    fold_loop(b, length, fade);
    return finish("wind", b, 0.6f);
}

// A car going by the other way: its hum and tyre roar swell and fall in pitch as it passes.
std::shared_ptr<AudioClip> make_car_pass() {
    Buffer b(1.4f, 1);
    Noise noise(91);
    Svf band;
    float phase = 0;
    for (std::int64_t i = 0; i < b.frames(); ++i) {
        const float t = float(i) * inv_sr;
        const float near = std::exp(-((t - 0.6f) * (t - 0.6f)) / (2 * 0.18f * 0.18f));
        // Doppler: higher coming, lower going.
        phase += (t < 0.6f ? 110.0f : 80.0f + 30.0f * std::exp(-(t - 0.6f) / 0.05f)) * inv_sr;
        const float hum = std::sin(two_pi * phase) + 0.4f * std::sin(two_pi * 2 * phase);
        b.add(i, (band.bandpass(noise.next(), 700 + 900 * near, 0.4f) * 0.8f + hum * 0.3f) * near);
    }
    return finish("car_pass", b, 0.6f);
}

// Tyres at the edge of grip: a squeal wavering over hissing rubber, for a loop.
std::shared_ptr<AudioClip> make_tyre() {
    const float length = 1.0f, fade = 0.1f;
    Buffer b(length + fade, 1);
    Noise noise(97);
    Svf band;
    Osc squeal, waver;
    for (std::int64_t i = 0; i < b.frames(); ++i) {
        const float hz = 1100 + 60 * waver.sine(7);
        b.add(i, band.bandpass(noise.next(), 1800, 0.5f) * 0.5f + squeal.sine(hz) * 0.25f);
    }
    fold_loop(b, length, fade);
    return finish("tyre", b, 0.5f);
}

}  // namespace eng::synth
