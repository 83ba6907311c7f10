#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "devserver/store/AccountBook.h"
#include "devserver/store/StateDatabase.h"

// The computer players: ordinary logon-side accounts ("devserver-bot-N",
// nicknamed "机器人N"), so the personal-data request answers for them like
// for anyone, with a random password nobody knows. A bot sits in one room
// at a time; more are made when every one is busy.
namespace devserver::game {

class BotPool {
public:
    BotPool(StateDatabase& db, AccountBook& accounts) : m_rDb(db), m_rAccounts(accounts) {}

    // A bot that sits nowhere; nothing when the account store fails.
    std::optional<Account> take();
    void release(uint32_t userId);
    bool isBot(uint32_t userId) const { return m_kKnown.count(userId) != 0; }

private:
    std::optional<Account> account(int number);

    StateDatabase& m_rDb;
    AccountBook& m_rAccounts;
    std::vector<Account> m_kFree;
    std::set<uint32_t> m_kKnown;
    int m_nMade = 0;
};

}  // namespace devserver::game
