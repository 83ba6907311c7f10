#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "devserver/store/StateDatabase.h"

// The logon server's accounts: keyed by the account text (the WeChat openid),
// checked against a salted digest of the password text (the unionid), with
// the room-card balance, the member order that allows transfers, and the
// profile texts the client may change. Balances only move inside one
// transaction, so they never go negative and never half-change.
namespace devserver {

struct Account {
    uint32_t userId = 0;
    std::string account;
    std::string nickname;  // UTF-8
    uint8_t gender = 0;
    uint16_t faceId = 0;
    uint8_t memberOrder = 0;
    int64_t score = 0;
    int64_t roomCards = 0;
    std::string headUrl;
    std::string phone;
    std::string channel;
    std::string lastIp;
};

struct AccountDefaults {
    int64_t roomCards = 10;   // balance of a new account
    uint8_t memberOrder = 1;  // 0 hides the transfer panel
};

enum class LogonResult { Ok, UnknownAccount, WrongPassword, Refused, StoreFailed };
enum class TransferResult {
    Ok,
    UnknownSender,
    UnknownTarget,
    SameAccount,
    BadAmount,
    NotEnough,
    NotAllowed,
    StoreFailed
};

struct LogonOutcome {
    LogonResult result = LogonResult::StoreFailed;
    Account account;  // valid when result is Ok
};

struct TransferOutcome {
    TransferResult result = TransferResult::StoreFailed;
    Account sender;  // the sender's balances after the transfer, when Ok
};

// A profile change: the texts to set, by item type, and the gender.
struct ProfileChange {
    uint8_t gender = 0;
    std::map<uint16_t, std::string> texts;
};

class AccountBook {
public:
    AccountBook(StateDatabase& db, AccountDefaults defaults) : m_rDb(db), m_kDefaults(defaults) {}

    LogonOutcome logon(const std::string& account, const std::string& password, const std::string& ip);
    // Creates the account; an existing one with the same password logs on
    // instead, one with another password is WrongPassword.
    LogonOutcome registerAccount(const std::string& account, const std::string& password,
                                 const std::string& nickname, uint8_t gender, const std::string& ip);

    std::optional<Account> find(uint32_t userId);
    bool passwordMatches(uint32_t userId, const std::string& password);
    bool changeProfile(uint32_t userId, const ProfileChange& change);

    // Moves `amount` room cards; the kind must be one the sender's member
    // order allows (99 and 0 from order 1, 1 from order 2, 2 from order 3).
    TransferOutcome transfer(uint32_t from, uint32_t to, uint8_t kind, int64_t amount);

private:
    std::optional<Account> findLocked(uint32_t userId);
    LogonOutcome logonLocked(const std::string& account, const std::string& password, const std::string& ip);

    StateDatabase& m_rDb;
    AccountDefaults m_kDefaults;
};

}  // namespace devserver
