#pragma once

#include <cstdint>
#include <string>

#include "room/IClientUserItem.h"

// One seat of a game table: a thin view over the user item bound to it,
// with update hooks the concrete seat overrides. Every accessor reads the
// user item and gives 0 (or an empty text) while the seat is released.
class GamePlayer {
public:
    GamePlayer() = default;
    virtual ~GamePlayer() = default;
    GamePlayer(const GamePlayer&) = delete;
    GamePlayer& operator=(const GamePlayer&) = delete;

    virtual void PlayerEnter() {}
    virtual void PlayerLeave() {}
    virtual void upPlayerInfo() {}
    virtual void upPlayerState() {}

    // Binds the seat (null releases it); a user's head-image address from the
    // game server is kept in the settings as "headurl" + user id for other
    // screens (an empty one leaves the stored address). Calls upPlayerInfo()
    // in either case.
    void setUserItem(IClientUserItem* pUserItem);
    // The bound user; the flag has no effect.
    IClientUserItem* getUserItem(bool bCheck = true) const;

    uint16_t GetTableID() const;
    uint16_t GetChairID() const;
    uint8_t GetUserStatus() const;
    int64_t GetUserScore() const;
    uint16_t GetFaceID() const;
    uint8_t GetGender() const;
    uint32_t GetUserID() const;
    uint32_t GetGameID() const;
    tagUserInfo* GetUserInfo() const;
    // The nickname in UTF-8.
    std::string GetNickName() const;
    // The head-image address the table filled from the account information.
    std::string GetHeadHttp() const;

    // The settings key of a user's head-image address.
    static std::string headUrlKey(uint32_t userID);

private:
    IClientUserItem* m_pUserItem = nullptr;  // not owned
};
