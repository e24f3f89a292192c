#include "engine/os/mixer_backend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.hpp"

namespace eng {

namespace {

// Replaces the channel's samples with its clip read at the bent rate.
void bend_effect(int, void* stream, int len, void* udata) {
    auto& b = *static_cast<MixerBackend::Bend*>(udata);
    auto* out = static_cast<std::int16_t*>(stream);
    const int ch = std::max(b.channels, 1);
    const std::size_t n = std::size_t(len) / (sizeof(std::int16_t) * std::size_t(ch));
    const double step = std::clamp(double(b.pitch.load(std::memory_order_relaxed)), 0.25, 4.0);
    for (std::size_t i = 0; i < n; ++i) {
        if (b.frames < 2 || (!b.loop && b.pos >= double(b.frames - 1))) {
            std::fill(out + i * std::size_t(ch), out + n * std::size_t(ch), std::int16_t(0));
            return;
        }
        if (b.loop && b.pos >= double(b.frames)) b.pos = std::fmod(b.pos, double(b.frames));
        const std::size_t a = std::size_t(b.pos);
        const std::size_t c = a + 1 < b.frames ? a + 1 : 0;
        const float t = float(b.pos - double(a));
        for (int k = 0; k < ch; ++k) {
            float s0 = b.pcm[a * std::size_t(ch) + std::size_t(k)], s1 = b.pcm[c * std::size_t(ch) + std::size_t(k)];
            out[i * std::size_t(ch) + std::size_t(k)] = std::int16_t(s0 + (s1 - s0) * t);
        }
        b.pos += step;
    }
}

void bend_done(int, void* udata) { static_cast<MixerBackend::Bend*>(udata)->registered = false; }

}  // namespace

void MixerBackend::grow_channels(std::size_t n) {
    voice_on_channel_.resize(n, 0);
    volume_on_channel_.resize(n, 1);
    chunk_on_channel_.resize(n, nullptr);
    loop_on_channel_.resize(n, false);
    while (bends_.size() < n) bends_.push_back(std::make_unique<Bend>());
}

void MixerBackend::unbend(int ch) {
    if (ch < 0 || std::size_t(ch) >= bends_.size()) return;
    if (bends_[std::size_t(ch)]->registered) Mix_UnregisterEffect(ch, bend_effect);
    bends_[std::size_t(ch)]->registered = false;
}

void MixerBackend::set_pitch(VoiceId voice, float pitch) {
    if (!open_ || format_ != AUDIO_S16SYS) return;
    int ch = channel_of(voice);
    if (ch < 0) return;
    Bend& b = *bends_[std::size_t(ch)];
    b.pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.0f) : 1.0f;
    if (b.registered) return;
    const Chunk* c = chunk_on_channel_[std::size_t(ch)];
    if (!c || c->bytes == 0) return;
    b.pcm = reinterpret_cast<const std::int16_t*>(c->data);
    b.channels = channels_;
    b.frames = c->bytes / (sizeof(std::int16_t) * std::size_t(std::max(channels_, 1)));
    b.loop = loop_on_channel_[std::size_t(ch)];
    b.pos = 0;
    if (Mix_RegisterEffect(ch, bend_effect, bend_done, &b) != 0) b.registered = true;
}

MixerBackend::MixerBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("no sound: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::warning(std::string("no sound: ") + Mix_GetError());
        return;
    }
    int freq = 0, ch = 0;
    Uint16 fmt = 0;
    Mix_QuerySpec(&freq, &fmt, &ch);
    rate_ = freq;
    format_ = fmt;
    channels_ = ch;
    grow_channels(std::size_t(Mix_AllocateChannels(32)));
    open_ = true;
}

MixerBackend::~MixerBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_)
        if (c->chunk) Mix_FreeChunk(c->chunk);
    Mix_CloseAudio();
}

MixerBackend::Chunk* MixerBackend::chunk_for(const AudioClip& clip) {
    if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second.get();
    auto c = std::make_unique<Chunk>();
    if (ClipPtr lib = ClipLibrary::get(clip.name); lib.get() == &clip) c->pinned = lib;
    SDL_AudioCVT cvt;
    int src_channels = std::clamp(clip.channels, 1, 2);
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(src_channels), clip.sample_rate, format_, Uint8(channels_), rate_) <
        0) {
        Log::warning("cannot convert clip '" + clip.name + "': " + SDL_GetError());
        return nullptr;
    }
    std::size_t bytes = clip.samples.size() * sizeof(std::int16_t);
    if (!cvt.needed && c->pinned) {
        // Already in the device's format (the music): play the library's samples, no copy.
        c->data = reinterpret_cast<const unsigned char*>(clip.samples.data());
        c->bytes = bytes;
    } else {
        c->pcm.resize(bytes * std::size_t(std::max(cvt.len_mult, 1)));
        std::memcpy(c->pcm.data(), clip.samples.data(), bytes);
        cvt.buf = c->pcm.data();
        cvt.len = int(bytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            Log::warning("cannot convert clip '" + clip.name + "': " + SDL_GetError());
            return nullptr;
        }
        // The converter wants room for its widest step; the result needs less.
        c->pcm.resize(std::size_t(cvt.needed ? cvt.len_cvt : int(bytes)));
        c->pcm.shrink_to_fit();
        c->data = c->pcm.data();
        c->bytes = c->pcm.size();
    }
    // The mixer only reads a chunk's samples (effects work on a copy).
    c->chunk = Mix_QuickLoad_RAW(const_cast<Uint8*>(c->data), Uint32(c->bytes));
    if (!c->chunk) return nullptr;
    return chunks_.emplace(&clip, std::move(c)).first->second.get();
}

int MixerBackend::channel_of(VoiceId voice) const {
    for (std::size_t i = 0; i < voice_on_channel_.size(); ++i)
        if (voice_on_channel_[i] == voice && Mix_Playing(int(i))) return int(i);
    return -1;
}

void MixerBackend::apply_volume(int ch, float volume) {
    volume_on_channel_[std::size_t(ch)] = volume;
    Mix_Volume(ch, int(std::lround(std::clamp(volume * master_, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void MixerBackend::start(const VoiceStart& v) {
    if (!open_ || !v.clip || v.clip->samples.empty()) return;
    Chunk* c = chunk_for(*v.clip);
    if (!c) return;
    int ch = channel_of(v.voice);
    if (ch >= 0) {
        unbend(ch);
        Mix_HaltChannel(ch);
    }
    ch = Mix_PlayChannel(ch, c->chunk, v.loop ? -1 : 0);
    if (ch < 0) {
        // Every channel is busy: make room rather than drop the sound.
        int more = int(voice_on_channel_.size()) * 2;
        if (more <= 512) {
            grow_channels(std::size_t(Mix_AllocateChannels(more)));
            ch = Mix_PlayChannel(-1, c->chunk, v.loop ? -1 : 0);
        }
        if (ch < 0) return;
    }
    unbend(ch);  // a channel taken over from a finished voice
    voice_on_channel_[std::size_t(ch)] = v.voice;
    chunk_on_channel_[std::size_t(ch)] = c;
    loop_on_channel_[std::size_t(ch)] = v.loop;
    apply_volume(ch, v.volume);
}

void MixerBackend::stop(VoiceId voice) {
    if (!open_) return;
    int ch = channel_of(voice);
    if (ch < 0) return;
    unbend(ch);
    Mix_HaltChannel(ch);
}

void MixerBackend::set_volume(VoiceId voice, float volume) {
    if (!open_) return;
    int ch = channel_of(voice);
    if (ch >= 0) apply_volume(ch, volume);
}

void MixerBackend::set_master_volume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    if (!open_) return;
    for (std::size_t i = 0; i < voice_on_channel_.size(); ++i) apply_volume(int(i), volume_on_channel_[i]);
}

void MixerBackend::ended(VoiceId voice) {
    for (VoiceId& v : voice_on_channel_)
        if (v == voice) v = 0;
}

}  // namespace eng
