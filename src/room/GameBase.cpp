/*
 * Maintains the players of one game table and passes the server item's events on to them. A user's
 * arrival, leave, score or status event is matched to its GamePlayer by user item, and that player
 * refreshes what it shows. m_kPlayers holds the seated players, while released ones wait in
 * m_kPlayerPool for the next arrival. Other users are added only once the own player exists, so
 * the own arrival also collects those already seated. Game messages take another path, from
 * OnEventGameMessage to the handlers registered with addNetCB. Leaving ends in ExitGameEx, which
 * empties the table before the scene changes.
 */
#include "room/GameBase.h"

#include <algorithm>
#include <cstring>

#include "engine/core/CompositeActions.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalAction.h"
#include "plaza/UserInfo.h"
#include "room/GameManagerBase.h"
#include "room/IServerItem.h"
#include "shell/ScenceManagerBase.h"
#include "ui/UtilityText.h"

namespace {

constexpr int kMainFrame = 200;
constexpr uint8_t kStatusLookon = 4;
constexpr uint8_t kServerTypePrivate = 8;

// Copies text into a record field, cut to leave room for the terminator.
void copyField(char* field, size_t size, const std::string& text) {
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, size - n);
}

}  // namespace

// The mission starts without an address, so setUrl has to come before the first player-info query.
GameBase::GameBase() : m_kPlayerInfoMission("", 0) {
    m_kPlayerInfoMission.setMissionSink(this);
}

GameBase::~GameBase() = default;

void GameBase::setUrl(const char* address, int port) {
    m_kPlayerInfoMission.setUrl(address, port);
}

void GameBase::SendSocketData(unsigned short sub) {
    utility::log("GameBase::SendSocketData %d", sub);
    if (IServerItem* item = IServerItem::get()) {
        item->SendSocketData(kMainFrame, sub);
    }
}

void GameBase::SendSocketData(unsigned short sub, void* data, unsigned short size) {
    if (IServerItem* item = IServerItem::get()) {
        item->SendSocketData(kMainFrame, sub, data, size);
    }
}

void GameBase::sendReady() {
    if (IServerItem* item = IServerItem::get()) {
        item->SendUserReady(nullptr, 0);
    }
}

GamePlayer* GameBase::getGamePlayerByUserItem(IClientUserItem* pUserItem) const {
    for (GamePlayer* player : m_kPlayers) {
        if (player->getUserItem() == pUserItem) {
            return player;
        }
    }
    return nullptr;
}

GamePlayer* GameBase::getPlayerByChairID(unsigned short chair) const {
    for (GamePlayer* player : m_kPlayers) {
        if (player->GetChairID() == chair) {
            return player;
        }
    }
    return nullptr;
}

GamePlayer* GameBase::getPlayerByUserID(unsigned int userID) const {
    for (GamePlayer* player : m_kPlayers) {
        if (player->GetUserID() == userID) {
            return player;
        }
    }
    return nullptr;
}

// Chair 0 is also the answer while there is no own player; ask getSelfGamePlayer where the two
// must be told apart.
unsigned short GameBase::getSelfChairID() const {
    return m_pSelfPlayer ? m_pSelfPlayer->GetChairID() : 0;
}

// The player joins the list before PlayerEnter runs, so the lookups already find it from there.
// The duplicate check compares GamePlayer pointers, not users: keeping a user from getting a
// second GamePlayer is up to the caller.
void GameBase::addGamePlayerToList(GamePlayer* pPlayer) {
    if (std::find(m_kPlayers.begin(), m_kPlayers.end(), pPlayer) == m_kPlayers.end()) {
        m_kPlayers.push_back(pPlayer);
    }
    pPlayer->PlayerEnter();
    pPlayer->upPlayerInfo();
    pPlayer->upPlayerState();
}

// PlayerLeave runs when the player is already off the list but still has its user item, which is
// detached last. The object itself is neither freed nor pooled here; callers follow up with
// DeletePlayer.
void GameBase::removeGamePlayerToList(GamePlayer* pPlayer) {
    if (m_pSelfPlayer == pPlayer) {
        m_pSelfPlayer = nullptr;
    }
    m_kPlayers.erase(std::remove(m_kPlayers.begin(), m_kPlayers.end(), pPlayer), m_kPlayers.end());
    pPlayer->PlayerLeave();
    pPlayer->setUserItem(nullptr);
}

bool GameBase::IsPrivateGame() const {
    IServerItem* item = IServerItem::get();
    return item && item->GetServerAttribute().wServerType == kServerTypePrivate;
}

void GameBase::addNetCB(int sub, eng::Ref* owner, std::function<void(void*, int)> callback,
                        const std::string& name) {
    // The record moves into the stored lambda, so the name and the callback live as long as the
    // registration does.
    NET_CBInfo info{sub, owner, name, std::move(callback)};
    m_kNetHandlers.add(
        sub,
        [info = std::move(info)](void* data, int size) {
            utility::log("%s", info.kCallFunName.c_str());
            info.pCallBack(data, size);
            return true;
        },
        owner);
}

bool GameBase::OnEventGameMessage(int sub, void* data, int size) {
    m_kNetHandlers.dispatch(sub, data, size);
    return true;
}

bool GameBase::OnEventSceneMessage(unsigned char, bool, void*, int) {
    return true;
}

// With a server item this only asks to stand up, and the table stays until ExitGame is called, for
// instance through CloseGameClient. Without one there is nobody to ask, so the table is left
// directly.
void GameBase::Button_ExitGameBase(eng::Ref*, WidgetUserInfo*) {
    if (IServerItem* item = IServerItem::get()) {
        item->PerformStandUpAction();
    } else {
        ExitGame();
    }
}

void GameBase::ExitGame() {
    if (m_bDelayedExit) {
        // The delay is good for one exit: the flag is cleared before the 3-second wait is started,
        // and later exits are immediate unless setDelayedExit sets it again.
        m_bDelayedExit = false;
        runAction(eng::Sequence::create(
            {eng::DelayTime::create(3.0f), eng::CallFunc::create([this] { ExitGameEx(); })}));
        return;
    }
    ExitGameEx();
}

void GameBase::ExitGameEx() {
    // Players are released and the info requests stopped before the scene changes. The disconnect
    // and the account refresh follow even when there is no scene manager.
    clearInfo();
    m_kPlayerInfoMission.stop();
    if (ScenceManagerBase* scenes = ScenceManagerBase::Existing()) {
        scenes->GameBackScence();
    } else {
        utility::log("GameBase::ExitGameEx: no scene manager to return to");
    }
    if (GameManagerBase* manager = GameManagerBase::getInstance()) {
        manager->disconnectServer();
    }
    UserInfo::Instance()->reqAccountInfo(0);
}

void GameBase::clearInfo() {
    // Each pass removes the front player from the list, which is what ends the loop. The pointer
    // is taken first because the removal shifts the list.
    while (!m_kPlayers.empty()) {
        GamePlayer* first = m_kPlayers.front();
        removeGamePlayerToList(first);
        DeletePlayer(first);
    }
}

void GameBase::OnEventUserEnter(IClientUserItem* pUserItem, bool) {
    // A repeated enter event for a listed user only refreshes the display.
    if (GamePlayer* existing = getGamePlayerByUserItem(pUserItem)) {
        existing->upPlayerInfo();
        return;
    }
    IServerItem* item = IServerItem::get();
    IClientUserItem* me = item ? item->GetMeUserItem() : nullptr;
    // Before the own user is known there is no table to compare with, so the event is dropped.
    // Users of other tables and lookers-on get no GamePlayer.
    if (!me || pUserItem->GetTableID() != me->GetTableID() || pUserItem->GetUserStatus() == kStatusLookon) {
        return;
    }
    if (pUserItem == me) {
        // The own player is stored before it is listed, so getSelfGamePlayer already answers while
        // PlayerEnter runs.
        m_pSelfPlayer = CreatePlayer(pUserItem);
        addGamePlayerToList(m_pSelfPlayer);
        upSelfPlayerInfo();
        // Collects the users who were at the table first. The walk takes the first null as the end
        // of the users.
        for (unsigned short i = 0;; ++i) {
            IClientUserItem* user = item->GetTableUserItem(i);
            if (!user) {
                break;
            }
            if (user->GetTableID() != me->GetTableID() || user->GetUserStatus() == kStatusLookon) {
                continue;
            }
            if (m_bQueryPlayerInfo) {
                m_kPlayerInfoMission.query(int(user->GetUserID()), false);
            }
            // The own user turns up in this walk too, and others may be listed already.
            // CreatePlayer would hand out a different object for them, which the pointer check in
            // addGamePlayerToList would not catch.
            if (user != me && !getGamePlayerByUserItem(user)) {
                addGamePlayerToList(CreatePlayer(user));
            }
        }
    } else if (m_pSelfPlayer) {
        addGamePlayerToList(CreatePlayer(pUserItem));
    }
    if (m_bQueryPlayerInfo) {
        m_kPlayerInfoMission.query(int(pUserItem->GetUserID()), false);
    }
}

void GameBase::OnEventUserLeave(IClientUserItem* pUserItem, bool) {
    if (GamePlayer* player = getGamePlayerByUserItem(pUserItem)) {
        removeGamePlayerToList(player);
        DeletePlayer(player);
    }
}

void GameBase::OnEventUserScore(IClientUserItem* pUserItem, bool) {
    GamePlayer* player = getGamePlayerByUserItem(pUserItem);
    if (!player) {
        return;
    }
    player->upPlayerInfo();
    if (player == m_pSelfPlayer) {
        upSelfPlayerInfo();
    }
}

void GameBase::OnEventUserStatus(IClientUserItem* pUserItem, bool) {
    if (GamePlayer* player = getGamePlayerByUserItem(pUserItem)) {
        player->upPlayerState();
        // Calls the GamePlayer overload, the hook where a concrete table reacts to the new status.
        OnEventUserStatus(player);
    }
}

void GameBase::OnEventUserAttrib(IClientUserItem* pUserItem, bool lookon) {
    OnEventUserScore(pUserItem, lookon);
}

void GameBase::OnEventCustomFace(IClientUserItem* pUserItem, bool) {
    if (GamePlayer* player = getGamePlayerByUserItem(pUserItem)) {
        player->upPlayerInfo();
    }
}

// The answer may come after the user has left; the lookup by user id then finds nobody and the
// answer is dropped.
void GameBase::onGPAccountInfoHttpIP(unsigned int userID, std::string ip, std::string headHttp) {
    GamePlayer* player = getPlayerByUserID(userID);
    tagUserInfo* info = player ? player->GetUserInfo() : nullptr;
    if (!info) {
        return;
    }
    copyField(info->szLogonIP, sizeof info->szLogonIP, ip);
    copyField(info->szHeadHttp, sizeof info->szHeadHttp, headHttp);
    player->upPlayerInfo();
}

// Takes the most recently released player, or makes one when the pool is empty. m_kOwnedPlayers
// keeps each one made here until the table is destroyed, so the raw pointers in the list and the
// pool stay valid as the vectors grow.
GamePlayer* GameBase::CreatePlayer(IClientUserItem* pUserItem) {
    GamePlayer* player = nullptr;
    if (!m_kPlayerPool.empty()) {
        player = m_kPlayerPool.back();
        m_kPlayerPool.pop_back();
    } else {
        m_kOwnedPlayers.push_back(std::make_unique<GamePlayer>());
        player = m_kOwnedPlayers.back().get();
    }
    player->setUserItem(pUserItem);
    return player;
}

// Nothing is freed here. The check keeps a player from entering the pool twice, which would let
// CreatePlayer give one object to two users.
void GameBase::DeletePlayer(GamePlayer* pPlayer) {
    if (std::find(m_kPlayerPool.begin(), m_kPlayerPool.end(), pPlayer) == m_kPlayerPool.end()) {
        m_kPlayerPool.push_back(pPlayer);
    }
}
