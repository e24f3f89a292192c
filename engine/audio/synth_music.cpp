// The music loops and the longer jingles.
#include <algorithm>
#include <array>
#include <vector>

#include "engine/audio/synth_dsp.hpp"

namespace eng::synth {

namespace {

// Builds two looping tracks and four one-shot jingles by adding notes into a float Buffer, which
// finish then scales to a peak and turns into a clip. The loops walk their bars in order, and
// chord and melody tables indexed by bar supply MIDI note numbers and beat offsets that are
// converted to seconds at the call. The jingles give their times directly in seconds. Because
// finish sets the peak, the amplitudes here set the balance between parts, not the final loudness.
struct Chord {
    float root;                // bass note
    std::array<float, 3> pad;  // voicing
    std::array<float, 4> arp;  // arpeggio tones
};

// Position and length are in beats, with position counted from the start of the bar, so changing
// the tempo needs no edits to the tables.
struct Note {
    float beat, note, beats;
};

}  // namespace

// Easy-going loop for the menus: I-vi-IV-V in C, 96 bpm, four bars.
std::shared_ptr<AudioClip> make_menu_music() {
    const float beat = 60.0f / 96.0f, bar = beat * 4;
    const std::array<Chord, 4> chords = {{
        {36, {60, 64, 67}, {72, 76, 79, 84}},
        {45, {57, 60, 64}, {69, 72, 76, 81}},
        {41, {53, 57, 60}, {65, 69, 72, 77}},
        {43, {55, 59, 62}, {67, 71, 74, 79}},
    }};
    const std::array<std::vector<Note>, 4> melody = {{
        {{0, 76, 1.5f}, {1.5f, 79, 1.5f}, {3, 76, 1}},
        {{0, 72, 2}, {2, 76, 2}},
        {{0, 77, 1.5f}, {1.5f, 76, 1}, {2.5f, 72, 1.5f}},
        {{0, 74, 2}, {2, 71, 1}, {3, 74, 1}},
    }};
    // Indices into arp, so each must stay within 0 to 3. Over the first chord the eighth notes run
    // 72, 76, 79, 84, 79, 76, 72, 84.
    const int order[8] = {0, 1, 2, 3, 2, 1, 0, 3};  // arpeggio pattern over the four tones
    // Four bars of 2.5 s give 10 s. The length must stay a whole number of bars, or the beat would
    // stumble where the loop restarts.
    Buffer b(bar * 4, 2, true);
    for (int k = 0; k < 4; ++k) {
        const Chord& c = chords[std::size_t(k)];
        float t0 = bar * float(k);
        for (float p : c.pad) pad_note(b, t0, p, bar - 0.1f, 0.11f, 1500);
        bass_note(b, t0, c.root, beat * 1.8f, 0.32f);
        // A fifth above the root, then the octave at beat 3.5: 36, 43, 48 in the first bar.
        bass_note(b, t0 + beat * 2, c.root + 7, beat * 0.9f, 0.26f);
        bass_note(b, t0 + beat * 3.5f, c.root + 12, beat * 0.4f, 0.22f);
        for (int i = 0; i < 8; ++i)
            ep_note(b, t0 + beat * 0.5f * float(i), c.arp[std::size_t(order[i])], beat * 0.45f, 0.16f,
                    i % 2 ? 0.35f : -0.35f);
        for (const Note& n : melody[std::size_t(k)]) bell(b, t0 + n.beat * beat, midi_hz(n.note), 0.09f, 0.5f, 0.1f);
        kick(b, t0, 0.45f);
        kick(b, t0 + beat * 2, 0.35f);
        // Seeds run 11 to 14 here and 23 to 26 below, so each snare hit has its own, yet the clip
        // is the same on every run.
        snare(b, t0 + beat, 0.1f, 11u + unsigned(k));
        snare(b, t0 + beat * 3, 0.12f, 23u + unsigned(k));
        for (int i = 0; i < 4; ++i)
            hat(b, t0 + beat * (float(i) + 0.5f), 0.07f, 0.06f, 101u + unsigned(k * 4 + i), 0.3f);
    }
    return finish("menu_music", b);
}

// Driving loop for the race: i-VI-III-VII in E minor, 140 bpm, eight bars; the
// second half adds a lead line.
std::shared_ptr<AudioClip> make_race_music() {
    const float beat = 60.0f / 140.0f, bar = beat * 4, s16 = beat / 4;
    const std::array<Chord, 4> chords = {{
        {28, {64, 67, 71}, {76, 79, 83, 88}},
        {24, {60, 64, 67}, {72, 76, 79, 84}},
        {31, {62, 67, 71}, {74, 79, 83, 86}},
        {26, {62, 66, 69}, {74, 78, 81, 86}},
    }};
    const std::array<std::vector<Note>, 4> lead = {{
        {{0, 76, 1}, {1, 79, 1}, {2, 78, 0.5f}, {2.5f, 76, 0.5f}, {3, 74, 1}},
        {{0, 72, 1.5f}, {1.5f, 76, 0.5f}, {2, 79, 2}},
        {{0, 79, 1}, {1, 81, 1}, {2, 83, 1}, {3, 81, 1}},
        {{0, 78, 2}, {2, 74, 1}, {3, 78, 1}},
    }};
    // Semitones above the root raised an octave, one per half beat: root 28 plays 40, 40, 52, 40,
    // 40, 52, 40, 47.
    const float bass_pattern[8] = {0, 0, 12, 0, 0, 12, 0, 7};
    Buffer b(bar * 8, 2, true);
    for (int k = 0; k < 8; ++k) {
        // Eight bars go twice through the four chords, so bar 5 uses chord 1 again.
        const Chord& c = chords[std::size_t(k % 4)];
        float t0 = bar * float(k);
        for (float p : c.pad) pad_note(b, t0, p, bar - 0.05f, 0.08f, 1300);
        for (int i = 0; i < 8; ++i)
            bass_note(b, t0 + beat * 0.5f * float(i), c.root + 12 + bass_pattern[i], beat * 0.38f, 0.3f);
        for (int i = 0; i < 16; ++i)
            lead_note(b, t0 + s16 * float(i), c.arp[std::size_t(i % 4)], s16 * 0.6f, 0.05f, i % 2 ? 0.4f : -0.4f);
        // Bars 4 to 7 map to lead phrases 0 to 3. Holding 0.92 of the written length leaves a
        // small gap between notes.
        if (k >= 4)
            for (const Note& n : lead[std::size_t(k % 4)])
                lead_note(b, t0 + n.beat * beat, n.note, n.beats * beat * 0.92f, 0.13f);
        for (int i = 0; i < 4; ++i) kick(b, t0 + beat * float(i), 0.55f);
        snare(b, t0 + beat, 0.3f, 7u + unsigned(k));
        snare(b, t0 + beat * 3, 0.3f, 31u + unsigned(k));
        // Odd sixteenths are louder than even ones. Seeds advance by 16 a bar, from 1000 to 1127,
        // without repeating.
        for (int i = 0; i < 16; ++i)
            hat(b, t0 + s16 * float(i), i % 2 ? 0.09f : 0.05f, 0.05f, 1000u + unsigned(k * 16 + i), 0.25f);
    }
    return finish("race_music", b);
}

// Rising arpeggio into a held major chord.
std::shared_ptr<AudioClip> make_level_complete() {
    Buffer b(2.6f, 1);
    const float notes[4] = {72, 76, 79, 84};
    // The fourth note starts at 3 * 0.13 = 0.39 s, the time the chord, the first bell and the kick
    // below also use; move them together.
    for (int i = 0; i < 4; ++i) lead_note(b, 0.13f * float(i), notes[i], i < 3 ? 0.12f : 1.3f, 0.3f);
    for (float p : {60.0f, 64.0f, 67.0f, 72.0f}) pad_note(b, 0.39f, p, 1.4f, 0.14f, 2200);
    for (int i = 0; i < 4; ++i) ep_note(b, 0.13f * float(i), notes[i] + 12, 0.3f, 0.12f);
    bell(b, 0.39f, midi_hz(96), 0.15f, 0.6f);
    bell(b, 0.6f, midi_hz(91), 0.1f, 0.5f);
    kick(b, 0.39f, 0.4f);
    return finish("level_complete", b);
}

// Four falling notes, the last one long and wavering, over a low minor chord.
std::shared_ptr<AudioClip> make_level_fail() {
    Buffer b(2.5f, 1);
    const float notes[4] = {67, 66, 65, 64};
    for (int i = 0; i < 3; ++i) lead_note(b, 0.38f * float(i), notes[i], 0.3f, 0.3f);
    // 1.14 s is the fourth 0.38 s step, so the long note keeps the rhythm of the first three.
    lead_note(b, 1.14f, notes[3], 1.05f, 0.3f);
    for (float p : {52.0f, 55.0f, 59.0f}) pad_note(b, 1.14f, p, 0.9f, 0.12f, 900);
    bass_note(b, 1.14f, 40, 1.0f, 0.3f);
    return finish("level_fail", b);
}

// A short stab and a bright held chord.
std::shared_ptr<AudioClip> make_win() {
    Buffer b(1.7f, 1);
    // A G major stab resolves to the C major chord at 0.2 s.
    for (float p : {67.0f, 71.0f, 74.0f}) lead_note(b, 0.0f, p, 0.1f, 0.14f);
    for (float p : {72.0f, 76.0f, 79.0f}) lead_note(b, 0.2f, p, 0.9f, 0.14f);
    lead_note(b, 0.2f, 84, 0.9f, 0.18f);
    bell(b, 0.2f, midi_hz(96), 0.12f, 0.5f);
    kick(b, 0.2f, 0.5f);
    hat(b, 0.2f, 0.12f, 0.8f, 77u);
    return finish("win", b);
}

// A drum roll that speeds up into a chord hit, for the opponent reveal.
std::shared_ptr<AudioClip> make_character() {
    Buffer b(3.2f, 1);
    float t = 0, gap = 0.38f;
    unsigned seed = 300;
    // Kicks fall at 0, 0.38, 0.684, 0.927 s and so on up to about 1.72 s, each answered by a snare
    // half a gap later, so the roll ends before the hit at 1.85 s.
    while (t < 1.75f) {
        float level = 0.2f + 0.25f * t / 1.75f;
        kick(b, t, level);
        snare(b, t + gap * 0.5f, level * 0.4f, seed++);
        t += gap;
        // Each gap is 0.8 of the last until the 0.07 s floor, which keeps the final strokes evenly
        // spaced instead of crowding together.
        gap = std::max(0.07f, gap * 0.8f);
    }
    const float hit = 1.85f;
    for (float p : {50.0f, 57.0f, 62.0f, 69.0f}) pad_note(b, hit, p, 0.9f, 0.16f, 2400);
    lead_note(b, hit, 74, 0.8f, 0.16f);
    bass_note(b, hit, 38, 0.9f, 0.35f);
    kick(b, hit, 0.6f);
    hat(b, hit, 0.14f, 1.2f, 911u);
    bell(b, hit, midi_hz(86), 0.12f, 0.6f);
    return finish("character", b);
}

}  // namespace eng::synth
