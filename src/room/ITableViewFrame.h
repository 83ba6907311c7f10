#pragma once

#include "room/ITableView.h"

// The tables of a room, rebuilt by each configuration of the server.
// Operations on a table that does not exist do nothing.
class ITableViewFrame {
public:
    virtual ~ITableViewFrame() = default;

    // Drops the old tables and makes wTableCount new ones of wChairCount chairs.
    virtual bool ConfigTableFrame(unsigned short wTableCount, unsigned short wChairCount,
                                  unsigned short wServerID) = 0;
    virtual unsigned short GetTableCount() = 0;
    virtual unsigned short GetChairCount() = 0;

    virtual IClientUserItem* GetClientUserItem(unsigned short wTableID, unsigned short wChairID) = 0;
    // Always true.
    virtual bool SetClientUserItem(unsigned short wTableID, unsigned short wChairID,
                                   IClientUserItem* pIClientUserItem) = 0;

    virtual bool GetPlayFlag(unsigned short wTableID) = 0;
    virtual bool GetLockerFlag(unsigned short wTableID) = 0;
    virtual void SetFocusFrame(unsigned short wTableID, bool bFocusFrame) = 0;
    virtual void SetTableStatus(unsigned short wTableID, bool bPlaying, bool bLocker) = 0;

    // True when the table exists; nothing is drawn.
    virtual bool FlashGameTable(unsigned short wTableID) = 0;
    virtual bool FlashGameChair(unsigned short wTableID, unsigned short wChairID) = 0;
    virtual bool UpdateTableView(unsigned short wTableID) = 0;

    // Null for 0xFFFF and beyond the table count.
    virtual ITableView* GetTableViewItem(unsigned short wTableID) = 0;
    // As ITableView::GetNullChairCount; 0 and 0xFFFF for a table that does not exist.
    virtual unsigned short GetNullChairCount(unsigned short wTableID, unsigned short& wChairID,
                                             unsigned int dwUserID) = 0;
    // Does nothing.
    virtual void SetTableStatus(bool bWaitDistribute) = 0;
    virtual bool VisibleTable(unsigned short wTableID) = 0;
};
