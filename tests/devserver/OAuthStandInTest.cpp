#include <gtest/gtest.h>

#include "devserver/http/OAuthStandIn.h"

using namespace devserver;

namespace {

class OAuthStandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_kDb.open(":memory:", error)) << error;
    }

    StateDatabase m_kDb;
    WeChatPlayers m_kPlayers{m_kDb};
    // Built from the player store, which is built from the database, so the three members must
    // stay in this order.
    OAuthStandIn m_kOAuth{m_kPlayers, OAuthTimes{std::chrono::minutes(5), std::chrono::seconds(60)}};
    OAuthClock::time_point m_kNow{};
};

TEST_F(OAuthStandInTest, TokenReadsTheProfileUntilItExpires) {
    std::optional<std::string> code = m_kOAuth.authorise("Dora", 2, "wxdev", m_kNow);
    ASSERT_TRUE(code);
    TokenGrant grant;
    OAuthError error;
    ASSERT_TRUE(m_kOAuth.exchange("wxdev", *code, "authorization_code", m_kNow, grant, error));
    EXPECT_EQ(grant.expiresIn, 60);
    WeChatPlayer player;
    EXPECT_TRUE(m_kOAuth.userInfo(grant.accessToken, grant.player.openid, m_kNow + std::chrono::seconds(59),
                                  player, error));
    EXPECT_EQ(player.sex, 2);
    // The end of the lifetime is exclusive: 59 s still reads the profile, exactly 60 s does not.
    EXPECT_FALSE(m_kOAuth.userInfo(grant.accessToken, grant.player.openid, m_kNow + std::chrono::seconds(60),
                                   player, error));
    EXPECT_EQ(error.code, 42001);
}

TEST_F(OAuthStandInTest, CodeIsBoundToItsApplicationAndExpires) {
    TokenGrant grant;
    OAuthError error;
    std::optional<std::string> code = m_kOAuth.authorise("Eve", 1, "wxdev", m_kNow);
    EXPECT_FALSE(m_kOAuth.exchange("wxother", *code, "authorization_code", m_kNow, grant, error));
    EXPECT_EQ(error.code, 40013);
    // Right application, same instant: this fails because the refused attempt above already used
    // up the code.
    EXPECT_FALSE(m_kOAuth.exchange("wxdev", *code, "authorization_code", m_kNow, grant, error))
        << "a code is spent by any attempt";

    std::optional<std::string> late = m_kOAuth.authorise("Eve", 1, "wxdev", m_kNow);
    // Needs a fresh code, and the limit is exclusive again: at exactly five minutes the code is
    // too old.
    EXPECT_FALSE(m_kOAuth.exchange("wxdev", *late, "authorization_code", m_kNow + std::chrono::minutes(5),
                                   grant, error));
    EXPECT_EQ(error.code, 40029);
}

TEST_F(OAuthStandInTest, TokenOfOnePlayerDoesNotReadAnother) {
    TokenGrant dora;
    TokenGrant eve;
    OAuthError error;
    ASSERT_TRUE(m_kOAuth.exchange("wxdev", *m_kOAuth.authorise("Dora", 1, "wxdev", m_kNow),
                                  "authorization_code", m_kNow, dora, error));
    ASSERT_TRUE(m_kOAuth.exchange("wxdev", *m_kOAuth.authorise("Eve", 1, "wxdev", m_kNow),
                                  "authorization_code", m_kNow, eve, error));
    WeChatPlayer player;
    // Both tokens are live, so the refusal comes from the pairing of token and openid alone.
    EXPECT_FALSE(m_kOAuth.userInfo(dora.accessToken, eve.player.openid, m_kNow, player, error));
    EXPECT_EQ(error.code, 40003);
}

}  // namespace
