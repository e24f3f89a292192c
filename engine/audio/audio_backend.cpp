/*
 * Turns each call into an entry in events and mirrors the voices now sounding in live_. The
 * queries split the same way: starts, clips and counts come from events, which grows until
 * cleared, while the sounding, volume and pitch queries read live_. Calls for a silent voice are
 * still recorded, with an empty clip name.
 */
#include "engine/audio/audio_backend.hpp"

#include <algorithm>

namespace eng {

void NullAudioBackend::drop(VoiceId voice) {
    std::erase_if(live_, [voice](const Live& l) { return l.voice == voice; });
}

void NullAudioBackend::start(const VoiceStart& v) {
    std::string clip = v.clip ? v.clip->name : std::string(v.clip_name);
    events.push_back({Event::Kind::start, v.voice, std::string(v.source), clip, v.volume, v.loop});
    // Dropping first keeps one live entry per voice. A replaced clip leaves no stop event, and the
    // new entry's pitch is back at 1.
    drop(v.voice);
    live_.push_back({v.voice, clip, v.volume});
}

void NullAudioBackend::stop(VoiceId voice) {
    // The event is built before drop(), since sounding() could no longer find the clip afterwards.
    events.push_back({Event::Kind::stop, voice, "", sounding(voice), 0, false});
    drop(voice);
}

void NullAudioBackend::set_volume(VoiceId voice, float volume) {
    events.push_back({Event::Kind::volume, voice, "", sounding(voice), volume, false});
    for (auto& l : live_)
        if (l.voice == voice) l.volume = volume;
}

void NullAudioBackend::set_pitch(VoiceId voice, float pitch) {
    events.push_back({Event::Kind::pitch, voice, "", sounding(voice), 0, false, pitch});
    for (auto& l : live_)
        if (l.voice == voice) l.pitch = pitch;
}

void NullAudioBackend::set_master_volume(float volume) {
    events.push_back({Event::Kind::master, 0, "", "", volume, false});
    master_volume = volume;
}

void NullAudioBackend::ended(VoiceId voice) {
    events.push_back({Event::Kind::ended, voice, "", sounding(voice), 0, false});
    drop(voice);
}

// An empty path matches every source. The pointers lead into events, so the next recorded call or
// clear() can leave them dangling.
std::vector<const NullAudioBackend::Event*> NullAudioBackend::starts(std::string_view source_path) const {
    std::vector<const Event*> out;
    for (auto& e : events)
        if (e.kind == Event::Kind::start && (source_path.empty() || e.source == source_path)) out.push_back(&e);
    return out;
}

const NullAudioBackend::Event* NullAudioBackend::last_start(std::string_view source_path) const {
    auto all = starts(source_path);
    return all.empty() ? nullptr : all.back();
}

std::vector<std::string> NullAudioBackend::clips_started(std::string_view source_path) const {
    std::vector<std::string> out;
    for (auto* e : starts(source_path)) out.push_back(e->clip);
    return out;
}

int NullAudioBackend::count(Event::Kind kind) const {
    return int(std::count_if(events.begin(), events.end(), [kind](const Event& e) { return e.kind == kind; }));
}

std::string NullAudioBackend::sounding(VoiceId voice) const {
    for (auto& l : live_)
        if (l.voice == voice) return l.clip;
    return "";
}

// The voice's own volume, without the master applied; 0 when silent.
float NullAudioBackend::voice_volume(VoiceId voice) const {
    for (auto& l : live_)
        if (l.voice == voice) return l.volume;
    return 0;
}

float NullAudioBackend::voice_pitch(VoiceId voice) const {
    for (auto& l : live_)
        if (l.voice == voice) return l.pitch;
    return 1;
}

// In order of starting: a restarted voice moves to the end, and a clip on two voices appears
// twice.
std::vector<std::string> NullAudioBackend::sounding_clips() const {
    std::vector<std::string> out;
    for (auto& l : live_) out.push_back(l.clip);
    return out;
}

}  // namespace eng
