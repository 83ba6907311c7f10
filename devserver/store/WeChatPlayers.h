#pragma once

#include <optional>
#include <string>

#include "devserver/store/StateDatabase.h"

// The stand-in's WeChat users: one per player name chosen at authorisation,
// with a stable openid (the logon account) and unionid (the logon password),
// so the same name signs in to the same account after every restart.
namespace devserver {

struct WeChatPlayer {
    std::string name;  // UTF-8; the WeChat nickname
    std::string openid;
    std::string unionid;
    int sex = 1;  // 1 male, 2 female
};

class WeChatPlayers {
public:
    explicit WeChatPlayers(StateDatabase& db) : m_rDb(db) {}

    // The player of that name, created with `sex` on first use.
    std::optional<WeChatPlayer> findOrCreate(const std::string& name, int sex);
    std::optional<WeChatPlayer> byOpenid(const std::string& openid);

private:
    std::optional<WeChatPlayer> select(const char* column, const std::string& value);

    StateDatabase& m_rDb;
};

}  // namespace devserver
