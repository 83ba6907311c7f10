/*
 * Stores one hand as tagged records and loads it back for replay. Each Writer call packs a tag and
 * the raw bytes of a message into a buffer, then either appends it to the hand's file or rewrites
 * the file with it in front. read walks the same layout from byte 0, copies each body into
 * Contents and stops at the first game start. It accepts a hand only if both end records came
 * before that point and checkContents finds no chair or tile count that the replay could not use.
 */
#include "mahjong/HandRecordFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

namespace HandRecord {

namespace {

// The tag goes in without its terminating NUL and the body exactly as it lies in memory, so the
// struct layouts are the file format: changing a size makes existing files unreadable.
void addRecord(std::vector<uint8_t>& out, const char* tag, const void* body, size_t size) {
    out.insert(out.end(), tag, tag + kTagSize);
    const auto* bytes = static_cast<const uint8_t*>(body);
    out.insert(out.end(), bytes, bytes + size);
}

// The parameter is unsigned, so one comparison covers the whole range: 4 is refused, and so is a
// filler such as 0xFFFF.
bool chairOk(unsigned chair) {
    return chair < unsigned(kSeats);
}

// Why the contents cannot be replayed, or empty.
std::string checkContents(const Contents& c) {
    for (const tagPlayerRecord& p : c.players) {
        if (!chairOk(p.wChairID)) {
            return "a player names chair " + std::to_string(p.wChairID);
        }
    }
    for (int k = 0; k < kReplayEntries; ++k) {
        // The two messages are parallel arrays over k. An entry with neither tile nor action is
        // unused, and its chair byte is ignored because it may hold anything.
        bool drawUsed = c.endInfo.cbSendCardData[k] != 0 || c.endInfoEx.cbSendCardAction[k] != 0;
        if (drawUsed && !chairOk(c.endInfo.cbSendCardUser[k])) {
            return "draw " + std::to_string(k) + " names chair " +
                   std::to_string(c.endInfo.cbSendCardUser[k]);
        }
        if (c.endInfoEx.cbOutCardData[k] != 0 && !chairOk(c.endInfoEx.cbOutCardUser[k])) {
            return "discard " + std::to_string(k) + " names chair " +
                   std::to_string(c.endInfoEx.cbOutCardUser[k]);
        }
        if (c.endInfoEx.cbOperateCode[k] != 0 && !chairOk(c.endInfoEx.cbOperateUser[k])) {
            return "operation " + std::to_string(k) + " names chair " +
                   std::to_string(c.endInfoEx.cbOperateUser[k]);
        }
    }
    for (int chair = 0; chair < kSeats; ++chair) {
        int tiles = 0;
        for (uint8_t count : c.endInfo.cbCardIndex[chair]) {
            tiles += count;
        }
        if (tiles > 14) {
            return "chair " + std::to_string(chair) + " starts with " + std::to_string(tiles) + " tiles";
        }
    }
    return {};
}

}  // namespace

tagPlayerRecord makePlayer(uint16_t chair, uint32_t userId, std::string_view nickname) {
    tagPlayerRecord p{};
    p.wChairID = chair;
    p.dwUserID = userId;
    // One byte is reserved for the NUL, which is already there because p starts zeroed.
    size_t length = nickname.size() < sizeof p.szNickName - 1 ? nickname.size() : sizeof p.szNickName - 1;
    // Back up over continuation bytes so the cut falls between characters.
    if (length < nickname.size()) {
        // nickname[length] is the first byte to be dropped. With eleven three-byte characters, 33
        // bytes, length starts at 31, inside the last character, and steps back to 30, leaving ten
        // whole ones.
        while (length > 0 && (uint8_t(nickname[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    std::memcpy(p.szNickName, nickname.data(), length);
    return p;
}

std::string fileName(uint32_t recordId) {
    return recordId == 0 ? std::string() : std::to_string(recordId);
}

bool Writer::appendGameStart(const CMD_S_GameStart& start) {
    return append(kGameStartTag, &start, sizeof start);
}

bool Writer::appendCaiShen(const CMD_S_SetCaiShen& caiShen) {
    return append(kCaiShenTag, &caiShen, sizeof caiShen);
}

bool Writer::putEndInfo(const CMD_S_GameEndInfo& info, const tagPlayerRecord (&players)[kSeats]) {
    // Four players of 40 bytes and an end info of 378, tags included, make 538 bytes for a single
    // rewrite. Each put lands ahead of earlier ones, so putEndInfoEx has to follow this call for
    // "97" to come first.
    std::vector<uint8_t> records;
    for (const tagPlayerRecord& p : players) {
        addRecord(records, kPlayerTag, &p, sizeof p);
    }
    addRecord(records, kEndInfoTag, &info, sizeof info);
    return putFront(records);
}

bool Writer::putEndInfoEx(const CMD_S_GameEndInfoEx& info) {
    std::vector<uint8_t> records;
    addRecord(records, kEndInfoExTag, &info, sizeof info);
    return putFront(records);
}

bool Writer::append(const char* tag, const void* body, size_t size) {
    std::string name = fileName(m_recordId);
    if (name.empty()) {
        return false;
    }
    std::string path = eng::FileUtils::instance().writablePath(name);
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "ab");
    if (!f) {
        eng::log("HandRecord: cannot open \"%s\" to append: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // Tag and body are joined first so that one write carries the complete record.
    std::vector<uint8_t> record;
    addRecord(record, tag, body, size);
    bool ok = std::fwrite(record.data(), 1, record.size(), f) == record.size();
    // fclose stands on the left so the file is closed even after a short write. It also flushes
    // buffered bytes, so its failure counts as a failed append.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        eng::log("HandRecord: cannot append to \"%s\"", path.c_str());
    }
    return ok;
}

bool Writer::putFront(const std::vector<uint8_t>& records) {
    std::string name = fileName(m_recordId);
    if (name.empty()) {
        return false;
    }
    eng::FileUtils& files = eng::FileUtils::instance();
    std::vector<uint8_t> whole = records;
    std::string path = files.writablePath(name);
    if (!path.empty() && files.exists(path)) {
        std::optional<std::vector<unsigned char>> old = files.readBytes(path);
        if (!old) {
            // Going on without the old bytes would replace the file with the new records alone and
            // lose the game start already stored.
            return false;
        }
        whole.insert(whole.end(), old->begin(), old->end());
    }
    return files.writeFile(name, whole.data(), whole.size());
}

// Missing leaves both out and why untouched. Once the bytes are loaded out is reset, and after
// BadData it may hold the records read before the failure.
ReadResult read(const std::string& name, Contents& out, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) {
            *why = std::move(reason);
        }
        return ReadResult::BadData;
    };
    eng::FileUtils& files = eng::FileUtils::instance();
    std::string path = files.writablePath(name);
    if (path.empty() || !files.exists(path)) {
        return ReadResult::Missing;
    }
    std::optional<std::vector<unsigned char>> bytes = files.readBytes(path);
    if (!bytes) {
        return ReadResult::Missing;
    }
    out = Contents{};
    bool haveEndInfo = false, haveEndInfoEx = false;
    size_t pos = 0;
    const std::vector<unsigned char>& b = *bytes;
    auto take = [&](void* body, size_t size) {
        // pos never passes the end, so this subtraction cannot wrap. A refused take leaves pos
        // where it was.
        if (b.size() - pos < size) {
            return false;
        }
        std::memcpy(body, b.data() + pos, size);
        pos += size;
        return true;
    };
    while (true) {
        if (b.size() - pos < kTagSize) {
            // Ending exactly on a record boundary means whole records but no "01"; one leftover
            // byte is a broken tag.
            return fail(pos == b.size() ? "no game start" : "a tag cut short");
        }
        std::string tag(reinterpret_cast<const char*>(b.data() + pos), kTagSize);
        pos += kTagSize;
        if (tag == kPlayerTag) {
            tagPlayerRecord p;
            if (!take(&p, sizeof p)) {
                return fail("a player record cut short");
            }
            // The bytes come from disk and may lack a terminator, so one is forced before the name
            // is used as a string.
            p.szNickName[sizeof p.szNickName - 1] = '\0';
            if (out.players.size() < size_t(kSeats)) {
                out.players.push_back(p);
            }
        } else if (tag == kEndInfoTag) {
            // The body is read even when it will be discarded, because pos must reach the next
            // tag.
            CMD_S_GameEndInfo info;
            if (!take(&info, sizeof info)) {
                return fail("the end info cut short");
            }
            if (!haveEndInfo) {
                out.endInfo = info;
                haveEndInfo = true;
            }
        } else if (tag == kEndInfoExTag) {
            CMD_S_GameEndInfoEx info;
            if (!take(&info, sizeof info)) {
                return fail("the end info ex cut short");
            }
            if (!haveEndInfoEx) {
                out.endInfoEx = info;
                haveEndInfoEx = true;
            }
        } else if (tag == kCaiShenTag) {
            CMD_S_SetCaiShen caiShen;
            if (!take(&caiShen, sizeof caiShen)) {
                return fail("a cai shen record cut short");
            }
            // Unlike the end records these are appended, so a later one is newer and overwrites
            // the earlier.
            out.caiShen = caiShen;
        } else if (tag == kGameStartTag) {
            if (!take(&out.gameStart, sizeof out.gameStart)) {
                return fail("the game start cut short");
            }
            break;
        } else {
            // An unknown tag gives no body size to skip, so reading cannot continue. pos is
            // already past the tag, hence the subtraction.
            return fail("unknown tag at byte " + std::to_string(pos - kTagSize));
        }
    }
    // The zeroed defaults would pass checkContents, so missing end records must be caught here.
    if (!haveEndInfo || !haveEndInfoEx) {
        return fail("an unfinished hand: no end info in front of the game start");
    }
    std::string problem = checkContents(out);
    return problem.empty() ? ReadResult::Ok : fail(problem);
}

}  // namespace HandRecord
