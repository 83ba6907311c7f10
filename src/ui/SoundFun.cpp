/*
 * Forwards each sound call to the engine's audio service; names get the resource prefix here,
 * while direct paths pass through unchanged.
 */
#include "ui/SoundFun.h"

#include "engine/services/AudioEngine.h"

void SoundFun::playBackMusic(const std::string& name) {
    eng::AudioEngine::instance().playMusic(kResourcePrefix + name, true);
}

void SoundFun::stopBackMusic() {
    eng::AudioEngine::instance().stopMusic();
}

void SoundFun::playEffect(const std::string& name, bool preload) {
    playEffectDirect(kResourcePrefix + name, preload);
}

void SoundFun::playEffectDirect(const std::string& path, bool preload) {
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    if (preload) {
        audio.preloadEffect(path);
    } else {
        audio.playEffect(path);
    }
}

void SoundFun::SetSoundBackground(float volume) {
    s_fMusicVolume = volume;
    eng::AudioEngine::instance().setMusicVolume(volume);
}

void SoundFun::SetSoundEffect(float volume) {
    // The value is kept as given and only the applied volume is squared: 0.5 is stored as 0.5 and
    // reaches the engine as 0.25.
    s_fEffectVolume = volume;
    eng::AudioEngine::instance().setEffectsVolume(volume * volume);
}
