/*
 * Keeps the users and flags of one table and tells the table frame when they change. InitTableView
 * must come first: until then the chair count is 0, so seats read as null and cannot be set.
 * Setting a seat notifies the frame even if the user is the same, while the flags do so only on a
 * real change.
 */
#include "room/CTableView.h"

#include "room/ITableViewFrame.h"

// Sets wChairID to the first empty chair or, at a full table, to the chair of dwUserID, or
// INVALID_CHAIR if that user is not there. With chairs 0 and 2 of 4 taken it returns 2 and sets
// wChairID to 1.
unsigned short CTableView::GetNullChairCount(unsigned short& wChairID, unsigned int dwUserID) {
    unsigned short empty = 0;
    wChairID = INVALID_CHAIR;
    unsigned short userChair = INVALID_CHAIR;
    for (unsigned short chair = 0; chair < m_wChairCount; ++chair) {
        IClientUserItem* user = m_pIClientUserItem[chair];
        if (user == nullptr) {
            if (empty == 0) {
                wChairID = chair;
            }
            ++empty;
        } else if (userChair == INVALID_CHAIR && user->GetUserID() == dwUserID) {
            userChair = chair;
        }
    }
    if (empty == 0) {
        wChairID = userChair;
    }
    return empty;
}

void CTableView::InitTableView(unsigned short wTableID, unsigned short wChairCount, ITableViewFrame* frame) {
    m_wTableID = wTableID;
    m_wChairCount = wChairCount < kMaxChair ? wChairCount : kMaxChair;
    m_pITableViewFrame = frame;
}

IClientUserItem* CTableView::GetClientUserItem(unsigned short wChairID) {
    return wChairID < m_wChairCount ? m_pIClientUserItem[wChairID] : nullptr;
}

bool CTableView::SetClientUserItem(unsigned short wChairID, IClientUserItem* pIClientUserItem) {
    if (wChairID >= m_wChairCount) {
        return false;
    }
    m_pIClientUserItem[wChairID] = pIClientUserItem;
    updateView();
    return true;
}

void CTableView::SetFocusFrame(bool bFocusFrame) {
    if (m_bFocusFrame != bFocusFrame) {
        m_bFocusFrame = bFocusFrame;
        updateView();
    }
}

void CTableView::SetTableStatus(bool bPlaying, bool bLocker) {
    if (m_bPlayingFlag != bPlaying || m_bLockerFlag != bLocker) {
        m_bPlayingFlag = bPlaying;
        m_bLockerFlag = bLocker;
        updateView();
    }
}

void CTableView::updateView() {
    if (m_pITableViewFrame != nullptr) {
        m_pITableViewFrame->UpdateTableView(m_wTableID);
    }
}
