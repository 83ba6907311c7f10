#pragma once

#include "room/MatchRecords.h"

// The listener of match messages. Nothing in this client implements it;
// the server item calls it only when one is set.
class IServerMatchSink {
public:
    virtual ~IServerMatchSink() = default;

    virtual void OnSocketSubMatchFee(CMD_GR_Match_Fee* pNetInfo) = 0;
    virtual void OnSocketSubMatchNum(CMD_GR_Match_Num* pNetInfo) = 0;
    virtual void OnSocketSubMatchInfo(tagMatchInfo* pNetInfo) = 0;
    // bHasTip false, with null, for the empty wait tip.
    virtual void OnSocketSubMatchWaitTip(bool bHasTip, tagMatchWaitTip* pNetInfo) = 0;
    virtual void OnSocketSubMatchResult(tagMatchResult* pNetInfo) = 0;
    virtual void OnSocketSubMatchStatus(unsigned char cbMatchStatus) = 0;
    virtual void OnSocketSubMatchGoldUpdate(CMD_GR_MatchGoldUpdate* pNetInfo) = 0;
    virtual void OnSocketSubMatchEliminate() = 0;
    virtual void OnSocketSubMatchJoinResolt(bool bSucess) = 0;
};
