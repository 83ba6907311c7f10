#pragma once

#include <string>

// Turns table events into sound files: a discarded tile's spoken name and
// the action words (peng, gang, chi, hu ...) in a male or female voice and in
// one of two voice sets, and the table's music. Files are voice folder + "/"
// + name + ".mp3" under the sound folder; the folder is "orlenta" while the
// stored "Peiyin" (default 1) is non-zero, "putonghua" at 0. Main thread only.
class OZMJSoundFun {
public:
    OZMJSoundFun() = delete;

    static constexpr const char* kTableMusic = "csmj.mp3";

    // The file of `name` in the chosen voice set, played once; logs "OZMJSoundFun:" and the path.
    static void playEffect(const std::string& name, bool loop);
    // Plays the name as given, once.
    static void playEffectEX(const std::string& name);
    // A tile's name ("5wan", "3tiao", "1fen", a flower's bare face); the
    // female voice only for gender 2.
    static void playCardByGender(int gender, int tile);
    // An action word; the female voice for any non-zero gender.
    static void playEffectByGender(int gender, const std::string& word);
    static void playBackMusic(const std::string& file);
    static void stopBackMusic();

    // The spoken name of a tile, without voice prefix; empty for an impossible colour.
    static std::string cardName(int tile);
    // The file playEffect() plays for `name`: voice folder + "/" + name + ".mp3".
    static std::string effectFile(const std::string& name);
};
