#pragma once

#include "plaza/PrivateRecords.h"

// The home screen's records panel as the user data sees it: it redraws from
// the record cache, or shows the detail of one game.
class IHomeRecordsView {
public:
    virtual ~IHomeRecordsView() = default;

    virtual void flushPaiPanList() = 0;
    // The list is valid only during the call.
    virtual void flushPaiJu(tagPrivatePaiJuRecordList* list) = 0;
};
