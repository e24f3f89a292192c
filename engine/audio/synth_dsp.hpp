#pragma once
// Building blocks of the clip synthesiser: a float buffer, oscillators,
// envelopes, a deterministic noise source and two small filters. Only the
// synthesiser's own sources include this.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace eng::synth {

inline constexpr float sr = 44100.0f;
// Multiplying is cheaper than dividing in the per-sample loops.
inline constexpr float inv_sr = 1.0f / sr;
inline constexpr float two_pi = 6.28318530717958647692f;

// Float samples, interleaved. With `wrap` set, writes past the end come round to
// the start, so a loop's ringing tails fall into its opening bars without a seam.
struct Buffer {
    int channels = 1;
    bool wrap = false;
    bool seamless = false;  // a loop: its end must not be faded
    std::vector<float> data;

    Buffer(float seconds, int ch, bool wrapping = false)
        : channels(ch),
          wrap(wrapping),
          seamless(wrapping),
          data(std::size_t(seconds * sr) * std::size_t(ch), 0.0f) {}
    std::int64_t frames() const { return std::int64_t(data.size()) / channels; }
    std::int64_t frame_at(float seconds) const { return std::int64_t(std::lround(seconds * sr)); }

    // Adds a mono sample at `frame`, panned (-1 left .. 1 right) on stereo buffers.
    void add(std::int64_t frame, float v, float pan = 0) {
        std::int64_t n = frames();
        if (wrap) {
            // Notes start inside the loop and ring for less than its length.
            if (frame >= n) frame -= n;
            if (frame < 0 || frame >= n) frame = ((frame % n) + n) % n;
        } else if (frame < 0 || frame >= n) {
            return;
        }
        if (channels == 1) {
            data[std::size_t(frame)] += v;
            return;
        }
        if (pan != pan_) {
            pan_ = pan;
            left_ = std::sqrt(0.5f * (1 - pan));
            right_ = std::sqrt(0.5f * (1 + pan));
        }
        data[std::size_t(frame * 2)] += v * left_;
        data[std::size_t(frame * 2 + 1)] += v * right_;
    }

private:
    // Equal-power pan gains, kept while the pan stays put (it does for a whole note).
    float pan_ = 0, left_ = std::sqrt(0.5f), right_ = std::sqrt(0.5f);
};

// xorshift32: the same noise on every machine and every run.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float next() {  // -1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }
};

inline float midi_hz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

// Band-limited saw and square by polyBLEP, so high notes do not fizz.
inline float poly_blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

struct Osc {
    float phase = 0;  // 0..1
    float sine(float hz) { return std::sin(two_pi * step(hz)); }
    float saw(float hz) {
        float dt = hz * inv_sr, t = step(hz);
        return 2.0f * t - 1.0f - poly_blep(t, dt);
    }
    float square(float hz, float width = 0.5f) {
        float dt = hz * inv_sr, t = step(hz);
        float v = t < width ? 1.0f : -1.0f;
        v += poly_blep(t, dt);
        float t2 = t + (1.0f - width);
        t2 -= std::floor(t2);
        v -= poly_blep(t2, dt);
        // A narrow pulse sits off centre; take that offset out so it adds no DC.
        return v - (2.0f * width - 1.0f);
    }
    float triangle(float hz) {
        float t = step(hz);
        return 4.0f * std::fabs(t - 0.5f) - 1.0f;
    }

private:
    // Returns the phase for this sample, then advances it.
    float step(float hz) {
        float t = phase;
        phase += hz * inv_sr;
        phase -= std::floor(phase);
        return t;
    }
};

// Attack, decay to sustain while held, then release; `t` and `held` in seconds.
inline float adsr(float t, float a, float d, float s, float r, float held) {
    auto level_at = [&](float x) {
        if (x < a) return x / a;
        if (x < a + d) return 1.0f - (1.0f - s) * (x - a) / d;
        return s;
    };
    if (t < 0) return 0;
    if (t < held) return level_at(t);
    float rel = t - held;
    if (rel >= r) return 0;
    return level_at(held) * (1.0f - rel / r);
}

// A struck sound: a click-free attack, then exponential decay (`tau` seconds per 1/e).
inline float strike(float t, float tau, float attack = 0.004f) {
    if (t < 0) return 0;
    float a = t < attack ? t / attack : 1.0f;
    return a * std::exp(-t / tau);
}

struct OnePole {
    float z = 0;
    float lowpass(float x, float hz) {
        if (hz != hz_) hz_ = hz, k_ = 1.0f - std::exp(-two_pi * hz * inv_sr);
        z += k_ * (x - z);
        return z;
    }
    float highpass(float x, float hz) { return x - lowpass(x, hz); }

private:
    float hz_ = -1, k_ = 0;  // the coefficient costs an exp; most filters never move
};

// Chamberlin state-variable filter; fine below about 7 kHz.
struct Svf {
    float low = 0, band = 0;
    float bandpass(float x, float hz, float q = 0.5f) {
        step(x, hz, q);
        return band;
    }
    float lowpass(float x, float hz, float q = 0.7f) {
        step(x, hz, q);
        return low;
    }

private:
    void step(float x, float hz, float q) {
        if (hz != hz_) hz_ = hz, f_ = 2.0f * std::sin(3.14159265f * std::fmin(hz, 7000.0f) * inv_sr);
        low += f_ * band;
        float high = x - low - q * band;
        band += f_ * high;
    }
    float hz_ = -1, f_ = 0;
};

// Scales to a peak of `peak` and converts; a silent buffer stays silent. A one-shot
// gets a short fade at its very end so a tail cut by the buffer never clicks.
std::shared_ptr<AudioClip> finish(std::string name, Buffer& buffer, float peak = 0.8f);

// Overlaps the tail past `length` seconds into the start, for a seamless loop of
// sounds with no beat (noise beds). The buffer must hold length + fade seconds.
void fold_loop(Buffer& buffer, float length, float fade);

// Instruments shared by the music and the jingles; each adds one note.
void ep_note(Buffer& b, float start, float note, float length, float amp, float pan = 0);
void pad_note(Buffer& b, float start, float note, float length, float amp, float cutoff = 1800);
void bass_note(Buffer& b, float start, float note, float length, float amp);
void lead_note(Buffer& b, float start, float note, float length, float amp, float pan = 0);
void kick(Buffer& b, float start, float amp);
void snare(Buffer& b, float start, float amp, std::uint32_t seed);
void hat(Buffer& b, float start, float amp, float length, std::uint32_t seed, float pan = 0);
void bell(Buffer& b, float start, float hz, float amp, float tau, float pan = 0);

// The clips, one maker each.
std::shared_ptr<AudioClip> make_menu_music();
std::shared_ptr<AudioClip> make_race_music();
std::shared_ptr<AudioClip> make_level_complete();
std::shared_ptr<AudioClip> make_level_fail();
std::shared_ptr<AudioClip> make_win();
std::shared_ptr<AudioClip> make_character();
std::shared_ptr<AudioClip> make_click();
std::shared_ptr<AudioClip> make_cash_tick();
std::shared_ptr<AudioClip> make_ding();
std::shared_ptr<AudioClip> make_countdown();
std::shared_ptr<AudioClip> make_race_start();
std::shared_ptr<AudioClip> make_slide();
std::shared_ptr<AudioClip> make_stunt();
std::shared_ptr<AudioClip> make_engine();
std::shared_ptr<AudioClip> make_engine_start();
std::shared_ptr<AudioClip> make_death();
std::shared_ptr<AudioClip> make_rain();
std::shared_ptr<AudioClip> make_close_call();
std::shared_ptr<AudioClip> make_wind();
std::shared_ptr<AudioClip> make_car_pass();
std::shared_ptr<AudioClip> make_tyre();
std::shared_ptr<AudioClip> make_traffic_hit();

}  // namespace eng::synth
