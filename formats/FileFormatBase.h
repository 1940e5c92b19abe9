#pragma once
// The abstract image-file format. Every reader and writer of a format derives from it; the
// format registry owns one object of each and reaches them only through this interface:
// identification (extension, filter text, number, capabilities, the probe), loading (a document,
// one plane with profile, metadata and preview, metadata alone, image information, thumbnails, a
// mask), save planning (what a save can keep) and saving (options record, export, conversion,
// writing).
//
// Catch convention: no exception leaves a loading or saving operation. A FileFormatError becomes
// the last error; any other exception the translated "Unknown exception"; LoadData, LoadPlane and
// Save also log "<class>::<operation>() : exception caught <message>" at the critical level.
// A format that does not recognise the data sets a last error containing the translated
// "Bad File Format", so that the registry tries the next format; any other text means the format
// recognised the file and failed on it.
//
// A format object keeps nothing per file but its last error, has no lock and is used by the
// thread of the registry that made it.

#include "colour/cProfile.h"
#include "document/DocumentData.h"
#include "document/LayerVisitor.h"
#include "document/MetaData.h"
#include "formats/FileFormatError.h"
#include "frame/Rect.h"
#include "frame/RefCounted.h"
#include "pixels/DataTypes.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;
class QImage;

namespace Zenfa::DataStorage {
class DataChannel;
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsBase;
using FileSaveOptionsPtr = Zenfa::IntrusivePtr<FileSaveOptionsBase>;

// Colour model codes of the file framework.
enum ColorModel : int {
    ColorModelNone = 0,
    ColorModelGray = 1,
    ColorModelRGB = 2,
    ColorModelCMYK = 3,
    ColorModelLab = 4,
    ColorModelIndexed = 5,
};

// Capability bits of a format; the same values name features of an image in the save checks.
enum Capability : uint32_t {
    CapLoad = 0x01,
    CapSave = 0x02,
    CapAlpha = 0x04,
    CapProfile = 0x08,
    CapMetadata = 0x10,
    CapDocumentList = 0x20,
    CapLayers = 0x40,
    CapExtraSections = 0x80,
};

// Lost bits of a save.
enum LostFeature : uint32_t {
    LostAlpha = 0x02,
    LostProfile = 0x04,
    LostMetadata = 0x08,
    LostExtraSections = 0x10,
    LostDocumentList = 0x20,
    LostLayers = 0x40,
    LostColorModel = 0x80,
    LostDataType = 0x100,
    // Layer contents that a layered format cannot hold as the document has them: effects,
    // adjustment kinds, text on a path (dropped), text and shape layers (written as pixels).
    LostLayerEffects = 0x200,
    LostAdjustments = 0x400,
    LostTextOnPath = 0x800,
    LostEditableLayers = 0x1000,
};

// The colour model code of a channel set: exactly gray, RGB, CMYK, Lab or indexed among the ids
// 1-12, anything else 0.
int ColorModelOfChannels(Zenfa::DataStorage::ChannelSet set);

struct ImageInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerSample = 0;
    // Samples per pixel including alpha; 0 when the format does not tell.
    uint32_t channels = 0;
    uint32_t colorModel = 0;
};

struct DocumentListEntry {
    Zenfa::IntrusivePtr<Zenfa::Document::DocumentData> document;
    QString name;
};

// The documents LoadData fills and the save checks and export read.
struct DocumentList {
    std::vector<DocumentListEntry> entries;
    // Negative when no entry is chosen.
    int current = -1;
    Zenfa::Document::MetaData::ptr_t metadata;

    // The current entry, or the last one when none is chosen; null for an empty list or an index
    // outside it.
    const DocumentListEntry* Pick() const;
};

// Counts every layer of a tree but the groups, at any depth.
class LayersCountVisitor : public Zenfa::Document::LayerVisitor {
public:
    LayersCountVisitor();
    void VisitGroup(Zenfa::Document::LayerGroup&) override {}
    void VisitLayer(Zenfa::Document::Layer&) override { ++count; }

    uint32_t count = 0;
};

// What a one-layer document made from a loaded plane holds. LoadData fills it from LoadPlane and
// LoadMask; MakeOneLayerDocument turns it into a document.
struct OneLayerContents {
    Zenfa::IntrusivePtr<Zenfa::DataStorage::PixelPlane> plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
    // The preview LoadPlane rendered; null when it rendered none.
    std::shared_ptr<QImage> preview;
    Zenfa::DataStorage::ChannelSet documentChannels = 0;
    int documentType = 0;
    ISize size;
    QString layerName;
    // The loaded mask with its thumbnail; null when LoadMask failed.
    Zenfa::IntrusivePtr<Zenfa::DataStorage::DataChannel> mask;
    std::shared_ptr<QImage> maskThumbnail;
    // The document's channels, plus 0x4000 when a mask was loaded.
    Zenfa::DataStorage::ChannelSet layerChannels = 0;
};

// What the save check reads of a document.
struct DocumentSaveFacts {
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
    uint32_t layerCount = 0;
};

// The only two places where the formats meet the document's classes.
// A document of one raster layer (named, with its plane, mask, channel mask and a normal, opaque
// combiner) inserted at index 0 of the root group and selected; the layer's id goes to layerId.
Zenfa::IntrusivePtr<Zenfa::Document::DocumentData> MakeOneLayerDocument(const OneLayerContents& contents,
                                                                        uint32_t& layerId);
DocumentSaveFacts GetDocumentSaveFacts(const Zenfa::Document::DocumentData& document);

class FileFormatBase {
public:
    FileFormatBase() = default;
    FileFormatBase(const FileFormatBase&) = delete;
    FileFormatBase& operator=(const FileFormatBase&) = delete;
    virtual ~FileFormatBase();

    virtual uint32_t GetFormatFlags() = 0;
    // The default extension, without the dot.
    virtual QByteArray GetExtension() = 0;
    // "Description (*.ext ...)" for the file dialogs.
    virtual QByteArray GetFilterString() = 0;
    // The probe: true when the device holds this format, positioned at 0.
    virtual bool Check(QIODevice* device) = 0;
    virtual uint32_t GetCapabilities() = 0;
    // The largest width and height Save accepts.
    virtual uint32_t GetMaxDimension();
    virtual int GetFormatId() = 0;
    virtual int GetSaveColorModel(int colorModel);
    virtual int GetSaveDataType(int dataType);
    virtual Zenfa::DataStorage::ChannelSet GetSaveChannels(Zenfa::DataStorage::ChannelSet channels);
    virtual void CheckSaveDocument(const DocumentList& documents, const Zenfa::DataStorage::PixelPlane& image,
                                   uint32_t& available, uint32_t& lost);
    virtual void CheckSaveImage(const Zenfa::DataStorage::PixelPlane& image,
                                const Zenfa::CMM::cProfile::ptr_t& profile,
                                const Zenfa::Document::MetaData::ptr_t& metadata, uint32_t& available,
                                uint32_t& lost);
    // Appends a one-layer document made from LoadPlane (and LoadMask); the list is unchanged on
    // failure.
    virtual bool LoadData(QIODevice* device, DocumentList& documents,
                          Zenfa::DataStorage::ProgressData* progress);
    // Decodes the image into plane and the file's metadata into metadata; profile stays empty when
    // the file has none; with a preview pointer also renders the image at most 256 pixels on its
    // longer side.
    virtual bool LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                           Zenfa::CMM::cProfile::ptr_t& profile, Zenfa::Document::MetaData::ptr_t& metadata,
                           QImage* preview, Zenfa::DataStorage::ProgressData* progress) = 0;
    // The metadata and the "/STD" size and resolution alone.
    virtual bool LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata) = 0;
    virtual bool GetImageInfo(QIODevice* device, ImageInfo* info);
    virtual QList<QSize> GetThumbnailSizes(QIODevice* device);
    // The base fails with "Bad File Format", so that the registry tries the next format.
    virtual bool LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide,
                               Zenfa::DataStorage::ProgressData* progress);
    // A transparency mask stored beside the image; the base has none.
    virtual bool LoadMask(QIODevice* device, Zenfa::DataStorage::DataChannel& mask);
    // Kept for the order of the operations; nothing calls it.
    virtual int Reserved();
    // A new record, reference count 1, without a widget. Both go through MakeSaveOptions.
    virtual FileSaveOptionsPtr CreateSaveOptions(int colorModel, int dataType, const ISize& size,
                                                 uint32_t available, uint32_t lost,
                                                 const QString& settingsGroup);
    virtual FileSaveOptionsPtr CreateSaveOptionsWithWidget(int colorModel, int dataType, const ISize& size,
                                                           uint32_t available, uint32_t lost,
                                                           const QString& settingsGroup);
    virtual void ExportDocument(FileSaveOptionsPtr& options, const DocumentList& documents,
                                const Zenfa::DataStorage::PixelPlane& image);
    virtual void ExportImage(FileSaveOptionsPtr& options, const Zenfa::DataStorage::PixelPlane& image,
                             const Zenfa::CMM::cProfile::ptr_t& profile,
                             const Zenfa::Document::MetaData::ptr_t& metadata);
    // Converts the record's image to what the format writes.
    virtual void PrepareSaveImage(FileSaveOptionsPtr& options);
    virtual bool Save(FileSaveOptionsPtr& options, Zenfa::DataStorage::ProgressData* progress) = 0;

    const QString& GetLastError() const { return m_lastError; }
    void SetLastError(const QString& text) { m_lastError = text; }

protected:
    // What a caller asks of a save-options record.
    struct SaveOptionsRequest {
        int colorModel;
        int dataType;
        ISize size;
        uint32_t available;
        uint32_t lost;
        const QString& settingsGroup;
        bool withWidget;
    };
    // The format's record for both requests; the base's is a plain FileSaveOptionsBase, which has
    // no widget.
    virtual FileSaveOptionsPtr MakeSaveOptions(const SaveOptionsRequest& request);

    enum class LogCatch { No, Yes };

    // The class name of the format's log lines ("FileFormatPNG"). A format derived from another
    // keeps its parent's name: the log lines name the class whose code runs.
    virtual const char* LogClassName() const = 0;

    // Guarded under the format's own class name.
    template <class Work> bool Guarded(const char* operation, LogCatch log, Work&& work)
    {
        return Guarded(LogClassName(), operation, log, std::forward<Work>(work));
    }

    // GetImageInfo for a format whose header tells the facts: the probe, then read under the catch
    // convention without a log line. read fills its record and returns whether it could; info, when
    // given, is set only then.
    template <class Read> bool ImageInfoFromHeader(QIODevice* device, ImageInfo* info, Read&& read)
    {
        if (!Check(device))
            return false;
        return Guarded("GetImageInfo", LogCatch::No, [&] {
            ImageInfo facts;
            if (!read(facts))
                return false;
            if (info)
                *info = facts;
            return true;
        });
    }

    // Runs work under the catch convention; the class and operation names go into the log line.
    template <class Work>
    bool Guarded(const char* className, const char* operation, LogCatch log, Work&& work)
    {
        try {
            return work();
        } catch (const FileFormatError& error) {
            m_lastError = error.Message();
            if (log == LogCatch::Yes)
                logCaught(className, operation, &m_lastError);
        } catch (...) {
            m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Unknown exception"));
            if (log == LogCatch::Yes)
                logCaught(className, operation, nullptr);
        }
        return false;
    }

    // The probe's first steps: false for a null device; opens a closed device read-only ("Can not
    // open file"); refuses a sequential device when random access is needed ("File is
    // sequential!").
    bool OpenForProbe(QIODevice* device, bool needsRandomAccess);
    // OpenForProbe, then reads the signature's length at 0 and compares ("Bad File Format"); seeks
    // back to 0 on success. A sequential device's signature is peeked instead.
    bool ProbeSignature(QIODevice* device, const QByteArray& signature, bool needsRandomAccess);

    // The save check once the document's part is known.
    void CheckSaveFacts(const Zenfa::DataStorage::PixelPlane& image, const DocumentSaveFacts& facts,
                        bool hasCurrent, uint32_t& available, uint32_t& lost);

    // LoadData's first steps: LoadPlane, the layer's name, LoadMask and the mask's thumbnail.
    bool LoadOneLayer(QIODevice* device, OneLayerContents& contents,
                      Zenfa::DataStorage::ProgressData* progress);

    // The most-derived class's name without its namespace ("FileFormatPNG"), for the log lines of
    // the operations the base runs on a format's behalf.
    QByteArray ClassName() const;

    uint32_t m_flags = 0;
    QString m_lastError;

private:
    static void logCaught(const char* className, const char* operation, const QString* message);
};

} // namespace Zenfa::Document::FileFormat
