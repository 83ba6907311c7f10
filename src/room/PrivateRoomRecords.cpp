#include "room/PrivateRoomRecords.h"

namespace {

// One field in stream order: pushed when writing, popped when reading.
template <class T>
void streamField(datastream& stream, bool write, T& value) {
    if (write) {
        stream.push(value);
    } else {
        stream.pop(value);
    }
}

template <class T>
void streamList(datastream& stream, bool write, std::vector<T>& values) {
    if (write) {
        stream.pushValue(values);
    } else {
        stream.popValue(values);
    }
}

}  // namespace

void CMD_GF_Private_Room_Info::StreamValue(datastream& stream, bool write) {
    // The packed fields cannot bind to references; each goes through a local.
    auto field = [&stream, write](auto member) {
        auto value = member;
        streamField(stream, write, value);
        return value;
    };
    bRoomKind = field(bRoomKind);
    bPlayCoutIdex = field(bPlayCoutIdex);
    dwRuleFlags = field(dwRuleFlags);
    bStartGame = field(bStartGame);
    dwPlayCout = field(dwPlayCout);
    dwRoomNum = field(dwRoomNum);
    dwCreateUserID = field(dwCreateUserID);
    dwPlayTotal = field(dwPlayTotal);
    streamList(stream, write, kWinLoseScore);
}

void CMD_GF_Private_End_Info::StreamValue(datastream& stream, bool write) {
    streamList(stream, write, lPlayerWinLose);
    streamList(stream, write, lPlayerAction);
}
