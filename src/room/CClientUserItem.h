#pragma once

#include "room/IClientUserItem.h"

// A user item: the user record and custom face block as the server sent
// them, plus what the client keeps on the user itself (companion mark,
// note, property package). Made and owned by CPlazaUserManager, which is
// the only writer of the record besides the game table.
class CClientUserItem final : public IClientUserItem {
public:
    static constexpr int kNoteLength = 32;

    // Table, previous table and chair 0xFFFF, everything else zero.
    CClientUserItem();

    int GetImportOrder() override;
    tagUserInfo* GetUserInfo() override { return &m_UserInfo; }
    tagCustomFaceInfo* GetCustomFaceInfo() override { return &m_CustomFaceInfo; }
    uint16_t GetPropertyPackage() override { return m_wPropertyPackage; }

    uint16_t GetFaceID() override { return m_UserInfo.wFaceID; }
    uint32_t GetCustomID() override { return m_UserInfo.dwCustomID; }
    uint8_t GetGender() override { return m_UserInfo.cbGender; }
    uint32_t GetUserID() override { return m_UserInfo.dwUserID; }
    uint32_t GetGameID() override { return m_UserInfo.dwGameID; }
    uint32_t GetGroupID() override { return m_UserInfo.dwGroupID; }
    const char* GetNickName() override { return m_UserInfo.szNickName; }
    const char* GetGroupName() override { return m_UserInfo.szGroupName; }
    const char* GetUnderWrite() override { return m_UserInfo.szUnderWrite; }
    uint32_t GetUserExperience() override { return m_UserInfo.dwExperience; }
    uint32_t GetUserLoveLiness() override { return m_UserInfo.lLoveLiness; }
    uint8_t GetMemberOrder() override { return m_UserInfo.cbMemberOrder; }
    uint8_t GetMasterOrder() override { return m_UserInfo.cbMasterOrder; }

    uint16_t GetTableID() override { return m_UserInfo.wTableID; }
    uint16_t GetChairID() override { return m_UserInfo.wChairID; }
    uint8_t GetUserStatus() override { return m_UserInfo.cbUserStatus; }

    int64_t GetUserScore() override { return m_UserInfo.lScore; }
    int64_t GetUserGrade() override { return m_UserInfo.lGrade; }
    int64_t GetUserInsure() override { return m_UserInfo.lInsure; }

    uint32_t GetUserWinCount() override { return m_UserInfo.dwWinCount; }
    uint32_t GetUserLostCount() override { return m_UserInfo.dwLostCount; }
    uint32_t GetUserDrawCount() override { return m_UserInfo.dwDrawCount; }
    uint32_t GetUserFleeCount() override { return m_UserInfo.dwFleeCount; }
    uint32_t GetUserPlayCount() override;
    float GetUserWinRate() override { return rateOf(m_UserInfo.dwWinCount); }
    float GetUserLostRate() override { return rateOf(m_UserInfo.dwLostCount); }
    float GetUserDrawRate() override { return rateOf(m_UserInfo.dwDrawCount); }
    float GetUserFleeRate() override { return rateOf(m_UserInfo.dwFleeCount); }

    uint8_t GetUserCompanion() override { return m_cbCompanion; }
    void SetUserCompanion(uint8_t companion) override { m_cbCompanion = companion; }
    const char* GetUserNoteInfo() override { return m_szUserNote; }
    void SetUserNoteInfo(const char* note) override;

    // The manager's writes: both blocks at once, and back to a new item's record.
    void assign(const tagUserInfo& userInfo, const tagCustomFaceInfo& customFaceInfo);
    void clearRecord();

private:
    float rateOf(uint32_t count);

    tagUserInfo m_UserInfo;
    tagCustomFaceInfo m_CustomFaceInfo;
    uint16_t m_wPropertyPackage = 0;
    uint8_t m_cbCompanion = COMPANION_NULL;
    // 32 characters and the terminator, so a full note still reads as a string.
    char m_szUserNote[kNoteLength + 1] = {};
};
