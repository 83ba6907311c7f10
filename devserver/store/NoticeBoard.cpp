/*
 * Looks up and stores notice texts by key in the notices table, each call under the database lock.
 * Setting a text replaces the old one, while seeding only fills keys that are absent.
 */
#include "devserver/store/NoticeBoard.h"

namespace devserver {

std::optional<std::string> NoticeBoard::find(const std::string& key) {
    auto lock = m_rDb.lock();
    Statement s(m_rDb.handle(), "SELECT text FROM notices WHERE key = ?1");
    s.bind(1, std::string_view(key));
    if (!s.row()) {
        return std::nullopt;
    }
    return s.text(0);
}

bool NoticeBoard::set(const std::string& key, const std::string& text) {
    auto lock = m_rDb.lock();
    Statement s(m_rDb.handle(), "INSERT OR REPLACE INTO notices (key, text) VALUES (?1, ?2)");
    return s.bind(1, std::string_view(key)).bind(2, std::string_view(text)).run();
}

bool NoticeBoard::seedDefaults() {
    // The leading number chains the pages: "2|" in Gonggao1 leads to Gonggao2, whose "0|" ends the
    // chain.
    static const std::pair<const char*, const char*> kDefaults[] = {
        {kHttpNoticeKey, "欢迎来到开发服务器：这里的一切都在本机运行。"},
        {"Gonggao1", "2|欢迎来到开发服务器！|房卡可以在个人信息中转赠给好友。"},
        {"Gonggao2", "0|文明游戏，祝您好运。"},
    };
    auto lock = m_rDb.lock();
    for (const auto& [key, text] : kDefaults) {
        // OR IGNORE skips a key that already has a row, so seeding again keeps edited texts.
        Statement s(m_rDb.handle(), "INSERT OR IGNORE INTO notices (key, text) VALUES (?1, ?2)");
        if (!s.bind(1, std::string_view(key)).bind(2, std::string_view(text)).run()) {
            return false;
        }
    }
    return true;
}

}  // namespace devserver
