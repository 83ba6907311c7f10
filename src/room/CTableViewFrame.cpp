/*
 * Finds a table by its number and passes seat and flag calls on to it. The lookups go through
 * GetTableViewItem, whose null for an unknown number becomes a null user, false, zero or no
 * action. ConfigTableFrame has to run first, as there are no tables before it.
 */
#include "room/CTableViewFrame.h"

CTableViewFrame::CTableViewFrame() = default;

CTableViewFrame::~CTableViewFrame() = default;

bool CTableViewFrame::ConfigTableFrame(unsigned short wTableCount, unsigned short wChairCount,
                                       unsigned short wServerID) {
    (void)wServerID;  // every server's tables look alike here
    // InitTableView would cut a larger count, and the frame would then report more chairs than its
    // tables hold. The test stands before the first assignment so that a refusal changes nothing.
    if (wChairCount > CTableView::kMaxChair) {
        return false;
    }
    m_wTableCount = wTableCount;
    m_wChairCount = wChairCount;
    // Destroys the old tables with their seats and flags, so pointers got earlier from
    // GetTableViewItem are no longer valid. The users are not owned and live on.
    m_TableViewArray.clear();
    m_TableViewArray.reserve(wTableCount);
    for (unsigned short table = 0; table < wTableCount; ++table) {
        m_TableViewArray.push_back(std::make_unique<CTableView>());
        // Tables are added in number order, so the vector index equals the table number, which
        // GetTableViewItem relies on.
        m_TableViewArray.back()->InitTableView(table, wChairCount, this);
    }
    return true;
}

IClientUserItem* CTableViewFrame::GetClientUserItem(unsigned short wTableID, unsigned short wChairID) {
    ITableView* table = GetTableViewItem(wTableID);
    return table != nullptr ? table->GetClientUserItem(wChairID) : nullptr;
}

// Returns true for an unknown table or chair as well, though nothing is stored then.
bool CTableViewFrame::SetClientUserItem(unsigned short wTableID, unsigned short wChairID,
                                        IClientUserItem* pIClientUserItem) {
    ITableView* table = GetTableViewItem(wTableID);
    if (table != nullptr) {
        table->SetClientUserItem(wChairID, pIClientUserItem);
    }
    return true;
}

bool CTableViewFrame::GetPlayFlag(unsigned short wTableID) {
    ITableView* table = GetTableViewItem(wTableID);
    return table != nullptr && table->GetPlayFlag();
}

bool CTableViewFrame::GetLockerFlag(unsigned short wTableID) {
    ITableView* table = GetTableViewItem(wTableID);
    return table != nullptr && table->GetLockerFlag();
}

void CTableViewFrame::SetFocusFrame(unsigned short wTableID, bool bFocusFrame) {
    ITableView* table = GetTableViewItem(wTableID);
    if (table != nullptr) {
        table->SetFocusFrame(bFocusFrame);
    }
}

void CTableViewFrame::SetTableStatus(unsigned short wTableID, bool bPlaying, bool bLocker) {
    ITableView* table = GetTableViewItem(wTableID);
    if (table != nullptr) {
        table->SetTableStatus(bPlaying, bLocker);
    }
}

bool CTableViewFrame::FlashGameChair(unsigned short wTableID, unsigned short wChairID) {
    (void)wChairID;
    return GetTableViewItem(wTableID) != nullptr;
}

// The frame keeps ownership; the pointer holds until the next ConfigTableFrame.
ITableView* CTableViewFrame::GetTableViewItem(unsigned short wTableID) {
    if (wTableID == INVALID_TABLE || wTableID >= m_TableViewArray.size()) {
        return nullptr;
    }
    return m_TableViewArray[wTableID].get();
}

unsigned short CTableViewFrame::GetNullChairCount(unsigned short wTableID, unsigned short& wChairID,
                                                  unsigned int dwUserID) {
    ITableView* table = GetTableViewItem(wTableID);
    if (table == nullptr) {
        // Overwrites whatever chair the caller had, so an old value is not taken for a result. The
        // count of 0 makes FindGameTable skip the table.
        wChairID = INVALID_CHAIR;
        return 0;
    }
    return table->GetNullChairCount(wChairID, dwUserID);
}

void CTableViewFrame::SetTableStatus(bool bWaitDistribute) {
    (void)bWaitDistribute;  // no table waits for distribution in this client
}
