#pragma once
// The JPEG stream: one libjpeg (6b interface) decompression or compression object, fed from a
// device or from a window of another stream, collecting the metadata markers (ICC chunks, EXIF,
// XMP, IPTC, comments) while the header is read, and decoding scanlines into a plane.
//
// Fatal library errors never unwind through the library's C frames: every library call runs in
// a guard of ours that sets a jump point, the error manager and our callbacks jump back to it
// with the message, and the guard throws FileFormatError with that text. Library warnings keep
// the standard manager's behaviour (the first one goes to stderr, later ones are counted).

#include "document/MetaData.h"
#include "formats/BaseReadWrite.h"

#include <QByteArray>
#include <QString>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

class QIODevice;

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class ContainerNode;
using ContainerNodePtr = std::shared_ptr<ContainerNode>;

// The input side libjpeg sees; positions are relative to the start of the JPEG data.
class MyJpegSourceMgr {
public:
    // libjpeg-turbo decodes Huffman data on its fast road only while the buffer holds a few
    // kilobytes more (512 bytes per block of an MCU): a 4 KB buffer would leave most MCUs to the
    // byte-at-a-time road.
    static constexpr int BufferSize = 65536;

    MyJpegSourceMgr();
    virtual ~MyJpegSourceMgr();
    MyJpegSourceMgr(const MyJpegSourceMgr&) = delete;
    MyJpegSourceMgr& operator=(const MyJpegSourceMgr&) = delete;

    virtual bool Seek(int64_t position) = 0;
    virtual int64_t GetPos() = 0;
    // The count read, below 1 when nothing was read.
    virtual int64_t ReadData(void* buffer, int64_t size) = 0;
    virtual bool GetChar(uint8_t& byte) = 0;
    // The bytes of the JPEG data, from its start to the end of the file.
    virtual int64_t GetSize() = 0;
    // The rest of the data from the current position when the source holds it in memory, the
    // position moved past it: the library then reads it in place, all on its fast Huffman road,
    // instead of a buffer's worth at a time. Null (count untouched) when it does not, or at the
    // end.
    virtual const uint8_t* HeldData(int64_t& count)
    {
        (void)count;
        return nullptr;
    }

    jpeg_source_mgr Manager;
    // The data ended and the library was handed an EOI marker of our own (after the zeros below).
    bool RanOut = false;
    // Arithmetic-coded data: at their end the library was first handed ZeroRun zero bytes, then
    // the EOI marker. An encoder leaves out the final zero bytes of a scan, and the decoder reads
    // a few past the last one it needs (libjpeg's files of flat, smooth and noisy pictures, and
    // every scan of progressive ones, take fewer than 8); a cut scan mostly goes on asking for
    // more.
    static constexpr int ZeroRun = 8;
    bool ZerosGiven = false;
    uint8_t Buffer[BufferSize];
    // Entry k holds the data of ICC chunk k + 1.
    std::vector<std::vector<uint8_t>> IccChunks;
    // The last EXIF block (the TIFF structure after "Exif\0\0").
    QByteArray ExifData;
    std::vector<QString> Comments;
    QByteArray IptcData;
    QByteArray XmpData;
};

class FileJpegSourceMgr : public MyJpegSourceMgr {
public:
    explicit FileJpegSourceMgr(QIODevice* device) : Device(device) {}
    bool Seek(int64_t position) override;
    int64_t GetPos() override;
    int64_t ReadData(void* buffer, int64_t size) override;
    bool GetChar(uint8_t& byte) override;
    int64_t GetSize() override;
    // The bytes of a QBuffer opened for reading in binary mode.
    const uint8_t* HeldData(int64_t& count) override;

    QIODevice* Device;
};

class ExternalJpegSourceMgr : public MyJpegSourceMgr {
public:
    ExternalJpegSourceMgr(BaseReadWrite* stream, uint32_t baseOffset) : Stream(stream), BaseOffset(baseOffset)
    {
    }
    bool Seek(int64_t position) override;
    int64_t GetPos() override;
    int64_t ReadData(void* buffer, int64_t size) override;
    bool GetChar(uint8_t& byte) override;
    int64_t GetSize() override;

    BaseReadWrite* Stream;
    uint32_t BaseOffset;
};

struct JpegDestinationMgr {
    jpeg_destination_mgr Manager;
    QIODevice* Device = nullptr;
    uint8_t Buffer[4096];
};

class JpegFileStruct : public BaseReadWrite {
public:
    // Selects the writing constructor.
    struct ForWriting {};

    // Reading from the device (sought to 0); a null device throws "Can not create JpegFileStruct!".
    explicit JpegFileStruct(QIODevice* device);
    // Reading JPEG data stored at offset inside another stream, which is sought there.
    JpegFileStruct(BaseReadWrite* outer, uint32_t offset);
    // Writing to the device.
    JpegFileStruct(QIODevice* device, ForWriting);
    ~JpegFileStruct() override;

    // decode non-zero: collects the ICC chunks and requires an image; metadata: collects EXIF,
    // XMP, IPTC and comments. The jpeg_read_header result.
    int ReadHeader(int decode, bool metadata);
    unsigned GetWidth() const;
    unsigned GetHeight() const;
    // Decodes at 1/denominator into a new 8-bit plane (gray, RGB or CMYK inverted, alpha 255 when
    // asked) swapped into plane, then turned by the orientation.
    void ReadPlane(Zenfa::DataStorage::PixelPlane& plane, unsigned denominator, bool alpha,
                   uint16_t orientation, Zenfa::DataStorage::ProgressData* progress);

    // Compress side, in this order: the caller sets image_width, image_height, input_components
    // and in_color_space; SetDefaults; other fields and SetQuality; StartCompress; the marker
    // writers; WriteScanlines until every row is written; FinishCompress.
    void SetDefaults();
    // Baseline quantisation at quality, and no chroma subsampling.
    void SetQuality(int quality);
    void StartCompress(bool writeAllTables);
    // The TIFF-structured EXIF block (header, IFD0 with its sub-directories, IFD1), in this
    // object's byte order, appended to output.
    void BuildExifBlock(const ContainerNodePtr& ifd0, const ContainerNodePtr& ifd1, BaseReadWrite& output);
    // APP1 "Exif"; a block over 65530 bytes is left out.
    void WriteExif(const ContainerNodePtr& ifd0, const ContainerNodePtr& ifd1);
    // APP1 XMP of the section "XMP" key "XMLPacket", when it holds 1 to 65503 bytes.
    void WriteXmp(const Zenfa::Document::MetaData::ptr_t& metadata);
    // APP13 "Photoshop 3.0" with the IPTC records in resource 0x0404; nothing without records.
    void WriteIptc(const Zenfa::Document::MetaData::ptr_t& metadata);
    // APP2 "ICC_PROFILE" chunks of at most 65519 bytes; false (nothing written) for an empty
    // profile or one needing more than 255 chunks.
    bool WriteIccProfile(const uint8_t* bytes, int64_t length);
    unsigned WriteScanlines(uint8_t** rows, unsigned count);
    void FinishCompress();

    int64_t GetPos() override;
    bool Seek(int64_t position) override;
    uint8_t ReadUInt8() override;

    // Runs work (which calls the library) under the jump point; a fatal error inside throws
    // FileFormatError with the library's message. Work must keep no objects with destructors
    // alive across library calls.
    template <class Work> void Guarded(Work&& work) { runGuarded(&invoke<Work>, &work); }

    jpeg_decompress_struct* Decompressor() const { return m_decompressor; }
    jpeg_compress_struct* Compressor() const { return m_compressor; }
    MyJpegSourceMgr* Source() const { return m_source; }

    double XResolution = 72.0;
    double YResolution = 72.0;
    uint32_t ResolutionUnit = 2;
    uint16_t Orientation = 1;
    QString Model;
    QString Make;
    QString Artist;
    QString Copyright;

    static void ErrorExit(j_common_ptr info);
    // Warnings are not printed; one that says the entropy-coded data ran out is kept.
    static void EmitMessage(j_common_ptr info, int level);
    static boolean ReadIccMarker(j_decompress_ptr info);
    static boolean ReadApp1Marker(j_decompress_ptr info);
    static boolean ReadComMarker(j_decompress_ptr info);
    static boolean ReadApp13Marker(j_decompress_ptr info);
    // The library's progress hook: a stream past MaxJpegScans scans fails as damaged before the
    // library reads the next one.
    static void MonitorScans(j_common_ptr info);

    // Leaves through the jump point with the text kept in m_errorText.
    [[noreturn]] void jumpOut();
    // Runs the callable; an exception's text is kept and false returned.
    template <class F> bool keepError(F&& f) noexcept;

private:
    template <class Work> static void invoke(void* work) { (*static_cast<Work*>(work))(); }
    void runGuarded(void (*call)(void*), void* work);
    void createDecompressor();
    void release();
    // Refuses a header whose blocks the file is too small to hold.
    void checkDataLength() const;
    // Refuses a stream of more than MaxJpegScans scans, counted over the source's bytes from the
    // start before the library decodes any; the library's place in them is kept.
    void checkScanCount();

    jpeg_decompress_struct* m_decompressor = nullptr;
    jpeg_compress_struct* m_compressor = nullptr;
    jpeg_error_mgr m_errorManager;
    jpeg_progress_mgr m_progress;
    MyJpegSourceMgr* m_source = nullptr;
    JpegDestinationMgr* m_destination = nullptr;

    std::jmp_buf m_jump;
    bool m_armed = false;
    bool m_scanCutShort = false;
    // The marker reader skipped some of the zero bytes handed out at the end of arithmetic-coded
    // data: the scan ended within them.
    bool m_zerosLeftOver = false;
    QString m_errorText;
};

} // namespace Zenfa::Document::FileFormat
