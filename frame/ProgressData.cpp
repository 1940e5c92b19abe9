/*
 * Maps the step counts of nested stages to one value that other threads can read at any time.
 * Steps only add to an atomic count and recompute the value, while stage changes take the mutex
 * and save or restore the enclosing stage on a stack. The free functions accept a null record, so
 * work can run without progress reporting.
 */
#include "frame/ProgressData.h"

#include <algorithm>
#include <cmath>

namespace Zenfa::DataStorage {

namespace {
// Relaxed access makes each field atomic by itself but orders nothing between fields; code that
// needs a matching set reads them under the mutex.
constexpr auto kRelaxed = std::memory_order_relaxed;
}

BaseProgressData::~BaseProgressData() = default;

void BaseProgressData::step()
{
    count.fetch_add(1);
}

void BaseProgressData::step(int n)
{
    count.fetch_add(n);
}

ProgressStageGuard::~ProgressStageGuard()
{
    ProgressData::popStage(m_progress);
}

ProgressStage::ProgressStage(ProgressData* p) : m_progress(p)
{
    if (m_progress)
        m_progress->pushStage();
}

ProgressStage::~ProgressStage()
{
    ProgressData::popStage(m_progress);
}

bool progressCancelled(const ProgressData* p)
{
    return p && p->cancel.load();
}

// Tests the flag before counting, so a step refused because of a cancel does not move the value.
// Without a record, work always goes on.
bool progressStep(ProgressData* p)
{
    if (!p)
        return true;
    if (p->cancel.load())
        return false;
    p->step();
    return true;
}

bool progressStep(ProgressData* p, int n)
{
    if (!p)
        return true;
    if (p->cancel.load())
        return false;
    p->step(n);
    return true;
}

ProgressData::~ProgressData() = default;

void ProgressData::step()
{
    // fetch_add returns the old count; adding the step gives this thread its own result without a
    // second load that might include other threads' steps.
    update(count.fetch_add(1) + 1);
}

void ProgressData::step(int n)
{
    update(count.fetch_add(n) + n);
}

void ProgressData::update(std::int32_t counted)
{
    const std::int32_t t = total.load(kRelaxed);
    // Without a total there is no scale, so the fraction stays 0 instead of dividing by zero.
    const double fraction = t >= 1 ? double(counted) / t : 0.0;
    if (simple.load(kRelaxed)) {
        progress.exchange(fraction);
        return;
    }
    // Loaded before the value is computed, so that the exchange below can detect a store made in
    // between. With base 0, weight 1, subStart 0.5 and subScale 0.25, 5 of 10 steps give 0.625.
    double current = progress.load();
    const double value =
        base.load(kRelaxed) +
        weight.load(kRelaxed) * std::min(1.0, subStart.load(kRelaxed) + subScale.load(kRelaxed) * fraction);
    // One attempt only: when another step stored meanwhile, its value is as fresh as this one.
    progress.compare_exchange_strong(current, value);
}

// Leaves count as it is, so the caller must zero it or the same steps would be counted twice. The
// caller also holds the mutex. With subStart 0 and subScale 1, 3 of 10 steps move subStart to 0.3.
bool ProgressData::foldSteps()
{
    const std::int32_t c = count.load();
    const std::int32_t t = total.load(kRelaxed);
    if (c <= 0 || t <= 0)
        return false;
    subStart.store(subStart.load(kRelaxed) + std::min(1.0, double(c) / t) * subScale.load(kRelaxed),
                   kRelaxed);
    return true;
}

void ProgressData::pushStage()
{
    if (simple.load(kRelaxed))
        return;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Folding comes before the save, so the frame already contains the parent's finished steps
    // when count is cleared.
    foldSteps();
    stages.push_back({total.load(kRelaxed), base.load(kRelaxed), subStart.load(kRelaxed),
                      subScale.load(kRelaxed), weight.load(kRelaxed), stageFlag});
    // Must precede the reset of subScale below: a share of 0.25 in a stage of weight 1 gives the
    // nested stage weight 0.25.
    weight.store(weight.load(kRelaxed) * subScale.load(kRelaxed), kRelaxed);
    count.store(0);
    base.store(progress.load(), kRelaxed);
    subStart.store(0.0, kRelaxed);
    subScale.store(1.0, kRelaxed);
}

void ProgressData::popStage(ProgressData* p)
{
    if (p)
        p->closeStage();
}

void ProgressData::closeStage()
{
    if (simple.load(kRelaxed))
        return;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (stages.empty())
        return;
    const StageFrame f = stages.back();
    stages.pop_back();
    // These steps belonged to the closed stage; the parent's own were folded into its saved
    // subStart.
    count.store(0);
    total.store(f.total, kRelaxed);
    base.store(f.base, kRelaxed);
    weight.store(f.weight, kRelaxed);
    stageFlag = f.stageFlag;
    subScale.store(f.subScale, kRelaxed);
    // A stage that took the whole of its parent leaves the parent at its start, not at its end:
    // the parent's own steps then still run over the full range.
    const double start = f.subStart + f.subScale;
    subStart.store(f.subScale == 1.0 && start == 1.0 ? 0.0 : start, kRelaxed);
}

void ProgressData::settle() {}

// Also acts in simple mode, which needs the total. Steps counted before are dropped, not folded.
void ProgressData::setTotal(std::int32_t n)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    total.store(n, kRelaxed);
    count.store(0);
}

void ProgressData::setNextWeight(double w)
{
    if (simple.load(kRelaxed))
        return;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Earlier steps are folded with the old subScale, so this must come before the new share is
    // stored. At a start of 0.75, a w of 0.5 is cut to 0.25.
    if (foldSteps())
        count.store(0);
    const double start = subStart.load(kRelaxed);
    subScale.store(start + w > 1.0 ? 1.0 - start : w, kRelaxed);
}

void ProgressData::reset()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    total.store(0, kRelaxed);
    count.store(0);
    cancel.store(false);
    cancelSpare.store(false);
    progress.store(0.0);
    base.store(0.0, kRelaxed);
    subStart.store(0.0, kRelaxed);
    // subScale and weight are factors and go back to 1; at 0 they would hold the value at base.
    subScale.store(1.0, kRelaxed);
    weight.store(1.0, kRelaxed);
    stages.clear();
    stageFlag = 0;
}

std::int64_t ProgressData::displayValue() const
{
    return std::llround(double(displayMinimum) + double(displayMaximum) * progress.load());
}

} // namespace Zenfa::DataStorage
