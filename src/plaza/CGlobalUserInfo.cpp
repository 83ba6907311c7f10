/*
 * Writes the signed-in user's fields and passes changes on to the listener, if one is set. Score,
 * insure, nickname and accounts are stored before upPlayerInfo() runs, so the listener already
 * reads the new value.
 */
#include "plaza/CGlobalUserInfo.h"

#include "plaza/FixedText.h"

void CGlobalUserInfo::ResetUserInfoData() {
    // Assigning empty values zeroes the three blocks. The listener stays registered and is not
    // told, so a caller that needs a refresh must call upPlayerInfo() itself.
    m_GlobalUserData = {};
    m_IndividualUserData = {};
    m_UserInsureInfo = {};
}

void CGlobalUserInfo::setUserScore(long long score) {
    m_GlobalUserData.lUserScore = score;
    upPlayerInfo();
}

void CGlobalUserInfo::setUserInsure(long long insure) {
    m_GlobalUserData.lUserInsure = insure;
    upPlayerInfo();
}

void CGlobalUserInfo::setNickName(std::string nickName) {
    fixedtext::copyUtf8(m_GlobalUserData.szNickName, nickName);
    upPlayerInfo();
}

void CGlobalUserInfo::setAccounts(std::string accounts) {
    fixedtext::copy(m_GlobalUserData.szAccounts, accounts);
    upPlayerInfo();
}

void CGlobalUserInfo::setHeadHttp(const std::string& address) {
    fixedtext::copy(m_GlobalUserData.szHeadHttp, address);
}

void CGlobalUserInfo::setPassword(const std::string& password) {
    fixedtext::copy(m_GlobalUserData.szPassword, password);
}

void CGlobalUserInfo::upPlayerInfo() {
    if (m_pUserInfoSink != nullptr) {
        m_pUserInfoSink->upPlayerInfo();
    }
}

void CGlobalUserInfo::LoginSucess() {
    if (m_pUserInfoSink != nullptr) {
        m_pUserInfoSink->LoginSucess();
    }
}
