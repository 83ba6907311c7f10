#pragma once

#include "plaza/LogonRecords.h"

// What the login mission reports to the logon screen. Every operation does
// nothing by default.
class IGPLoginMissionSink {
public:
    virtual ~IGPLoginMissionSink() = default;

    // Main 1, sub 108: the payload as it came.
    virtual void onGPSaveWXInfo(CMD_GP_LogonUserWxInfo* info) { (void)info; }
    // The success reply was stored in the global user data.
    virtual void onGPLoginSuccess() {}
    // Logon finish: the server list is complete and the connection closed.
    virtual void onGPLoginComplete() {}
    // Main 1, sub 200; always 0 and a null text.
    virtual void onGPUpdateNotify(unsigned char flag, const char* message) {
        (void)flag;
        (void)message;
    }
    // The server's result code and its message in UTF-8.
    virtual void onGPLoginFailure(unsigned int code, const char* message) {
        (void)code;
        (void)message;
    }
    // The connection failed with the socket engine's error code.
    virtual void onGPError(int errorCode) { (void)errorCode; }
};
