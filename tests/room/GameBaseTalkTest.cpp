/*
 * Exercises voice clips in both directions at the game table. Outgoing, a WAV recording is set
 * with a chair, turned into an AMR clip and sent to the scripted peer as one packet. Incoming, a
 * clip message is handed to RevTalkFile, which checks it, stores it under the next clip number and
 * plays the decoded WAV. The clip counter is shared by all tables and tests, so expected file
 * names are worked out from its value just before the call.
 */
#include "GameRoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "net/datastream.h"
#include "voice/AmrClip.h"
#include "voice/WavWriter.h"

namespace {

constexpr unsigned short kMyTable = 2;

// A file that cannot be opened gives an empty vector, which then fails the size comparison.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An AMR clip of `frames` 5.9 kbit/s frames.
std::vector<uint8_t> amrClip(int frames, uint8_t header = 0x14) {
    std::vector<uint8_t> b(AmrClip::kMagic, AmrClip::kMagic + AmrClip::kMagicSize);
    for (int i = 0; i < frames; ++i) {
        // Each frame is its header byte followed by the payload size that header implies. For 0x14
        // that is 1 + 15 = 16 bytes; the payload is filled with the frame number, which wraps at
        // 256.
        b.push_back(header);
        b.insert(b.end(), size_t(AmrClip::payloadSize(header)), uint8_t(i));
    }
    return b;
}

// The clip message: chair, then the clip as a counted block whose count may lie.
std::vector<uint8_t> clipMessage(uint8_t chair, const std::vector<uint8_t>& clip, long claimed = -1) {
    datastream s;
    // The head is 5 bytes, one for the chair and four for the count. A negative claimed means the
    // true clip size; another value goes out as given while the clip bytes stay the same.
    s.push(chair).push(uint32_t(claimed < 0 ? clip.size() : size_t(claimed)));
    std::vector<uint8_t> out(s.data(), s.data() + s.size());
    out.insert(out.end(), clip.begin(), clip.end());
    return out;
}

class GameBaseTalkTest : public GameRoomFixture {
protected:
    std::string writable(const std::string& name) { return eng::FileUtils::instance().writablePath(name); }

    // Writes a 440 Hz tone as 8 kHz, 16-bit mono, so each sample is 2 bytes and one 20 ms AMR
    // frame covers 160 samples.
    void writeTone(const std::string& path, double seconds) {
        WavWriter w;
        ASSERT_TRUE(w.open(path, 8000, 16, 1));
        for (int i = 0; i < int(8000 * seconds); ++i) {
            auto s = int16_t(8000 * std::sin(2 * M_PI * 440 * i / 8000.0));
            ASSERT_TRUE(w.write(&s, 2));
        }
    }
};

TEST_F(GameBaseTalkTest, ARecordedClipGoesOutAsMain100Sub12AndIsForgotten) {
    managerEntersRoom(logonReplies({userEnter(kMyUserID, "me")}));
    std::string wav = writable("rec.wav");
    writeTone(wav, 0.5);
    table->setTalkFile(3, wav);
    table->sendTalkFile();
    ScriptedLogonPeer::Packet sent;
    // The packet arrives some steps after sendTalkFile, so keep stepping and copy the first voice
    // packet the peer has seen.
    ASSERT_TRUE(stepUntil([&] {
        for (const auto& r : peer->requestsSoFar()) {
            if (r.main == MDM_GF_FRAME && r.sub == SUB_GF_USER_VOICE) {
                sent = r;
                return true;
            }
        }
        return false;
    })) << "no clip went out";
    ASSERT_GE(sent.payload.size(), 5u);
    EXPECT_EQ(sent.payload[0], 3) << "the talk chair";
    uint32_t length = 0;
    // The count starts at offset 1, which is not aligned for a 32-bit read, so it is copied out.
    std::memcpy(&length, sent.payload.data() + 1, 4);
    // 0.5 s is 4000 samples, or 25 frames of 160. With the 6 magic bytes the clip is 6 + 400 = 406
    // bytes.
    EXPECT_EQ(length, 6u + 25u * 16u) << "half a second: 25 frames";
    ASSERT_EQ(sent.payload.size(), 5u + length);
    EXPECT_EQ(std::string(sent.payload.begin() + 5, sent.payload.begin() + 11), "#!AMR\n");
    EXPECT_FALSE(eng::FileUtils::instance().exists(writable("talk.arm")));
    // Chair 255 together with an empty path means no recording is waiting.
    EXPECT_EQ(table->getTalkChair(), 255);
    EXPECT_TRUE(table->getTalkFile().empty());
}

TEST_F(GameBaseTalkTest, AnUnreadableRecordingSendsNothingAndStaysSet) {
    table->setTalkFile(1, writable("missing.wav"));
    table->sendTalkFile();
    // A failed conversion keeps both path and chair, unlike a clip that is too long, which is
    // forgotten.
    EXPECT_EQ(table->getTalkFile(), writable("missing.wav"));
    EXPECT_EQ(table->getTalkChair(), 1);
}

TEST_F(GameBaseTalkTest, AClipTooLongForOnePacketIsDroppedWithItsSize) {
    managerEntersRoom(logonReplies({userEnter(kMyUserID, "me")}));
    std::string wav = writable("long.wav");
    writeTone(wav, 25.0);  // 1250 frames of 16 bytes: beyond one packet
    table->setTalkFile(0, wav);
    table->sendTalkFile();
    // Give a wrongly sent packet time to reach the peer before checking that none did.
    settle();
    for (const auto& r : peer->requestsSoFar()) {
        EXPECT_FALSE(r.main == MDM_GF_FRAME && r.sub == SUB_GF_USER_VOICE) << "a clip went out";
    }
    EXPECT_TRUE(log->contains("does not fit one packet"));
    EXPECT_FALSE(eng::FileUtils::instance().exists(writable("talk.arm")));
    EXPECT_TRUE(table->getTalkFile().empty());
}

// One incoming message and its outcome. When played is false, no file, no count and no play event
// may appear, and frames is unused beyond the event text.
struct ReceivedCase {
    const char* name;
    std::vector<uint8_t> message;
    bool played;
    int frames;
    const char* logged;  // empty: nothing to say
};

class GameBaseReceivedClipTest : public GameBaseTalkTest,
                                 public ::testing::WithParamInterface<ReceivedCase> {};

TEST_P(GameBaseReceivedClipTest, IsCheckedBeforeAnythingIsWritten) {
    const ReceivedCase& c = GetParam();
    int countBefore = GameBase::talkClipCount();
    std::vector<uint8_t> message = c.message;
    table->RevTalkFile(message.data(), int(message.size()));
    std::string arm = "TableTalk" + std::to_string(countBefore + 1) + ".arm";
    EXPECT_EQ(eng::FileUtils::instance().exists(writable(arm)), c.played);
    EXPECT_EQ(GameBase::talkClipCount(), countBefore + (c.played ? 1 : 0));
    std::string wav = writable("TableTalk" + std::to_string(countBefore + 1) + ".wav");
    // The event names the chair, the WAV path and the frame count; the messages that play all use
    // chair 2.
    EXPECT_EQ(events.has("table: play 2 " + wav + " " + std::to_string(c.frames)), c.played);
    if (*c.logged) {
        EXPECT_TRUE(log->contains(c.logged)) << c.logged;
    }
    if (c.played) {
        // Each frame decodes to 160 samples of 2 bytes, so three frames give 960 bytes after the
        // header.
        EXPECT_EQ(fileBytes(wav).size(), WavWriter::kHeaderSize + size_t(c.frames) * 320);
    }
}

// Two whole frames, then a header that calls for 15 payload bytes with only 3 behind it. The tail
// is dropped and the two whole frames still play.
std::vector<uint8_t> withPartFrame() {
    std::vector<uint8_t> clip = amrClip(2);
    clip.insert(clip.end(), {0x14, 1, 2, 3});
    return clipMessage(2, clip);
}

// The refusals cover each check in turn. BlockPastThePayload claims 1000 bytes where 6 + 48 = 54
// follow, the 501 frames are one over the limit, and TooShortForAHead has 3 of the 5 head bytes.
INSTANTIATE_TEST_SUITE_P(
    Clips, GameBaseReceivedClipTest,
    ::testing::Values(
        ReceivedCase{"Good", clipMessage(2, amrClip(3)), true, 3, ""},
        ReceivedCase{"EmptyBlock", clipMessage(2, {}), false, 0, ""},
        ReceivedCase{"BlockPastThePayload", clipMessage(2, amrClip(3), 1000), false, 0, "runs past"},
        ReceivedCase{"BadMagic", clipMessage(2, {'#', '!', 'A', 'M', 'X', '\n', 0x14}), false, 0, "magic"},
        ReceivedCase{"MagicOnly", clipMessage(2, amrClip(0)), false, 0, "no whole frame"},
        ReceivedCase{"PartFrameAtTheEnd", withPartFrame(), true, 2, ""},
        ReceivedCase{"FiveHundredAndOneNoDataFrames", clipMessage(2, amrClip(501, 0x7C)), false, 0,
                     "more than 500 frames"},
        ReceivedCase{"TooShortForAHead", {2, 0, 0}, false, 0, "hold no clip"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(GameBaseTalkTest, TwoReceivedClipsGetTheNextTwoNumbers) {
    int first = GameBase::talkClipCount() + 1;
    for (int i = 0; i < 2; ++i) {
        std::vector<uint8_t> message = clipMessage(1, amrClip(4));
        table->RevTalkFile(message.data(), int(message.size()));
    }
    // Both files must exist afterwards, so the second clip does not overwrite the first.
    for (int n : {first, first + 1}) {
        EXPECT_TRUE(eng::FileUtils::instance().exists(writable("TableTalk" + std::to_string(n) + ".arm")));
        EXPECT_TRUE(events.has("table: play 1 " + writable("TableTalk" + std::to_string(n) + ".wav") + " 4"));
    }
}

}  // namespace
