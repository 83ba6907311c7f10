#pragma once

#include "room/IClientUserItem.h"

class ITableViewFrame;

// One table of a room: who sits on which chair, and whether it plays, is
// locked or has the focus. Nothing is drawn; changes ask the frame to
// update the table's view.
class ITableView {
public:
    virtual ~ITableView() = default;

    // The number of empty chairs. wChairID becomes the first empty chair,
    // or, with none, the chair of the user dwUserID, or 0xFFFF.
    virtual unsigned short GetNullChairCount(unsigned short& wChairID, unsigned int dwUserID) = 0;
    virtual void InitTableView(unsigned short wTableID, unsigned short wChairCount,
                               ITableViewFrame* frame) = 0;
    // Null beyond the chair count.
    virtual IClientUserItem* GetClientUserItem(unsigned short wChairID) = 0;
    // False beyond the chair count.
    virtual bool SetClientUserItem(unsigned short wChairID, IClientUserItem* pIClientUserItem) = 0;
    virtual void SetFocusFrame(bool bFocusFrame) = 0;
    virtual void SetTableStatus(bool bPlaying, bool bLocker) = 0;
    virtual bool GetPlayFlag() = 0;
    virtual bool GetLockerFlag() = 0;
};
