/*
 * Checks the arithmetic of nested progress and its use from several threads. The overall value
 * follows base + weight * (subStart + subScale * count / total): setNextWeight() picks the share
 * of the current stage that the coming work fills, and pushStage() turns that share into a stage
 * of its own with a fresh count. Closing a stage restores the parent from the stack, and
 * ProgressStageGuard does so on scope exit. The last tests step one shared record from many
 * workers and cancel it from another thread.
 */
#include "frame/ProgressData.h"

#include "frame/JobsPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

using Zenfa::JobsPool;
using Zenfa::DataStorage::BaseProgressData;
using Zenfa::DataStorage::ProgressData;
using Zenfa::DataStorage::ProgressStageGuard;

// Shares such as 0.1 have no exact binary form, so most values are compared with a tolerance.
constexpr double kEps = 1e-12;

void stepTimes(ProgressData& p, int n)
{
    for (int i = 0; i < n; ++i)
        p.step();
}

TEST(ProgressDataTest, StartsAtZeroWithTheDefaultStage)
{
    ProgressData p;
    EXPECT_EQ(p.total.load(), 0);
    EXPECT_EQ(p.count.load(), 0);
    EXPECT_FALSE(p.cancel.load());
    EXPECT_FALSE(p.cancelSpare.load());
    EXPECT_EQ(p.progress.load(), 0.0);
    EXPECT_EQ(p.base.load(), 0.0);
    EXPECT_EQ(p.subStart.load(), 0.0);
    // A scale of 1 from a start of 0 means the stage fills the whole range until a share is set.
    EXPECT_EQ(p.subScale.load(), 1.0);
    EXPECT_EQ(p.weight.load(), 1.0);
    EXPECT_TRUE(p.stages.empty());
    EXPECT_EQ(p.displayMinimum, 0);
    EXPECT_EQ(p.displayMaximum, 100);
    EXPECT_FALSE(p.simple.load());
    EXPECT_EQ(p.stageFlag, 0);
    EXPECT_FALSE(p.indeterminate.load());
}

// Each field is first moved off its initial value, so that a field reset() forgets would be
// noticed.
TEST(ProgressDataTest, ResetPutsBackANewRecordButKeepsTheOutputRangeAndIndeterminateFlag)
{
    ProgressData p;
    p.displayMinimum = 0;
    p.displayMaximum = 1000;
    p.indeterminate = true;
    p.setTotal(10);
    stepTimes(p, 3);
    p.pushStage();
    p.pushStage();
    p.setTotal(5);
    p.step();
    p.stageFlag = 7;
    p.cancel = true;
    p.cancelSpare = true;
    // Taken after the pushes: reset() must empty the stack but keep its memory for the next run.
    const size_t capacity = p.stages.capacity();
    ASSERT_EQ(p.stages.size(), 2u);

    p.reset();

    EXPECT_EQ(p.total.load(), 0);
    EXPECT_EQ(p.count.load(), 0);
    EXPECT_FALSE(p.cancel.load());
    EXPECT_FALSE(p.cancelSpare.load());
    EXPECT_EQ(p.progress.load(), 0.0);
    EXPECT_EQ(p.base.load(), 0.0);
    EXPECT_EQ(p.subStart.load(), 0.0);
    EXPECT_EQ(p.subScale.load(), 1.0);
    EXPECT_EQ(p.weight.load(), 1.0);
    EXPECT_TRUE(p.stages.empty());
    EXPECT_EQ(p.stages.capacity(), capacity);
    EXPECT_EQ(p.stageFlag, 0);
    EXPECT_EQ(p.displayMinimum, 0);
    EXPECT_EQ(p.displayMaximum, 1000);
    EXPECT_TRUE(p.indeterminate.load());

    // Counting works as in a new record afterwards.
    p.setTotal(4);
    p.step();
    EXPECT_NEAR(p.progress.load(), 0.25, kEps);
}

TEST(ProgressDataTest, StepsRunTheValueOverTheStage)
{
    ProgressData p;
    p.setTotal(4);
    p.step();
    EXPECT_NEAR(p.progress.load(), 0.25, kEps);
    p.step(2);
    EXPECT_NEAR(p.progress.load(), 0.75, kEps);
    p.step();
    EXPECT_NEAR(p.progress.load(), 1.0, kEps);
}

TEST(ProgressDataTest, StepsBeyondTheTotalStopAtTheStageEnd)
{
    ProgressData p;
    p.setNextWeight(0.5);
    // The guard is created before the stage is pushed, so nothing can throw between the push and
    // the protection.
    ProgressStageGuard guard(&p);
    p.pushStage();
    p.setTotal(3);
    stepTimes(p, 10);
    // Ten steps of three count as a full stage: 0 + 0.5 * 1 = 0.5, without running into the share
    // of later work.
    EXPECT_NEAR(p.progress.load(), 0.5, kEps);
}

TEST(ProgressDataTest, WithoutATotalStepsLeaveTheValueAtTheStageStart)
{
    ProgressData p;
    p.setTotal(2);
    p.step();
    p.setNextWeight(0.25); // folds the half done: subStart 0.5
    // A total of zero or less contributes no fraction instead of dividing by it, so the value
    // stays at subStart.
    p.setTotal(0);
    p.step(3);
    EXPECT_NEAR(p.progress.load(), 0.5, kEps);
    p.setTotal(-4);
    p.step();
    EXPECT_NEAR(p.progress.load(), 0.5, kEps);
}

TEST(ProgressDataTest, SharesSplitTheStageInTurn)
{
    // Four parts with the shares 0.1, 0.1, 0.7 and 0.1; the third opens a stage of its own.
    ProgressData p;
    // The third part begins at 0.1 + 0.1 = 0.2 and fills 0.7. Its first step of seven therefore
    // adds 0.7 / 7 = 0.1, and its end is 0.9.
    const double shares[] = {0.1, 0.1, 0.7, 0.1};
    const double ends[] = {0.1, 0.2, 0.9, 1.0};
    double start = 0.0;
    for (int part = 0; part < 4; ++part) {
        SCOPED_TRACE(part);
        p.setNextWeight(shares[part]);
        if (part == 2) {
            ProgressStageGuard guard(&p);
            p.pushStage();
            p.setTotal(7);
            p.step();
            EXPECT_NEAR(p.progress.load(), start + 0.1, 1e-9);
            stepTimes(p, 6);
        } else {
            p.setTotal(5);
            p.step();
            EXPECT_NEAR(p.progress.load(), start + shares[part] / 5, 1e-9);
            stepTimes(p, 4);
        }
        // For the third part this is read after its guard has closed the stage, so closing must
        // not move the value.
        EXPECT_NEAR(p.progress.load(), ends[part], 1e-9);
        start = ends[part];
    }
    EXPECT_TRUE(p.stages.empty());
}

TEST(ProgressDataTest, AShareThatWouldPassTheEndIsCut)
{
    ProgressData p;
    p.setNextWeight(0.8);
    p.setTotal(1);
    p.step();
    p.setNextWeight(0.5);
    // After 0.8 only 1 - 0.8 = 0.2 is left, so the requested 0.5 is reduced to that.
    EXPECT_NEAR(p.subScale.load(), 0.2, kEps);
    p.setTotal(4);
    stepTimes(p, 4);
    EXPECT_NEAR(p.progress.load(), 1.0, kEps);
}

TEST(ProgressDataTest, NestedStagesWithWeights)
{
    ProgressData p;
    {
        p.setNextWeight(0.5);
        ProgressStageGuard outer(&p);
        p.pushStage();
        // The parent's weight times the chosen share: 1 * 0.5.
        EXPECT_NEAR(p.weight.load(), 0.5, kEps);
        p.setTotal(2);
        p.step();
        EXPECT_NEAR(p.progress.load(), 0.25, kEps);
        {
            // The second half of the outer stage: 0.25 .. 0.5 overall.
            ProgressStageGuard inner(&p);
            p.pushStage();
            // The new base is the value reached so far, 0.5 * 1/2 = 0.25.
            EXPECT_NEAR(p.base.load(), 0.25, kEps);
            EXPECT_NEAR(p.weight.load(), 0.5, kEps);
            p.setTotal(10);
            p.step(4);
            // 0.25 + 0.5 * 4/10 = 0.45; the weight stays 0.5 because no share was set before this
            // push.
            EXPECT_NEAR(p.progress.load(), 0.45, kEps);
            stepTimes(p, 6);
            EXPECT_NEAR(p.progress.load(), 0.75, kEps);
        }
        // The total comes back but the count is zero, because the push had already folded the
        // finished step into the parent's subStart.
        EXPECT_EQ(p.count.load(), 0);
        EXPECT_EQ(p.total.load(), 2);
    }
    EXPECT_TRUE(p.stages.empty());
    // Closing a stage that was opened on a share moves the parent past that share, from 0 to 0.5,
    // so the next part continues there.
    EXPECT_NEAR(p.subStart.load(), 0.5, kEps);
    EXPECT_NEAR(p.subScale.load(), 0.5, kEps);
    p.setNextWeight(0.5);
    p.setTotal(2);
    stepTimes(p, 2);
    EXPECT_NEAR(p.progress.load(), 1.0, kEps);
}

TEST(ProgressDataTest, AnInnerStageStartsWhereTheOuterStageHasCome)
{
    // Default weights: an inner stage of 10 steps under an outer stage at 50 %.
    ProgressData p;
    p.setTotal(2);
    p.step();
    ProgressStageGuard guard(&p);
    p.pushStage();
    EXPECT_NEAR(p.base.load(), 0.5, kEps);
    EXPECT_NEAR(p.subStart.load(), 0.0, kEps);
    p.setTotal(10);
    p.step();
    EXPECT_NEAR(p.progress.load(), 0.5 + 0.1 * p.weight.load(), kEps);
    // One entry after both the guard and the push: the guard only closes a stage, and opening one
    // takes an explicit pushStage().
    ASSERT_EQ(p.stages.size(), 1u);
    // The saved parent holds its finished half as a start position, which is where work after the
    // inner stage resumes.
    EXPECT_NEAR(p.stages[0].subStart, 0.5, kEps);
}

TEST(ProgressDataTest, ClosingAWholeStageLeavesTheParentAtItsStart)
{
    ProgressData p;
    p.stageFlag = 3;
    {
        ProgressStageGuard guard(&p);
        p.pushStage();
        p.stageFlag = 9;
        p.setTotal(4);
        stepTimes(p, 4);
        EXPECT_NEAR(p.progress.load(), 1.0, kEps);
    }
    // The stage took the whole range, so unlike after a partial share the parent's start goes back
    // to 0 and its scale stays 1.
    EXPECT_EQ(p.subStart.load(), 0.0);
    EXPECT_EQ(p.subScale.load(), 1.0);
    EXPECT_EQ(p.stageFlag, 3);
}

TEST(ProgressDataTest, TheGuardClosesTheStageWhenTheWorkThrows)
{
    ProgressData p;
    p.setTotal(3);
    try {
        ProgressStageGuard guard(&p);
        p.pushStage();
        p.setTotal(100);
        p.step();
        throw std::runtime_error("work failed");
    } catch (const std::runtime_error&) {
    }
    // Unwinding ran the guard, so the parent's total and weight are in force again and the record
    // can be used further.
    EXPECT_TRUE(p.stages.empty());
    EXPECT_EQ(p.total.load(), 3);
    EXPECT_EQ(p.weight.load(), 1.0);
}

TEST(ProgressDataTest, NullRecordsAndUnbalancedPopsAreHarmless)
{
    {
        ProgressStageGuard guard(nullptr);
    }
    ProgressData::popStage(nullptr);
    ProgressData p;
    // Popping with an empty stack must leave the default stage as it is.
    ProgressData::popStage(&p);
    EXPECT_TRUE(p.stages.empty());
    EXPECT_EQ(p.weight.load(), 1.0);
}

TEST(ProgressDataTest, SimpleModeCountsOnlyStepsOfTheTotal)
{
    ProgressData p;
    // In this mode stages and shares are ignored and the value is just count / total. The push
    // must not clear the count either: 2 + 6 steps of 8 give 1.0.
    p.simple = true;
    p.setTotal(8);
    p.pushStage();
    p.setNextWeight(0.1);
    EXPECT_TRUE(p.stages.empty());
    EXPECT_EQ(p.subScale.load(), 1.0);
    p.step(2);
    EXPECT_DOUBLE_EQ(p.progress.load(), 0.25);
    ProgressData::popStage(&p);
    p.step(6);
    EXPECT_DOUBLE_EQ(p.progress.load(), 1.0);
    p.setTotal(0);
    p.step();
    // Here a total of zero gives 0.
    EXPECT_DOUBLE_EQ(p.progress.load(), 0.0);
}

TEST(ProgressDataTest, TheBaseRecordOnlyCounts)
{
    ProgressData p;
    BaseProgressData& base = p;
    p.setTotal(10);
    base.step(5);
    // A caller that knows just the base type still updates the derived record's value.
    EXPECT_NEAR(p.progress.load(), 0.5, kEps); // the virtual step of the derived record ran

    BaseProgressData plain;
    plain.total = 10;
    plain.step();
    plain.step(3);
    EXPECT_EQ(plain.count.load(), 4);
}

TEST(ProgressDataTest, DisplayValueRoundsHalvesAwayFromZero)
{
    ProgressData p;
    // The shown value is minimum + progress * maximum, rounded after the addition: 10 + 0.5 * 100
    // = 60. For -50 and 0.005 the sum is -49.5, which rounds away from zero to -50; rounding
    // before the addition would give -49.
    struct Case {
        int minimum, maximum;
        double progress;
        long long shown;
    } cases[] = {{0, 100, 0.0, 0},       {0, 100, 1.0, 100},   {0, 10000, 0.12345, 1235},
                 {0, 100, 0.125, 13},    {0, 8, 0.0625, 1},    {0, 100, 0.004, 0},
                 {-50, 100, 0.005, -50}, {-50, 100, 0.0, -50}, {10, 100, 0.5, 60}};
    for (const Case& c : cases) {
        p.displayMinimum = c.minimum;
        p.displayMaximum = c.maximum;
        p.progress = c.progress;
        EXPECT_EQ(p.displayValue(), c.shown) << c.minimum << " " << c.maximum << " " << c.progress;
    }
}

// Many workers step one record at once: the value never leaves the stage and ends at most a few
// steps short of its end; one more step after the work brings it to the end.
TEST(ProgressDataTest, WorkersStepOneRecordAtOnce)
{
    ProgressData p;
    p.setNextWeight(0.5);
    // Uses up the first half, so the stage pushed below covers 0.5 to 1.0 and a value outside
    // these bounds is an error.
    p.setTotal(1);
    p.step();
    p.setNextWeight(0.5);
    ProgressStageGuard guard(&p);
    p.pushStage();
    const int total = 20000;
    p.setTotal(total);
    std::atomic<bool> outside{false};
    JobsPool::parallelFor(
        0, total,
        [&](std::uint32_t from, std::uint32_t to) {
            for (std::uint32_t i = from; i < to; ++i) {
                p.step();
                const double v = p.progress.load();
                if (v < 0.5 || v > 1.0)
                    outside = true;
            }
        },
        1, 0);
    EXPECT_FALSE(outside.load());
    // No step may be lost, however the workers interleave.
    EXPECT_EQ(p.count.load(), total);
    // Count and value are separate atomics, so a worker holding an older count can store its value
    // last. The check allows 16 steps of lag, that is 0.9996.
    EXPECT_GE(p.progress.load(), 0.5 + 0.5 * (total - 16) / total);
    // Adds nothing to the count but computes the value again from the final count.
    p.step(0);
    EXPECT_NEAR(p.progress.load(), 1.0, kEps);
}

// The owner's cancel reaches the operation's workers from another thread.
TEST(ProgressDataTest, CancelFromAnotherThreadStopsTheWorkers)
{
    ProgressData p;
    ProgressStageGuard guard(&p);
    p.pushStage();
    // Large enough that the steps do not reach the total before the cancel arrives.
    const int total = 1 << 30;
    p.setTotal(total);
    std::thread canceller([&] {
        // Waits until the work is under way, as a user pressing cancel would.
        while (p.count.load() < 1000)
            std::this_thread::yield();
        // exchange() returns the previous state, so this also checks that nobody had cancelled
        // before.
        EXPECT_FALSE(p.cancel.exchange(true));
    });
    std::atomic<int> stoppedEarly{0};
    JobsPool::parallelFor(
        0, 64,
        [&](std::uint32_t from, std::uint32_t to) {
            for (std::uint32_t piece = from; piece < to; ++piece) {
                // There is no exit other than the flag, so the test ends only if each piece sees
                // the cancel.
                for (;;) {
                    if (p.cancel.load()) {
                        stoppedEarly.fetch_add(1);
                        break;
                    }
                    p.step();
                }
            }
        },
        1, 0);
    // Joined before the record goes out of scope, since the thread uses it by reference;
    // destroying a joinable std::thread would also terminate the program.
    canceller.join();
    EXPECT_TRUE(p.cancel.load());
    EXPECT_EQ(stoppedEarly.load(), 64);
    EXPECT_LT(p.count.load(), total);
    EXPECT_LT(p.progress.load(), 1.0);
}

} // namespace
