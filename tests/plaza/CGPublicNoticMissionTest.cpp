/*
 * Plays a public notice request against a scripted peer and checks both ends of the exchange. A
 * test hands serve the connections and exchanges the peer will play, calls PublicNotice, and steps
 * the fixture until the recorder holds a line. finishScript then gives the peer's view: the
 * requests it got, stray bytes and who closed. A request is 3/500 with a 32-byte key; the reply
 * that reaches the sink is 3/501 with a four-byte result followed by text.
 */
#include "plaza/CGPublicNoticMission.h"

#include "support/PayloadBytes.h"
#include "support/PlazaFixture.h"

#include <string>
#include <vector>

namespace {

using Bytes = loopback::Bytes;

class NoticeRecorder : public CGPublicNoticMissionSink {
public:
    void onGPPublicNoticeResult(std::string key, int result, const char* text) override {
        // An empty text still leaves the separating space, so key "second" with result 1 is
        // recorded as "second 1 ".
        results.push_back(key + " " + std::to_string(result) + " " + text);
    }
    std::vector<std::string> results;
};

class NoticeMissionTest : public PlazaFixture {
protected:
    CGPublicNoticMission& mission() {
        // Built on first use, so a test can set up its script with serve before the port is read.
        // Later calls return the same mission, which lets one test send several requests through
        // one object.
        if (m_pMission == nullptr) {
            m_pMission = std::make_unique<CGPublicNoticMission>(kHost, peerPort());
            m_pMission->setMissionSink(&recorder);
        }
        return *m_pMission;
    }
    // The key sits at offset 0 of a 32-byte block; substr keeps a longer key from running past it.
    static Bytes keyRequest(const std::string& key) { return PayloadBytes(32).text(0, key.substr(0, 32)); }

    // Declared before the mission, which holds its address: members are destroyed in reverse
    // order, so the recorder outlives the mission.
    NoticeRecorder recorder;

private:
    std::unique_ptr<CGPublicNoticMission> m_pMission;
};

TEST_F(NoticeMissionTest, ReplyReachesTheSinkWithTheKeyAndClosesTheConnection) {
    serve({Connection{{Exchange{
        3, 500, keyRequest("Gonggao1"), {packet(3, 501, PayloadBytes().u32(0, 0).cText("0|line one"))}}}}});
    mission().PublicNotice("Gonggao1");
    ASSERT_TRUE(stepUntil([&] { return !recorder.results.empty(); }));
    const auto& outcome = finishScript();
    EXPECT_EQ(recorder.results, (std::vector<std::string>{"Gonggao1 0 0|line one"}));
    EXPECT_TRUE(outcome.closedByClient[0]);
}

TEST_F(NoticeMissionTest, TwoRequestsWhileConnectingShareOneRequestWithTheSecondKey) {
    serve({Connection{
        {Exchange{3, 500, keyRequest("second"), {packet(3, 501, PayloadBytes().u32(0, 1).cText(""))}}}}});
    mission().PublicNotice("first");
    // No step runs between the two calls, so the connection is not up yet and the later key
    // replaces the first.
    mission().PublicNotice("second");
    ASSERT_TRUE(stepUntil([&] { return !recorder.results.empty(); }));
    const auto& outcome = finishScript();
    EXPECT_EQ(outcome.requests.size(), 1u);
    EXPECT_TRUE(outcome.extraBytes.empty());
    EXPECT_EQ(recorder.results, (std::vector<std::string>{"second 1 "}));
}

TEST_F(NoticeMissionTest, RequestWhileTheConnectionStandsIsDropped) {
    serve({Connection{
        {Exchange{3, 500, keyRequest("first"), {packet(3, 501, PayloadBytes().u32(0, 0).cText("text"))}}}}});
    mission().PublicNotice("first");
    // The second call must meet a connection that is already up; made earlier, it would replace
    // the key instead of being dropped.
    ASSERT_TRUE(stepUntil([&] { return mission().isAlive(); }));
    mission().PublicNotice("dropped");
    ASSERT_TRUE(stepUntil([&] { return !recorder.results.empty(); }));
    finishScript();
    EXPECT_EQ(recorder.results, (std::vector<std::string>{"first 0 text"}));
}

TEST_F(NoticeMissionTest, KeyOfFortyCharactersIsSentCutWithoutTerminator) {
    const std::string key(40, 'k');
    serve({Connection{
        {Exchange{3, 500, Bytes(32, 'k'), {packet(3, 501, PayloadBytes().u32(0, 0).cText("t"))}}}}});
    mission().PublicNotice(key);
    ASSERT_TRUE(stepUntil([&] { return !recorder.results.empty(); }));
    finishScript();
    EXPECT_EQ(recorder.results, (std::vector<std::string>{key + " 0 t"})) << "the sink gets the key as asked";
}

TEST_F(NoticeMissionTest, ReplyWithAnotherSubCommandClosesWithoutTheSink) {
    serve({Connection{
        {Exchange{3, 500, keyRequest("k"), {packet(3, 777, PayloadBytes().u32(0, 0).cText("x"))}}}}});
    mission().PublicNotice("k");
    const auto& outcome = finishScript();
    // The extra steps give a late sink call time to show up before the list is checked for being
    // empty.
    settle(5);
    EXPECT_TRUE(outcome.closedByClient[0]);
    EXPECT_TRUE(recorder.results.empty());
}

TEST_F(NoticeMissionTest, ShortReplyClosesWithoutTheSink) {
    // Three bytes cannot hold even the four-byte result.
    serve({Connection{{Exchange{3, 500, keyRequest("k"), {packet(3, 501, Bytes(3))}}}}});
    mission().PublicNotice("k");
    const auto& outcome = finishScript();
    settle(5);
    EXPECT_TRUE(outcome.closedByClient[0]);
    EXPECT_TRUE(recorder.results.empty());
}

TEST_F(NoticeMissionTest, NextRequestAfterAReplyConnectsAgain) {
    // Two scripted connections are needed because the mission closes the first one after its
    // reply.
    serve({Connection{
               {Exchange{3, 500, keyRequest("a"), {packet(3, 501, PayloadBytes().u32(0, 0).cText("1"))}}}},
           Connection{
               {Exchange{3, 500, keyRequest("b"), {packet(3, 501, PayloadBytes().u32(0, 0).cText("2"))}}}}});
    mission().PublicNotice("a");
    ASSERT_TRUE(stepUntil([&] { return recorder.results.size() == 1; }));
    mission().PublicNotice("b");
    ASSERT_TRUE(stepUntil([&] { return recorder.results.size() == 2; }));
    finishScript();
    EXPECT_EQ(recorder.results, (std::vector<std::string>{"a 0 1", "b 0 2"}));
}

}  // namespace
