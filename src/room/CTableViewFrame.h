/*
 * Owns the room's tables and answers for them by table number. The server item writes users into
 * the seats as the server reports them, and its seat search reads them back through the
 * empty-chair count and the flags. Nothing is drawn here: the flash, update and show calls only
 * tell whether the table exists.
 */
#pragma once

#include "room/CTableView.h"
#include "room/ITableViewFrame.h"

#include <memory>
#include <vector>

// The room's tables as the seating rules and the game table see them:
// one CTableView per table, all with the configuration's chair count.
class CTableViewFrame : public ITableViewFrame {
public:
    CTableViewFrame();
    ~CTableViewFrame() override;

    // False, the old tables kept, for a chair count above what a table
    // holds (CTableView::kMaxChair).
    bool ConfigTableFrame(unsigned short wTableCount, unsigned short wChairCount,
                          unsigned short wServerID) override;
    unsigned short GetTableCount() override { return m_wTableCount; }
    unsigned short GetChairCount() override { return m_wChairCount; }

    IClientUserItem* GetClientUserItem(unsigned short wTableID, unsigned short wChairID) override;
    bool SetClientUserItem(unsigned short wTableID, unsigned short wChairID,
                           IClientUserItem* pIClientUserItem) override;

    bool GetPlayFlag(unsigned short wTableID) override;
    bool GetLockerFlag(unsigned short wTableID) override;
    void SetFocusFrame(unsigned short wTableID, bool bFocusFrame) override;
    void SetTableStatus(unsigned short wTableID, bool bPlaying, bool bLocker) override;

    bool FlashGameTable(unsigned short wTableID) override { return GetTableViewItem(wTableID) != nullptr; }
    bool FlashGameChair(unsigned short wTableID, unsigned short wChairID) override;
    // Each table calls this through its frame pointer after a change, so a derived frame can
    // override it to redraw.
    bool UpdateTableView(unsigned short wTableID) override { return GetTableViewItem(wTableID) != nullptr; }

    ITableView* GetTableViewItem(unsigned short wTableID) override;
    unsigned short GetNullChairCount(unsigned short wTableID, unsigned short& wChairID,
                                     unsigned int dwUserID) override;
    void SetTableStatus(bool bWaitDistribute) override;
    bool VisibleTable(unsigned short wTableID) override { return wTableID < m_wTableCount; }

    void SetMatchStatus(unsigned char cbMatchStatus) { m_cbMatchStatus = cbMatchStatus; }

private:
    // Set only by ConfigTableFrame, together with the vector, so this stays equal to the number of
    // tables.
    unsigned short m_wTableCount = 0;
    unsigned short m_wChairCount = 0;
    // The unique pointers rule out copying the frame, and the declared destructor leaves it
    // without a move, so the frame pointer kept in each table stays right.
    std::vector<std::unique_ptr<CTableView>> m_TableViewArray;
    unsigned char m_cbMatchStatus = 0;
};
