#pragma once
// The preset type and the process-wide store of one adjustment panel kind, over the panel's
// record description R:
//   R::Params                        the working record (default-made = the defaults)
//   R::Adjustment                    the adjustment class the panel edits
//   R::kStoreName                    the store's name ("BlackAndWhite", ...)
//   R::Read(const Adjustment&)       the record of an adjustment
//   R::Write(Adjustment&, Params)    puts a record into an adjustment
//   R::Save(Params, group), R::Load(Params&, group), R::Equal(Params, Params)  (exact)

#include "panels/adjustments/Presets.h"

#include <cstdlib>
#include <mutex>

namespace Zenfa::Document {

template <class R> class AdjustmentPreset : public Presets::Preset {
public:
    using Params = typename R::Params;

    AdjustmentPreset() = default;
    explicit AdjustmentPreset(const Params& params) : params(params) {}

    void Save(SettingsGroupRW& group) const override { R::Save(params, group); }
    void Load(const SettingsGroupRO& group) override { R::Load(params, group); }
    bool IsDefault() const override { return R::Equal(params, Params()); }
    bool IsEqual(const Presets::Preset& other) const override
    {
        return R::Equal(params, static_cast<const AdjustmentPreset&>(other).params);
    }

    Params params;
};

template <class R> class PresetsStore : public Presets {
public:
    PresetsStore() : Presets(QString::fromLatin1(R::kStoreName)) {}

    Preset::ptr_t CreatePreset() const override { return Preset::ptr_t(new AdjustmentPreset<R>()); }

    // The kind's store, made and loaded (maker file, then user file) on first use and saved at
    // process exit when modified; null once destroyed at exit.
    static PresetsStore* instance()
    {
        std::lock_guard<std::mutex> lock(guard());
        if (state() == 0) {
            holder() = new PresetsStore();
            holder()->LoadFile(true);
            holder()->LoadFile(false);
            std::atexit(&destroy);
            state() = -1;
        }
        return state() == -1 ? holder() : nullptr;
    }

    // The store when it was made and not yet destroyed; never makes it.
    static PresetsStore* existing()
    {
        std::lock_guard<std::mutex> lock(guard());
        return state() == -1 ? holder() : nullptr;
    }

private:
    static void destroy()
    {
        PresetsStore* store = nullptr;
        {
            std::lock_guard<std::mutex> lock(guard());
            store = holder();
            holder() = nullptr;
            state() = -2;
        }
        delete store;
    }
    static std::mutex& guard()
    {
        static std::mutex m;
        return m;
    }
    static int& state()
    {
        static int s = 0;
        return s;
    }
    static PresetsStore*& holder()
    {
        static PresetsStore* p = nullptr;
        return p;
    }
};

} // namespace Zenfa::Document
