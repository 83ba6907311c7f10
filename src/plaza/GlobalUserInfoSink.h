#pragma once

// The listener of the signed-in user's data: the data changed, and a logon
// has finished successfully. UserInfo is the one listener of the client.
class GlobalUserInfoSink {
public:
    virtual ~GlobalUserInfoSink() = default;

    virtual void upPlayerInfo() {}
    virtual void LoginSucess() {}
};
