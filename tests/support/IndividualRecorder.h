/*
 * Flattens the callbacks of two sink interfaces into short strings in `events`, so a test can
 * compare content and relative order in one place. The three record-list callbacks also assign the
 * whole list to a member, which stays readable after the callback has returned. A later list
 * replaces the earlier one, while `events` keeps growing until the test clears it.
 */
#pragma once

#include "plaza/GlobalUserInfoSink.h"
#include "plaza/IGPIndividualMissionSink.h"

#include <string>
#include <vector>

// Writes what the individual mission and the global user data report into
// one list, in order; record lists are summarised while they are valid.
class IndividualRecorder : public IGPIndividualMissionSink, public GlobalUserInfoSink {
public:
    void onGPIndividualInfo(int kind) override { events.push_back("info " + std::to_string(kind)); }
    void onGPAccountInfo(CMD_GP_UserAccountInfo* info) override {
        events.push_back("account " + std::to_string(static_cast<unsigned>(info->dwUserID)));
    }
    // The brackets keep an empty address or header visible: user 7 with both empty gives "httpip 7
    // [] []".
    void onGPAccountInfoHttpIP(unsigned int userID, std::string ip, std::string headHttp) override {
        events.push_back("httpip " + std::to_string(userID) + " [" + ip + "] [" + headHttp + "]");
    }
    // `message` is appended as a C string, so it must not be null.
    void onGPIndividualSuccess(int kind, const char* message) override {
        events.push_back("success " + std::to_string(kind) + " " + message);
    }
    void onGPIndividualFailure(int kind, const char* message) override {
        events.push_back("failure " + std::to_string(kind) + " " + message);
    }
    void onUserPaipanList(tagPrivatePaiPanRecordList* list) override {
        events.push_back("paipan list " + std::to_string(list->kList.size()));
        paiPanList = *list;
    }
    // Three records reported with index 2 give "paipan one 3 at 2".
    void onUserPaipanOne(tagPrivatePaiPanRecordOneList* list, int index) override {
        events.push_back("paipan one " + std::to_string(list->kList.size()) + " at " + std::to_string(index));
        paiPanOne = *list;
    }
    void onUserPaiju(tagPrivatePaiJuRecordList* list) override {
        events.push_back("paiju " + std::to_string(list->kList.size()));
        paiJu = *list;
    }
    void onUserMSG(const char* message) override { events.push_back(std::string("msg ") + message); }

    void upPlayerInfo() override { events.push_back("upPlayerInfo"); }
    void LoginSucess() override { events.push_back("LoginSucess"); }

    std::vector<std::string> events;
    tagPrivatePaiPanRecordList paiPanList;
    tagPrivatePaiPanRecordOneList paiPanOne;
    tagPrivatePaiJuRecordList paiJu;
};
