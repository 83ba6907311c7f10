#pragma once

#include "net/WireBytes.h"

// Walks the items behind a reply's fixed part: each is a 16-bit data size,
// a 16-bit type and the data. An item of type 0, or one whose data would
// run past the payload, ends the walk unread. `visit(type, data, size)`.
template <class Visit>
void forEachDataItem(const unsigned char* payload, int payloadSize, int offset, Visit visit) {
    for (int at = offset; at + 4 <= payloadSize;) {
        const int itemSize = wire::load16(payload + at);
        const int itemType = wire::load16(payload + at + 2);
        const int itemData = at + 4;
        if (itemType == 0 || itemData + itemSize > payloadSize) {
            return;
        }
        visit(itemType, payload + itemData, itemSize);
        at = itemData + itemSize;
    }
}
