#pragma once

#include <map>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

// Background music and sound effects on SDL_mixer. One music track at a
// time, played looping; effects are loaded once per file and mixed on their
// own channels, several at once. Files are named by resource name ("raw/...")
// or by full path (recorded voice clips). A file that is missing or does not
// decode is logged and ignored: the game goes on without that sound.
//
// The audio device is opened on first use; without one every call is a
// logged no-op. Volumes run from 0 (silent) to 1 (full). Main thread only.
namespace eng {

class AudioEngine {
public:
    static AudioEngine& instance();
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Opens the audio device (also done by every other call); false when there is none.
    bool open();
    // Frees every sound and closes the device; the next call opens it again.
    void close();

    // --- Music -----------------------------------------------------------

    // Plays `file` from its start, looping forever unless `loop` is false;
    // false when it cannot be loaded (the current music plays on).
    bool playMusic(const std::string& file, bool loop = true);
    // Stops the music; it stays loaded, so that playing it again needs no load.
    void stopMusic();
    bool isMusicPlaying() const;
    // The full path of the loaded music; empty when none is loaded.
    const std::string& musicPath() const { return m_musicPath; }
    void setMusicVolume(float volume);
    float musicVolume() const { return m_musicVolume; }

    // --- Effects ---------------------------------------------------------

    // Loads `file` without playing it; false when it cannot be loaded.
    bool preloadEffect(const std::string& file);
    // Plays `file` once (loading it first when needed); the channel playing
    // it, or -1 when it cannot be loaded or every channel is busy.
    int playEffect(const std::string& file);
    void stopEffect(int channel);
    void stopAllEffects();
    // Stops the effect wherever it plays and frees it.
    void unloadEffect(const std::string& file);
    bool isEffectLoaded(const std::string& file) const;
    bool isEffectPlaying(int channel) const;
    // How many effect channels are playing now.
    int playingEffects() const;
    void setEffectsVolume(float volume);
    float effectsVolume() const { return m_effectsVolume; }

private:
    AudioEngine() = default;
    // The full path of a sound file, or empty (logged) when there is none.
    static std::string resolve(const std::string& file);
    Mix_Chunk* loadEffect(const std::string& file);

    bool m_open = false;
    bool m_failed = false;         // opening failed once; not retried until close()
    Mix_Music* m_music = nullptr;  // owned
    std::string m_musicPath;
    std::map<std::string, Mix_Chunk*> m_effects;  // by full path; owned
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
};

}  // namespace eng
