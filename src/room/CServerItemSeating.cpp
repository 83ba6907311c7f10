// The server item's seat operations: quick sit-down with its table
// search, sit-down, stand-up, look-on and the table rule check. The server
// always chooses the seat: every sit-down request carries table 0xFFFF,
// chair 0xFFFF and an empty password.
#include "room/CServerItem.h"

#include "engine/core/Log.h"
#include "plaza/CParameterGame.h"
#include "plaza/CParameterGlobal.h"
#include "room/GameServerCommands.h"
#include "room/GameServerRecords.h"

#include <cstdio>
#include <cstring>

namespace {

// A rate (a percentage) in the rule settings' units, cut as the settings keep them.
uint16_t ruleRate(float rate) {
    // The product goes through unsigned int because a floating value too large for uint16_t has no
    // defined direct conversion; the second cast then keeps the low 16 bits. 12.5 becomes 12500,
    // and 70.0 becomes 70000, kept as 4464.
    return static_cast<uint16_t>(static_cast<unsigned int>(rate * 1000.0));
}

// A null message means the caller wants no text. Any other buffer must hold kRuleMessageSize
// bytes; longer text is cut and still ends in a zero byte.
void writeMessage(char* message, const char* text) {
    if (message != nullptr) {
        std::snprintf(message, CServerItem::kRuleMessageSize, "%s", text);
    }
}

}  // namespace

// Searches in two passes: first for a table where someone already sits, then for any table with a
// free chair. False is returned only outside service; finding no table prompts and still returns
// true.
bool CServerItem::PerformQuickSitDown() {
    if (!IsService()) {
        return false;
    }
    if (m_pMeUserItem != nullptr && m_pMeUserItem->GetUserStatus() >= US_PLAYING) {
        prompt("InGame", 1);
    }
    tagFindTable findInfo;
    findInfo.bOneNull = 1;
    // With two chairs, two empty ones mean a wholly empty table, which the first pass must leave
    // to the second, so the flag is off for that size.
    findInfo.bTwoNull = m_TableViewFrame.GetChairCount() != 2 ? 1 : 0;
    findInfo.bAllNull = 0;
    findInfo.bNotFull = 1;
    findInfo.bFilterPass = 1;
    // Resumes after the last table found, so 4 gives 5. INVALID_TABLE is 0xFFFF, and the cast
    // wraps 0xFFFF + 1 to 0, which starts the search at the first table.
    findInfo.wBeginTableID = static_cast<unsigned short>(m_wFindTableID + 1);
    findInfo.wResultTableID = INVALID_TABLE;
    findInfo.wResultChairID = INVALID_CHAIR;
    bool found = FindGameTable(findInfo);
    m_wFindTableID = findInfo.wResultTableID;
    if (!found) {
        findInfo.bOneNull = 1;
        findInfo.bTwoNull = 1;
        findInfo.bAllNull = 1;
        findInfo.bNotFull = 1;
        findInfo.bFilterPass = 1;
        // The failed search left INVALID_TABLE in the result, so this wraps to 0 and the second
        // pass starts at the first table.
        findInfo.wBeginTableID = static_cast<unsigned short>(findInfo.wResultTableID + 1);
        findInfo.wResultTableID = INVALID_TABLE;
        findInfo.wResultChairID = INVALID_CHAIR;
        found = FindGameTable(findInfo);
        m_wFindTableID = findInfo.wResultTableID;
    }
    if (!found) {
        prompt("No Table", 1);
        return true;
    }
    PerformSitDownAction(findInfo.wResultTableID, findInfo.wResultChairID, false, nullptr);
    return true;
}

// Visits each table at most once, starting at wBeginTableID and wrapping round: with 10 tables and
// a start of 8 the order is 8, 9, 0 to 7. With no tables the loop body never runs, so the
// remainder never divides by zero.
bool CServerItem::FindGameTable(tagFindTable& findInfo) {
    const unsigned short tableCount = m_TableViewFrame.GetTableCount();
    const unsigned short chairCount = m_TableViewFrame.GetChairCount();
    const unsigned short myTable = m_pMeUserItem != nullptr ? m_pMeUserItem->GetTableID() : INVALID_TABLE;
    const unsigned int myUserID = m_pMeUserItem != nullptr ? m_pMeUserItem->GetUserID() : 0;
    for (unsigned int i = 0; i < tableCount; ++i) {
        const auto table = static_cast<unsigned short>((findInfo.wBeginTableID + i) % tableCount);
        findInfo.wResultTableID = table;
        // My own table is passed over, so a quick sit-down looks for a different one. Without a
        // table of my own, myTable is INVALID_TABLE, which no index in the loop reaches.
        if (table == myTable || m_TableViewFrame.GetPlayFlag(table) ||
            (findInfo.bFilterPass != 0 && m_TableViewFrame.GetLockerFlag(table))) {
            continue;
        }
        // The call also writes wResultChairID: the first empty chair, or my own chair if the table
        // is full. The rule check below needs that chair, so the count has to come first.
        const unsigned short empty =
            m_TableViewFrame.GetNullChairCount(table, findInfo.wResultChairID, myUserID);
        if (empty == 0) {
            continue;
        }
        // The refusal text is dropped here; a table that breaks a rule only moves the search on.
        char message[kRuleMessageSize] = {};
        if (!EfficacyTableRule(table, findInfo.wResultChairID, false, message)) {
            continue;
        }
        // One matching flag is enough. With 4 chairs, bNotFull takes 1 to 3 empty ones, and 4
        // empty ones need bAllNull.
        const bool qualifies =
            (findInfo.bNotFull != 0 && empty < chairCount) || (findInfo.bOneNull != 0 && empty == 1) ||
            (findInfo.bTwoNull != 0 && empty == 2) || (findInfo.bAllNull != 0 && empty == chairCount);
        if (qualifies) {
            return true;
        }
    }
    findInfo.wResultTableID = INVALID_TABLE;
    findInfo.wResultChairID = INVALID_CHAIR;
    return false;
}

// The seat passed in serves the repeat checks and the log, while the packet names no seat. True
// means that the checks passed; the result of SendSitDownPacket is not part of it.
bool CServerItem::PerformSitDownAction(unsigned short wTableID, unsigned short wChairID, bool bEfficacyPass,
                                       const char* psw) {
    (void)bEfficacyPass;
    (void)psw;  // the request always carries an empty password
    eng::log("CServerItem::PerformSitDownAction...\n");
    if (!IsService()) {
        return false;
    }
    if (m_wReqTableID != INVALID_TABLE && wTableID == m_wReqTableID) {
        return false;
    }
    if (m_wReqChairID != INVALID_CHAIR && wChairID == m_wReqChairID) {
        return false;
    }
    // The seat is not known until the server answers, so the ids passed in are not stored.
    // OnUserItemUpdate sets both back to the invalid values once my seat changes.
    m_wReqTableID = 0;
    m_wReqChairID = 0;
    m_wFindTableID = INVALID_TABLE;
    eng::log("CServerItem::PerformSitDownAction send... wTableID =%d  wCharID =%d \n,", wTableID, wChairID);
    SendSitDownPacket(INVALID_TABLE, INVALID_CHAIR, nullptr);
    return true;
}

bool CServerItem::SendSitDownPacket(unsigned short wTableID, unsigned short wChairID,
                                    const char* lpszPassword) {
    if (!IsService()) {
        return false;
    }
    // Refuses a playing user only if both table and chair differ from the present ones. The
    // invalid ids sent by PerformSitDownAction differ from any real seat, so a seated player in a
    // game gets the prompt and no packet leaves.
    if (m_pMeUserItem != nullptr && m_pMeUserItem->GetUserStatus() >= US_PLAYING &&
        wTableID != m_pMeUserItem->GetTableID() && wChairID != m_pMeUserItem->GetChairID()) {
        prompt("InGame", 1);
        return false;
    }
    CMD_GR_UserSitDown sitDown;
    // The whole struct is sent, so bytes not set below must be zero. The copy stops one byte short
    // of the password field, and this zero then ends a password that fills it.
    std::memset(&sitDown, 0, sizeof sitDown);
    sitDown.wTableID = wTableID;
    sitDown.wChairID = wChairID;
    if (lpszPassword != nullptr) {
        std::strncpy(sitDown.szPassword, lpszPassword, sizeof sitDown.szPassword - 1);
    }
    SendSocketData(MDM_GR_USER, SUB_GR_USER_SITDOWN, &sitDown, sizeof sitDown);
    return true;
}

// Only asks the server. The shown seat stays as it is until the new status reaches
// OnUserItemUpdate, which clears it.
bool CServerItem::PerformStandUpAction() {
    eng::log("CServerItem::PerformStandUpAction...\n");
    if (!IsService() || m_pMeUserItem == nullptr) {
        return false;
    }
    eng::log("CServerItem::PerformStandUpAction send\n");
    SendStandUpPacket(m_pMeUserItem->GetTableID(), m_pMeUserItem->GetChairID(), 0);
    return true;
}

bool CServerItem::PerformLookonAction(unsigned short wTableID, unsigned short wChairID) {
    eng::log("CServerItem::PerformLookonAction...\n");
    // Here both ids must match the last request to count as a repeat, so another chair at the same
    // table is accepted.
    if (!IsService() || (wTableID == m_wReqTableID && wChairID == m_wReqChairID)) {
        return false;
    }
    if (m_pMeUserItem != nullptr && m_pMeUserItem->GetUserStatus() >= US_PLAYING) {
        prompt(">=US_PLAYING", 1);
        return false;
    }
    // Takes me off the requested seat if the frame still shows me there. The test for a null
    // m_pMeUserItem matters because an empty chair also reads as null and would match. This must
    // run before the ids are overwritten below.
    if (m_wReqTableID != INVALID_TABLE && m_wReqChairID != INVALID_CHAIR &&
        m_wReqChairID != CTableView::kMaxChair && m_pMeUserItem != nullptr &&
        m_TableViewFrame.GetClientUserItem(m_wReqTableID, m_wReqChairID) == m_pMeUserItem) {
        m_TableViewFrame.SetClientUserItem(m_wReqTableID, m_wReqChairID, nullptr);
    }
    m_wReqTableID = wTableID;
    m_wReqChairID = wChairID;
    m_wFindTableID = INVALID_TABLE;
    m_TableViewFrame.VisibleTable(wTableID);
    eng::log("CServerItem::PerformLookonAction send\n");
    SendLookonPacket(wTableID, wChairID);
    return true;
}

// Checks in order: service and range, a started game, my exemptions, then the limits against each
// seated user. The message is written only when a started game or a limit refuses, so callers
// should clear the buffer first.
bool CServerItem::EfficacyTableRule(unsigned short wTableID, unsigned short wChairID, bool bReqLookon,
                                    char* message) {
    const unsigned short tableCount = m_TableViewFrame.GetTableCount();
    const unsigned short chairCount = m_TableViewFrame.GetChairCount();
    if (!IsService() || wTableID >= tableCount || wChairID >= chairCount) {
        return false;
    }
    if (m_TableViewFrame.GetPlayFlag(wTableID) && !bReqLookon) {
        writeMessage(message, "Game alerdy start, you not come in!");
        return false;
    }
    // Looking on, or a master order other than 0, skips the limits on the other users. A started
    // game has already refused a master who wants to sit.
    if (bReqLookon || (m_pMeUserItem != nullptr && m_pMeUserItem->GetMasterOrder() != 0)) {
        return true;
    }
    const CParameterGlobal* global = CParameterGlobal::shared();
    const CParameterGame* game = m_ServerAttribute.pParameterGame;
    // The limits are tested against the users already at the table, not against me, and one
    // failing user refuses the whole table. An empty table passes.
    for (unsigned short chair = 0; chair < chairCount; ++chair) {
        IClientUserItem* user = m_TableViewFrame.GetClientUserItem(wTableID, chair);
        if (user == nullptr || user == m_pMeUserItem) {
            continue;
        }
        // The first limit that fails picks the message. Values equal to a limit pass: with a
        // minimum win rate of 20000, a rate of 20.0 is accepted and 19.5 (19500) is refused.
        // Without game parameters only the detest limit applies.
        const char* refusal = nullptr;
        if (global->m_bLimitDetest && user->GetUserCompanion() == COMPANION_DETEST) {
            refusal = "System_Tips_15";
        } else if (game != nullptr && game->m_bLimitWinRate &&
                   ruleRate(user->GetUserWinRate()) < game->m_wMinWinRate) {
            refusal = "System_Tips_16";
        } else if (game != nullptr && game->m_bLimitFleeRate &&
                   ruleRate(user->GetUserFleeRate()) > game->m_wMaxFleeRate) {
            refusal = "System_Tips_17";
        } else if (game != nullptr && game->m_bLimitGameScore &&
                   user->GetUserScore() > game->m_lMaxGameScore) {
            refusal = "System_Tips_18";
        } else if (game != nullptr && game->m_bLimitGameScore &&
                   user->GetUserScore() < game->m_lMinGameScore) {
            refusal = "System_Tips_19";
        }
        if (refusal != nullptr) {
            writeMessage(message, refusal);
            return false;
        }
    }
    return true;
}
