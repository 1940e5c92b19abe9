#pragma once
// The record of one save of one image in one format: which optional contents the user keeps, the
// image plane (carrying its profile), the document's metadata and the output device. Each format
// makes its own kind of record; the record is reference counted and freed with its last handle.
// A record reads its starting values from the settings when it is made and writes the user's
// choices back when it is destroyed, so every save starts from the choices of the one before.
//
// Feature bits (the values of the format capability word): 0x04 transparency, 0x08 ICC profile,
// 0x10 metadata, 0x20 document list, 0x40 layers, 0x80 extra metadata sections.
// Lost bits: 0x02 transparency dropped, 0x04 profile dropped, 0x08 metadata dropped, 0x10 extra
// sections dropped, 0x20 only the chosen document written, 0x40 layers merged, 0x80 converted to
// another colour model, 0x100 converted to another element type, 0x200 layer effects dropped,
// 0x400 adjustment layers dropped, 0x800 text on a path dropped, 0x1000 text and shape layers
// written as pixels.
//
// Options widgets edit only their record: a feature box is enabled only for a feature the image
// carries, and shows the warning icon while its content will be lost. The widget runs on the GUI
// thread before the save and the format's Save reads the record afterwards; nothing but the
// reference count is locked. The widgets are built above the widget kit: each record kind asks
// for its widget through the maker its panel registered (SetPanelMaker), and without one the
// record simply has no widget.

#include "document/MetaData.h"
#include "frame/RefCounted.h"
#include "pixels/PixelPlane.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <typeindex>

class QIODevice;

namespace Zenfa::Document::FileFormat {

class FileFormatBase;

class FileSaveOptionsBase : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
public:
    using ptr_t = Zenfa::IntrusivePtr<FileSaveOptionsBase>;

    // An empty settings group becomes "FileOptions"; usedFeatures starts at 0.
    FileSaveOptionsBase(FileFormatBase* format, uint32_t availableFeatures, uint32_t lostFeatures,
                        const QString& settingsGroup);
    // Deletes the options widget when it still exists and has no parent (a widget that a dialog
    // took into its own tree belongs to that dialog); on another thread than the widget's, the
    // deletion is left to the widget's own thread.
    ~FileSaveOptionsBase() override;

    // The lost bits of transparency, profile, metadata, layers and extra sections: set for a
    // feature that is available and not used, clear otherwise. The other lost bits stay.
    virtual void UpdateLostFeatures();

    void SetUsedAlpha(bool used) { setUsed(0x04, used); }
    void SetUsedProfile(bool used) { setUsed(0x08, used); }
    void SetUsedExif(bool used) { setUsed(0x10, used); }
    void SetUsedLayers(bool used) { setUsed(0x40, used); }
    void SetUsedExtraSections(bool used) { setUsed(0x80, used); }

    // The maker of a record kind's options widget: a widget without a parent that edits record.
    using PanelMaker = QWidget* (*)(FileSaveOptionsBase* record);
    // Registers (or, with a null maker, removes) the widget maker of the record class. Any thread.
    static void SetPanelMaker(std::type_index kind, PanelMaker maker);
    // The registered maker's widget for record, or null when none is registered.
    static QWidget* MakePanel(std::type_index kind, FileSaveOptionsBase* record);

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

protected:
    // settingsGroup followed by the format's suffix ("/BMP").
    QString SettingsPath(const QString& suffix) const { return settingsGroup + suffix; }
    // A value of the application's settings at path; the default without an application object.
    static QVariant ReadSetting(const QString& path, const QString& key, const QVariant& defaultValue);
    // Nothing without an application object; never throws.
    static void WriteSetting(const QString& path, const QString& key, const QVariant& value);

private:
    void setUsed(uint32_t bit, bool used)
    {
        usedFeatures = used ? (usedFeatures | bit) : (usedFeatures & ~bit);
    }
};

} // namespace Zenfa::Document::FileFormat
