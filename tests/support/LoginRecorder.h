/*
 * Merges three sink interfaces into one `events` list, so a test can check, for example, that the
 * server list finished before the login completed. Details that do not fit an event string go into
 * the plain fields beside it, which start at -1 or 0 and keep the latest value or a running count.
 */
#pragma once

#include "plaza/GlobalUserInfoSink.h"
#include "plaza/IGPLoginMissionSink.h"
#include "plaza/IServerListDataSink.h"

#include <algorithm>
#include <string>
#include <vector>

// Writes what the login mission, the global user data and the server list
// report into one list, so that their order can be checked.
class LoginRecorder : public IGPLoginMissionSink, public GlobalUserInfoSink, public IServerListDataSink {
public:
    void onGPSaveWXInfo(CMD_GP_LogonUserWxInfo* info) override {
        events.push_back("wxinfo");
        // Null and empty are told apart by the pair: null leaves both at -1, an empty payload
        // gives first byte -1 and size 0.
        wxFirstByte = info != nullptr && !info->payload.empty() ? info->payload.front() : -1;
        wxSize = info != nullptr ? static_cast<int>(info->payload.size()) : -1;
    }
    void onGPLoginSuccess() override { events.push_back("success"); }
    void onGPLoginComplete() override { events.push_back("complete"); }
    void onGPUpdateNotify(unsigned char flag, const char* message) override {
        // The flag is promoted to int and prints as a number: flag 1 without a message gives
        // "update 1 null".
        events.push_back("update " + std::to_string(flag) + (message == nullptr ? " null" : " text"));
    }
    void onGPLoginFailure(unsigned int code, const char* message) override {
        events.push_back("failure " + std::to_string(code) + " " + message);
    }
    void onGPError(int code) override { events.push_back("error " + std::to_string(code)); }

    void upPlayerInfo() override { events.push_back("upPlayerInfo"); }
    void LoginSucess() override { events.push_back("LoginSucess"); }

    void OnGameItemFinish() override { events.push_back("list finish"); }
    void OnGameKindFinish(unsigned short) override {}
    void OnGameItemUpdateFinish() override {}
    // Insertions are only counted, so the length of the server list does not change the event
    // sequence.
    void OnGameItemInsert(CGameListItem*) override { ++inserted; }
    void OnGameItemUpdate(CGameListItem*) override {}
    void OnGameItemDelete(CGameListItem*) override {}

    bool has(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    std::vector<std::string> events;
    int wxFirstByte = -1;
    int wxSize = -1;
    int inserted = 0;
};
