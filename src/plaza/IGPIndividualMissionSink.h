#pragma once

#include "plaza/IndividualRecords.h"
#include "plaza/PrivateRecords.h"

#include <string>

// What the individual mission reports to its owner. Every operation does
// nothing by default; record lists are valid only during the call.
class IGPIndividualMissionSink {
public:
    virtual ~IGPIndividualMissionSink() = default;

    // After a personal-data answer (sub 301), with the request kind.
    virtual void onGPIndividualInfo(int kind) { (void)kind; }
    // The account information (sub 304) of any user.
    virtual void onGPAccountInfo(CMD_GP_UserAccountInfo* info) { (void)info; }
    // A personal-data answer that held an IP text, head URL or channel.
    virtual void onGPAccountInfoHttpIP(unsigned int userID, std::string ip, std::string headHttp) {
        (void)userID;
        (void)ip;
        (void)headHttp;
    }
    // Sub 520 or 900, with the request kind and the server's message.
    virtual void onGPIndividualSuccess(int kind, const char* message) {
        (void)kind;
        (void)message;
    }
    // Sub 901.
    virtual void onGPIndividualFailure(int kind, const char* message) {
        (void)kind;
        (void)message;
    }
    virtual void onUserPaipanList(tagPrivatePaiPanRecordList* list) { (void)list; }
    // With the list index given to getPaiPanRecordOne.
    virtual void onUserPaipanOne(tagPrivatePaiPanRecordOneList* list, int index) {
        (void)list;
        (void)index;
    }
    virtual void onUserPaiju(tagPrivatePaiJuRecordList* list) { (void)list; }
    // The UTF-8 message of a transfer answer (sub 405 or 406).
    virtual void onUserMSG(const char* message) { (void)message; }
};
