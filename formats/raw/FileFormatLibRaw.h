#pragma once
// Camera RAW pictures through LibRaw, read only. Every operation reads the whole device into
// memory, walks its bytes for what LibRaw could not even open safely, and hands it to a LibRaw
// processor of its own, which lives only for that call; no processing option of the library is
// ever changed. LibRaw runs in the camera-file decoder process (RawDecoderProcess.h), where its
// crash, overflow or runaway fails that one call with "Damaged file!"; the decoder process itself
// and the fuzz targets run the same roads in their own process. Image information is that of LibRaw's own
// development, worked out without developing; the picture itself is developed by the program's
// own pipeline.
// Before any of them unpacks, a raw frame over the pixel limit fails with "Image is too large!"
// and one that the file's bytes cannot carry with "Damaged file!"; the thumbnails, their sizes
// and the metadata need no frame and leave one over the pixel limit packed.

#include "formats/FileFormatBase.h"
#include "formats/raw/RawDecoderWire.h"

class LibRaw;

namespace Zenfa::Document::FileFormat {

class FileFormatLibRaw : public FileFormatBase {
public:
    enum class Runs { InDecoderProcess, InThisProcess };
#ifdef VF_RAW_DECODING_IN_PROCESS
    static constexpr Runs kDefaultRuns = Runs::InThisProcess;
#else
    static constexpr Runs kDefaultRuns = Runs::InDecoderProcess;
#endif
    explicit FileFormatLibRaw(Runs runs = kDefaultRuns) : m_runs(runs) {}

    uint32_t GetFormatFlags() override
    {
        return 0;
    }
    QByteArray GetExtension() override
    {
        return QByteArrayLiteral("raw");
    }
    QByteArray GetFilterString() override;
    // True when LibRaw opens the whole content; a sequential device is refused. Never unpacks
    // and writes no log line.
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override
    {
        return 0x11;
    }
    int GetFormatId() override
    {
        return 12;
    }
    // Develops the file with the program's own pipeline into 16-bit sRGB red, green, blue and an
    // opaque alpha, turned by the camera's flip code, with the embedded ICC profile (the caller's
    // profile stays when there is none), the development parameters in the metadata and the
    // embedded thumbnail, or the developed picture fitted into 256 x 256, as the preview. A failed
    // load leaves plane, profile, metadata and preview as they were.
    bool LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                   Zenfa::CMM::cProfile::ptr_t& profile, Zenfa::Document::MetaData::ptr_t& metadata,
                   QImage* preview, Zenfa::DataStorage::ProgressData* progress) override;
    // The file's metadata without developing it: LibRaw's lens, standard, XMP, GPS and EXIF data
    // and the development parameters under "/TMP/FILTER_Raw" (the full set with keepRawData).
    // False, with the caller's metadata untouched, for an empty handle (before the device is read)
    // and on every failure.
    bool LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata) override;
    // The size, depth and colour kind of LibRaw's own development under its default options,
    // without developing; false where that development fails, and for a side it gives as 0.
    bool GetImageInfo(QIODevice* device, ImageInfo* info) override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    // The embedded thumbnail fitted into a square of maxSide, unturned, as LibRaw gives it after
    // its own development (without developing). True also when the file has no usable
    // thumbnail: the image is then null. False where LibRaw's development fails.
    bool LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide,
                       Zenfa::DataStorage::ProgressData* progress) override;
    // No save path: false, nothing written.
    bool Save(FileSaveOptionsPtr&, Zenfa::DataStorage::ProgressData*) override
    {
        return false;
    }

    // The low byte of the option word: while on, a load also stores its linear development in
    // the document metadata for the post-processing filter.
    bool keepRawData() const
    {
        return (m_flags & 0xFF) != 0;
    }
    void setKeepRawData(bool keep)
    {
        m_flags = (m_flags & ~uint32_t(0xFF)) | (keep ? 1u : 0u);
    }

    // The processor's embedded thumbnail (after unpack) as an image fitted into a square of
    // maxSize and turned by the LibRaw flip code orientation; null, with a log line, when there
    // is none or it cannot be used.
    static QImage OpenThumbnail(LibRaw& processor, int maxSize, int orientation);

    // The road on bytes that the byte walks have passed, in this process: what the decoder
    // process runs. The last error is set as the public road sets it; the result holds what the
    // public road hands its caller.
    RawDecoderWire::RoadResult RoadHere(const RawDecoderWire::Request& request, QByteArray& bytes,
                                        Zenfa::DataStorage::ProgressData* progress);

private:
    // The whole device from its start, and the byte walks: false with the last error set.
    bool readForRoads(QIODevice* device, QByteArray& bytes);
    // readForRoads, then the road where the format runs it; false with the last error set.
    bool runRoad(QIODevice* device, const RawDecoderWire::Request& request,
                 Zenfa::DataStorage::ProgressData* progress, RawDecoderWire::RoadResult& result);
    // LibRaw opens the bytes ("Bad File Format" when it cannot).
    bool probeHere(QByteArray& bytes);
    bool imageInfoHere(QByteArray& bytes, ImageInfo& info);
    bool thumbnailSizesHere(QByteArray& bytes, QList<QSize>& sizes);
    bool thumbnailHere(QByteArray& bytes, QImage& image, uint32_t maxSide,
                       Zenfa::DataStorage::ProgressData* progress);
    bool metaInfoHere(QByteArray& bytes, ContainerNodePtr& tree);
    bool planeHere(QByteArray& bytes, const RawDecoderWire::Request& request,
                   RawDecoderWire::RoadResult& result, Zenfa::DataStorage::ProgressData* progress);
    // The plane load after the probe; exceptions pass to planeHere's handler.
    bool develop(QByteArray& bytes, const RawDecoderWire::Request& request,
                 RawDecoderWire::RoadResult& result, Zenfa::DataStorage::ProgressData* progress);

    Runs m_runs;

protected:
    // No save options: the format never saves.
    const char* LogClassName() const override
    {
        return "FileFormatLibRaw";
    }
    FileSaveOptionsPtr MakeSaveOptions(const SaveOptionsRequest& request) override;
};

// LibRaw's flip code as an EXIF orientation: 3 gives 3, 4 and 6 give 6, 5 gives 8, any other 1.
int RawFlipToOrientation(int flip);
// Turns the plane by the flip code.
void ApplyRawFlip(Zenfa::DataStorage::PixelPlane& plane, int flip);

} // namespace Zenfa::Document::FileFormat
