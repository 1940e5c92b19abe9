#pragma once
// Tagged Image File Format, read with the program's own reader: the main image chosen among the
// directories and SubIFDs, with its profile and metadata, a preview made in the same decode, the
// stored image that suits a thumbnail best, image information and a transparency-mask directory
// as a layer mask. Classic TIFF only ("II" or "MM" with 42); a file must be named *tif or *tiff
// when it is read from a QFile.
//
// Read road: TiffFileStruct::ReadIFDs reads every directory into a metadata tree and fills the
// stream's directory fields from the main one (ReadImage); CreateCodec installs its
// decompressor; ReadSamples picks the sample reader by depth and sample format and turns the
// result by the directory's orientation. No state is kept between calls.
//
// Write road (Save): IFD0 with the full image as strips or tiles, then IFD1 with a Deflate RGB
// thumbnail of at most 256 pixels; each directory stands before its own blocks, whose offsets
// and byte counts are patched once they are written.

#include "formats/DataTree.h"
#include "formats/FileFormatBase.h"
#include "formats/tiff/ReadSamplesOnePlane.h"
#include "formats/tiff/ReadSamplesTwoPlanes.h"
#include "formats/tiff/TiffSampleWriters.h"

#include <cstdint>

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class TiffFileStruct;

class FileFormatTiff : public FileFormatBase {
public:
    uint32_t GetFormatFlags() override { return 0; }
    QByteArray GetExtension() override { return QByteArrayLiteral("tif"); }
    QByteArray GetFilterString() override;
    // Device readable and random access ("Can not open file", "File is sequential!"), a QFile's
    // name ending in "tif" or "tiff", and a classic TIFF header ("Bad File Format").
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 0x1F; }
    int GetFormatId() override { return 4; }
    int GetSaveColorModel(int colorModel) override;
    int GetSaveDataType(int dataType) override;
    Zenfa::DataStorage::ChannelSet GetSaveChannels(Zenfa::DataStorage::ChannelSet channels) override;

    bool LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                   Zenfa::CMM::cProfile::ptr_t& profile, Zenfa::Document::MetaData::ptr_t& metadata,
                   QImage* preview, Zenfa::DataStorage::ProgressData* progress) override;
    // The tree and "/STD" with the stored (unturned) size; false for a null metadata handle.
    bool LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata) override;
    // The main directory's size, turned for orientations 5 to 8.
    bool GetImageInfo(QIODevice* device, ImageInfo* info) override;
    // Full-size and reduced-resolution images, in the image list's order.
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    bool LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide,
                       Zenfa::DataStorage::ProgressData* progress) override;
    // The first transparency-mask directory of the mask's size. The mask channel takes the read
    // content by swap, so channels that shared its tiles keep the old ones; false leaves it as
    // it was.
    bool LoadMask(QIODevice* device, Zenfa::DataStorage::DataChannel& mask) override;
    // The record's plane as a TIFF file on the record's device, which must be empty. Refuses an
    // empty plane ("Image width is zero!", "Image height is zero!"), a colour or element type the
    // save conversion does not give ("Unsupported color space!", "Unsupported bit depth!") and a
    // file whose offsets would reach 4 GiB ("Image is too large!"); the bytes written before a
    // failure stay.
    bool Save(FileSaveOptionsPtr& options, Zenfa::DataStorage::ProgressData* progress) override;

    // One directory and its blocks: reserves one offset and byte count per block in the
    // container, writes it at the end of the file, lets the sample writer of the plane's element
    // type append the blocks and patches the reserved values. `nextLink` receives the position of
    // the directory's next-directory link; the stream ends at the end of the file.
    static void WriteStrips(TiffFileStruct& stream, const ContainerNodePtr& directory,
                            const Zenfa::DataStorage::PixelPlane& plane, bool alpha, uint16_t planar,
                            uint32_t rowsPerStrip, uint32_t& nextLink,
                            Zenfa::DataStorage::ProgressData* progress);
    static void WriteTiles(TiffFileStruct& stream, const ContainerNodePtr& directory,
                           const Zenfa::DataStorage::PixelPlane& plane, bool alpha, uint16_t planar,
                           uint32_t tileWidth, uint32_t tileHeight, uint32_t& nextLink,
                           Zenfa::DataStorage::ProgressData* progress);

    using StripSampleWriter = void (*)(TiffFileStruct&, const Zenfa::DataStorage::PixelPlane&, bool, uint16_t,
                                       uint32_t, Zenfa::DataStorage::ProgressData*);
    using TileSampleWriter = void (*)(TiffFileStruct&, const Zenfa::DataStorage::PixelPlane&, bool, uint16_t,
                                      uint32_t, uint32_t, Zenfa::DataStorage::ProgressData*);
    static constexpr StripSampleWriter WriteStripSamples8 =
        &WriteStripSamples<uint8_t, TiffSampleConversion::None>;
    static constexpr StripSampleWriter WriteStripSamplesLab8 =
        &WriteStripSamples<uint8_t, TiffSampleConversion::Lab>;
    static constexpr StripSampleWriter WriteStripSamples16 =
        &WriteStripSamples<uint16_t, TiffSampleConversion::None>;
    static constexpr StripSampleWriter WriteStripSamplesLab16 =
        &WriteStripSamples<uint16_t, TiffSampleConversion::Lab>;
    static constexpr StripSampleWriter WriteStripSamplesFloat32 =
        &WriteStripSamples<float, TiffSampleConversion::UnitRange>;
    static constexpr TileSampleWriter WriteTileSamples8 =
        &WriteTileSamples<uint8_t, TiffSampleConversion::None>;
    static constexpr TileSampleWriter WriteTileSamplesLab8 =
        &WriteTileSamples<uint8_t, TiffSampleConversion::Lab>;
    static constexpr TileSampleWriter WriteTileSamples16 =
        &WriteTileSamples<uint16_t, TiffSampleConversion::None>;
    static constexpr TileSampleWriter WriteTileSamplesLab16 =
        &WriteTileSamples<uint16_t, TiffSampleConversion::Lab>;
    static constexpr TileSampleWriter WriteTileSamplesFloat32 =
        &WriteTileSamples<float, TiffSampleConversion::UnitRange>;

    // Fills the stream's directory fields from the directory container. False for a directory
    // that holds no readable image (no strips or tiles, bad YCbCrSubSampling, a refused or
    // uninferable PhotometricInterpretation); throws "Image width is zero!", "Image height is
    // zero!", "Unsupported compression: %1" and "Invalid bit depth!", tested in that order.
    static bool ReadImage(TiffFileStruct& stream, const ContainerNodePtr& directory,
                          uint32_t defaultOrientation);

    // Installs the current directory's decompressor as the stream's codec. Compressions whose
    // codecs are not built yet are refused with "Unsupported compression: %1".
    static void CreateCodec(TiffFileStruct& stream);

    // The one-plane read: codec, colour class, reader by bit depth, then the orientation. Throws
    // "Unsupported color space!", "Unsupported bit depth!" and "Unsupported compression: floating
    // point predictor" before the plane is touched.
    static void ReadSamples(TiffFileStruct& stream, Zenfa::DataStorage::PixelPlane& plane, uint32_t division,
                            Zenfa::DataStorage::ProgressData* progress);
    // The two-plane read with the same refusals; the orientation turns the image plane, then the
    // preview plane.
    static void ReadSamples(TiffFileStruct& stream, Zenfa::DataStorage::PixelPlane& image,
                            Zenfa::DataStorage::PixelPlane& preview, uint32_t previewSize,
                            Zenfa::DataStorage::ProgressData* progress);

    // The colour class of the current directory (1 gray, 2 RGB, 3 CMYK, 4 Lab); throws
    // "Unsupported color space!" for the others.
    static uint32_t ColorClass(const TiffFileStruct& stream);
    // The framework's colour model of the current directory (1 gray, 2 RGB, 3 CMYK, 4 Lab), 0
    // when it fits none; never throws.
    static int ColorModel(const TiffFileStruct& stream);

    // Decodes the stored image among the directories of the kind mask that best serves a picture
    // of `size` pixels on its longer side: the smallest one not below the size, else the list's
    // first; with its orientation and profile. False when no candidate could be decoded.
    static bool LoadThumbnailPlane(TiffFileStruct& stream, const ContainerNodePtr& root,
                                   Zenfa::DataStorage::PixelPlane& plane, uint32_t kindMask, uint32_t size,
                                   Zenfa::DataStorage::ProgressData* progress);

    using PlaneSampleReader = void (*)(TiffFileStruct&, uint32_t, Zenfa::DataStorage::PixelPlane&, uint32_t,
                                       Zenfa::DataStorage::ProgressData*);
    static constexpr PlaneSampleReader ReadPlaneSamples1 = &ReadSamplesOnePlane<1>;
    static constexpr PlaneSampleReader ReadPlaneSamples2 = &ReadSamplesOnePlane<2>;
    static constexpr PlaneSampleReader ReadPlaneSamples3 = &ReadSamplesOnePlane<3>;
    static constexpr PlaneSampleReader ReadPlaneSamples4 = &ReadSamplesOnePlane<4>;
    static constexpr PlaneSampleReader ReadPlaneSamples5 = &ReadSamplesOnePlane<5>;
    static constexpr PlaneSampleReader ReadPlaneSamples6 = &ReadSamplesOnePlane<6>;
    static constexpr PlaneSampleReader ReadPlaneSamples7 = &ReadSamplesOnePlane<7>;
    static constexpr PlaneSampleReader ReadPlaneSamples8 = &ReadSamplesOnePlane<8>;
    static constexpr PlaneSampleReader ReadPlaneSamples9 = &ReadSamplesOnePlane<9>;
    static constexpr PlaneSampleReader ReadPlaneSamples10 = &ReadSamplesOnePlane<10>;
    static constexpr PlaneSampleReader ReadPlaneSamples11 = &ReadSamplesOnePlane<11>;
    static constexpr PlaneSampleReader ReadPlaneSamples12 = &ReadSamplesOnePlane<12>;
    static constexpr PlaneSampleReader ReadPlaneSamples13 = &ReadSamplesOnePlane<13>;
    static constexpr PlaneSampleReader ReadPlaneSamples14 = &ReadSamplesOnePlane<14>;
    static constexpr PlaneSampleReader ReadPlaneSamples15 = &ReadSamplesOnePlane<15>;
    static constexpr PlaneSampleReader ReadPlaneSamples16 = &ReadSamplesOnePlane<16>;
    static constexpr PlaneSampleReader ReadPlaneSamples24 = &ReadSamplesOnePlane<24>;
    static constexpr PlaneSampleReader ReadPlaneSamples32 = &ReadSamplesOnePlane<32>;
    static constexpr PlaneSampleReader ReadPlaneSamples64 = &ReadSamplesOnePlane<64>;
    static constexpr PlaneSampleReader ReadPlaneSamplesFloat16 = &ReadSamplesOnePlane<HalfSamples>;
    static constexpr PlaneSampleReader ReadPlaneSamplesFloat24 = &ReadSamplesOnePlane<Float24>;
    static constexpr PlaneSampleReader ReadPlaneSamplesFloat32 = &ReadSamplesOnePlane<Float32>;
    static constexpr PlaneSampleReader ReadPlaneSamplesFloat64 = &ReadSamplesOnePlane<Float64>;

    using SampleReader = void (*)(TiffFileStruct&, uint32_t, Zenfa::DataStorage::PixelPlane&,
                                  Zenfa::DataStorage::PixelPlane&, uint32_t,
                                  Zenfa::DataStorage::ProgressData*);
    static constexpr SampleReader ReadSamples1 = &ReadSamplesTwoPlanes<SampleDepth<1>>;
    static constexpr SampleReader ReadSamples2 = &ReadSamplesTwoPlanes<SampleDepth<2>>;
    static constexpr SampleReader ReadSamples3 = &ReadSamplesTwoPlanes<SampleDepth<3>>;
    static constexpr SampleReader ReadSamples4 = &ReadSamplesTwoPlanes<SampleDepth<4>>;
    static constexpr SampleReader ReadSamples5 = &ReadSamplesTwoPlanes<SampleDepth<5>>;
    static constexpr SampleReader ReadSamples6 = &ReadSamplesTwoPlanes<SampleDepth<6>>;
    static constexpr SampleReader ReadSamples7 = &ReadSamplesTwoPlanes<SampleDepth<7>>;
    static constexpr SampleReader ReadSamples8 = &ReadSamplesTwoPlanes<SampleDepth<8>>;
    static constexpr SampleReader ReadSamples9 = &ReadSamplesTwoPlanes<SampleDepth<9>>;
    static constexpr SampleReader ReadSamples10 = &ReadSamplesTwoPlanes<SampleDepth<10>>;
    static constexpr SampleReader ReadSamples11 = &ReadSamplesTwoPlanes<SampleDepth<11>>;
    static constexpr SampleReader ReadSamples12 = &ReadSamplesTwoPlanes<SampleDepth<12>>;
    static constexpr SampleReader ReadSamples13 = &ReadSamplesTwoPlanes<SampleDepth<13>>;
    static constexpr SampleReader ReadSamples14 = &ReadSamplesTwoPlanes<SampleDepth<14>>;
    static constexpr SampleReader ReadSamples15 = &ReadSamplesTwoPlanes<SampleDepth<15>>;
    static constexpr SampleReader ReadSamples16 = &ReadSamplesTwoPlanes<SampleDepth<16>>;
    static constexpr SampleReader ReadSamples24 = &ReadSamplesTwoPlanes<WideIntegerSamples<24>>;
    static constexpr SampleReader ReadSamples32 = &ReadSamplesTwoPlanes<WideIntegerSamples<32>>;
    static constexpr SampleReader ReadSamples64 = &ReadSamplesTwoPlanes<WideIntegerSamples<64>>;
    static constexpr SampleReader ReadSamplesFloat16 = &ReadSamplesTwoPlanes<HalfSamples>;
    static constexpr SampleReader ReadSamplesFloat24 = &ReadSamplesTwoPlanes<Float24>;
    static constexpr SampleReader ReadSamplesFloat32 = &ReadSamplesTwoPlanes<Float32>;
    static constexpr SampleReader ReadSamplesFloat64 = &ReadSamplesTwoPlanes<Float64>;

    // The reader of a depth and sample format (SampleFormat 3 chooses the floating-point readers
    // at 16, 24, 32 and 64 bits); null for the depths that have none (17 to 23, 48, ...).
    static PlaneSampleReader OnePlaneReader(uint32_t bitsPerSample, uint32_t sampleFormat);
    static SampleReader TwoPlaneReader(uint32_t bitsPerSample, uint32_t sampleFormat);

protected:
    const char* LogClassName() const override { return "FileFormatTiff"; }
    FileSaveOptionsPtr MakeSaveOptions(const SaveOptionsRequest& request) override;
};

} // namespace Zenfa::Document::FileFormat
