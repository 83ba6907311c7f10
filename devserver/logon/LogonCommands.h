#pragma once

#include <cstddef>
#include <cstdint>

// Command numbers and fixed sizes of the logon server's requests and replies.
// Requests are read field by field at the offsets their handlers name;
// replies are built with ByteWriter in field order.
namespace devserver::logon {

// Main 1: logon.
inline constexpr uint16_t kMainLogon = 1;
inline constexpr uint16_t kSubLogonAccounts = 2;
inline constexpr uint16_t kSubRegisterAccounts = 3;
inline constexpr uint16_t kSubVisitorLogon = 5;
inline constexpr uint16_t kSubLogonSuccess = 100;
inline constexpr uint16_t kSubLogonFailure = 101;
inline constexpr uint16_t kSubLogonFinish = 102;

inline constexpr size_t kLogonAccountsSize = 173;
inline constexpr size_t kRegisterAccountsSize = 238;
inline constexpr uint16_t kExtensionMemberOrder = 2;

// Failure codes of the logon reply. The client registers on 1 and 3, so a
// refused registration must answer with another code or the client retries for ever.
inline constexpr uint32_t kFailWrongPassword = 1;
inline constexpr uint32_t kFailUnknownAccount = 3;
inline constexpr uint32_t kFailRefused = 4;

// Main 2: server list.
inline constexpr uint16_t kMainServerList = 2;
inline constexpr uint16_t kSubListKind = 101;
inline constexpr uint16_t kSubListServer = 104;
inline constexpr uint16_t kSubListMatch = 105;
inline constexpr uint16_t kSubListFinish = 200;

// Main 3: user services.
inline constexpr uint16_t kMainUserService = 3;
inline constexpr uint16_t kSubUserIndividual = 301;
inline constexpr uint16_t kSubQueryIndividual = 302;
inline constexpr uint16_t kSubModifyIndividual = 303;
inline constexpr uint16_t kSubQueryAccountInfo = 304;  // the reply uses the same sub
inline constexpr uint16_t kSubInGameServer = 305;      // the reply uses the same sub
inline constexpr uint16_t kSubTransfer = 402;
inline constexpr uint16_t kSubTransferDone = 405;
inline constexpr uint16_t kSubTransferRefused = 406;
inline constexpr uint16_t kSubNotice = 500;
inline constexpr uint16_t kSubNoticeResult = 501;
inline constexpr uint16_t kSubOperateSuccess = 900;
inline constexpr uint16_t kSubOperateFailure = 901;
inline constexpr uint16_t kSubRecordList = 1202;  // replies use the request's sub
inline constexpr uint16_t kSubRoomRecord = 1203;
inline constexpr uint16_t kSubGameRecord = 1204;

inline constexpr size_t kModifyFixedSize = 38;
inline constexpr size_t kTransferSize = 17;
inline constexpr size_t kNoticeKeySize = 32;

// Profile item types of the modify request and the personal-data reply.
inline constexpr uint16_t kItemNickname = 1;
inline constexpr uint16_t kItemHeadUrl = 10;
inline constexpr uint16_t kItemIp = 11;
inline constexpr uint16_t kItemChannel = 12;

}  // namespace devserver::logon
