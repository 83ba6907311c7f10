#pragma once

#include "room/UserRecords.h"

#include <cstdint>

// One user seen on a game server, as the server item, the game manager and
// the table read it. Every getter reads the user record unless noted.
class IClientUserItem {
public:
    virtual ~IClientUserItem() = default;

    // 1000 for a friend, plus member order x 100, plus master order x 10000.
    virtual int GetImportOrder() = 0;
    virtual tagUserInfo* GetUserInfo() = 0;
    virtual tagCustomFaceInfo* GetCustomFaceInfo() = 0;
    // The property package word; not a record field.
    virtual uint16_t GetPropertyPackage() = 0;

    virtual uint16_t GetFaceID() = 0;
    virtual uint32_t GetCustomID() = 0;
    virtual uint8_t GetGender() = 0;
    virtual uint32_t GetUserID() = 0;
    virtual uint32_t GetGameID() = 0;
    virtual uint32_t GetGroupID() = 0;
    virtual const char* GetNickName() = 0;
    virtual const char* GetGroupName() = 0;
    virtual const char* GetUnderWrite() = 0;
    virtual uint32_t GetUserExperience() = 0;
    virtual uint32_t GetUserLoveLiness() = 0;
    virtual uint8_t GetMemberOrder() = 0;
    virtual uint8_t GetMasterOrder() = 0;

    virtual uint16_t GetTableID() = 0;
    virtual uint16_t GetChairID() = 0;
    virtual uint8_t GetUserStatus() = 0;

    virtual int64_t GetUserScore() = 0;
    virtual int64_t GetUserGrade() = 0;
    virtual int64_t GetUserInsure() = 0;

    virtual uint32_t GetUserWinCount() = 0;
    virtual uint32_t GetUserLostCount() = 0;
    virtual uint32_t GetUserDrawCount() = 0;
    virtual uint32_t GetUserFleeCount() = 0;
    // Win + lost + draw + flee.
    virtual uint32_t GetUserPlayCount() = 0;
    // The count as a percentage of the play count; 0 with no games played.
    virtual float GetUserWinRate() = 0;
    virtual float GetUserLostRate() = 0;
    virtual float GetUserDrawRate() = 0;
    virtual float GetUserFleeRate() = 0;

    // The companion mark (COMPANION_*); not a record field.
    virtual uint8_t GetUserCompanion() = 0;
    virtual void SetUserCompanion(uint8_t companion) = 0;
    // The note text, always terminated; not a record field.
    virtual const char* GetUserNoteInfo() = 0;
    // Copies at most 32 characters; null is ignored.
    virtual void SetUserNoteInfo(const char* note) = 0;
};
