/*
 * Keeps accounts in SQLite and runs logons, registrations, profile changes and room-card transfers
 * on them. The public methods take the database lock and then work through helpers ending in
 * Locked, which expect it to be held already; this lets registration and transfer combine several
 * lookups under one lock. Changes that touch more than one row or table run in a WriteTransaction,
 * whose destructor rolls back on an early return. Outcomes carry a result code, plus the account
 * as stored when the call succeeds.
 */
#include "devserver/store/AccountBook.h"

#include <sqlite3.h>

#include <ctime>

#include "devserver/support/Secrets.h"

namespace devserver {
namespace {

// The column order is a contract: readAccount takes columns 0 to 11 by position, and logonLocked
// takes salt and digest as 12 and 13. The trailing space lets callers append a WHERE clause
// directly.
constexpr const char* kAccountColumns =
    "SELECT user_id, account, nickname, gender, face_id, member_order, score, room_cards, head_url, phone, "
    "channel, last_ip, salt, digest FROM accounts ";

Account readAccount(const Statement& s) {
    Account a;
    a.userId = static_cast<uint32_t>(s.integer(0));
    a.account = s.text(1);
    a.nickname = s.text(2);
    a.gender = static_cast<uint8_t>(s.integer(3));
    a.faceId = static_cast<uint16_t>(s.integer(4));
    a.memberOrder = static_cast<uint8_t>(s.integer(5));
    a.score = s.integer(6);
    a.roomCards = s.integer(7);
    a.headUrl = s.text(8);
    a.phone = s.text(9);
    a.channel = s.text(10);
    a.lastIp = s.text(11);
    return a;
}

// Rights add up with the order: order 2 may use kinds 99, 0 and 1, but not 2. Order 0 may use
// none, and an unlisted kind is refused at any order.
bool kindAllowed(uint8_t kind, uint8_t memberOrder) {
    if (memberOrder < 1) {
        return false;
    }
    switch (kind) {
        case 99:
        case 0:
            return true;
        case 1:
            return memberOrder >= 2;
        case 2:
            return memberOrder >= 3;
        default:
            return false;
    }
}

// Profile item types kept in their own columns; the rest go to profile_texts.
const char* columnOfType(uint16_t type) {
    switch (type) {
        case 1:
            return "nickname";
        case 7:
            return "phone";
        case 10:
            return "head_url";
        case 12:
            return "channel";
        default:
            return nullptr;
    }
}

}  // namespace

std::optional<Account> AccountBook::findLocked(uint32_t userId) {
    Statement s(m_rDb.handle(), std::string(kAccountColumns) + "WHERE user_id = ?1");
    s.bind(1, userId);
    if (!s.row()) {
        return std::nullopt;
    }
    return readAccount(s);
}

LogonOutcome AccountBook::logon(const std::string& account, const std::string& password,
                                const std::string& ip) {
    auto lock = m_rDb.lock();
    return logonLocked(account, password, ip);
}

LogonOutcome AccountBook::logonLocked(const std::string& account, const std::string& password,
                                      const std::string& ip) {
    Statement s(m_rDb.handle(), std::string(kAccountColumns) + "WHERE account = ?1");
    s.bind(1, std::string_view(account));
    if (!s.row()) {
        return {LogonResult::UnknownAccount, {}};
    }
    // The digest is recomputed with the salt stored in the row, so the password text itself is
    // never compared or stored here.
    if (!sameDigest(passwordDigest(s.text(12), password), s.text(13))) {
        return {LogonResult::WrongPassword, {}};
    }
    LogonOutcome outcome{LogonResult::Ok, readAccount(s)};
    Statement update(m_rDb.handle(), "UPDATE accounts SET last_ip = ?1 WHERE user_id = ?2");
    if (!update.bind(1, std::string_view(ip)).bind(2, outcome.account.userId).run()) {
        return {LogonResult::StoreFailed, {}};
    }
    // readAccount ran before the UPDATE and holds the previous address, so the new one is copied
    // in by hand.
    outcome.account.lastIp = ip;
    return outcome;
}

LogonOutcome AccountBook::registerAccount(const std::string& account, const std::string& password,
                                          const std::string& nickname, uint8_t gender,
                                          const std::string& ip) {
    if (account.empty() || password.empty()) {
        return {LogonResult::Refused, {}};
    }
    auto lock = m_rDb.lock();
    // Only UnknownAccount lets registration go on. Ok, WrongPassword and StoreFailed go straight
    // back to the caller, and on Ok the nickname and gender passed in are ignored.
    LogonOutcome existing = logonLocked(account, password, ip);
    if (existing.result != LogonResult::UnknownAccount) {
        return existing;
    }
    std::string salt = randomToken(16);
    // The id is picked inside the INSERT itself: an empty table gives 100000 + 1 = 100001, and a
    // highest id of 100007 gives 100008.
    Statement insert(m_rDb.handle(),
                     "INSERT INTO accounts (user_id, account, salt, digest, nickname, gender, member_order, "
                     "room_cards, last_ip) VALUES ((SELECT IFNULL(MAX(user_id), 100000) + 1 FROM accounts), "
                     "?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.bind(1, std::string_view(account))
        .bind(2, std::string_view(salt))
        .bind(3, std::string_view(passwordDigest(salt, password)))
        .bind(4, std::string_view(nickname))
        .bind(5, gender)
        .bind(6, m_kDefaults.memberOrder)
        .bind(7, m_kDefaults.roomCards)
        .bind(8, std::string_view(ip));
    if (!insert.run()) {
        return {LogonResult::StoreFailed, {}};
    }
    // Logging on reads the new row back, which supplies the assigned user id and the columns the
    // INSERT left to their defaults.
    return logonLocked(account, password, ip);
}

std::optional<Account> AccountBook::find(uint32_t userId) {
    auto lock = m_rDb.lock();
    return findLocked(userId);
}

bool AccountBook::passwordMatches(uint32_t userId, const std::string& password) {
    auto lock = m_rDb.lock();
    Statement s(m_rDb.handle(), "SELECT salt, digest FROM accounts WHERE user_id = ?1");
    s.bind(1, userId);
    return s.row() && sameDigest(passwordDigest(s.text(0), password), s.text(1));
}

bool AccountBook::changeProfile(uint32_t userId, const ProfileChange& change) {
    auto lock = m_rDb.lock();
    // Declared after the lock, so it is destroyed first and a rollback still happens under the
    // lock. Each early return below undoes the gender and the texts set so far.
    WriteTransaction transaction(m_rDb);
    Statement gender(m_rDb.handle(), "UPDATE accounts SET gender = ?1 WHERE user_id = ?2");
    if (!transaction.begun() || !gender.bind(1, change.gender).bind(2, userId).run()) {
        return false;
    }
    for (const auto& [type, text] : change.texts) {
        const char* column = columnOfType(type);
        bool ok = false;
        if (column != nullptr) {
            // SQLite cannot bind a column name as a parameter, so it is joined into the statement.
            // It comes only from the literals in columnOfType; the text itself is bound.
            Statement s(m_rDb.handle(),
                        std::string("UPDATE accounts SET ") + column + " = ?1 WHERE user_id = ?2");
            ok = s.bind(1, std::string_view(text)).bind(2, userId).run();
        } else {
            Statement s(m_rDb.handle(),
                        "INSERT OR REPLACE INTO profile_texts (user_id, type, text) VALUES (?1, ?2, ?3)");
            ok = s.bind(1, userId).bind(2, type).bind(3, std::string_view(text)).run();
        }
        if (!ok) {
            return false;
        }
    }
    return transaction.commit();
}

TransferOutcome AccountBook::transfer(uint32_t from, uint32_t to, uint8_t kind, int64_t amount) {
    auto lock = m_rDb.lock();
    std::optional<Account> sender = findLocked(from);
    if (!sender) {
        return {TransferResult::UnknownSender, {}};
    }
    if (!kindAllowed(kind, sender->memberOrder)) {
        return {TransferResult::NotAllowed, {}};
    }
    // A negative amount would pass the balance test of the debit and move cards from the target to
    // the sender.
    if (amount <= 0) {
        return {TransferResult::BadAmount, {}};
    }
    if (from == to) {
        return {TransferResult::SameAccount, {}};
    }
    if (!findLocked(to)) {
        return {TransferResult::UnknownTarget, {}};
    }
    // Starts after the lookups, so the refusals above have nothing to roll back.
    WriteTransaction transaction(m_rDb);
    if (!transaction.begun()) {
        return {TransferResult::StoreFailed, {}};
    }
    // Test and subtraction are one statement, so the balance cannot drop below zero. With 10 cards
    // and an amount of 12 no row matches, and the balance stays 10.
    Statement debit(
        m_rDb.handle(),
        "UPDATE accounts SET room_cards = room_cards - ?1 WHERE user_id = ?2 AND room_cards >= ?1");
    if (!debit.bind(1, amount).bind(2, from).run()) {
        return {TransferResult::StoreFailed, {}};
    }
    // A debit that matches no row still runs without an SQL error; only the change count shows it.
    // The count belongs to the latest write on this connection, so it must be read before the
    // credit runs.
    if (sqlite3_changes(m_rDb.handle()) != 1) {
        return {TransferResult::NotEnough, {}};
    }
    Statement credit(m_rDb.handle(), "UPDATE accounts SET room_cards = room_cards + ?1 WHERE user_id = ?2");
    Statement journal(
        m_rDb.handle(),
        "INSERT INTO transfers (from_user, to_user, kind, amount, at) VALUES (?1, ?2, ?3, ?4, ?5)");
    // The chain stops at the first failure, and the transaction then takes the debit back too.
    // Cards therefore move only together with their journal row.
    if (!credit.bind(1, amount).bind(2, to).run() ||
        !journal.bind(1, from).bind(2, to).bind(3, kind).bind(4, amount).bind(5, std::time(nullptr)).run() ||
        !transaction.commit()) {
        return {TransferResult::StoreFailed, {}};
    }
    // Read again because `sender` still holds the balance from before the debit.
    return {TransferResult::Ok, *findLocked(from)};
}

}  // namespace devserver
