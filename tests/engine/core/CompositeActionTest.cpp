/*
 * Checks how composite actions share out time: a sequence passes unused time on, a spawn lasts as
 * long as its longest part, and repeats start their inner action again. Actions are attached to a
 * node of the fixture's scene and advanced by steps of known length, then judged by the node's
 * position or rotation and by a log that instant actions write to. Frame counts are chosen to stop
 * just before a boundary and then cross it, so both a part that fires early and one that fires
 * late fail.
 */
#include "engine/core/Actions.h"
#include "engine/core/AutoreleasePool.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace eng;

// The log is captured by reference and must outlive every step that can run the action; the entry
// is copied into it.
CallFunc* record(std::vector<std::string>& log, std::string entry) {
    return CallFunc::create([&log, entry] { log.push_back(entry); });
}

TEST_F(CoreFixture, SequenceHandsLeftoverTimeToTheNextPart) {
    Node* node = addNode();
    node->runAction(Sequence::create({MoveBy::create(0.5f, {30, 0}), MoveBy::create(0.5f, {0, 30})}));
    step(0.3f);
    // 0.3 s of a 0.5 s move covers 60 percent of 30, which is 18.
    EXPECT_NEAR(node->getPositionX(), 18, 1e-3);
    EXPECT_EQ(node->getPositionY(), 0);
    step(0.3f);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3) << "the first part finished exactly";
    EXPECT_NEAR(node->getPositionY(), 6, 1e-3) << "the second got the last 0.1 s";
    step(0.4f);
    EXPECT_NEAR(node->getPositionY(), 30, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(CoreFixture, InstantPartsReachedInAFrameAllRunInThatFrame) {
    std::vector<std::string> log;
    Node* node = addNode();
    node->runAction(Sequence::create(
        {record(log, "a"), record(log, "b"), DelayTime::create(0.5f), record(log, "c"), record(log, "d")}));
    step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // With the first step this makes 29 frames, about 0.483 s, just short of the 0.5 s delay; the
    // 30th frame ends it.
    stepFrames(28);
    EXPECT_EQ(log.size(), 2u);
    step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(CoreFixture, SequenceOfInstantsOnlyFinishesInOneStep) {
    std::vector<std::string> log;
    Node* node = addNode();
    node->runAction(Sequence::create({record(log, "a"), Hide::create(), record(log, "b")}));
    step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(CoreFixture, SpawnRunsPartsSideBySideForTheLongestDuration) {
    std::vector<std::string> log;
    Node* node = addNode();
    Spawn* both = Spawn::create({MoveBy::create(0.5f, {30, 0}), RotateBy::create(1, 90), record(log, "now")});
    // The parts last 0.5 s, 1 s and no time, and the longest one counts.
    EXPECT_FLOAT_EQ(both->getDuration(), 1);
    node->runAction(Sequence::create({both, record(log, "after")}));
    step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"now"}));
    // 30 frames are 0.5 s: the move is complete while the rotation is halfway, at 45 of 90
    // degrees.
    stepFrames(29);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3);
    stepFrames(30);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    EXPECT_EQ(log, (std::vector<std::string>{"now", "after"}));
}

TEST_F(CoreFixture, RepeatRestartsFromTheCurrentState) {
    Node* node = addNode();
    Repeat* repeat = Repeat::create(MoveBy::create(0.25f, {10, 0}), 3);
    node->runAction(repeat);
    // 15 frames are 0.25 s, exactly one run of the inner move.
    stepFrames(15);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
    EXPECT_EQ(repeat->getCompletedRuns(), 1u);
    // This reaches frame 44 of the 45 that three runs need, so the action must still be there; the
    // next frame ends it.
    stepFrames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    step(1.0f / 60);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(CoreFixture, RepeatCatchesUpInOneLongStep) {
    std::vector<std::string> log;
    Node* node = addNode();
    node->runAction(Repeat::create(Sequence::create({DelayTime::create(0.1f), record(log, "tick")}), 4));
    // The four runs need only 0.4 s, so one step of 1 s has to start the inner sequence again
    // several times within itself.
    step(1);
    EXPECT_EQ(log.size(), 4u);
    // An inner action without duration uses up no time, so its three runs fit in one frame and
    // raise the log from 4 to 7.
    node->runAction(Repeat::create(record(log, "instant"), 3));
    step(1.0f / 60);
    EXPECT_EQ(log.size(), 7u);
}

// In each row dt times frames must give 1.2 s, since the test expects the same angle for every
// row: 72 / 60, 30 * 0.04 and 36 / 30.
struct RhythmCase {
    const char* name;
    float dt;
    int frames;
};

class RepeatForeverRhythmTest : public CoreFixture, public ::testing::WithParamInterface<RhythmCase> {};

// The waiting spinner: wait 0.1 s, then turn 30 degrees at once, for ever.
// The time past each 0.1 s goes to the next wait, so 1.2 s make 12 steps
// whatever the frame rate.
TEST_P(RepeatForeverRhythmTest, KeepsItsRhythmAcrossFrameRates) {
    Node* spinner = addNode();
    spinner->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.1f), RotateBy::create(0, 30)})));
    stepFrames(GetParam().frames, GetParam().dt);
    // 12 turns of 30 degrees add up to 360, which is not wrapped back to 0. At 0.04 s a frame, 0.1
    // s falls between frames, so dropping the leftover would lose turns.
    EXPECT_NEAR(spinner->getRotation(), 360, 1e-3);
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 1);
}

INSTANTIATE_TEST_SUITE_P(Rhythm, RepeatForeverRhythmTest,
                         ::testing::Values(RhythmCase{"At60", 1.0f / 60, 72}, RhythmCase{"At25", 0.04f, 30},
                                           RhythmCase{"At30", 1.0f / 30, 36}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CoreFixture, NestedCompositesKeepTheirOrder) {
    std::vector<std::string> log;
    Node* node = addNode();
    node->runAction(
        Sequence::create({Spawn::create({Sequence::create({DelayTime::create(0.2f), record(log, "inner")}),
                                         DelayTime::create(0.5f)}),
                          Repeat::create(Sequence::create({record(log, "r"), DelayTime::create(0.1f)}), 2),
                          record(log, "end")}));
    // 11 frames are about 0.183 s, before the inner delay of 0.2 s; the 12th frame reaches it.
    stepFrames(11);
    EXPECT_TRUE(log.empty());
    step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"inner"}));
    // This is frame 30, or 0.5 s, when the longer delay in the spawn runs out.
    stepFrames(18);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "r"})) << "the repeat starts as the spawn ends";
    // Another 0.2 s covers both runs of the repeat, so the second r comes 0.1 s in and the end
    // entry in the last frame.
    stepFrames(12);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "r", "r", "end"}));
}

TEST(CompositeCreationTest, RefusesWhatCannotRun) {
    EXPECT_EQ(Sequence::create({nullptr, nullptr}), nullptr);
    EXPECT_EQ(Spawn::create(std::vector<IntervalAction*>{}), nullptr);
    EXPECT_EQ(Repeat::create(DelayTime::create(1), 0), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseAction::create(nullptr, Ease::In), nullptr);
    // Null parts are skipped as long as a real one remains, so the duration is 1 + 2 = 3.
    Sequence* skipping = Sequence::create({nullptr, DelayTime::create(1), nullptr, DelayTime::create(2)});
    ASSERT_NE(skipping, nullptr);
    EXPECT_FLOAT_EQ(skipping->getDuration(), 3);
    // This test has no fixture and steps no frame, so it drains the pool itself to let go of what
    // create() made.
    AutoreleasePool::instance().drain();
}

}  // namespace
