/*
 * Turns a source's fields into mixer calls. The source keeps only the id of its main voice;
 * positions and one-shots live in the mixer, so is_playing() and time() ask there. Calls that only
 * read or silence use find_service(), while playing uses AudioMixer::get(). Enabling may start the
 * clip, and disabling or destroying stops everything.
 */
#include "engine/audio/audio_source.hpp"

#include <cmath>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"

namespace eng {

ENG_REGISTER(AudioSource) {
    REG_FIELD(clip);
    REG_FIELD(volume);
    REG_OPTIONAL(pitch);
    REG_FIELD(loop);
    REG_FIELD(play_on_awake);
    REG_METHOD(play);
    REG_METHOD(stop);
}

bool AudioSource::check_playable(const char* what) const {
    if (is_active_and_enabled()) return true;
    Log::warning("AudioSource '" + game_object().path() + "': " + what + " ignored, the source is not active");
    return false;
}

void AudioSource::play() {
    if (!check_playable("play")) return;
    if (clip.empty() || !ClipLibrary::known(clip.name)) {
        Log::warning("AudioSource '" + game_object().path() + "': " +
                     (clip.empty() ? std::string("no clip to play") : "no audio clip called '" + clip.name + "'"));
        return;
    }
    AudioMixer& mixer = AudioMixer::get();
    // The id is kept for the source's life, so playing again replaces the old voice in the mixer.
    // One-shots take a new id each time and therefore layer.
    if (!voice_) voice_ = mixer.new_voice_id();
    // Loops (music, ambience) take longer to make than a frame has: the mixer starts
    // them once they are made. Effects are short and wanted now, so made on the spot.
    if (loop)
        mixer.start(voice_, *this, clip.name, 1.0f, loop, false);
    else
        mixer.start(voice_, *this, clip.get(), 1.0f, loop, false);
}

void AudioSource::play_one_shot(const ClipRef& one_shot, float volume_scale) {
    if (!check_playable("play_one_shot")) return;
    ClipPtr c = one_shot.get();
    if (!c) {
        Log::warning("AudioSource '" + game_object().path() + "': no audio clip called '" + one_shot.name + "'");
        return;
    }
    AudioMixer& mixer = AudioMixer::get();
    mixer.start(mixer.new_voice_id(), *this, std::move(c), volume_scale, false, true);
}

void AudioSource::stop() {
    // No mixer yet means nothing ever played.
    if (auto* mixer = Runtime::current().find_service<AudioMixer>()) mixer->stop_all_of(*this);
}

bool AudioSource::is_playing() const {
    auto* mixer = Runtime::current().find_service<AudioMixer>();
    return mixer && mixer->playing(voice_);
}

double AudioSource::time() const {
    auto* mixer = Runtime::current().find_service<AudioMixer>();
    return mixer ? mixer->position(voice_) : 0.0;
}

void AudioSource::set_volume(float v) {
    // NaN or infinity becomes full volume. The refresh reaches sounding voices now instead of at
    // the end of the frame.
    volume = std::isfinite(v) ? clamp01(v) : 1.0f;
    if (auto* mixer = Runtime::current().find_service<AudioMixer>()) mixer->refresh_volume(*this);
}

void AudioSource::on_enable() {
    // An empty clip is skipped here so that it does not log play()'s warning at each enabling.
    if (play_on_awake && clip) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::on_destroy() { stop(); }

}  // namespace eng
