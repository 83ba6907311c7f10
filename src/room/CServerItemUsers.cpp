// The server item as the user manager's listener: me, the seats the table
// frame shows, the global totals, and the start and end of the game frame
// when the server moves me.
#include "room/CServerItem.h"

#include "engine/core/Log.h"
#include "plaza/CGlobalUserInfo.h"
#include "plaza/CParameterGlobal.h"

namespace {

// The states in which a newly reported user fills a chair slot. Looking on is left out, so a
// watcher never takes the slot of the player in that chair.
bool isSeated(unsigned char status) {
    return status == US_SIT || status == US_READY || status == US_PLAYING || status == US_OFFLINE;
}

bool isLookon(IClientUserItem* user) {
    return user->GetUserStatus() == US_LOOKON;
}

}  // namespace

// Users without a table all carry INVALID_TABLE, so without the middle test two of them would
// count as sitting together.
bool CServerItem::isAtMyTable(IClientUserItem* user) {
    return m_pMeUserItem != nullptr && m_pMeUserItem->GetTableID() != INVALID_TABLE &&
           user->GetTableID() == m_pMeUserItem->GetTableID();
}

// Empties the slot only while it still holds this user. If somebody else has been put there since,
// or the ids name no real chair, nothing changes.
void CServerItem::clearShownSeat(IClientUserItem* user, unsigned short wTableID, unsigned short wChairID) {
    if (m_TableViewFrame.GetClientUserItem(wTableID, wChairID) == user) {
        m_TableViewFrame.SetClientUserItem(wTableID, wChairID, nullptr);
    }
}

void CServerItem::OnUserItemAcitve(IClientUserItem* pIClientUserItem) {
    // The first user reported while there is no me becomes me, so my own user has to be reported
    // before the others.
    if (m_pMeUserItem == nullptr) {
        m_pMeUserItem = pIClientUserItem;
    }
    // The slot is filled before the sinks are called, so a sink that looks at the tables already
    // finds the user there.
    if (isSeated(pIClientUserItem->GetUserStatus())) {
        m_TableViewFrame.SetClientUserItem(pIClientUserItem->GetTableID(), pIClientUserItem->GetChairID(),
                                           pIClientUserItem);
    }
    if (CParameterGlobal::shared()->m_bNotifyUserInOut && IsService() && m_pIStringMessageSink != nullptr) {
        m_pIStringMessageSink->InsertUserEnter(pIClientUserItem->GetNickName());
    }
    if (m_pIServerItemSink != nullptr) {
        m_pIServerItemSink->OnGRUserEnter(pIClientUserItem);
    }
    if (m_pIClientKernelSink != nullptr) {
        m_pIClientKernelSink->OnEventUserEnter(pIClientUserItem, isLookon(pIClientUserItem));
    }
}

// The slots hold plain pointers that the table does not own, so the seat is cleared before the
// user goes away. The sinks are told while the user can still be read.
void CServerItem::OnUserItemDelete(IClientUserItem* pIClientUserItem) {
    // A departed user must not keep its chair taken for the seat search.
    clearShownSeat(pIClientUserItem, pIClientUserItem->GetTableID(), pIClientUserItem->GetChairID());
    if (m_pIServerItemSink != nullptr) {
        m_pIServerItemSink->OnGRUserDelete(pIClientUserItem);
    }
    if (CParameterGlobal::shared()->m_bNotifyUserInOut && IsService() && m_pIStringMessageSink != nullptr) {
        m_pIStringMessageSink->InsertUserLeave(pIClientUserItem->GetNickName());
    }
    if (m_pIClientKernelSink != nullptr) {
        m_pIClientKernelSink->OnEventUserLeave(pIClientUserItem, isLookon(pIClientUserItem));
    }
    // Done last, so m_pMeUserItem still stands during the sink calls. The next user to become
    // active then takes its place.
    if (pIClientUserItem == m_pMeUserItem) {
        m_pMeUserItem = nullptr;
    }
}

void CServerItem::OnUserFaceUpdate(IClientUserItem* pIClientUserItem) {
    if (m_pIServerItemSink != nullptr) {
        m_pIServerItemSink->OnGRUserUpdate(pIClientUserItem);
    }
    // A watcher fills no chair slot, so its face changes nothing in the table view.
    if (pIClientUserItem->GetTableID() != INVALID_TABLE && !isLookon(pIClientUserItem)) {
        m_TableViewFrame.UpdateTableView(pIClientUserItem->GetTableID());
    }
}

void CServerItem::OnUserItemUpdate(IClientUserItem* pIClientUserItem, const tagUserScore& LastScore) {
    if (pIClientUserItem == m_pMeUserItem) {
        CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
        tagUserInsureInfo* totals = global->GetUserInsureInfo();
        // Adds only the change since the last score, as the totals may differ from this room's
        // figures: a score going from 1200 to 1500 raises a total of 5000 to 5300. The results are
        // then copied to the global user data so that both records agree.
        totals->lUserScore += pIClientUserItem->GetUserScore() - LastScore.lScore;
        totals->lUserInsure += pIClientUserItem->GetUserInsure() - LastScore.lInsure;
        global->GetGlobalUserData()->lUserScore = totals->lUserScore;
        global->GetGlobalUserData()->lUserInsure = totals->lUserInsure;
    }
    if (m_pIServerItemSink != nullptr) {
        m_pIServerItemSink->OnGRUserUpdate(pIClientUserItem);
    }
    if (m_pIClientKernelSink != nullptr && isAtMyTable(pIClientUserItem)) {
        m_pIClientKernelSink->OnEventUserScore(pIClientUserItem, isLookon(pIClientUserItem));
    }
}

void CServerItem::OnUserItemUpdate(IClientUserItem* pIClientUserItem, const tagUserAttrib& UserAttrib) {
    (void)UserAttrib;
    if (m_pIServerItemSink != nullptr) {
        m_pIServerItemSink->OnGRUserUpdate(pIClientUserItem);
    }
    if (m_pIClientKernelSink != nullptr && isAtMyTable(pIClientUserItem)) {
        m_pIClientKernelSink->OnEventUserScore(pIClientUserItem, isLookon(pIClientUserItem));
    }
}

// The user already carries the new seat and status, and LastStatus holds the old ones. A move from
// table 2, chair 1 to table 5, chair 0 clears the first slot and fills the second; a change from
// sit to ready touches neither.
void CServerItem::OnUserItemUpdate(IClientUserItem* pIClientUserItem, const tagUserStatus& LastStatus) {
    eng::log("CServerItem::OnUserItemUpdate\n");
    IClientUserItem* user = pIClientUserItem;
    const unsigned short table = user->GetTableID();
    const unsigned short chair = user->GetChairID();
    const unsigned char status = user->GetUserStatus();
    const unsigned short lastTable = LastStatus.wTableID;
    const unsigned short lastChair = LastStatus.wChairID;
    const bool seatChanged = table != lastTable || chair != lastChair;

    if (m_pIServerItemSink != nullptr) {
        m_pIServerItemSink->OnGRUserUpdate(user);
    }
    // A watcher's old ids may name a chair that a player holds; clearShownSeat compares the user
    // and leaves that player in place.
    if (lastTable != INVALID_TABLE && seatChanged) {
        eng::log("CServerItem::OnUserItemUpdate_2\n");
        clearShownSeat(user, lastTable, lastChair);
    }
    if (table != INVALID_TABLE && status != US_LOOKON && seatChanged) {
        eng::log("CServerItem::OnUserItemUpdate_3\n");
        m_TableViewFrame.SetClientUserItem(table, chair, user);
    }
    // My arrival at a table, also as a watcher, ends the pending request and starts the game. With
    // no sink, or if StartGame returns false, the game is closed at once.
    if (user == m_pMeUserItem && table != INVALID_TABLE && seatChanged) {
        eng::log("CServerItem::OnUserItemUpdate_4\n");
        m_wReqTableID = INVALID_TABLE;
        m_wReqChairID = INVALID_CHAIR;
        if (m_pIServerItemSink == nullptr || !m_pIServerItemSink->StartGame()) {
            OnGFGameClose(1);
        }
    }
    // Another user coming to my table is reported as entering; a new status in the same seat is
    // reported as a status change. My own change of seat triggers neither, since the block above
    // deals with it.
    if (m_pIClientKernelSink != nullptr && isAtMyTable(user)) {
        if (user != m_pMeUserItem && seatChanged) {
            eng::log("CServerItem::OnUserItemUpdate_5\n");
            m_pIClientKernelSink->OnEventUserEnter(user, status == US_LOOKON);
        } else if (!seatChanged && status != LastStatus.cbUserStatus) {
            eng::log("CServerItem::OnUserItemUpdate_5\n");
            m_TableViewFrame.UpdateTableView(table);
            m_pIClientKernelSink->OnEventUserStatus(user, status == US_LOOKON);
        }
    }
    if (user == m_pMeUserItem && table == INVALID_TABLE && lastTable != INVALID_TABLE) {
        eng::log("CServerItem::OnUserItemUpdate_6\n");
        m_wReqTableID = INVALID_TABLE;
        m_wReqChairID = INVALID_CHAIR;
        OnGFGameClose(0);
    }
}
