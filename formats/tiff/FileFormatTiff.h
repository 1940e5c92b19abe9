#pragma once
// Tagged Image File Format. The installed toolkit has no reader for it, so every file ends in
// "Bad File Format" until the format's own reader arrives.
//
// The reader's pieces so far: the directory reader (ReadImage) that fills a stream's directory
// fields from a directory container of the tag engine, the codec factory (CreateCodec), and the
// one-plane sample dispatch (ReadSamples) over the one-plane readers.

#include "formats/DataTree.h"
#include "formats/QtReaderFormat.h"
#include "formats/tiff/ReadSamplesOnePlane.h"

#include <cstdint>

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class TiffFileStruct;

class FileFormatTiff : public QtReaderFormat {
public:
    QByteArray GetExtension() override { return QByteArrayLiteral("tif"); }
    QByteArray GetFilterString() override;
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 0x1F; }
    int GetFormatId() override { return 4; }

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

    // The colour class of the current directory (1 gray, 2 RGB, 3 CMYK, 4 Lab); throws
    // "Unsupported color space!" for the others.
    static uint32_t ColorClass(const TiffFileStruct& stream);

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

    // The one-plane reader of the current directory's depth and sample format; null when none
    // is built for it.
    static PlaneSampleReader OnePlaneReader(uint32_t bitsPerSample, uint32_t sampleFormat);

protected:
    QByteArray QtReaderName() override { return QByteArrayLiteral("tiff"); }
};

} // namespace Zenfa::Document::FileFormat
