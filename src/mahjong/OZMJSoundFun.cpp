/*
 * Maps tile codes and action words to mp3 names and hands them to SoundFun. The by-gender calls
 * put the voice prefix before the name and go through playEffect(), which builds the path with
 * effectFile(); playEffectEX() passes its name on untouched. The voice folder is read from the
 * settings for each path, so a changed setting takes effect with the next sound.
 */
#include "mahjong/OZMJSoundFun.h"

#include "engine/services/SettingsStore.h"
#include "ui/SoundFun.h"
#include "ui/UtilityText.h"

namespace {

constexpr const char* kFemalePrefix = "g_";

std::string voiceFolder() {
    return eng::SettingsStore::instance().getInt("Peiyin", 1) != 0 ? "orlenta" : "putonghua";
}

}  // namespace

std::string OZMJSoundFun::cardName(int tile) {
    static constexpr const char* kSuits[] = {"tong", "wan", "tiao", "fen", ""};
    int colour = (tile & 0xF0) >> 4;
    // Colours above 4, such as 15 for 0xFF, would index past kSuits. Tile 0x15 has colour 1 and
    // face 5 and gives "5wan"; 0x43 gives "3".
    if (colour > 4) {
        return {};
    }
    return std::to_string(tile & 0x0F) + kSuits[colour];
}

std::string OZMJSoundFun::effectFile(const std::string& name) {
    return utility::a_u8(voiceFolder() + "/" + name + ".mp3");
}

void OZMJSoundFun::playEffect(const std::string& name, bool) {
    // Table sounds all play once; the sound service has no looping effects.
    std::string file = effectFile(name);
    utility::log("OZMJSoundFun:%s", file.c_str());
    SoundFun::playEffect(file, false);
}

void OZMJSoundFun::playEffectEX(const std::string& name) {
    SoundFun::playEffect(name, false);
}

void OZMJSoundFun::playCardByGender(int gender, int tile) {
    std::string name = cardName(tile);
    if (name.empty()) {
        utility::log("OZMJSoundFun: no name for tile 0x%02X", tile & 0xFF);
        return;
    }
    playEffect((gender == 2 ? kFemalePrefix : "") + name, false);
}

void OZMJSoundFun::playEffectByGender(int gender, const std::string& word) {
    playEffect((gender != 0 ? kFemalePrefix : "") + word, false);
}

void OZMJSoundFun::playBackMusic(const std::string& file) {
    std::string path = utility::a_u8(file);
    utility::log("OZMJSoundFun playBackMusic :%s", path.c_str());
    SoundFun::playBackMusic(path);
}

void OZMJSoundFun::stopBackMusic() {
    SoundFun::stopBackMusic();
}
