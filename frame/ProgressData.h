#pragma once
// Progress records: step counting, nested weighted stages and the cancel flag of one long
// operation, shared by the thread that owns it, its worker threads and whoever shows or cancels it.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Zenfa::DataStorage {

// Plain step counting: total steps of the current stage and the steps done so far.
class BaseProgressData {
public:
    BaseProgressData() = default;
    BaseProgressData(const BaseProgressData&) = delete;
    BaseProgressData& operator=(const BaseProgressData&) = delete;
    virtual ~BaseProgressData();

    // Safe from any thread; the counting base changes only the count.
    virtual void step();
    virtual void step(int n);

    // Changed under the mutex.
    std::atomic<std::int32_t> total{0};
    // Changed only atomically, by any thread.
    std::atomic<std::int32_t> count{0};
    // Guards the stage fields and total; recursive, so that a holder may open or close stages.
    std::recursive_mutex mutex;
};

class ProgressData;

// Closes the stage opened just before it (on every way out, exceptions included). Null-safe.
class ProgressStageGuard {
public:
    explicit ProgressStageGuard(ProgressData* p) : m_progress(p) {}
    ~ProgressStageGuard();
    ProgressStageGuard(const ProgressStageGuard&) = delete;
    ProgressStageGuard& operator=(const ProgressStageGuard&) = delete;

private:
    ProgressData* m_progress;
};

// Opens a nested stage on the record, when there is one, and closes it on every way out.
class ProgressStage {
public:
    explicit ProgressStage(ProgressData* p);
    ~ProgressStage();
    ProgressStage(const ProgressStage&) = delete;
    ProgressStage& operator=(const ProgressStage&) = delete;

private:
    ProgressData* m_progress;
};

// Whether a record is present and cancelled.
bool progressCancelled(const ProgressData* p);
// Counts one step (or n steps) on the record, when there is one; false when the work must stop.
bool progressStep(ProgressData* p);
bool progressStep(ProgressData* p, int n);

// Turns the step counts of nested stages into one overall value. A stage covers, on the overall
// scale, `weight` from `base`; inside it, subStart is the part already done by finished sub-stages
// and folded steps, and subScale the share that the next sub-stage or the current steps cover.
class ProgressData : public BaseProgressData {
public:
    // The enclosing stage's state, saved while a nested stage is open.
    struct StageFrame {
        std::int32_t total;
        double base;
        double subStart;
        double subScale;
        double weight;
        std::uint8_t stageFlag;
    };

    ProgressData() = default;
    ~ProgressData() override;

    // Lock-free: count += n, then the overall value is recomputed and stored with one
    // compare-and-swap; under contention a step's store may be dropped (the next one catches up).
    void step() override;
    void step(int n) override;

    // Opens a nested stage spanning the enclosing stage's weight times its sub-scale from the
    // current value. Pair it with a ProgressStageGuard, then call setTotal.
    virtual void pushStage();
    // Closes the innermost stage of p (closeStage); nothing for a null p.
    static void popStage(ProgressData* p);
    // Closes the innermost stage; nothing in simple mode or without an open stage.
    virtual void closeStage();
    // Starts counting n steps in the current stage.
    virtual void setTotal(std::int32_t n);
    // Gives the next part of the current stage the share w of it (cut to what is left).
    virtual void setNextWeight(double w);
    // Brings the record up to date before its cancel flag is read at a point where an operation
    // may stop: a record whose changes travel to another holder (another process) waits here until
    // they have arrived and the holder's cancel flag is back. Nothing for a record of this process.
    virtual void settle();

    // What a bar showing this record displays: minimum + maximum x progress, rounded to nearest
    // with halves away from zero.
    std::int64_t displayValue() const;

    // Puts back the state of a new record: counts, cancel flags, value, stage fields and an empty
    // stage stack (its storage kept). The output range, the indeterminate flag and simple mode
    // stay as they are. Takes the mutex.
    void reset();

    // Set (by an exchange) by whoever wants the operation to stop; the operation tests it
    // between steps.
    std::atomic<bool> cancel{false};
    std::atomic<bool> cancelSpare{false};
    // The overall value in 0..1, read without the mutex.
    std::atomic<double> progress{0.0};
    // Stage fields: written under the mutex, read by step() without it.
    std::atomic<double> base{0.0};
    std::atomic<double> subStart{0.0};
    std::atomic<double> subScale{1.0};
    std::atomic<double> weight{1.0};
    std::vector<StageFrame> stages;
    std::int32_t displayMinimum = 0;
    std::int32_t displayMaximum = 100;
    // Simple mode reports count / total only and ignores stages.
    std::atomic<bool> simple{false};
    std::uint8_t stageFlag = 0;
    // While set, a bar showing this record shows a busy indicator instead of the value.
    std::atomic<bool> indeterminate{false};

private:
    void update(std::int32_t counted);
    // Folds the steps counted so far into subStart; false when there were none to fold.
    bool foldSteps();
};

} // namespace Zenfa::DataStorage
