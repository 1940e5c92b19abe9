// ReadIFDs plus ReadIPTC on a typical camera block (about 60 entries: IFD0, EXIF with
// Interoperability, GPS, IFD1 with a thumbnail, and an IPTC resource), in microseconds per block,
// against exiv2's parsers (ExifParser::decode, IptcParser::decode) on the same bytes in the same
// run, as processor time of the process. The ratio counter is exiv2's time over ours: above 1 means
// ahead.
//
// The write side: BuildExifBlock of the same camera block read back (IFD0 with its EXIF and GPS
// directories, IFD1 with the thumbnail), as the JPEG writer builds its EXIF marker, against exiv2's
// ExifParser::encode of the ExifData it decoded from the same bytes (decoded once, outside the
// timing).

#include "formats/DataTree.h"
#include "formats/jpeg/JpegFileStruct.h"
#include "formats/tags/TagsFileStruct.h"
#include "tests/support/TiffBlockBuilder.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

#ifdef VF_HAVE_EXIV2
#include <exiv2/exiv2.hpp>
#endif

#include <ctime>

using namespace Zenfa::Document::FileFormat;
using vftest::TiffBlockBuilder;

namespace {

// One IPTC dataset: the marker byte 0x1C, the record, the dataset number, a two-byte length with
// the high byte first, then the value. "Harbour at dawn" has 15 bytes, so its length bytes are 00
// 0F. Values must stay below 32768 bytes, since IPTC reads a set top bit in the length as the
// extended form.
QByteArray dataset(uint8_t record, uint8_t number, const QByteArray& value)
{
    QByteArray out;
    out += char(0x1C);
    out += char(record);
    out += char(number);
    out += char(value.size() >> 8);
    out += char(value.size() & 0xFF);
    return out + value;
}

QByteArray iptcBlock()
{
    // The explicit length 2 keeps the leading zero byte; built from the bare literal, the array
    // would stop there and be empty. Dataset 1:90 carries the escape sequence that declares the
    // text as UTF-8.
    return dataset(1, 0, QByteArray("\0\4", 2)) + dataset(1, 90, "\x1B%G") +
           dataset(2, 0, QByteArray("\0\4", 2)) + dataset(2, 5, "Harbour at dawn") +
           dataset(2, 25, "harbour") + dataset(2, 25, "boats") + dataset(2, 25, "morning") +
           dataset(2, 80, "A. Photographer") + dataset(2, 90, "Hamburg") + dataset(2, 101, "Germany") +
           dataset(2, 55, "20240131") + dataset(2, 60, "061530+0100") +
           dataset(2, 116, "(c) 2024 A. Photographer") + dataset(2, 120, "Boats in the harbour at dawn.");
}

// Directories are reserved first, so their offsets are known when the entries that point to them
// are written. The same content comes out in either byte order, chosen by `little`.
QByteArray cameraBlock(bool little)
{
    enum : uint16_t { BYTE = 1, ASCII = 2, SHORT = 3, LONG = 4, RATIONAL = 5, UNDEFINED = 7, SRATIONAL = 10 };
    TiffBlockBuilder b(little);
    // Each reserved number equals the entry and pointer calls made for that directory below: here
    // 11 entries and 2 pointers make 13. Adding or removing a tag means changing its number too.
    const uint32_t ifd0 = b.reserveIfd(13);
    const uint32_t ifd1 = b.reserveIfd(6);
    const uint32_t exif = b.reserveIfd(28);
    const uint32_t interop = b.reserveIfd(2);
    const uint32_t gps = b.reserveIfd(10);
    b.setFirst(ifd0);
    b.setNext(ifd0, ifd1);
    // ASCII counts include the closing zero. The text has 15 characters, and a length of 16 takes
    // in the literal's own terminator.
    b.entry(ifd0, 270, ASCII, 16, QByteArray("Harbour at dawn", 16));
    b.entry(ifd0, 271, ASCII, 6, QByteArray("Maker", 6));
    b.entry(ifd0, 272, ASCII, 12, QByteArray("Camera X100", 12));
    b.entry(ifd0, 274, SHORT, 1, b.shorts({1}));
    b.entry(ifd0, 282, RATIONAL, 1, b.rationals({{300, 1}}));
    b.entry(ifd0, 283, RATIONAL, 1, b.rationals({{300, 1}}));
    b.entry(ifd0, 296, SHORT, 1, b.shorts({2}));
    b.entry(ifd0, 305, ASCII, 10, QByteArray("Firmware1", 10));
    b.entry(ifd0, 306, ASCII, 20, QByteArray("2024:01:31 06:15:30", 20));
    b.entry(ifd0, 315, ASCII, 16, QByteArray("A. Photographer", 16));
    b.entry(ifd0, 531, SHORT, 1, b.shorts({2}));
    b.pointer(ifd0, 34665, exif);
    b.pointer(ifd0, 34853, gps);
    b.entry(exif, 33434, RATIONAL, 1, b.rationals({{1, 250}}));
    b.entry(exif, 33437, RATIONAL, 1, b.rationals({{56, 10}}));
    b.entry(exif, 34850, SHORT, 1, b.shorts({3}));
    b.entry(exif, 34855, SHORT, 1, b.shorts({400}));
    // Version fields are four UNDEFINED bytes with no terminator, so the plain literal gives the
    // right size.
    b.entry(exif, 36864, UNDEFINED, 4, QByteArray("0232"));
    b.entry(exif, 36867, ASCII, 20, QByteArray("2024:01:31 06:15:30", 20));
    b.entry(exif, 36868, ASCII, 20, QByteArray("2024:01:31 06:15:30", 20));
    b.entry(exif, 37121, UNDEFINED, 4, QByteArray("\1\2\3\0", 4));
    b.entry(exif, 37377, SRATIONAL, 1, b.rationals({{797, 100}}));
    b.entry(exif, 37378, RATIONAL, 1, b.rationals({{497, 100}}));
    // A negative numerator goes in as its two's complement bits, 4294967289 for -7. The SRATIONAL
    // type makes a reader take it as signed, giving -7/10 = -0.7.
    b.entry(exif, 37380, SRATIONAL, 1, b.rationals({{uint32_t(-7), 10}}));
    b.entry(exif, 37381, RATIONAL, 1, b.rationals({{300, 100}}));
    b.entry(exif, 37383, SHORT, 1, b.shorts({5}));
    b.entry(exif, 37384, SHORT, 1, b.shorts({0}));
    b.entry(exif, 37385, SHORT, 1, b.shorts({16}));
    b.entry(exif, 37386, RATIONAL, 1, b.rationals({{355, 10}}));
    // A user comment starts with an eight-byte character code, "ASCII" padded with three zeros.
    // The 11 characters of text and the literal's terminator bring it to 20.
    b.entry(exif, 37510, UNDEFINED, 20, QByteArray("ASCII\0\0\0early light", 20));
    b.entry(exif, 37520, ASCII, 3, QByteArray("42", 3));
    b.entry(exif, 40960, UNDEFINED, 4, QByteArray("0100"));
    b.entry(exif, 40961, SHORT, 1, b.shorts({1}));
    b.entry(exif, 40962, LONG, 1, b.longs({6000}));
    b.entry(exif, 40963, LONG, 1, b.longs({4000}));
    // This directory hangs below EXIF and not IFD0, so a reader must follow pointers two levels
    // deep.
    b.pointer(exif, 40965, interop);
    b.entry(exif, 41986, SHORT, 1, b.shorts({0}));
    b.entry(exif, 41987, SHORT, 1, b.shorts({0}));
    b.entry(exif, 41989, SHORT, 1, b.shorts({53}));
    b.entry(exif, 41990, SHORT, 1, b.shorts({0}));
    b.entry(exif, 42016, ASCII, 16, QByteArray("0123456789abcde", 16));
    b.entry(interop, 1, ASCII, 4, QByteArray("R98", 4));
    b.entry(interop, 2, UNDEFINED, 4, QByteArray("0100"));
    b.entry(gps, 0, BYTE, 4, QByteArray("\2\3\0\0", 4));
    b.entry(gps, 1, ASCII, 2, QByteArray("N", 2));
    // Degrees, minutes and seconds as three rationals; 4512/100 keeps the fraction, 45.12 seconds.
    b.entry(gps, 2, RATIONAL, 3, b.rationals({{53, 1}, {32, 1}, {4512, 100}}));
    b.entry(gps, 3, ASCII, 2, QByteArray("E", 2));
    b.entry(gps, 4, RATIONAL, 3, b.rationals({{9, 1}, {58, 1}, {3030, 100}}));
    b.entry(gps, 5, BYTE, 1, QByteArray("\0", 1));
    b.entry(gps, 6, RATIONAL, 1, b.rationals({{12, 1}}));
    b.entry(gps, 7, RATIONAL, 3, b.rationals({{5, 1}, {15, 1}, {30, 1}}));
    b.entry(gps, 18, ASCII, 7, QByteArray("WGS-84", 7));
    b.entry(gps, 29, ASCII, 11, QByteArray("2024:01:31", 11));
    // Only the first two bytes look like a JPEG, its start marker. The rest is filler, so the
    // thumbnail can be carried as bytes but not decoded.
    QByteArray thumb(4000, 'j');
    thumb[0] = char(0xFF);
    thumb[1] = char(0xD8);
    const uint32_t thumbAt = b.addData(thumb);
    b.entry(ifd1, 259, SHORT, 1, b.shorts({6}));
    b.entry(ifd1, 282, RATIONAL, 1, b.rationals({{72, 1}}));
    b.entry(ifd1, 283, RATIONAL, 1, b.rationals({{72, 1}}));
    b.entry(ifd1, 296, SHORT, 1, b.shorts({2}));
    b.pointer(ifd1, 513, thumbAt);
    // Tag 514 holds the thumbnail's length, so the value passed here is the number 4000 and not an
    // offset.
    b.pointer(ifd1, 514, uint32_t(thumb.size()));
    return b.bytes();
}

// The process's processor time now, in microseconds: what other work on a shared machine disturbs
// least. Both parsers run on the calling thread.
double processMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // Seconds and nanoseconds both become microseconds: 2 s and 500000 ns give 2000500.
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) * 1e-3;
}

// Mean microseconds for one block over `rounds`, which must be above zero. The buffer, stream and
// tree are made and destroyed inside the loop, so building and freeing them is part of the
// measured time.
double ours(const QByteArray& exif, const QByteArray& iptc, int rounds)
{
    const double start = processMicroseconds();
    for (int i = 0; i < rounds; ++i) {
        QBuffer buffer;
        buffer.setData(exif);
        buffer.open(QIODevice::ReadOnly);
        TagsFileStruct stream(&buffer, 0);
        auto root = std::make_shared<ContainerNode>();
        stream.ReadIFDs(root);
        // The IPTC values go into the same tree that ReadIFDs has just filled.
        TagsFileStruct::ReadIPTC(root, iptc);
        benchmark::DoNotOptimize(root);
    }
    return (processMicroseconds() - start) / rounds;
}

#ifdef VF_HAVE_EXIV2
// The counterpart of ours(): fresh containers each round, so their allocation and release are
// timed here as well.
double exiv2(const QByteArray& exif, const QByteArray& iptc, int rounds)
{
    const double start = processMicroseconds();
    for (int i = 0; i < rounds; ++i) {
        Exiv2::ExifData exifData;
        Exiv2::ExifParser::decode(exifData, reinterpret_cast<const Exiv2::byte*>(exif.constData()),
                                  uint32_t(exif.size()));
        Exiv2::IptcData iptcData;
        Exiv2::IptcParser::decode(iptcData, reinterpret_cast<const Exiv2::byte*>(iptc.constData()),
                                  uint32_t(iptc.size()));
        benchmark::DoNotOptimize(exifData);
        benchmark::DoNotOptimize(iptcData);
    }
    return (processMicroseconds() - start) / rounds;
}
#endif

void BM_CameraBlock(benchmark::State& state)
{
    const QByteArray exif = cameraBlock(state.range(0) != 0);
    const QByteArray iptc = iptcBlock();
    double us = 0, reference = 0;
    for (auto _ : state) {
        // The clock is read around 200 blocks, which keeps its resolution small against the
        // result. Each iteration overwrites the value, so the counters show the last one.
        us = ours(exif, iptc, 200);
#ifdef VF_HAVE_EXIV2
        reference = exiv2(exif, iptc, 200);
#endif
        // The library expects seconds. It is given the time of one block, not of the batch, and
        // none of exiv2's time.
        state.SetIterationTime(us * 1e-6);
    }
    state.counters["us_per_block"] = us;
    state.counters["exiv2_us"] = reference;
    // Without exiv2 the reference stays 0, and so does the ratio.
    state.counters["ratio"] = us > 0 ? reference / us : 0;
    state.counters["bytes"] = exif.size() + iptc.size();
}

// The directories of the block as the JPEG writer hands them to BuildExifBlock.
std::pair<ContainerNodePtr, ContainerNodePtr> writerDirectories(const QByteArray& exif)
{
    QBuffer buffer;
    buffer.setData(exif);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct stream(&buffer, 0);
    auto root = std::make_shared<ContainerNode>();
    if (!stream.ReadIFDs(root))
        std::abort();
    // The reader leaves EXIF and GPS at the root and IFD0 under TMP, while the writer takes them
    // as children of IFD0. A new IFD0 therefore collects the entries first and then the two
    // directories.
    auto ifd0 = std::make_shared<ContainerNode>(QByteArray("IFD0"));
    const ContainerNodePtr first = root->GetContainerByPath("/TMP/IFD0");
    for (const DataNodePtr& d : first->Data())
        ifd0->AddData(d);
    ifd0->AddContainer(root->GetContainer("EXIF"));
    ifd0->AddContainer(root->GetContainer("GPS"));
    return {ifd0, root->GetContainerByPath("/TMP/IFD1")};
}

void BM_BuildExifBlock(benchmark::State& state)
{
    // Big-endian, the same order that exiv2 is told to encode below.
    const QByteArray exif = cameraBlock(false);
    const auto [ifd0, ifd1] = writerDirectories(exif);
    if (!ifd0 || !ifd1)
        std::abort();
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    JpegFileStruct jpeg(&target, JpegFileStruct::ForWriting{});
    const int rounds = 200;
    double us = 0, reference = 0;
    int written = 0, exiv2Written = 0;
    for (auto _ : state) {
        const double start = processMicroseconds();
        for (int i = 0; i < rounds; ++i) {
            // Each round starts from an empty array, so its growth is timed. It is declared before
            // the buffer that writes into it and thus outlives it.
            QByteArray block;
            QBuffer buffer(&block);
            buffer.open(QIODevice::ReadWrite);
            TagsFileStruct stream(&buffer, jpeg.ByteOrder());
            jpeg.BuildExifBlock(ifd0, ifd1, stream);
            written = block.size();
            benchmark::DoNotOptimize(block.data());
        }
        us = (processMicroseconds() - start) / rounds;
#ifdef VF_HAVE_EXIV2
        // Decoding is repeated in each iteration but ends before the clock starts; the 200 encodes
        // share its result.
        Exiv2::ExifData exifData;
        Exiv2::ExifParser::decode(exifData, reinterpret_cast<const Exiv2::byte*>(exif.constData()),
                                  uint32_t(exif.size()));
        const double exiv2Start = processMicroseconds();
        for (int i = 0; i < rounds; ++i) {
            Exiv2::Blob blob;
            Exiv2::ExifParser::encode(blob, Exiv2::bigEndian, exifData);
            exiv2Written = int(blob.size());
            benchmark::DoNotOptimize(blob.data());
        }
        reference = (processMicroseconds() - exiv2Start) / rounds;
#endif
        state.SetIterationTime(us * 1e-6);
    }
    state.counters["us_per_block"] = us;
    state.counters["exiv2_us"] = reference;
    state.counters["ratio"] = us > 0 ? reference / us : 0;
    // Both output sizes are reported, so the ratio can be read against the bytes each side wrote.
    state.counters["bytes"] = written;
    state.counters["exiv2_bytes"] = exiv2Written;
}

// Argument 1 runs the little-endian block and 0 the big-endian one. Twenty fixed iterations of 200
// rounds make 4000 blocks for each.
BENCHMARK(BM_CameraBlock)->Arg(1)->Arg(0)->ArgName("little")->UseManualTime()->Iterations(20);
BENCHMARK(BM_BuildExifBlock)->UseManualTime()->Iterations(20);

} // namespace

// Expands to main(), which has to be at global scope, hence outside the unnamed namespace.
BENCHMARK_MAIN();
