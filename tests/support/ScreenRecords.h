/*
 * Fills logon and registration records from profile values, with the union ID as password and the
 * open ID as account. Fields not set here stay zero.
 */
#pragma once

#include "plaza/LogonRecords.h"

#include <cstring>
#include <string>

// The logon and registration records as the logon screen fills them from a
// WeChat profile: all zero, then the fields it sets.
inline CMD_GP_LogonAccounts screenLogonRecord(const std::string& openID, const std::string& unionID) {
    CMD_GP_LogonAccounts record;
    std::memset(&record, 0, sizeof record);
    record.dwPlazaVersion = 0x060D0003;
    // Copying one byte less than the field keeps the zero from memset at the end, so a long text
    // is cut but still terminated.
    std::strncpy(record.szPassword, unionID.c_str(), sizeof record.szPassword - 1);
    std::strncpy(record.szAccounts, openID.c_str(), sizeof record.szAccounts - 1);
    record.wLogonKind = 3;
    record.wLogonOption = 0;
    record.cbValidateFlags = 1;
    return record;
}

inline CMD_GP_RegisterAccounts screenRegisterRecord(const std::string& openID, const std::string& unionID,
                                                    int wechatSex, const std::string& nickName) {
    CMD_GP_RegisterAccounts record;
    std::memset(&record, 0, sizeof record);
    record.dwPlazaVersion = 0x060D0003;
    std::strncpy(record.szPassword, unionID.c_str(), sizeof record.szPassword - 1);
    // Stored one lower than the profile's value: 1 becomes 0, 2 becomes 1, and 0 wraps to 255.
    record.cbGender = static_cast<std::uint8_t>(wechatSex - 1);
    std::strncpy(record.szAccounts, openID.c_str(), sizeof record.szAccounts - 1);
    std::strncpy(record.szNickName, nickName.c_str(), sizeof record.szNickName - 1);
    record.cbValidateFlags = 3;
    return record;
}
