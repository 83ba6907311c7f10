#pragma once

#include "room/ITableView.h"

// One table of the room model: up to kMaxChair chair slots (null: empty)
// and its flags. Made and owned by CTableViewFrame.
class CTableView final : public ITableView {
public:
    static constexpr unsigned short kMaxChair = 100;

    CTableView() = default;

    unsigned short GetNullChairCount(unsigned short& wChairID, unsigned int dwUserID) override;
    // A chair count above kMaxChair is cut to it.
    void InitTableView(unsigned short wTableID, unsigned short wChairCount, ITableViewFrame* frame) override;
    IClientUserItem* GetClientUserItem(unsigned short wChairID) override;
    bool SetClientUserItem(unsigned short wChairID, IClientUserItem* pIClientUserItem) override;
    // Asks the frame to update the view when the flag changed.
    void SetFocusFrame(bool bFocusFrame) override;
    // Asks the frame to update the view when either flag changed.
    void SetTableStatus(bool bPlaying, bool bLocker) override;
    bool GetPlayFlag() override { return m_bPlayingFlag; }
    bool GetLockerFlag() override { return m_bLockerFlag; }

private:
    void updateView();

    unsigned short m_wTableID = 0;
    unsigned short m_wChairCount = 0;
    bool m_bLockerFlag = false;
    bool m_bPlayingFlag = false;
    bool m_bFocusFrame = false;
    IClientUserItem* m_pIClientUserItem[kMaxChair] = {};  // not owned
    ITableViewFrame* m_pITableViewFrame = nullptr;        // not owned
};
