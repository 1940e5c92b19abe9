#pragma once
// The PNG chunk layer: PngFileStruct indexes the chunks of a file and reads header, palette and
// the ancillary chunks; PngProxy joins the IDAT chunks into one byte stream for reading and cuts a
// byte stream into IDAT chunks for writing. The row readers, the converters into pixel planes and
// the two decode drivers are members here too, because they share the struct's fields and buffers.
//
// A PngFileStruct lives for one load or save and is used by that call's thread only.

#include "colour/cProfile.h"
#include "formats/BaseReadWrite.h"

#include <QByteArray>
#include <QDateTime>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

// The PNG standard's CRC-32 (zlib's crc32 convention: the running value in its final form).
uint32_t PngCrc(uint32_t crc, const uint8_t* bytes, size_t count);

constexpr uint32_t PngChunkType(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

// The seven Adam7 passes: first row and column, then their steps.
struct PngPass {
    uint32_t row, column, rowStep, columnStep;
};
inline constexpr PngPass PngAdam7Passes[7] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                              {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};

// The largest inflated iCCP profile accepted; a larger one leaves the image without an embedded
// profile, like a corrupt one.
constexpr int64_t MaxPngProfileBytes = int64_t(16) << 20;

class PngFileStruct : public BaseReadWrite {
public:
    struct Rgb {
        uint8_t r = 0, g = 0, b = 0;
    };

    explicit PngFileStruct(QIODevice* device);
    ~PngFileStruct() override;

    void ReadChunks();
    void ReadHeader();
    void ReadPalette();
    bool ReadResolution();
    bool ReadBackground();
    bool ReadTransparency();
    bool ReadTime();
    // Decides the colour profile from iCCP, sRGB, cHRM and gAMA. An sRGB chunk gives the shared
    // built-in sRGB profile as it is and leaves its rendering intent in renderingIntent: the shared
    // profile serves every image and thread, so no file may change it.
    void ReadAncillaryChunk(Zenfa::CMM::cProfile::ptr_t& profile);

    // Reverse the filter of the next row into row (which holds the previous row); false when the
    // stream could not deliver the whole row, row then unchanged.
    bool ReadRow8(uint8_t* row, uint32_t length);
    bool ReadRow16(uint16_t* row, uint32_t samples);

    // Writing rows: the filter of the lowest byte entropy (the lower type among equals), applied
    // and deflated through the codec with its type byte; priorRow then holds this row. priorRow
    // must be emptied before the first row of an image and of each Adam7 pass. 16-bit samples are
    // written in the stream's byte order.
    int64_t WriteRow8(const uint8_t* row, uint32_t length);
    int64_t WriteRow16(const uint16_t* row, uint32_t samples);

    // Chunk writers, each at the current position (WriteHeader also writes the signature).
    void WriteHeader();
    // tIME of dateTime, in UTC as the PNG standard asks.
    void WriteTime();
    void WriteSoftware();
    void WriteResolution(uint32_t x, uint32_t y);
    // iCCP named after the profile's description (Latin-1, at most 79 bytes, "P" when empty);
    // nothing when the profile cannot be serialised or compressed.
    void WriteProfile(const Zenfa::CMM::cProfile::ptr_t& profile);
    void WriteEnd();
    // All IDAT chunks of the plane's rows, plain or Adam7 as interlaceMethod says.
    void WriteImage8(const Zenfa::DataStorage::PixelPlane& plane, bool alpha, int32_t level,
                     Zenfa::DataStorage::ProgressData* progress);
    void WriteImage16(const Zenfa::DataStorage::PixelPlane& plane, bool alpha, int32_t level,
                      Zenfa::DataStorage::ProgressData* progress);

    // Decode drivers: every f-th pixel of every f-th row into plane; or the whole image into plane
    // and, in the same pass, a reduction whose larger side stays at least limit into preview.
    void ReadImage(Zenfa::DataStorage::PixelPlane& plane, uint32_t f,
                   Zenfa::DataStorage::ProgressData* progress);
    void ReadImageWithPreview(Zenfa::DataStorage::PixelPlane& plane, Zenfa::DataStorage::PixelPlane& preview,
                              uint32_t limit, Zenfa::DataStorage::ProgressData* progress);

    // Throws unless the image may be decoded: called before any plane, row buffer or profile is
    // made, so that a forged header fails without a large allocation.
    void CheckDecodable() const;
    // Refuses a header whose rows the IDAT chunks at these positions are too short to hold.
    void CheckDataLength(const std::vector<uint64_t>& positions);

    // The factor 8, 4, 2 or 1 that keeps the larger side at least limit.
    uint32_t ReductionFactor(uint32_t limit) const;

    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colorType = 0;
    uint8_t compressionMethod = 0;
    uint8_t filterMethod = 0;
    uint8_t interlaceMethod = 0;
    uint8_t channelCount = 0;
    double resolutionX = 72.0;
    double resolutionY = 72.0;
    uint8_t resolutionUnit = 2;
    uint8_t backgroundIndex = 0;
    uint16_t backgroundGray = 0;
    uint16_t transparentGray = 0;
    std::array<uint16_t, 3> backgroundRgb{};
    std::array<uint16_t, 3> transparentRgb{};
    std::vector<uint8_t> transparencyAlphas;
    uint32_t colorModel = 0;
    int32_t sampleType = 0;
    std::multimap<uint32_t, uint64_t> chunks;
    std::vector<Rgb> palette;
    std::vector<uint8_t> rawRow;
    std::vector<uint8_t> priorRow;
    std::array<std::vector<uint8_t>, 5> candidateRows;
    QDateTime dateTime;
    bool cgbi = false;
    // The data length of the bKGD chunk last read (0: none), so that the converters use only a
    // background that fits the colour type.
    uint32_t backgroundLength = 0;
    // The sRGB chunk's rendering intent when that chunk decided the profile; -1 otherwise.
    int32_t renderingIntent = -1;

private:
    // Seeks to the indexed chunk of that type; its length, and the CRC started over its type.
    bool openChunk(uint32_t type, uint32_t& length, uint32_t& crc);
    // Reads count bytes into buffer, folding them into crc; "Read error!" when short.
    void readCrc(void* buffer, int64_t count, uint32_t& crc);
    // Reads and folds count bytes without keeping them.
    void skipCrc(int64_t count, uint32_t& crc);
    bool storedCrcMatches(uint32_t crc);
    void checkCrc(uint32_t crc);

    void sizeCandidates(uint32_t length);
    // Fills the candidate rows of row and returns the winning filter type.
    int chooseFilter(const uint8_t* row, uint32_t length, uint32_t d);
    void writeChunk(uint32_t type, const QByteArray& data);
    template <class Sample>
    void writeImage(const Zenfa::DataStorage::PixelPlane& plane, bool alpha, int32_t level,
                    Zenfa::DataStorage::ProgressData* progress);

    template <int Depth>
    void convertRows(Zenfa::DataStorage::PixelPlane* full, Zenfa::DataStorage::PixelPlane& out, uint32_t f,
                     bool alpha, Zenfa::DataStorage::ProgressData* progress);
    template <class Convert> void decode(uint32_t f, Convert&& convert);

    // The CgBI channel exchange was applied to the row handed out last, of this many bytes.
    uint32_t m_exchangedLength = 0;
};

class PngProxy : public BaseReadWrite {
public:
    PngProxy(QIODevice* device, std::vector<uint64_t> chunkList);
    ~PngProxy() override;

    int64_t ReadData(void* buffer, int64_t size) override;
    int64_t WriteData(const void* buffer, int64_t size) override;
    // Writes the pending bytes as a last IDAT chunk; nothing when none are pending.
    void FinishData();
    // Drops the pending bytes and every later write: after a failed save nothing more reaches
    // the device.
    void DiscardData();

private:
    void writeChunk(const uint8_t* tail, int64_t tailSize);

    std::vector<uint64_t> m_chunkList;
    uint32_t m_nextChunk = 0;
    uint32_t m_remaining = 0;
    uint32_t m_crc = 0;
    std::vector<uint8_t> m_writeBuffer;
    bool m_discarding = false;
};

} // namespace Zenfa::Document::FileFormat
