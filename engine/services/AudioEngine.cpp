/*
 * Plays one music track and many overlapping effects through SDL_mixer, opening the device when a
 * sound is first needed. Loading and playing go through open() and then resolve(), so the full
 * path identifies a sound however it was named. Loaded effects stay in a map until unloaded, and
 * the music until another track replaces it; close() frees both. Volumes live in members, so they
 * can be set before the device is open and survive its closing.
 */
#include "engine/services/AudioEngine.h"

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace eng {
namespace {

constexpr int kChannels = 32;

// Adding 0.5 rounds to the nearest step: with a maximum of 128, 0.7 gives 89.6, then 90.1, stored
// as 90.
int mixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::~AudioEngine() {
    close();
}

bool AudioEngine::open() {
    // After a failed attempt this returns false at once, without another try or log line.
    if (m_open || m_failed) {
        return m_open;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("AudioEngine: no audio: %s", SDL_GetError());
        m_failed = true;
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("AudioEngine: cannot open the audio device: %s", Mix_GetError());
        // Undoes the earlier steps in reverse order, leaving nothing initialized.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_failed = true;
        return false;
    }
    Mix_AllocateChannels(kChannels);
    Mix_VolumeMusic(mixVolume(m_musicVolume));
    // Channel -1 means every channel allocated so far, so this has to follow Mix_AllocateChannels.
    Mix_Volume(-1, mixVolume(m_effectsVolume));
    m_open = true;
    return true;
}

void AudioEngine::close() {
    if (m_open) {
        // Playback stops before the sounds are freed, and they are freed while the mixer is still
        // open. The state below is reset even if opening had failed, which lets the next call try
        // the device again.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, chunk] : m_effects) {
            Mix_FreeChunk(chunk);
        }
        if (m_music != nullptr) {
            Mix_FreeMusic(m_music);
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m_effects.clear();
    m_music = nullptr;
    m_musicPath.clear();
    m_open = false;
    m_failed = false;
}

std::string AudioEngine::resolve(const std::string& file) {
    std::string path = FileUtils::instance().fullPath(file);
    if (path.empty()) {
        log("AudioEngine: no sound file \"%s\"", file.c_str());
    }
    return path;
}

bool AudioEngine::playMusic(const std::string& file, bool loop) {
    if (!open()) {
        return false;
    }
    std::string path = resolve(file);
    if (path.empty()) {
        return false;
    }
    // The same track is not loaded again, only restarted. A new one is loaded before the old is
    // freed, so a failed load leaves the old one playing.
    if (path != m_musicPath) {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (music == nullptr) {
            log("AudioEngine: cannot load the music \"%s\": %s", path.c_str(), Mix_GetError());
            return false;
        }
        if (m_music != nullptr) {
            Mix_HaltMusic();
            Mix_FreeMusic(m_music);
        }
        m_music = music;
        m_musicPath = path;
    }
    // Here the number counts plays: -1 is endless and 1 is once. Mix_PlayChannel counts repeats
    // instead, so 0 there is once.
    if (Mix_PlayMusic(m_music, loop ? -1 : 1) != 0) {
        log("AudioEngine: cannot play the music \"%s\": %s", path.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void AudioEngine::stopMusic() {
    if (m_open) {
        Mix_HaltMusic();
    }
}

bool AudioEngine::isMusicPlaying() const {
    // Mix_PlayingMusic also counts paused music, hence the second test.
    return m_open && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void AudioEngine::setMusicVolume(float volume) {
    m_musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (m_open) {
        Mix_VolumeMusic(mixVolume(m_musicVolume));
    }
}

Mix_Chunk* AudioEngine::loadEffect(const std::string& file) {
    if (!open()) {
        return nullptr;
    }
    std::string path = resolve(file);
    if (path.empty()) {
        return nullptr;
    }
    if (auto it = m_effects.find(path); it != m_effects.end()) {
        return it->second;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        log("AudioEngine: cannot load the effect \"%s\": %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    m_effects.emplace(path, chunk);
    return chunk;
}

bool AudioEngine::preloadEffect(const std::string& file) {
    return loadEffect(file) != nullptr;
}

int AudioEngine::playEffect(const std::string& file) {
    Mix_Chunk* chunk = loadEffect(file);
    if (chunk == nullptr) {
        return -1;
    }
    // Channel -1 asks for the first free one.
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        log("AudioEngine: no free channel for \"%s\"", file.c_str());
        return -1;
    }
    Mix_Volume(channel, mixVolume(m_effectsVolume));
    return channel;
}

void AudioEngine::stopEffect(int channel) {
    // The range check matters for -1, the result of a failed playEffect: Mix_HaltChannel would
    // take it as all channels.
    if (m_open && channel >= 0 && channel < kChannels) {
        Mix_HaltChannel(channel);
    }
}

void AudioEngine::stopAllEffects() {
    if (m_open) {
        Mix_HaltChannel(-1);
    }
}

void AudioEngine::unloadEffect(const std::string& file) {
    // With the device closed the map is empty, so this returns before touching the mixer.
    auto it = m_effects.find(FileUtils::instance().fullPath(file));
    if (it == m_effects.end()) {
        return;
    }
    // A chunk must not be freed while a channel still reads it.
    for (int channel = 0; channel < kChannels; ++channel) {
        // A channel may still name the chunk it last played after finishing it; halting it then
        // changes nothing.
        if (Mix_GetChunk(channel) == it->second) {
            Mix_HaltChannel(channel);
        }
    }
    Mix_FreeChunk(it->second);
    m_effects.erase(it);
}

bool AudioEngine::isEffectLoaded(const std::string& file) const {
    return m_effects.count(FileUtils::instance().fullPath(file)) != 0;
}

bool AudioEngine::isEffectPlaying(int channel) const {
    // Without the lower bound, -1 would ask Mix_Playing for the number of busy channels.
    return m_open && channel >= 0 && channel < kChannels && Mix_Playing(channel) != 0;
}

int AudioEngine::playingEffects() const {
    return m_open ? Mix_Playing(-1) : 0;
}

void AudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    if (m_open) {
        Mix_Volume(-1, mixVolume(m_effectsVolume));
    }
}

}  // namespace eng
