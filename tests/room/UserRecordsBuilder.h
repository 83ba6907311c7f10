#pragma once

#include "room/UserRecords.h"

#include <cstring>

// User records as the server item would hand them to the user manager.
inline tagUserInfo userRecord(unsigned int userId, const char* nickName = "", unsigned short table = 0xFFFF,
                              unsigned short chair = 0xFFFF, unsigned char status = US_FREE) {
    tagUserInfo info;
    std::memset(&info, 0, sizeof info);
    info.dwUserID = userId;
    info.dwGameID = userId + 1000;
    std::strncpy(info.szNickName, nickName, sizeof info.szNickName - 1);
    info.wTableID = table;
    info.wLastTableID = 0xFFFF;
    info.wChairID = chair;
    info.cbUserStatus = status;
    return info;
}

inline const tagCustomFaceInfo& noFace() {
    static const tagCustomFaceInfo face{};
    return face;
}

// Record fields are packed: comparisons take copies, never references.
template <class T>
T value(T field) {
    return field;
}
