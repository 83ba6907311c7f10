#include <gtest/gtest.h>

#include <string>

#include "devserver/http/HttpService.h"
#include "devserver/http/OAuthStandIn.h"
#include "devserver/store/NoticeBoard.h"
#include "devserver/store/StateDatabase.h"
#include "devserver/store/WeChatPlayers.h"

using namespace devserver;

namespace {

// A stop right after the start used to be lost when the listener thread
// had not begun listening yet, leaving it in accept for ever; ctest's
// time-out then ends this test as failed.
TEST(HttpServiceStopTest, AStopRightAfterTheStartEndsTheListener) {
    StateDatabase db;
    std::string error;
    ASSERT_TRUE(db.open(":memory:", error)) << error;
    NoticeBoard notices(db);
    WeChatPlayers players(db);
    OAuthStandIn oauth(players, OAuthTimes{std::chrono::minutes(5), std::chrono::seconds(60)});
    for (int i = 0; i < 150; ++i) {
        HttpService http(notices, oauth, HttpContent{"127.0.0.1", 2, {}});
        ASSERT_TRUE(http.bind("127.0.0.1", 0, error)) << error;
        http.start();
        http.stop();
    }
}

}  // namespace
