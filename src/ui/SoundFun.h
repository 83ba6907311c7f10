#pragma once

#include <string>

// The client's sound calls over the engine's audio service: background
// music and effects named relative to the "raw/" resource folder, recorded
// voice clips by their own path, and the two volume settings. The effects
// volume given by the settings screen is applied squared, so the slider's
// lower half stays audible but soft. Main thread only.
class SoundFun {
public:
    SoundFun() = delete;

    static void playBackMusic(const std::string& name);
    // The music stays loaded, so playing it again needs no load.
    static void stopBackMusic();
    // Loads the effect without playing it when preload is set; otherwise plays it once.
    static void playEffect(const std::string& name, bool preload);
    // The same for a full path (recorded voice clips), without the prefix.
    static void playEffectDirect(const std::string& path, bool preload);

    static void SetSoundBackground(float volume);
    static void SetSoundEffect(float volume);
    // The last values given to the two setters (the effects volume before squaring).
    static float getSoundBackground() { return s_fMusicVolume; }
    static float getSoundEffect() { return s_fEffectVolume; }

    static constexpr const char* kResourcePrefix = "raw/";

private:
    static inline float s_fMusicVolume = 1;
    static inline float s_fEffectVolume = 1;
};
