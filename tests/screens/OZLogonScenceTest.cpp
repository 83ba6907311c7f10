// The logon screen: its layout, the records a WeChat profile gives, the
// press throttle on a stepped clock, and the answers of the logon server.
#include "RecordingNativeCalls.h"
#include "ScreensFixture.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "layers/NoticeMsg.h"
#include "net/DF.h"
#include "screens/MissionWeiXin.h"
#include "screens/OZLogonScence.h"
#include "ui/ScriptDataManager.h"
#include "ui/ScriptXMLparse.h"
#include "ui/WidgetFun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The nickname and unionid are fixed and short enough for their record fields. Tests vary the
// openid, to reach the limits of the account field, and the sex.
WxUserInfo profile(const std::string& openid, int sex = 1) {
    WxUserInfo info;
    info.openid = openid;
    info.nickname = "Nick";
    info.sex = sex;
    info.unionid = "union-0123456789";
    return info;
}

// Takes the array by reference so that its size is known. The read stops at the first null or at
// the end of the array, so a field filled to its last byte without a terminator is still read
// correctly.
template <size_t N>
std::string field(const char (&text)[N]) {
    return std::string(text, strnlen(text, N));
}

// The record is checked as raw bytes as well as by member, because a change in packing or field
// order would move the bytes while member access still passed.
TEST(LogonRecords, LogonRecordAtItsOffsets) {
    const CMD_GP_LogonAccounts record = OZLogonScence::makeLogonRecord(profile(std::string(40, 'o')));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    EXPECT_EQ(record.dwPlazaVersion, 0x060D0003u);
    EXPECT_EQ(field(record.szPassword), "union-0123456789");
    EXPECT_EQ(field(record.szAccounts), std::string(31, 'o')) << "cut to 31 with its terminator";
    // Joins two bytes with the low one first: 3 and 0 give 3 | 0 << 8, which is 3. The shift binds
    // tighter than the or.
    EXPECT_EQ(bytes[102] | bytes[103] << 8, 3);
    EXPECT_EQ(bytes[104] | bytes[105] << 8, 0);
    EXPECT_EQ(bytes[172], 1);
    EXPECT_EQ(std::string(record.szMachineID, sizeof record.szMachineID), std::string(33, '\0'));
}

struct RegisterCase {
    const char* name;
    int openidLength;
    int sex;
    size_t accountLength;
    int gender;
};

class RegisterRecord : public ::testing::TestWithParam<RegisterCase> {};

// Unlike the logon record, the account here may use the entire field: 40 characters are cut to 32
// with no terminator, while 28 fit as they are. Sex 2 becomes gender 1 and sex 1 becomes gender 0.
TEST_P(RegisterRecord, CarriesTheProfileAtItsOffsets) {
    const RegisterCase& c = GetParam();
    const CMD_GP_RegisterAccounts record =
        OZLogonScence::makeRegisterRecord(profile(std::string(c.openidLength, 'a'), c.sex));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    EXPECT_EQ(record.dwPlazaVersion, 0x060D0003u);
    EXPECT_EQ(field(record.szAccounts), std::string(c.accountLength, 'a'));
    EXPECT_EQ(bytes[105], c.gender);
    EXPECT_EQ(bytes[103], 0);
    EXPECT_EQ(bytes[104], 0);
    EXPECT_EQ(field(record.szNickName), "Nick");
    EXPECT_EQ(bytes[237], 3);
}

INSTANTIATE_TEST_SUITE_P(Profiles, RegisterRecord,
                         ::testing::Values(RegisterCase{"LongOpenidFillsTheWholeField", 40, 1, 32, 0},
                                           RegisterCase{"FemaleIsGenderOne", 28, 2, 28, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

// The label matches the three lower bytes of 0x060D0003, the version the records carry: 0x0D is
// 13, then 0, then 3. The top byte is not shown.
TEST(LogonRecords, VersionLabelOfThePlazaVersion) {
    EXPECT_EQ(OZLogonScence::versionText(DF::kPlazaVersion), "13.0.3");
}

class OZLogonScenceTest : public ScreensFixture {
protected:
    // The clock and the time of the last press belong to the class, not to one screen, so they are
    // set before the screen is made. The notice layer joins the scene because the refusal and
    // failure messages are read from it.
    void SetUp() override {
        ScreensFixture::SetUp();
        DeploymentSettings::install(deployment);
        OZLogonScence::resetLastPress();
        OZLogonScence::setClock([this] { return now; });
        logon = OZLogonScence::Instance();
        scene->addChild(logon);
        scene->addChild(NoticeMsg::Instance());
    }
    // The clock function captures this fixture and would outlive it, so it is replaced with an
    // empty one. The script values and the last press are cleared too, so that the next test
    // starts without them.
    void TearDown() override {
        OZLogonScence::setClock({});
        ScriptDataManager::getInterface()->clear();
        OZLogonScence::resetLastPress();
        logon = nullptr;
        ScreensFixture::TearDown();
    }
    eng::Widget* widget(const char* name) { return eng::findWidgetByName(logon->getRootWidget(), name); }
    std::string topMessage() { return WidgetFun::getText(NoticeMsg::Existing(), "TopMsg"); }

    // Seconds the screen's clock reports. It moves only when a test changes it; stepping frames
    // leaves it alone.
    std::time_t now = 1000;
    RecordingNativeCalls platform;
    OZLogonScence* logon = nullptr;
};

TEST_F(OZLogonScenceTest, LayoutShowsVersionAndATickedAgreementThatCannotBeTouched) {
    auto* version = dynamic_cast<eng::Text*>(widget("lblVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getString(), "13.0.3");
    auto* agree = dynamic_cast<eng::CheckBox*>(widget("agree"));
    ASSERT_NE(agree, nullptr);
    EXPECT_TRUE(agree->isSelected());
    EXPECT_FALSE(agree->isTouchEnabled());
    EXPECT_FALSE(widget("login")->isVisible()) << "the scene manager shows it";
    EXPECT_FALSE(widget("panel_list")->isVisible());
    logon->Button_XieYi(nullptr);
    EXPECT_TRUE(widget("panel_list")->isVisible());
    logon->Button_Close(widget("close"));
    EXPECT_FALSE(widget("panel_list")->isVisible());
}

// Presses come at 1000, 1003 and 1004. The second is refused and the third accepted, which also
// shows that a refused press does not restart the wait: 1004 is only one second after it.
TEST_F(OZLogonScenceTest, PressesWithinFourSecondsAreRefused) {
    // Without the address a press would send nothing, and the throttle could not be seen.
    logon->setAddressReceived(true);
    logon->Button_WeiXinLogon(nullptr);
    EXPECT_EQ(platform.count("LoginWX"), 1);
    EXPECT_TRUE(logon->isWeiXinLogon());
    now += 3;
    logon->Button_WeiXinLogon(nullptr);
    EXPECT_EQ(platform.count("LoginWX"), 1) << "refused";
    advance(1);
    EXPECT_EQ(topMessage(), "操作过快，稍后再试");
    now += 1;
    logon->Button_WeiXinLogon(nullptr);
    EXPECT_EQ(platform.count("LoginWX"), 2) << "4 s after the last accepted press";
}

// The logon flag must stay false as well, so that the screen does not count as waiting for WeChat.
TEST_F(OZLogonScenceTest, PressBeforeTheAddressSendsNothing) {
    logon->Button_WeiXinLogon(nullptr);
    EXPECT_EQ(platform.count("LoginWX"), 0);
    EXPECT_FALSE(logon->isWeiXinLogon());
}

// Registration is tried directly and through failure code 3, the answer that leads to registering.
// With no profile, both must stop before any connection or packet.
TEST_F(OZLogonScenceTest, RegistrationWithoutAProfileSendsNothing) {
    logon->RegisterAccount();
    logon->onGPLoginFailure(3, "unknown");
    EXPECT_TRUE(log.hasLine("OZLogonScence: no WeChat profile to register"));
    EXPECT_FALSE(log.contains("sendRegisterPacket"));
    EXPECT_FALSE(log.contains("Connect "));
}

TEST_F(OZLogonScenceTest, OtherFailuresShowTheServersMessageAndNetErrorItsText) {
    logon->onGPLoginFailure(4, "该帐号已存在，密码不符");
    advance(1);
    EXPECT_EQ(topMessage(), "该帐号已存在，密码不符");
    // Loads the shared texts, from which the screen takes its wording for a network error. The
    // tear-down clears them again.
    ScriptXMLparse values("Script/AllScriptValueStr.xml");
    ASSERT_TRUE(values.parsed());
    logon->onGPError(3);
    advance(1);
    EXPECT_NE(topMessage().find("网络"), std::string::npos) << topMessage();
}

// The web view must open with the download page of the deployment settings as its one argument.
TEST_F(OZLogonScenceTest, UpdatePanelOpensTheDownloadPage) {
    logon->onGPUpdateNotify(0, nullptr);
    logon->Button_sureDown(nullptr, nullptr);
    ASSERT_EQ(platform.count("showWebView"), 1);
    EXPECT_EQ(platform.calls.back().texts, (std::vector<std::string>{deployment.downloadPage}));
}

}  // namespace
