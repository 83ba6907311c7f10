#pragma once

#include <optional>
#include <string>

#include "devserver/store/StateDatabase.h"

// Notice texts by key (UTF-8; sent as GB2312). The logon server answers
// notice requests from it; "GongGao.txt" is the notice the configuration
// server serves. Chained pages are ordinary texts of the form
// "NEXT|line|line...", NEXT being the number of the next "Gonggao" page or 0.
namespace devserver {

inline constexpr const char* kHttpNoticeKey = "GongGao.txt";

class NoticeBoard {
public:
    explicit NoticeBoard(StateDatabase& db) : m_rDb(db) {}

    std::optional<std::string> find(const std::string& key);
    bool set(const std::string& key, const std::string& text);
    // Sets the built-in texts for keys that have none yet.
    bool seedDefaults();

private:
    StateDatabase& m_rDb;
};

}  // namespace devserver
