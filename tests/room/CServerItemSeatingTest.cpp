/*
 * Checks how the client looks for a table, asks for a seat, stands up, looks on and decides
 * whether a table may be joined. Each test fills a room with users and table states, calls the
 * item, and compares its prompts, log lines and outgoing requests. SeatingTest supplies the means
 * to prove that nothing was sent: a numbered probe request marks the end of what the client sent
 * before it. The item remembers its last search position and its pending request between calls, so
 * the order of calls inside a test is part of what is tested.
 */
#include "ServerItemFixture.h"
#include "plaza/CParameterGame.h"
#include "room/CServerItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = loopback::Bytes;
using Packet = ScriptedLogonPeer::Packet;

// Main of the probe request. It has to differ from the mains the client uses for its own requests,
// or one of those could be taken for the probe.
constexpr std::uint16_t kProbeMain = 999;

// A seat with 0xFFFF in both members means no seat.
struct Seat {
    unsigned short table;
    unsigned short chair;
};

// What every sit-down request carries: the server chooses the seat.
const Bytes& anySeatRequest() {
    // After the two 0xFFFF words come 33 zero bytes, so a password given by a caller would show up
    // as a mismatch.
    static const Bytes request = PayloadBytes(37).u16(0, 0xFFFF).u16(2, 0xFFFF);
    return request;
}

class SeatingTest : public ServerItemFixture {
protected:
    // Me first, then one other user per seat, all seated.
    static std::vector<Bytes> usersOn(Seat me, unsigned char myStatus, const std::vector<Seat>& others) {
        // The order matters: the first user to enter becomes the client's own user.
        std::vector<Bytes> users{userEnter(kMyUserID, "me", me.table, me.chair, myStatus)};
        // Each user needs an id of its own, because an enter for an id already active overwrites
        // that user instead of adding one.
        unsigned int id = 100;
        for (const Seat& seat : others) {
            users.push_back(userEnter(id++, "other", seat.table, seat.chair, US_SIT));
        }
        return users;
    }

    // The requests since the last call, up to a probe this sends: whatever
    // the client sent before the probe arrives before it.
    std::vector<Packet> sentSinceLastProbe() {
        // Counting up first gives every probe a new sub, so one left from an earlier call can't
        // end this wait.
        item->SendSocketData(kProbeMain, static_cast<unsigned short>(++m_nProbes));
        std::vector<Packet> all = requestsAfter(m_nSeen + 1);
        // The call above may return as soon as one new request is there, and that can be an
        // ordinary one. The list is therefore read again until this very probe is its last entry.
        EXPECT_TRUE(stepUntil([&] {
            all = peer->requestsSoFar();
            return !all.empty() && all.back().main == kProbeMain && all.back().sub == m_nProbes;
        }));
        // With the logon seen (1) and a list of logon, sit-down and probe, the range from index 1
        // to the one before the end holds just the sit-down. The mark then moves to 3, past the
        // probe, so the next call doesn't return it.
        std::vector<Packet> sent(all.begin() + static_cast<long>(m_nSeen), all.end() - 1);
        m_nSeen = all.size();
        return sent;
    }

    // The sit-down requests among `sent`, each checked for the any-seat form.
    static int sitDowns(const std::vector<Packet>& sent) {
        int count = 0;
        for (const Packet& p : sent) {
            if (p.main == MDM_GR_USER && p.sub == SUB_GR_USER_SITDOWN) {
                EXPECT_EQ(p.payload, anySeatRequest()) << "a sit-down names no seat and no password";
                ++count;
            }
        }
        return count;
    }

    // Starts after the logon request.
    void skipLogon() { m_nSeen = 1; }

    std::vector<std::string> prompts() const { return events.starting("string: prompt "); }

private:
    int m_nProbes = 0;
    // How many entries of the peer's list are already accounted for, the logon and earlier probes
    // included.
    std::size_t m_nSeen = 0;
};

// ---------------------------------------------------------------------------
// Quick sit-down

struct QuickCase {
    const char* name;
    unsigned short tables;
    unsigned short chairs;
    Seat me;
    unsigned char myStatus;
    std::vector<Seat> others;
    std::vector<unsigned short> playing;
    std::vector<unsigned short> locked;
    // Bare texts; the test adds the prefix and the trailing 1 of the recorded line.
    std::vector<std::string> prompts;
    int sitDownsSent;
    const char* foundLog;  // the sit-down's log of the table found; null: none
};

class QuickSitDownTest : public SeatingTest, public ::testing::WithParamInterface<QuickCase> {};

// Runs one quick sit-down and checks prompts, requests and the table found separately, because a
// table can be found without a request going out.
TEST_P(QuickSitDownTest, FindsATableAndLetsTheServerChooseTheSeat) {
    const QuickCase& c = GetParam();
    enterRoom(usersOn(c.me, c.myStatus, c.others), c.tables, c.chairs);
    skipLogon();
    // The states are set after entering, since the configuration received during the logon builds
    // the table frame. Each call sets both flags, so a table named in both lists would end up
    // locked only.
    for (unsigned short table : c.playing) {
        item->GetTableViewFrame().SetTableStatus(table, true, false);
    }
    for (unsigned short table : c.locked) {
        item->GetTableViewFrame().SetTableStatus(table, false, true);
    }
    events.lines.clear();

    // True is expected in every row, also where no table is found or the request is refused, so
    // the result doesn't tell whether a seat was asked for.
    EXPECT_TRUE(item->PerformQuickSitDown());

    std::vector<std::string> expected;
    for (const std::string& p : c.prompts) {
        expected.push_back("string: prompt " + p + " 1");
    }
    EXPECT_EQ(prompts(), expected);
    EXPECT_EQ(sitDowns(sentSinceLastProbe()), c.sitDownsSent);
    // The log names the table even in the row where playing blocks the request. It proves the
    // outcome of the search, while the count above proves the sending.
    if (c.foundLog != nullptr) {
        EXPECT_TRUE(log->contains(c.foundLog)) << c.foundLog;
    } else {
        EXPECT_FALSE(log->contains("CServerItem::PerformSitDownAction send..."));
        EXPECT_EQ(item->GetFindTableID(), 0xFFFF) << "the next search starts at table 0";
    }
}

constexpr Seat kStanding{0xFFFF, 0xFFFF};

// A table where someone waits is preferred: with a user on (2, 0) the result is (2, 1), although
// tables 0 and 1 are empty. In the first row each table fails for its own reason: 0 is playing, 1
// is locked and 2 has all four chairs taken. My own table is skipped despite its free chairs,
// which gives (1, 0). The chair appears only in the log, as the request leaves the choice to the
// server.
INSTANTIATE_TEST_SUITE_P(
    Rooms, QuickSitDownTest,
    ::testing::Values(
        QuickCase{"NoTableWhenAllArePlayingLockedOrFull",
                  3,
                  4,
                  kStanding,
                  US_FREE,
                  {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 3}},
                  {0},
                  {1},
                  {"No Table"},
                  0,
                  nullptr},
        QuickCase{"MePlayingPromptsInGameTwice",
                  3,
                  4,
                  {0, 0},
                  US_PLAYING,
                  {{1, 0}},
                  {},
                  {},
                  {"InGame", "InGame"},
                  0,
                  "wTableID =1  wCharID =1"},
        QuickCase{"PartlyOccupiedTableFirst",
                  4,
                  4,
                  kStanding,
                  US_FREE,
                  {{2, 0}},
                  {},
                  {},
                  {},
                  1,
                  "wTableID =2  wCharID =1"},
        QuickCase{"EmptyTableOnlyInTheSecondSearch",
                  3,
                  4,
                  kStanding,
                  US_FREE,
                  {},
                  {},
                  {},
                  {},
                  1,
                  "wTableID =0  wCharID =0"},
        QuickCase{"TwoChairsTakesATableWhereOneWaits",
                  3,
                  2,
                  kStanding,
                  US_FREE,
                  {{2, 1}},
                  {},
                  {},
                  {},
                  1,
                  "wTableID =2  wCharID =0"},
        QuickCase{"TwoChairsEmptyTableOnlyInTheSecondSearch",
                  2,
                  2,
                  kStanding,
                  US_FREE,
                  {},
                  {},
                  {},
                  {},
                  1,
                  "wTableID =0  wCharID =0"},
        QuickCase{
            "NeverMyOwnTable", 3, 4, {0, 0}, US_SIT, {{0, 1}}, {}, {}, {}, 1, "wTableID =1  wCharID =0"},
        QuickCase{"LockedTablesArePassedOver",
                  3,
                  4,
                  kStanding,
                  US_FREE,
                  {{0, 0}, {1, 0}},
                  {},
                  {0},
                  {},
                  1,
                  "wTableID =1  wCharID =1"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SeatingTest, QuickSitDownOutOfServiceDoesNothing) {
    // No room has been entered, so the call fails at once, without even a prompt.
    EXPECT_FALSE(item->PerformQuickSitDown());
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(SeatingTest, AfterNoTableTheNextSearchStartsAtTableZero) {
    enterRoom(usersOn(kStanding, US_FREE, {{0, 0}, {2, 0}}), 3, 4);
    skipLogon();
    for (unsigned short table = 0; table < 3; ++table) {
        item->GetTableViewFrame().SetTableStatus(table, true, false);
    }
    EXPECT_TRUE(item->PerformQuickSitDown());
    EXPECT_EQ(prompts(), (std::vector<std::string>{"string: prompt No Table 1"}));
    // Taking the count here also moves the mark, so the count at the end covers the second search
    // alone.
    EXPECT_EQ(sitDowns(sentSinceLastProbe()), 0);

    // Tables 0 and 2 both have one user and are free again. Only a search that begins at table 0
    // picks (0, 1); one going on from table 0 or 1 would reach table 2 first.
    item->GetTableViewFrame().SetTableStatus(0, false, false);
    item->GetTableViewFrame().SetTableStatus(2, false, false);
    EXPECT_TRUE(item->PerformQuickSitDown());
    EXPECT_TRUE(log->contains("wTableID =0  wCharID =1"));
    EXPECT_EQ(sitDowns(sentSinceLastProbe()), 1);
}

TEST_F(SeatingTest, WhileASitDownIsPendingTheSearchMovesOnFromARefusedTable) {
    enterRoom(usersOn(kStanding, US_FREE, {{0, 0}, {1, 0}}), 3, 4);
    skipLogon();
    // The seat asked for is (2, 2), but the reservation kept is (0, 0), the same for every
    // sit-down. That makes table 0 clash with the pending request in what follows.
    EXPECT_TRUE(item->PerformSitDownAction(2, 2, false, "secret"));
    EXPECT_EQ(item->GetReqTableID(), 0) << "(0, 0) stands for the pending request";
    EXPECT_EQ(item->GetReqChairID(), 0);

    // The search stops at table 0, whose request is refused because of the reservation. The
    // position stays there, so the next search begins at table 1 and finds (1, 1), which shares
    // neither number with (0, 0).
    EXPECT_TRUE(item->PerformQuickSitDown()) << "table 0 is found and refused";
    EXPECT_EQ(item->GetFindTableID(), 0);
    EXPECT_TRUE(item->PerformQuickSitDown());
    EXPECT_TRUE(log->contains("wTableID =1  wCharID =1"));
    EXPECT_EQ(sitDowns(sentSinceLastProbe()), 2) << "the first request and the one for table 1";
}

TEST_F(SeatingTest, ASecondSitDownForTableZeroChairZeroIsRefusedUntilTheServerAnswers) {
    enterRoom();
    skipLogon();
    // Only this call may send. The three after it clash with the reservation (0, 0) in turn by
    // both numbers, by the table alone and by the chair alone.
    EXPECT_TRUE(item->PerformSitDownAction(0, 0, false, nullptr));
    EXPECT_FALSE(item->PerformSitDownAction(0, 0, false, nullptr));
    EXPECT_FALSE(item->PerformSitDownAction(0, 3, false, nullptr)) << "table 0 is reserved";
    EXPECT_FALSE(item->PerformSitDownAction(3, 0, false, nullptr)) << "chair 0 is reserved";
    EXPECT_EQ(sitDowns(sentSinceLastProbe()), 1);

    // A status that seats me counts as the server's answer. With the reservation gone, the same
    // call that was refused above goes out again.
    pushAndSync({userStatus(kMyUserID, 4, 2, US_SIT)});
    EXPECT_EQ(item->GetReqTableID(), 0xFFFF) << "seated: the reservation is cleared";
    EXPECT_TRUE(item->PerformSitDownAction(0, 0, false, nullptr));
    EXPECT_EQ(sitDowns(sentSinceLastProbe()), 1);
}

TEST_F(SeatingTest, StandUpSendsMySeat) {
    enterRoom();
    skipLogon();
    pushAndSync({userStatus(kMyUserID, 4, 2, US_SIT)});
    EXPECT_TRUE(item->PerformStandUpAction());
    const std::vector<Packet> sent = sentSinceLastProbe();
    // One request in all: being seated sent nothing by itself. The assertion also keeps index 0
    // within the list.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sub, SUB_GR_USER_STANDUP);
    // Five bytes: table 4 at offset 0, chair 2 at offset 2, and a closing zero byte.
    EXPECT_EQ(sent[0].payload, (Bytes(PayloadBytes(5).u16(0, 4).u16(2, 2).u8(4, 0))));
}

TEST_F(SeatingTest, ARepeatedLookOnIsRefusedWithoutAPrompt) {
    enterRoom();
    // Unlike a sit-down, looking on reserves the seat it names, here (2, 1), so the same call
    // again is recognised as a repeat.
    EXPECT_TRUE(item->PerformLookonAction(2, 1));
    EXPECT_EQ(item->GetReqTableID(), 2);
    EXPECT_EQ(item->GetReqChairID(), 1);
    EXPECT_EQ(item->GetFindTableID(), 0xFFFF);
    EXPECT_FALSE(item->PerformLookonAction(2, 1));
    EXPECT_TRUE(prompts().empty());
}

TEST_F(SeatingTest, LookingOnWhilePlayingIsRefused) {
    // Refused for my own status, and this time with a prompt, whereas the repeated request above
    // fails silently.
    enterRoom(usersOn({0, 0}, US_PLAYING, {}));
    EXPECT_FALSE(item->PerformLookonAction(2, 1));
    EXPECT_EQ(prompts(), (std::vector<std::string>{"string: prompt >=US_PLAYING 1"}));
}

// ---------------------------------------------------------------------------
// The table search

struct FindCase {
    const char* name;
    unsigned short begin;
    bool skipLocked;
    Seat me;
    std::vector<Seat> others;
    std::vector<unsigned short> locked;
    bool found;
    // kStanding when nothing is found: both result ids must then be 0xFFFF.
    Seat result;
};

class FindGameTableTest : public SeatingTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindGameTableTest, SearchesFromTheBeginTableAndWraps) {
    const FindCase& c = GetParam();
    // The status has to fit the seat: free without a table, seated with one.
    enterRoom(usersOn(c.me, c.me.table == 0xFFFF ? US_FREE : US_SIT, c.others), 4, 4);
    for (unsigned short table : c.locked) {
        item->GetTableViewFrame().SetTableStatus(table, false, true);
    }
    tagFindTable find;
    find.bNotFull = 1;
    find.bFilterPass = c.skipLocked ? 1 : 0;
    find.wBeginTableID = c.begin;
    EXPECT_EQ(item->FindGameTable(find), c.found);
    // The search record is used both ways: the conditions go in through it, and the seat found is
    // read back from it.
    EXPECT_EQ(find.wResultTableID, c.result.table);
    EXPECT_EQ(find.wResultChairID, c.result.chair);
}

// Empty tables don't count in this search. From table 2, which is empty, it goes on to (3, 1), and
// from 3 it wraps round to (1, 1). In both rows without a result the only table with someone
// waiting is ruled out, as my own or as locked, and the empty ones are not taken instead.
INSTANTIATE_TEST_SUITE_P(
    Searches, FindGameTableTest,
    ::testing::Values(FindCase{"FromTheBeginTable", 2, true, kStanding, {{1, 0}, {3, 0}}, {}, true, {3, 1}},
                      FindCase{"WrapsPastTheLastTable", 3, true, kStanding, {{1, 0}}, {}, true, {1, 1}},
                      FindCase{"NeverMyTable", 0, true, {2, 0}, {{2, 1}}, {}, false, kStanding},
                      FindCase{"LockedSkippedWhenAsked", 0, true, kStanding, {{1, 0}}, {1}, false, kStanding},
                      FindCase{"LockedTakenOtherwise", 0, false, kStanding, {{1, 0}}, {1}, true, {1, 1}}),
    [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------
// The table rule

struct RuleCase {
    const char* name;
    unsigned short table;
    unsigned short chair;
    bool lookon;
    bool playing;
    const char* setting;  // which rule switch is on, or null
    bool allowed;
    const char* message;  // null: the buffer is untouched
};

class TableRuleTest : public SeatingTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(TableRuleTest, DecidesWhetherMeMayJoin) {
    const RuleCase& c = GetParam();
    // The other user at table 1: 1 win, 9 losses (a 10 % win rate), score 5000.
    enterRoom({userEnter(kMyUserID, "me"),
               userHead(100, 1, 0, US_SIT).i64(26, 5000).u32(50, 1).u32(54, 9).item(10, "other")},
              3, 4);
    // Set in every row, so the user is disliked even where the switch is off, and the switch alone
    // decides.
    item->SearchUserByUserID(100)->SetUserCompanion(COMPANION_DETEST);
    item->GetTableViewFrame().SetTableStatus(1, c.playing, false);
    CParameterGame* game = item->GetServerAttribute().pParameterGame;
    ASSERT_NE(game, nullptr);
    // Null becomes an empty string, which matches none of the names below and leaves each switch
    // off.
    const std::string setting = c.setting != nullptr ? c.setting : "";
    // Written in each row, also when false, because the global parameters are shared and would
    // otherwise carry over from the row before.
    CParameterGlobal::shared()->m_bLimitDetest = setting == "detest";
    game->m_bLimitWinRate = setting == "win";
    // One win in ten games is 10 %, or 10000 in this unit, and so lies below the limit.
    game->m_wMinWinRate = 20000;  // 20 %
    game->m_bLimitFleeRate = setting == "flee";
    game->m_wMaxFleeRate = 0;
    // One switch covers both bounds, so the bound not under test is put where 5000 passes: the
    // rows allow 0 to 4000 and 6000 to 100000.
    game->m_bLimitGameScore = setting == "max" || setting == "min";
    game->m_lMaxGameScore = setting == "max" ? 4000 : 100000;
    game->m_lMinGameScore = setting == "min" ? 6000 : 0;
    // With a limit of 0, one flight is enough. The score message adds it at offset 40 and repeats
    // the score, win and loss, so nothing else about the user changes.
    if (setting == "flee") {
        pushAndSync({packet(MDM_GR_USER, SUB_GR_USER_SCORE,
                            PayloadBytes(56).u32(0, 100).i64(4, 5000).u32(28, 1).u32(32, 9).u32(40, 1))});
    }

    char message[CServerItem::kRuleMessageSize];
    // The filler shows whether the buffer was written at all, and the zero in the last place ends
    // the string if it wasn't.
    std::memset(message, '#', sizeof message);
    message[sizeof message - 1] = 0;
    EXPECT_EQ(item->EfficacyTableRule(c.table, c.chair, c.lookon, message), c.allowed);
    if (c.message != nullptr) {
        EXPECT_STREQ(message, c.message);
    } else {
        EXPECT_EQ(message[0], '#') << "the buffer is untouched";
    }
}

// With three tables and four chairs the last valid numbers are 2 and 3, so the first two rows are
// just past the end; they are refused without a message. Looking on passes both a playing table
// and a disliked user.
INSTANTIATE_TEST_SUITE_P(
    Rules, TableRuleTest,
    ::testing::Values(RuleCase{"TableBeyondTheCount", 3, 0, false, false, nullptr, false, nullptr},
                      RuleCase{"ChairBeyondTheCount", 1, 4, false, false, nullptr, false, nullptr},
                      RuleCase{"PlayingTableRefusesASitDown", 1, 1, false, true, nullptr, false,
                               "Game alerdy start, you not come in!"},
                      RuleCase{"PlayingTableAllowsLookingOn", 1, 1, true, true, nullptr, true, nullptr},
                      RuleCase{"SwitchesOffAllowEveryone", 1, 1, false, false, nullptr, true, nullptr},
                      RuleCase{"DislikedUser", 1, 1, false, false, "detest", false, "System_Tips_15"},
                      RuleCase{"WinRateBelowTheMinimum", 1, 1, false, false, "win", false, "System_Tips_16"},
                      RuleCase{"FleeRateAboveTheLimit", 1, 1, false, false, "flee", false, "System_Tips_17"},
                      RuleCase{"ScoreAboveTheMaximum", 1, 1, false, false, "max", false, "System_Tips_18"},
                      RuleCase{"ScoreBelowTheMinimum", 1, 1, false, false, "min", false, "System_Tips_19"},
                      RuleCase{"LookingOnSkipsTheUserChecks", 1, 1, true, false, "detest", true, nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SeatingTest, TheRuleRefusesEverythingOutOfService) {
    // Looking on is the lenient case, so the refusal can come only from being out of service. The
    // null buffer requires that nothing is written on this path.
    EXPECT_FALSE(item->EfficacyTableRule(0, 0, true, nullptr));
}

}  // namespace
