/*
 * Lends out bot accounts and takes them back. take() reuses the one released last, or has
 * account() look up or register the next number when none is free. The accounts stay in the
 * database while the counter starts at 0, so a restarted server finds the earlier bots again by
 * name.
 */
#include "devserver/game/BotPool.h"

#include <string>

#include "devserver/store/Statement.h"
#include "devserver/support/Secrets.h"

namespace devserver::game {

std::optional<Account> BotPool::account(int number) {
    std::string name = "devserver-bot-" + std::to_string(number);
    std::optional<uint32_t> id;
    {
        auto lock = m_rDb.lock();
        Statement s(m_rDb.handle(), "SELECT user_id FROM accounts WHERE account = ?1");
        s.bind(1, std::string_view(name));
        if (s.row()) {
            id = static_cast<uint32_t>(s.integer(0));
        }
    }
    if (id) {
        return m_rAccounts.find(*id);
    }
    LogonOutcome made = m_rAccounts.registerAccount(name, randomToken(32), "机器人" + std::to_string(number),
                                                    static_cast<uint8_t>(number % 2), "127.0.0.1");
    if (made.result != LogonResult::Ok) {
        return std::nullopt;
    }
    return made.account;
}

std::optional<Account> BotPool::take() {
    if (m_kFree.empty()) {
        std::optional<Account> made = account(m_nMade + 1);
        if (!made) {
            return std::nullopt;
        }
        // Counted only on success, so a failed number is tried again.
        ++m_nMade;
        m_kKnown.insert(made->userId);
        m_kFree.push_back(*made);
    }
    Account bot = m_kFree.back();
    m_kFree.pop_back();
    return bot;
}

void BotPool::release(uint32_t userId) {
    // Ids the pool never made are ignored.
    if (m_kKnown.count(userId) == 0) {
        return;
    }
    // Reloaded from the store, so the next take() does not return the copy lent out before.
    if (std::optional<Account> bot = m_rAccounts.find(userId)) {
        m_kFree.push_back(*bot);
    }
}

}  // namespace devserver::game
