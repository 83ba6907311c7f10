#pragma once

#include "plaza/FixedText.h"
#include "plaza/GlobalUserData.h"
#include "plaza/GlobalUserInfoSink.h"
#include "ui/GxSingleton.h"
#include "ui/UtilityText.h"

#include <cstdint>
#include <string>

// The signed-in user's data, process-wide: filled by the logon success,
// the personal-data and account answers and score changes on the game
// server. All blocks are zero until then and after ResetUserInfoData().
// Changes are announced to one listener through upPlayerInfo().
class CGlobalUserInfo : public GxSingleton<CGlobalUserInfo> {
public:
    static CGlobalUserInfo* GetInstance() { return Instance(); }

    void ResetUserInfoData();

    tagGlobalUserData* GetGlobalUserData() { return &m_GlobalUserData; }
    tagIndividualUserData* GetIndividualUserData() { return &m_IndividualUserData; }
    tagUserInsureInfo* GetUserInsureInfo() { return &m_UserInsureInfo; }

    uint32_t getUserID() const { return m_GlobalUserData.dwUserID; }
    const char* getPassword() const { return m_GlobalUserData.szPassword; }
    uint8_t getGender() const { return m_GlobalUserData.cbGender; }
    const char* getNickName() const { return m_GlobalUserData.szNickName; }
    const char* getHeadHttp() const { return m_GlobalUserData.szHeadHttp; }
    const char* getUserChannel() const { return m_GlobalUserData.szUserChannel; }
    const char* getUserIP() const { return m_GlobalUserData.szUserIP; }
    const char* getAccounts() const { return m_GlobalUserData.szAccounts; }
    uint8_t getMemberOrder() const { return m_GlobalUserData.cbMemberOrder; }
    int64_t getUserScore() const { return m_GlobalUserData.lUserScore; }
    int64_t getUserInsure() const { return m_GlobalUserData.lUserInsure; }
    const char* getPhoneNumber() const { return m_IndividualUserData.szMobilePhone; }

    // Each changes one field, then upPlayerInfo(). Texts are cut to their field.
    void setUserScore(long long score);
    void setUserInsure(long long insure);
    void setNickName(std::string nickName);
    void setAccounts(std::string accounts);
    // The head-image address from the WeChat profile; no notification.
    void setHeadHttp(const std::string& address);
    // The password of the coming logon request; no notification.
    void setPassword(const std::string& password);

    // The account fields the logon success and the account information share.
    template <class Record>
    void storeAccount(const Record& record) {
        m_GlobalUserData.wFaceID = record.wFaceID;
        m_GlobalUserData.dwUserID = record.dwUserID;
        m_GlobalUserData.dwGameID = record.dwGameID;
        m_GlobalUserData.dwExtraValue1 = record.dwExtraValue1;
        m_GlobalUserData.dwExtraValue2 = record.dwExtraValue2;
        m_GlobalUserData.lUserScore = record.lUserScore;
        m_GlobalUserData.lUserInsure = record.lUserInsure;
        m_GlobalUserData.cbGender = record.cbGender;
        fixedtext::copy(m_GlobalUserData.szAccounts, fixedtext::view(record.szAccounts));
        // The server's nickname is GB2312; the field keeps UTF-8.
        fixedtext::copyUtf8(m_GlobalUserData.szNickName, utility::a_u8(fixedtext::view(record.szNickName)));
    }

    // The listener; not owned, may be null.
    void setSink(GlobalUserInfoSink* sink) { m_pUserInfoSink = sink; }
    GlobalUserInfoSink* getSink() const { return m_pUserInfoSink; }
    void upPlayerInfo();
    void LoginSucess();

private:
    friend class GxSingleton<CGlobalUserInfo>;
    CGlobalUserInfo() = default;

    tagGlobalUserData m_GlobalUserData{};
    tagIndividualUserData m_IndividualUserData{};
    tagUserInsureInfo m_UserInsureInfo{};
    GlobalUserInfoSink* m_pUserInfoSink = nullptr;  // not owned
};
