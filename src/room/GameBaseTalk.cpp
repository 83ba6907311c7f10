// GameBase's voice clips: the recorded clip sent as AMR, received clips
// checked, written, decoded and played.
#include "room/GameBase.h"

#include <cstdio>

#include "engine/services/FileUtils.h"
#include "net/QPCipher.h"
#include "net/datastream.h"
#include "room/IServerItem.h"
#include "ui/SoundFun.h"
#include "ui/UtilityText.h"
#include "voice/AmrClip.h"
#include "voice/ArmFun.h"

namespace {

constexpr int kMainUser = 100;
constexpr int kSubTalk = 12;
constexpr const char* kTalkArm = "talk.arm";

}  // namespace

// Only remembers the clip; sendTalkFile does the work. A second call before sending replaces the
// first clip.
void GameBase::setTalkFile(uint8_t chair, const std::string& wavPath) {
    m_cbTalkChair = chair;
    m_kTalkFile = wavPath;
}

void GameBase::sendTalkFile() {
    if (m_kTalkFile.empty()) {
        return;
    }
    eng::FileUtils& files = eng::FileUtils::instance();
    std::string armPath = files.writablePath(kTalkArm);
    ArmFun::WavToArm(m_kTalkFile, armPath);
    std::optional<std::vector<unsigned char>> clip =
        files.exists(armPath) ? files.readBytes(armPath) : std::nullopt;
    if (!clip) {
        return;
    }
    datastream body;
    body.pushValue(m_cbTalkChair);
    body.pushValue(std::vector<char>(clip->begin(), clip->end()));
    // Checked before the size is narrowed to 16 bits for the send below.
    if (body.size() > unsigned(QPCipher::kMaxPayloadSize)) {
        utility::log("GameBase::sendTalkFile: a clip of %u bytes does not fit one packet; not sent",
                     body.size());
    } else if (IServerItem* item = IServerItem::get()) {
        item->SendSocketData(kMainUser, kSubTalk, const_cast<char*>(body.data()), uint16_t(body.size()));
    }
    // Reached also when the clip was too large or no server item existed, so such a clip is
    // dropped and not tried again.
    files.removeFile(kTalkArm);
    m_cbTalkChair = 255;
    m_kTalkFile.clear();
}

void GameBase::RevTalkFile(void* data, int size) {
    // The fixed head takes 5 bytes: 1 for the chair and 4 for the length of the clip.
    if (size < 5) {
        utility::log("GameBase::RevTalkFile: %d bytes hold no clip", size);
        return;
    }
    datastream stream(data, size);
    uint8_t chair = 0;
    uint32_t length = 0;
    stream.pop(chair).pop(length);
    // The length comes from the message, so it is compared with the bytes left behind the head
    // before the clip is touched. A 105-byte message leaves 100, so a length of 101 is refused.
    if (length > stream.size()) {
        utility::log("GameBase::RevTalkFile: a block of %u bytes runs past the %d-byte message", length,
                     size);
        return;
    }
    if (length == 0) {
        return;
    }
    const auto* clip = reinterpret_cast<const uint8_t*>(stream.data());
    AmrClip::Check check = AmrClip::check(clip, length);
    if (!check.accepted) {
        utility::log("GameBase::RevTalkFile: clip refused: %s", check.reason.c_str());
        return;
    }
    eng::FileUtils& files = eng::FileUtils::instance();
    // The number is the next count, but the counter moves only after the write succeeds, so a
    // failed write leaves its number to the next clip.
    std::string armName = "TableTalk" + std::to_string(s_iTalkClipCount + 1) + ".arm";
    // Writes only the bytes the check found usable, which may be fewer than the block holds.
    if (!files.writeFile(armName, clip, check.usableBytes)) {
        return;
    }
    ++s_iTalkClipCount;
    // Only the extension changes: the folder's own name may hold "arm".
    std::string wavPath = files.writablePath(armName.substr(0, armName.size() - 3) + "wav");
    // A clip that fails to decode is not played, though it has already been counted.
    if (ArmFun::ArmToWav(files.writablePath(armName), wavPath)) {
        playTalkClip(chair, wavPath, check.frames);
    }
}

// The plain version needs neither the speaker's chair nor the frame count; they are there for
// overrides.
void GameBase::playTalkClip(uint8_t, const std::string& wavPath, int) {
    SoundFun::playEffectDirect(wavPath, false);
}
