/*
 * Passes the listener's volume straight to the current run's mixer, so the component holds no
 * state itself.
 */
#include "engine/audio/audio_listener.hpp"

#include "engine/audio/audio_mixer.hpp"
#include "engine/data/registry.hpp"

namespace eng {

ENG_REGISTER(AudioListener) {}

float AudioListener::volume() { return AudioMixer::get().master_volume(); }

void AudioListener::set_volume(float volume) { AudioMixer::get().set_master_volume(volume); }

}  // namespace eng
