#pragma once
// The colour or tone operation an adjustment layer holds: a shared copy-on-write document object
// whose type id tells which adjustment it is. Each adjustment type restores its own defaults and
// makes its own property panel; the base has neither.

#include "colour/cProfile.h"
#include "document/Scriptable.h"
#include "pixels/DataTypes.h"

#include <QString>

#include <map>
#include <memory>

namespace Zenfa::DataStorage {
class ChannelRegions;
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

// Every concrete adjustment declares its own meta-object with the class-info entries
// "AdjustmentName" (its name in adjustmentTable) and "AdjustmentIcon" ("adjustment/" and the
// class name without "Adjustment_"), so that casts and lists work by class name.
class Adjustment : public Scriptable {
    Q_OBJECT
public:
    using ptr_t = Zenfa::IntrusivePtr<Adjustment>;

    explicit Adjustment(int typeId = 0) : m_typeId(typeId) {}
    Adjustment(const Adjustment& other) = default;
    ~Adjustment() override;

    Adjustment* Clone() const override;
    // The panel registered for the adjustment's class, editing for owner (its adjustment layer).
    BaseAutomationUI* CreateUI(Scriptable* owner) const override;
    int TypeId() const { return m_typeId; }
    // Whether the adjustment suits a document of the colour-model code (0 none or mixed, 1 gray,
    // 2 RGB, 3 CMYK, 4 Lab, 5 indexed): never for 0, and not for gray when the type needs colour.
    virtual bool IsApplicable(int colourModel) const;
    // Restores the default parameters; the base has none.
    virtual void Reset();

    // Scratch objects an adjustment keeps between runs, by key, in three maps; the render node
    // that runs the adjustment owns them and hands them to every Process.
    using ProcessingCache = std::map<QString, std::shared_ptr<void>>;
    struct ProcessingCaches {
        ProcessingCache caches[3];
    };

    // Whether an output channel can depend on other input channels; true unless a type says
    // otherwise.
    virtual bool MixesChannels() const;
    // Whether the adjustment produces alpha; false here.
    virtual bool ChangesAlpha() const;
    // Same class and same parameters; the base has no parameters and is equal to any adjustment.
    virtual bool IsEqual(const Adjustment& other) const;
    // May replace the channels, element type and profile the adjustment works in; the base leaves
    // them as they are.
    virtual void ProcessingFormat(DataStorage::ChannelSet& channels, int& elementType,
                                  Zenfa::CMM::cProfile::ptr_t& profile) const;
    // Runs the adjustment from source into destination over the region of the given level
    // (0 full size), counting into the progress record when one is given (the render node passes
    // none). The base changes nothing: it copies the region when the planes differ.
    virtual void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                         const DataStorage::ChannelRegions& region, int level,
                         DataStorage::ProgressData* progress, ProcessingCaches& caches) const;

private:
    int m_typeId = 0;
};

} // namespace Zenfa::Document
