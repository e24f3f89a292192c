/*
 * Carries each voice from a start call to its end. Both start() forms build a Voice and hand it to
 * add_voice(), which sends it to the backend at once if it has its clip or the backend needs no
 * samples; otherwise it stays unsent until frame_end() finds the clip ready. frame_end() also
 * advances positions, sends changed volumes and pitches, and removes voices that are over or whose
 * source is gone. The `sent` flag keeps the backend from being told to stop a voice it never got.
 */
#include "engine/audio/audio_mixer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace eng {

namespace {
// A static inside the function is built on first use, so a factory can be installed from other
// static initialisers too, and it outlasts single runs.
std::function<std::unique_ptr<AudioBackend>()>& backend_factory() {
    static std::function<std::unique_ptr<AudioBackend>()> factory;
    return factory;
}
// NaN must not get through: it differs even from itself, so frame_end() would see a changed volume
// every frame.
float volume01(float v) { return std::isfinite(v) ? clamp01(v) : 1.0f; }
}  // namespace

AudioMixer::AudioMixer() {
    order = 100;
    if (backend_factory()) backend_ = backend_factory()();
    // The factory may be unset or return null. With this fallback, and set_backend() refusing
    // null, backend_ can be used everywhere without a check.
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
}

AudioMixer::~AudioMixer() {
    for (auto& v : voices_)
        if (v.sent) backend_->stop(v.id);
}

AudioMixer& AudioMixer::get() { return Runtime::current().service<AudioMixer>(); }

void AudioMixer::set_backend_factory(std::function<std::unique_ptr<AudioBackend>()> factory) {
    backend_factory() = std::move(factory);
}

void AudioMixer::set_backend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) {
        Log::warning("audio backend left unchanged: none given");
        return;
    }
    // The old backend has to hear the stops before it is replaced. Voices are dropped, not moved
    // over, and the new backend is given the master volume because set_master_volume() sends only
    // changes.
    for (auto& v : voices_)
        if (v.sent) backend_->stop(v.id);
    voices_.clear();
    backend_ = std::move(backend);
    backend_->set_master_volume(master_volume_);
}

void AudioMixer::set_master_volume(float volume) {
    volume = volume01(volume);
    if (volume == master_volume_) return;
    master_volume_ = volume;
    backend_->set_master_volume(volume);
}

// Leaves out the master volume, which the backend gets separately. A source at 0.5 with a one-shot
// scale of 0.5 gives 0.25; once the source is gone the last sent value stands.
float AudioMixer::wanted_volume(const Voice& v) const {
    const AudioSource* src = v.owner.get();
    return src ? volume01(src->volume) * v.scale : v.sent_volume;
}

// One-shots stay at 1 whatever the source's pitch; a main voice is held to 0.25..4, so a pitch of
// 8 plays at 4.
float AudioMixer::wanted_pitch(const Voice& v) const {
    const AudioSource* src = v.owner.get();
    if (!src || v.one_shot) return v.one_shot ? 1.0f : v.sent_pitch;
    return std::isfinite(src->pitch) ? std::clamp(src->pitch, 0.25f, 4.0f) : 1.0f;
}

void AudioMixer::start(VoiceId voice, AudioSource& owner, ClipPtr clip, float volume_scale, bool loop, bool one_shot) {
    if (!clip) return;
    Voice v{voice, &owner, &owner, std::move(clip)};
    v.clip_name = v.clip->name;
    v.scale = volume01(volume_scale);
    v.loop = loop;
    v.one_shot = one_shot;
    add_voice(std::move(v));
}

void AudioMixer::start(VoiceId voice, AudioSource& owner, const std::string& clip_name, float volume_scale, bool loop,
                       bool one_shot) {
    ClipPtr clip = ClipLibrary::ready(clip_name);
    if (!clip) ClipLibrary::request(clip_name);
    Voice v{voice, &owner, &owner, std::move(clip)};
    v.clip_name = clip_name;
    v.scale = volume01(volume_scale);
    v.loop = loop;
    v.one_shot = one_shot;
    add_voice(std::move(v));
}

void AudioMixer::add_voice(Voice v) {
    VoiceId id = v.id;
    auto old = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& o) { return o.id == id; });
    // A replaced voice the backend never heard of is dropped quietly.
    if (old != voices_.end()) {
        // A new voice that can be sent now goes out under the same id with no stop before it. One
        // that must wait for its clip needs the stop, or the old sound would play on meanwhile.
        if (old->sent && !(v.clip || !backend_->needs_samples())) backend_->stop(id);
        voices_.erase(old);
    }
    v.started_frame = Runtime::current().clock().frame;
    // Set before send_start(), which passes this value on to the backend.
    v.sent_volume = wanted_volume(v);
    if (v.clip || !backend_->needs_samples()) send_start(v);
    voices_.push_back(std::move(v));
}

void AudioMixer::send_start(Voice& v) {
    std::string path = v.owner ? v.owner->game_object().path() : std::string();
    backend_->start({v.id, v.clip.get(), v.sent_volume, v.loop, path, v.clip_name});
    v.sent = true;
    // The start message carries no pitch, so the voice counts as playing at 1 until a separate
    // pitch message says otherwise.
    v.sent_pitch = 1;
    if (float p = wanted_pitch(v); p != 1) {
        v.sent_pitch = p;
        backend_->set_pitch(v.id, p);
    }
}

void AudioMixer::stop(VoiceId voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
    if (it == voices_.end()) return;
    bool sent = it->sent;
    voices_.erase(it);
    if (sent) backend_->stop(voice);
}

void AudioMixer::stop_all_of(const AudioSource& owner) {
    // stop() erases from voices_, which would break a loop over it, so the ids are collected
    // first.
    std::vector<VoiceId> ids;
    for (auto& v : voices_)
        if (v.owner_key == &owner) ids.push_back(v.id);
    for (VoiceId id : ids) stop(id);
}

// Id 0 means no voice, as ids count from 1. A voice still waiting for its clip counts as playing.
bool AudioMixer::playing(VoiceId voice) const {
    return voice && std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

double AudioMixer::position(VoiceId voice) const {
    for (auto& v : voices_) {
        if (v.id != voice) continue;
        if (!v.sent) return 0;
        if (v.clip || !v.loop) return to_seconds(v.position_ns);
        // A recorded loop whose clip is still being made: where it would be by now.
        ClipPtr clip = ClipLibrary::get(v.clip_name);
        // With a 5 s loop, a count of 12 s reads as 2 s.
        std::int64_t length = clip ? clip->length_ns() : 0;
        return to_seconds(length > 0 ? v.position_ns % length : v.position_ns);
    }
    return 0;
}

void AudioMixer::refresh_volume(const AudioSource& owner) {
    for (auto& v : voices_) {
        // Unsent voices are skipped because their volume is worked out afresh when they are sent.
        if (v.owner_key != &owner || !v.sent) continue;
        float want = wanted_volume(v);
        if (want == v.sent_volume) continue;
        v.sent_volume = want;
        backend_->set_volume(v.id, want);
    }
}

void AudioMixer::frame_end() {
    const Clock& clock = Runtime::current().clock();
    // Ids are gathered here and removed after the loop, since erasing during it would invalidate
    // the iteration.
    std::vector<VoiceId> gone, over;
    for (auto& v : voices_) {
        if (!v.owner) {
            gone.push_back(v.id);
            continue;
        }
        if (!v.sent) {
            // Silent until its clip is made; it plays from its beginning from then on.
            if (!(v.clip = ClipLibrary::ready(v.clip_name))) continue;
            v.position_ns = 0;
            v.started_frame = clock.frame;
            v.sent_volume = wanted_volume(v);
            send_start(v);
            continue;
        }
        // A voice does not advance in the frame it started: begun in frame 10, it first moves at
        // the end of frame 11. The step uses the pitch the backend was sent, so 16 ms at 1.5 adds
        // 24 ms.
        if (clock.frame > v.started_frame)
            v.position_ns += std::int64_t(double(clock.unscaled_delta_ns) * double(v.sent_pitch));
        // Recorded before its clip was made: a loop keeps counting until its length
        // is known, a one-time clip is waited for, as its end depends on it.
        if (!v.clip) v.clip = v.loop ? ClipLibrary::ready(v.clip_name) : ClipLibrary::get(v.clip_name);
        if (v.clip) {
            std::int64_t length = v.clip->length_ns();
            if (v.loop) {
                // The remainder keeps the overshoot: 2.01 s into a 2 s loop becomes 0.01 s.
                if (length > 0) v.position_ns %= length;
            } else if (v.position_ns >= length) {
                over.push_back(v.id);
                continue;
            }
        } else if (!v.loop) {
            // get() found no clip, so there is no length to wait for and the voice ends now.
            over.push_back(v.id);
            continue;
        }
        // Picks up a `volume` field written directly, without set_volume().
        float want = wanted_volume(v);
        if (want != v.sent_volume) {
            v.sent_volume = want;
            backend_->set_volume(v.id, want);
        }
        // Small bends are not worth a message every frame.
        if (float p = wanted_pitch(v); std::fabs(p - v.sent_pitch) > 0.002f) {
            // The comparison is with the last pitch sent, so slow bends add up: from 1, 1.0015 is
            // held back and 1.003 goes out.
            v.sent_pitch = p;
            backend_->set_pitch(v.id, p);
        }
    }
    for (VoiceId id : gone) stop(id);
    // These ran out by themselves, so the backend gets ended() and not stop().
    for (VoiceId id : over) {
        std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
        backend_->ended(id);
    }
}

}  // namespace eng
