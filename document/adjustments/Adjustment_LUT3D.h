#pragma once
// The adjustment that recolours red, green and blue through a LUT of the LUT library. Only the
// LUT's name is saved; the tables are found again through it when the adjustment is processed,
// or handed in by whoever restores the adjustment with its tables.

#include "document/Adjustment.h"
#include "document/lut/LUT_1D3_3D.h"

#include <QString>
#include <QStringList>

namespace Zenfa::Document {

class Adjustment_LUT3D : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "3D LUT")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/LUT3D")
public:
    static constexpr int kTypeId = 14;

    // One LUT as the user sees it and as its file describes it; copies share the tables.
    struct sParams {
        // The file name with its extension; built-in LUTs carry a leading ".".
        QString Name;
        QString Title;
        QString Copyright;
        QString Author;
        QStringList Comments;
        // Raised by an editor that changed the tables; 0 while they equal the file.
        int Modified = 0;
        // Null until loaded.
        cLUT_1D3_3D::shared_ptr_t Lut;
    };

    Adjustment_LUT3D() : Adjustment(kTypeId) {}
    Adjustment_LUT3D(const Adjustment_LUT3D& other) = default;
    ~Adjustment_LUT3D() override;

    Adjustment_LUT3D* Clone() const override;
    void Save(SettingsGroupRW& group) const override;
    // Reads the name and clears the edit counter. Tables held for another name are dropped, so
    // that the next run looks the new name up; the same name keeps them.
    void Load(const SettingsGroupRO& group) override;
    void Reset() override;
    // Same name (case-sensitive) and same edit counter.
    bool IsEqual(const Adjustment& other) const override;
    // Red, green and blue (0x1C, with alpha 0x201C); other colour models work in "*sRGB".
    void ProcessingFormat(DataStorage::ChannelSet& channels, int& elementType,
                          Zenfa::CMM::cProfile::ptr_t& profile) const override;
    // Without usable tables the image passes unchanged (a copy when the planes differ).
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    // Process looks the name up in a copy and never writes the tables back: the interface thread
    // may read these fields while a render thread processes.
    sParams Params;
};

} // namespace Zenfa::Document
