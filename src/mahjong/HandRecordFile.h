#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mahjong/CMD_Game.h"

// The local record of one hand, written by the table and read by the replay.
// It lives in the writable directory under the decimal record id of the
// hand's start-time message, without an extension, and is a sequence of
// records: a two-character ASCII tag, then a body of the tag's fixed size.
//
//   "99"  38  a player: chair, user id, nickname (NUL-terminated UTF-8)
//   "98" 376  CMD_S_GameEndInfo
//   "97" 600  CMD_S_GameEndInfoEx
//   "01"  71  CMD_S_GameStart
//   "04"   7  CMD_S_SetCaiShen
//
// Game start and set cai shen are appended as they arrive; the end records
// are put at the front, so a finished file reads 97, 99 x 4 (views 0-3), 98,
// then the appended records ("04" before "01"). A finished hand with one "04"
// is 1222 bytes. The reader takes records in any order up to "01" and nothing
// after it.
namespace HandRecord {

inline constexpr char kPlayerTag[] = "99";
inline constexpr char kEndInfoTag[] = "98";
inline constexpr char kEndInfoExTag[] = "97";
inline constexpr char kGameStartTag[] = "01";
inline constexpr char kCaiShenTag[] = "04";
inline constexpr size_t kTagSize = 2;
inline constexpr int kSeats = 4;

#pragma pack(push, 1)
struct tagPlayerRecord {
    uint16_t wChairID;
    uint32_t dwUserID;
    char szNickName[32];
};
#pragma pack(pop)
static_assert(sizeof(tagPlayerRecord) == 38);
static_assert(offsetof(tagPlayerRecord, szNickName) == 6);

// A player record whose nickname keeps at most 31 bytes, cut on a whole UTF-8 character.
tagPlayerRecord makePlayer(uint16_t chair, uint32_t userId, std::string_view nickname);

// The file name of a record id; empty for 0, which names no hand (a
// reconnection that missed the start-time message would otherwise collect
// every such hand in one file "0").
std::string fileName(uint32_t recordId);

// Writes the records of the hand named by a record id. Appends open the file
// for appending; a put at the front replaces the whole file through the
// engine's file utilities, so the old contents stay whole until the new ones
// are complete. A file that cannot be opened is logged and skipped.
class Writer {
public:
    // The hand to write to; 0 writes nothing.
    void setRecordId(uint32_t recordId) { m_recordId = recordId; }
    uint32_t recordId() const { return m_recordId; }

    bool appendGameStart(const CMD_S_GameStart& start);
    bool appendCaiShen(const CMD_S_SetCaiShen& caiShen);
    // "98" and the players in front of it, `players` in view order 0-3, in one replacement.
    bool putEndInfo(const CMD_S_GameEndInfo& info, const tagPlayerRecord (&players)[kSeats]);
    bool putEndInfoEx(const CMD_S_GameEndInfoEx& info);

private:
    bool append(const char* tag, const void* body, size_t size);
    bool putFront(const std::vector<uint8_t>& records);

    uint32_t m_recordId = 0;
};

// What a record file holds up to its game start, checked as a whole.
struct Contents {
    std::vector<tagPlayerRecord> players;  // at most four, in file order
    CMD_S_GameEndInfo endInfo{};
    CMD_S_GameEndInfoEx endInfoEx{};
    std::optional<CMD_S_SetCaiShen> caiShen;  // the last "04" in front of "01"
    CMD_S_GameStart gameStart{};
};

enum class ReadResult { Ok, Missing, BadData };

// Reads the file `name` of the writable directory. BadData: an unknown tag, a
// body cut short, no "01", no "98" or no "97" in front of it, a used draw or
// discard entry or a player naming a chair outside 0-3, or a starting hand
// of more than 14 tiles. A second "97" or "98" keeps the first (the newest);
// a fifth player is skipped; nicknames are cut to 31 bytes. `why` says what was wrong.
ReadResult read(const std::string& name, Contents& out, std::string* why = nullptr);

}  // namespace HandRecord
