/*
 * Finds and creates player records in the wechat_players table. Both public methods take the
 * database lock and then call select(), which must not lock again because the mutex is not
 * re-entrant.
 */
#include "devserver/store/WeChatPlayers.h"

#include "devserver/support/DevLog.h"
#include "devserver/support/Secrets.h"

namespace devserver {

std::optional<WeChatPlayer> WeChatPlayers::select(const char* column, const std::string& value) {
    // A parameter cannot stand for a column name, so `column` is joined into the SQL and must stay
    // a fixed string from this class.
    Statement s(m_rDb.handle(), std::string("SELECT name, openid, unionid, sex FROM wechat_players WHERE ") +
                                    column + " = ?1");
    s.bind(1, std::string_view(value));
    if (!s.row()) {
        return std::nullopt;
    }
    WeChatPlayer player{s.text(0), s.text(1), s.text(2), static_cast<int>(s.integer(3))};
    return player;
}

std::optional<WeChatPlayer> WeChatPlayers::findOrCreate(const std::string& name, int sex) {
    auto lock = m_rDb.lock();
    // One lock covers lookup and insert, so two threads cannot both create the same name. A known
    // player keeps the stored sex.
    if (auto known = select("name", name)) {
        return known;
    }
    // Each identifier has 28 characters, a fixed letter and 27 random ones; a sex other than 2
    // becomes 1.
    WeChatPlayer player{name, "o" + randomToken(27), "u" + randomToken(27), sex == 2 ? 2 : 1};
    Statement s(m_rDb.handle(),
                "INSERT INTO wechat_players (name, openid, unionid, sex) VALUES (?1, ?2, ?3, ?4)");
    if (!s.bind(1, std::string_view(player.name))
             .bind(2, std::string_view(player.openid))
             .bind(3, std::string_view(player.unionid))
             .bind(4, player.sex)
             .run()) {
        return std::nullopt;
    }
    return player;
}

std::optional<WeChatPlayer> WeChatPlayers::byOpenid(const std::string& openid) {
    auto lock = m_rDb.lock();
    return select("openid", openid);
}

}  // namespace devserver
