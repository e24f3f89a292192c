/*
 * Finds the maker for a clip name and provides the instruments and finishing steps for building
 * clips. Instruments mix their notes into a float Buffer on top of what is there, so notes may
 * overlap. fold_loop() can then join the end of a buffer to its beginning, and finish() turns the
 * result into 16-bit samples. fold_loop() has to come first, because finish() fades the end of any
 * buffer not marked seamless.
 */
#include "engine/audio/synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/synth_dsp.hpp"

namespace eng {

namespace {

using Maker = std::shared_ptr<AudioClip> (*)();
struct Entry {
    std::string_view name;
    Maker make;
};

// The count must match the rows: with too few, the rest would have an empty name and a null maker,
// and looking up "" would call it.
constexpr std::array<Entry, 22> entries = {{
    {"menu_music", synth::make_menu_music},
    {"race_music", synth::make_race_music},
    {"click", synth::make_click},
    {"countdown", synth::make_countdown},
    {"race_start", synth::make_race_start},
    {"engine_start", synth::make_engine_start},
    {"engine", synth::make_engine},
    {"level_complete", synth::make_level_complete},
    {"level_fail", synth::make_level_fail},
    {"cash_tick", synth::make_cash_tick},
    {"slide", synth::make_slide},
    {"character", synth::make_character},
    {"ding", synth::make_ding},
    {"death", synth::make_death},
    {"rain", synth::make_rain},
    {"close_call", synth::make_close_call},
    {"win", synth::make_win},
    {"stunt", synth::make_stunt},
    {"traffic_hit", synth::make_traffic_hit},
    {"wind", synth::make_wind},
    {"car_pass", synth::make_car_pass},
    {"tyre", synth::make_tyre},
}};

// Built at compile time from the table, so the two cannot drift apart. Being static, it also keeps
// the span from synth_clip_names() valid for the whole run.
constexpr auto names = [] {
    std::array<std::string_view, entries.size()> out{};
    for (std::size_t i = 0; i < entries.size(); ++i) out[i] = entries[i].name;
    return out;
}();

}  // namespace

std::shared_ptr<AudioClip> synthesize_clip(std::string_view name) {
    for (auto& e : entries)
        if (e.name == name) return e.make();
    return nullptr;
}

bool is_synth_clip(std::string_view name) {
    return std::any_of(entries.begin(), entries.end(), [name](const Entry& e) { return e.name == name; });
}

std::span<const std::string_view> synth_clip_names() { return names; }

namespace synth {

std::shared_ptr<AudioClip> finish(std::string name, Buffer& b, float peak) {
    if (!b.seamless) {
        // At most 15 ms, or the whole buffer if that is shorter. Counting back from the end, the
        // last frame is multiplied by 0, so the clip stops without a click.
        auto fade = std::min<std::size_t>(std::size_t(0.015f * sr), std::size_t(b.frames()));
        auto ch = std::size_t(b.channels);
        for (std::size_t i = 0; i < fade; ++i)
            for (std::size_t c = 0; c < ch; ++c) b.data[b.data.size() - (i + 1) * ch + c] *= float(i) / float(fade);
    }
    float top = 0;
    for (float v : b.data) top = std::max(top, std::fabs(v));
    // Scales the loudest sample to `peak`: with a top of 2 and a peak of 0.5 the gain is 0.25 and
    // that sample becomes 16384. A silent buffer gets 0 instead of a division by nearly nothing.
    float gain = top > 1e-9f ? peak / top : 0.0f;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sample_rate = int(sr);
    clip->channels = b.channels;
    clip->samples.resize(b.data.size());
    for (std::size_t i = 0; i < b.data.size(); ++i)
        clip->samples[i] = std::int16_t(std::clamp(std::lround(b.data[i] * gain * 32767.0f), -32767L, 32767L));
    return clip;
}

// Needs a buffer rendered longer than `length`: the extra tail is blended into the beginning and
// then cut off. Without a tail the buffer is left as it is and not marked seamless.
void fold_loop(Buffer& b, float length, float fade) {
    auto ch = std::size_t(b.channels);
    auto len = std::size_t(length * sr), have = b.data.size() / ch;
    if (len >= have) return;
    // The buffer was sized in seconds too; rounding may leave a frame less than asked.
    std::size_t f = std::min(std::size_t(fade * sr), have - len);
    for (std::size_t i = 0; i < f; ++i) {
        // Frame 0 becomes wholly the frame that followed the cut, so the wrap from the last frame
        // runs on smoothly. With f = 100, frame 25 is a quarter its own sound and three quarters
        // tail.
        float w = float(i) / float(f);
        for (std::size_t c = 0; c < ch; ++c)
            b.data[i * ch + c] = b.data[i * ch + c] * w + b.data[(len + i) * ch + c] * (1 - w);
    }
    b.data.resize(len * ch);
    b.seamless = true;
}

namespace {
// Fades a note out over `r` seconds once it has been held `length`.
float release(float t, float length, float r) { return t <= length ? 1.0f : std::max(0.0f, 1.0f - (t - length) / r); }
}  // namespace

void ep_note(Buffer& b, float start, float note, float length, float amp, float pan) {
    // Two-operator FM: a bright strike that mellows, like a small electric piano.
    float hz = midi_hz(note);
    auto s0 = b.frame_at(start);
    // The extra 0.15 s leaves room for the release; half-way through it the note is at half level.
    int n = int((length + 0.15f) * sr);
    float pc = 0, pm = 0;
    // Multiplying by these once per sample gives an exponential decay without calling exp each
    // time. The brightness falls with a 0.22 s constant and the loudness with 0.9 s, so the note
    // mellows well before it fades.
    const float index_decay = std::exp(-1.0f / (0.22f * sr)), amp_decay = std::exp(-1.0f / (0.9f * sr));
    float index_env = 1.6f, amp_env = 1.0f;
    for (int i = 0; i < n; ++i) {
        float t = float(i) * inv_sr;
        float m = std::sin(two_pi * pm) * (index_env + 0.15f);
        float attack = t < 0.003f ? t / 0.003f : 1.0f;
        float v = std::sin(two_pi * pc + m) * amp_env * attack * release(t, length, 0.15f);
        index_env *= index_decay, amp_env *= amp_decay;
        // Phases are kept within 0..1, since a float that kept growing would lose precision on
        // long notes.
        pc += hz * inv_sr, pc -= std::floor(pc);
        pm += hz * inv_sr, pm -= std::floor(pm);
        b.add(s0 + i, v * amp, pan);
    }
}

void pad_note(Buffer& b, float start, float note, float length, float amp, float cutoff) {
    // Two saws a little apart in pitch and space: wide enough, and half the cost of three.
    const float detune[2] = {-0.07f, 0.07f};
    const float pans[2] = {-0.45f, 0.45f};
    auto s0 = b.frame_at(start);
    int n = int((length + 0.6f) * sr);
    for (int k = 0; k < 2; ++k) {
        Osc osc;
        // The second saw starts at 0.31 of a cycle, so the two do not begin in step.
        osc.phase = 0.31f * float(k);
        OnePole f1, f2;
        float hz = midi_hz(note + detune[k]);
        for (int i = 0; i < n; ++i) {
            float t = float(i) * inv_sr;
            float env = adsr(t, 0.25f, 0.4f, 0.75f, 0.6f, length);
            // Two one-pole filters in a row cut the highs more steeply than one.
            float v = f2.lowpass(f1.lowpass(osc.saw(hz), cutoff), cutoff);
            b.add(s0 + i, v * env * amp * 0.6f, pans[k]);
        }
    }
}

void bass_note(Buffer& b, float start, float note, float length, float amp) {
    float hz = midi_hz(note);
    auto s0 = b.frame_at(start);
    int n = int((length + 0.06f) * sr);
    Osc saw, sub;
    Svf f;
    for (int i = 0; i < n; ++i) {
        float t = float(i) * inv_sr;
        float env = adsr(t, 0.004f, 0.12f, 0.65f, 0.06f, length);
        // The cutoff falls from 1350 Hz towards 250, passing about 655 at 80 ms, which gives each
        // note a bright pluck at its start.
        float cut = 250.0f + 1100.0f * std::exp(-t / 0.08f);
        float v = f.lowpass(saw.saw(hz) * 0.7f + sub.sine(hz * 0.5f) * 0.6f, cut, 0.9f);
        b.add(s0 + i, v * env * amp);
    }
}

void lead_note(Buffer& b, float start, float note, float length, float amp, float pan) {
    float hz = midi_hz(note);
    auto s0 = b.frame_at(start);
    int n = int((length + 0.12f) * sr);
    Osc sq, sw, lfo;
    OnePole f1, f2;
    for (int i = 0; i < n; ++i) {
        float t = float(i) * inv_sr;
        // Vibrato is absent for the first 0.15 s, then grows to its full 0.6 % by 0.4 s, so short
        // notes stay steady.
        float vib = 1.0f + 0.006f * std::min(1.0f, std::max(0.0f, (t - 0.15f) * 4)) * lfo.sine(5.5f);
        float env = adsr(t, 0.008f, 0.12f, 0.7f, 0.12f, length);
        // The saw runs 0.3 % sharp of the square, so the two beat slowly against each other.
        float v = sq.square(hz * vib, 0.3f) * 0.5f + sw.saw(hz * vib * 1.003f) * 0.5f;
        v = f2.lowpass(f1.lowpass(v, 3200), 3200);
        b.add(s0 + i, v * env * amp, pan);
    }
}

void kick(Buffer& b, float start, float amp) {
    auto s0 = b.frame_at(start);
    int n = int(0.45f * sr);
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        float t = float(i) * inv_sr;
        // Drops from 158 Hz towards 48, with about 88 left after 35 ms. The phase has to be summed
        // step by step, because sin(hz * t) would give the wrong pitch while hz changes.
        float hz = 48.0f + 110.0f * std::exp(-t / 0.035f);
        phase += hz * inv_sr;
        float v = std::sin(two_pi * phase) * strike(t, 0.16f, 0.001f);
        b.add(s0 + i, v * amp);
    }
}

void snare(Buffer& b, float start, float amp, std::uint32_t seed) {
    auto s0 = b.frame_at(start);
    int n = int(0.3f * sr);
    Noise noise(seed);
    Svf band;
    Osc tone;
    for (int i = 0; i < n; ++i) {
        float t = float(i) * inv_sr;
        // Filtered noise makes the rattle and a 185 Hz tone the body; the tone is given the
        // shorter decay, so the noise is what lingers.
        float v = band.bandpass(noise.next(), 2200, 0.6f) * strike(t, 0.07f, 0.001f) * 1.4f +
                  tone.sine(185) * strike(t, 0.045f, 0.001f) * 0.6f;
        b.add(s0 + i, v * amp);
    }
}

void hat(Buffer& b, float start, float amp, float length, std::uint32_t seed, float pan) {
    auto s0 = b.frame_at(start);
    int n = int(length * sr);
    Noise noise(seed);
    OnePole h1, h2;
    for (int i = 0; i < n; ++i) {
        float t = float(i) * inv_sr;
        // The decay follows the length, so a 0.07 s hat gets 0.02 s and has mostly died away where
        // the loop ends.
        float v = h2.highpass(h1.highpass(noise.next(), 6500), 6500) * strike(t, length / 3.5f, 0.0005f);
        b.add(s0 + i, v * amp, pan);
    }
}

void bell(Buffer& b, float start, float hz, float amp, float tau, float pan) {
    // Inharmonic partials, the higher ones dying first. Each partial is a
    // recursive sine under a multiplied decay: bells are long, and sin/exp per
    // sample made them the slowest part of the music.
    const float ratio[5] = {1.0f, 2.0f, 2.76f, 5.4f, 8.93f};
    const float level[5] = {1.0f, 0.45f, 0.4f, 0.22f, 0.1f};
    auto s0 = b.frame_at(start);
    // After five time constants the lowest partial is below 1 % of its start, so cutting it there
    // is hardly heard.
    int n = int(tau * 5 * sr);
    const int attack = int(0.002f * sr);
    for (int k = 0; k < 5; ++k) {
        double f = double(hz) * ratio[k];
        // Partials close to half the sample rate are left out; above it they would fold back as
        // false lower tones.
        if (f > sr * 0.45) continue;
        double w = 2.0 * 3.14159265358979 * f * inv_sr;
        // Uses sin((n+1)w) = 2cos(w)sin(nw) - sin((n-1)w), seeded with the values for n = 0 and n
        // = -1. Doubles keep the rounding errors of the recursion small over a long bell.
        double c = 2.0 * std::cos(w), y1 = 0.0, y2 = -std::sin(w);
        // Partial k decays 1 + 0.9k times as fast, so the fifth has a time constant of tau / 4.6.
        double decay = std::exp(-1.0 / (double(tau) / (1.0 + 0.9 * k) * sr)), env = 1.0;
        for (int i = 0; i < n; ++i) {
            double y = c * y1 - y2;
            y2 = y1, y1 = y;
            double a = i < attack ? double(i) / attack : 1.0;
            // y2 holds the current value after the shift above, so the first sample is sin(0) and
            // the partial starts from zero.
            b.add(s0 + i, float(y2 * env * a) * level[k] * amp, pan);
            env *= decay;
        }
    }
}

}  // namespace synth
}  // namespace eng
