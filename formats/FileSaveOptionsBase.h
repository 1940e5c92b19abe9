#pragma once
// The record of one save of one image in one format: which optional contents the user keeps, the
// image plane (carrying its profile), the document's metadata and the output device. Each format
// makes its own kind of record; the record is reference counted and freed with its last handle.
//
// Feature bits (the values of the format capability word): 0x04 transparency, 0x08 ICC profile,
// 0x10 metadata, 0x20 document list, 0x40 layers, 0x80 extra metadata sections.
// Lost bits: 0x02 transparency dropped, 0x04 profile dropped, 0x08 metadata dropped, 0x10 extra
// sections dropped, 0x20 only the chosen document written, 0x40 layers merged, 0x80 converted to
// another colour model, 0x100 converted to another element type.

#include "document/MetaData.h"
#include "frame/RefCounted.h"
#include "pixels/PixelPlane.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class QIODevice;

namespace Zenfa::Document::FileFormat {

class FileFormatBase;

class FileSaveOptionsBase : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
public:
    using ptr_t = Zenfa::IntrusivePtr<FileSaveOptionsBase>;

    // An empty settings group becomes "FileOptions"; usedFeatures starts at 0.
    FileSaveOptionsBase(FileFormatBase* format, uint32_t availableFeatures, uint32_t lostFeatures,
                        const QString& settingsGroup);
    // Deletes the options widget when it still exists and has no parent.
    ~FileSaveOptionsBase() override;

    void SetUsedAlpha(bool used) { setUsed(0x04, used); }
    void SetUsedProfile(bool used) { setUsed(0x08, used); }
    void SetUsedExif(bool used) { setUsed(0x10, used); }
    void SetUsedLayers(bool used) { setUsed(0x40, used); }
    void SetUsedExtraSections(bool used) { setUsed(0x80, used); }

    uint32_t availableFeatures;
    uint32_t usedFeatures = 0;
    uint32_t lostFeatures;
    QString settingsGroup;
    // The image to write; stored by the format's export step.
    Zenfa::DataStorage::PixelPlane plane;
    Zenfa::Document::MetaData::ptr_t metadata;
    QPointer<QWidget> widget;
    FileFormatBase* format;
    // Set by whoever starts the save, before the format's Save.
    QIODevice* device = nullptr;

private:
    void setUsed(uint32_t bit, bool used)
    {
        usedFeatures = used ? (usedFeatures | bit) : (usedFeatures & ~bit);
    }
};

} // namespace Zenfa::Document::FileFormat
