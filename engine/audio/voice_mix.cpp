/*
 * Adds up every playing slot into one stereo block. The control calls look a slot up by voice id
 * and change its volume, pitch or playing flag; mix then draws one frame at a time through
 * next_frame and scales it by the integer volume worked out beforehand. A finished slot stays in
 * the list for a later start to reuse, so the list grows only while every slot is busy.
 */
#include "engine/audio/voice_mix.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

VoiceMix::Slot* VoiceMix::find(VoiceId voice) {
    // 0 is the id forget leaves behind, so it must match no slot even while that slot plays on.
    if (voice == 0) return nullptr;
    for (Slot& s : slots_)
        if (s.playing && s.voice == voice) return &s;
    return nullptr;
}

void VoiceMix::apply_volume(Slot& s) {
    // With volume 0.5 and master 0.5 the product 0.25 becomes 32 of 128.
    s.device_volume = int(std::lround(std::clamp(s.volume * master_, 0.0f, 1.0f) * float(max_volume)));
}

bool VoiceMix::start(VoiceId voice, ClipPtr clip, float volume, bool loop) {
    if (!clip || clip->samples.empty() || clip->channels < 1 || clip->sample_rate <= 0 || clip->frames() < 1)
        return false;
    // A voice that still plays is restarted in its own slot, so a nonzero id never holds two
    // playing slots.
    Slot* s = find(voice);
    if (!s) {
        auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& x) { return !x.playing; });
        if (free != slots_.end()) {
            s = &*free;
        } else {
            // Every slot is busy: make room rather than drop the sound.
            if (slots_.size() >= std::size_t(max_slots)) return false;
            s = &slots_.emplace_back();
        }
    }
    *s = Slot{};
    s->voice = voice;
    // A 22050 Hz clip on a 44100 Hz device steps 0.5 frames per output frame. This has to be read
    // before the clip is moved away below.
    s->step = double(clip->sample_rate) / double(rate_);
    s->clip = std::move(clip);
    s->loop = loop;
    s->playing = true;
    s->volume = volume;
    apply_volume(*s);
    return true;
}

void VoiceMix::stop(VoiceId voice) {
    if (Slot* s = find(voice)) {
        s->playing = false;
        s->clip.reset();
    }
}

void VoiceMix::set_volume(VoiceId voice, float volume) {
    if (Slot* s = find(voice)) {
        s->volume = volume;
        apply_volume(*s);
    }
}

void VoiceMix::set_master_volume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    for (Slot& s : slots_) apply_volume(s);
}

void VoiceMix::set_pitch(VoiceId voice, float pitch) {
    if (Slot* s = find(voice)) {
        s->pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.0f) : 1.0f;
        // Stays set even if the pitch returns to 1: the position may be fractional by then, which
        // the direct copy in next_frame cannot read.
        s->bent = true;
    }
}

void VoiceMix::forget(VoiceId voice) {
    if (Slot* s = find(voice)) s->voice = 0;
}

bool VoiceMix::next_frame(Slot& s, std::int16_t& left, std::int16_t& right) {
    const AudioClip& c = *s.clip;
    const std::int64_t frames = c.frames();
    const std::size_t ch = std::size_t(c.channels);
    const std::int16_t* pcm = c.samples.data();
    const std::size_t second = ch > 1 ? 1 : 0;  // a mono clip sounds on both sides
    // On this path the position starts at 0 and moves by 1, so it is a whole frame number.
    if (!s.bent && s.step == 1.0) {
        if (s.pos >= double(frames)) {
            if (!s.loop) return false;
            s.pos = 0;
        }
        const std::size_t a = std::size_t(s.pos) * ch;
        left = pcm[a];
        right = pcm[a + second];
        s.pos += 1;
        return true;
    }
    // Between two frames, the next one after the last being the first.
    if (frames < 2 || (!s.loop && s.pos >= double(frames - 1))) return false;
    // Keeps the overshoot, so the loop stays in time: 100.5 in a 100-frame clip becomes 0.5.
    if (s.loop && s.pos >= double(frames)) s.pos = std::fmod(s.pos, double(frames));
    const std::int64_t a = std::int64_t(s.pos);
    const std::int64_t b = a + 1 < frames ? a + 1 : 0;
    const float t = float(s.pos - double(a));
    auto at = [&](std::int64_t f, std::size_t k) {
        float s0 = pcm[std::size_t(a) * ch + k], s1 = pcm[std::size_t(f) * ch + k];
        return std::int16_t(s0 + (s1 - s0) * t);
    };
    left = at(b, 0);
    right = at(b, second);
    s.pos += s.step * double(s.bent ? s.pitch : 1.0f);
    return true;
}

void VoiceMix::mix(std::int16_t* out, int frames) {
    std::memset(out, 0, std::size_t(std::max(frames, 0)) * 2 * sizeof(std::int16_t));
    for (Slot& s : slots_) {
        if (!s.playing) continue;
        const int v = s.device_volume;
        for (int i = 0; i < frames; ++i) {
            std::int16_t l = 0, r = 0;
            if (!next_frame(s, l, r)) {
                s.playing = false;  // the clip is let go of on the game's thread, when the slot is reused
                break;
            }
            // A muted voice has still moved on by a frame, so it comes back at the right place
            // when its volume rises.
            if (v == 0) continue;
            std::int16_t* o = out + std::size_t(i) * 2;
            // A sample of 10000 at volume 64 adds 5000; on top of 30000 that is held at 32767
            // instead of wrapping round.
            o[0] = std::int16_t(std::clamp(int(o[0]) + int(l) * v / max_volume, -32768, 32767));
            o[1] = std::int16_t(std::clamp(int(o[1]) + int(r) * v / max_volume, -32768, 32767));
        }
    }
}

int VoiceMix::sounding() const {
    return int(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.playing; }));
}

std::vector<int> VoiceMix::volumes() const {
    std::vector<int> v;
    for (const Slot& s : slots_)
        if (s.playing) v.push_back(s.device_volume);
    return v;
}

}  // namespace eng
