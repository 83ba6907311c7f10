#pragma once

#include <string>

// The listener of the notice mission; the home screen implements it.
class CGPublicNoticMissionSink {
public:
    virtual ~CGPublicNoticMissionSink() = default;

    // The requested key, the server's result value and the notice text.
    virtual void onGPPublicNoticeResult(std::string key, int result, const char* text) {
        (void)key;
        (void)result;
        (void)text;
    }
};
