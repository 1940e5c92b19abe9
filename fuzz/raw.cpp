// The camera RAW format reading untrusted bytes: the probe, the image information, the thumbnail
// sizes, thumbnails at the two sizes the texture picker asks for, the metadata into a fresh
// metadata object (with and without the full development record), and the developed plane with
// metadata (keeping the raw data) and preview, then without them. Whatever the bytes, each call
// ends without a crash or a read outside what LibRaw hands back. LibRaw itself is not instrumented;
// the format holds the raw frame a header claims to what the file's bytes can carry before LibRaw
// allocates it, so run with
//   scripts/fuzz.sh raw SECONDS -rss_limit_mb=512 -malloc_limit_mb=256
// The target is for the program's code after unpack: the thumbnail records, the camera data and
// the metadata tree above all.

#include "document/MetaData.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "fuzz/TileSweep.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <initializer_list>
#include <vector>

namespace {

// The bare road of the plane (no metadata, no preview) walks only a few branches the full road
// does not, while developing a frame costs about a second a megapixel in this build: it runs
// again only for frames up to this size, which most mutated inputs are.
constexpr int64_t kBareRoadPixels = 256 * 256;

// Everything on the calling thread: the pixel jobs and LibRaw's OpenMP regions. With workers,
// which of them first takes a tile of which size changes from run to run, and with it what they
// allocate for themselves: libFuzzer counts that as a possible leak and runs the input a second
// time. The pool's worker count is fixed at its first job, so its variable is set before any
// other constructor, a caller's own setting staying in force.
__attribute__((constructor(101))) void runOnTheCallingThread()
{
    setenv("ZENFA_JOBS_WORKERS", "1", 0);
}

// LibRaw's OpenMP regions run on whichever runtime comes first in the program's symbol lookup:
// LLVM's, which reads OMP_NUM_THREADS at its first region, when the program is linked with
// clang's -fopenmp (as LibRaw's pkg-config asks), or GNU's, which reads it in its own constructor,
// before any of this program's. The count is set in that runtime instead, for the thread that
// runs the inputs, unless the caller set the variable.
void openMpOnTheCallingThread()
{
    using SetThreads = void (*)(int);
    if (std::getenv("OMP_NUM_THREADS"))
        return;
    if (const auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
        set(1);
}

// Planes developed by this process, so that the warm-up can see its files take their roads.
int developedPlanes = 0;

// An application object for the whole process, as the program has: the main thread's per-thread
// pixel buffers (of the grey-to-RGB copy) stay held by the toolkit's thread data until exit.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_raw";
    static char* argv[] = {name, nullptr};
    [[maybe_unused]] static QCoreApplication* const app = new QCoreApplication(argc, argv);
}

// Values in the byte order of the camera file below (little-endian).
template <class T> QByteArray little(std::initializer_list<T> values)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    for (T v : values)
        stream << v;
    return out;
}

// A camera file as a DNG writer makes one: an uncompressed 16-bit Bayer frame in one strip, with
// the tags its development needs (version, model, colour matrix, illuminant) and a ramp with a
// bright square for samples.
QByteArray plainDng(quint32 width, quint32 height)
{
    enum : quint16 { Byte = 1, Ascii = 2, Short = 3, Long = 4, SRational = 10 };
    struct Entry {
        quint16 tag;
        quint16 kind;
        quint32 count;
        QByteArray value;
    };
    const QByteArray model("Vestiform", 10);
    const QByteArray identity = little<qint32>({10000, 10000, 0, 10000, 0, 10000, 0, 10000, 10000, 10000, 0,
                                                10000, 0, 10000, 0, 10000, 10000, 10000});
    std::vector<Entry> entries = {
        {254, Long, 1, little<quint32>({0})},
        {256, Long, 1, little<quint32>({width})},
        {257, Long, 1, little<quint32>({height})},
        {258, Short, 1, little<quint16>({16})},
        {259, Short, 1, little<quint16>({1})},
        {262, Short, 1, little<quint16>({32803})},
        {271, Ascii, quint32(model.size()), model},
        {273, Long, 1, {}}, // the strip's place, once the directory is measured
        {277, Short, 1, little<quint16>({1})},
        {278, Long, 1, little<quint32>({height})},
        {279, Long, 1, little<quint32>({width * height * 2})},
        {284, Short, 1, little<quint16>({1})},
        {33421, Short, 2, little<quint16>({2, 2})},
        {33422, Byte, 4, QByteArray("\0\1\1\2", 4)},
        {50706, Byte, 4, QByteArray("\1\4\0\0", 4)},
        {50708, Ascii, quint32(model.size()), model},
        {50721, SRational, 9, identity},
        {50778, Short, 1, little<quint16>({21})},
    };
    const quint32 directoryEnd = 8 + 2 + 12 * quint32(entries.size()) + 4;
    quint32 outOfLine = 0;
    for (const Entry& e : entries)
        if (e.value.size() > 4)
            outOfLine += quint32(e.value.size() + (e.value.size() & 1));
    for (Entry& e : entries)
        if (e.tag == 273)
            e.value = little<quint32>({directoryEnd + outOfLine});

    QByteArray out;
    QDataStream file(&out, QIODevice::WriteOnly);
    file.setByteOrder(QDataStream::LittleEndian);
    file.writeRawData("II*\0", 4);
    file << quint32(8) << quint16(entries.size());
    QByteArray extra;
    for (const Entry& e : entries) {
        file << e.tag << e.kind << e.count;
        if (e.value.size() <= 4) {
            file.writeRawData(e.value.leftJustified(4, '\0').constData(), 4);
        } else {
            file << quint32(directoryEnd + quint32(extra.size()));
            extra.append(e.value);
            if (e.value.size() & 1)
                extra.append('\0');
        }
    }
    file << quint32(0);
    file.writeRawData(extra.constData(), extra.size());
    for (quint32 y = 0; y < height; ++y)
        for (quint32 x = 0; x < width; ++x) {
            const bool square = x >= width / 4 && x < width / 2 && y >= height / 4 && y < height / 2;
            file << quint16(square ? 60000 : 1024 + x * 40000 / width + y * 12000 / height);
        }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// What every input shares is made before the first one, by camera files that walk every road:
// the application object, the pools of pixel memory with their lists, the profiles and tables of
// the development. An input run then frees all it allocates, so libFuzzer has no reason to run it
// a second time in search of a leak.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    openMpOnTheCallingThread();
    // LibRaw stamps a thumbnail with the local time; the C library keeps the zone's name from its
    // first lookup on.
    tzset();
    // A frame as large as the probes of the corpus (the pixel pools grow their lists of free
    // blocks to it) and one small enough for the bare road as well.
    int roads = 0;
    for (const QSize& size : {QSize(1024, 768), QSize(128, 96)}) {
        const QByteArray warm = plainDng(quint32(size.width()), quint32(size.height()));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(warm.constData()), size_t(warm.size()));
        roads += int64_t(size.width()) * size.height() <= kBareRoadPixels ? 2 : 1;
    }
    if (developedPlanes != roads) {
        std::fprintf(stderr, "fuzz_raw: the warm-up files developed %d planes, not %d\n", developedPlanes,
                     roads);
        abort();
    }
    return 0;
}

// The sanitizer's default quarantine (256 MB of freed blocks held back) alone nears the resident
// limit the target runs with; a smaller one still catches a use soon after the free.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    using namespace Zenfa::Document::FileFormat;
    ensureApplication();
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();
    FileFormatLibRaw format;
    if (!format.Check(&buffer))
        return 0;
    if (buffer.pos() != 0)
        abort();

    ImageInfo info;
    if (format.GetImageInfo(&buffer, &info) && (info.width == 0 || info.height == 0))
        abort();
    const QList<QSize> sizes = format.GetThumbnailSizes(&buffer);
    if (sizes.size() > 8)
        abort();
    for (uint32_t side : {100u, 400u}) {
        QImage image;
        if (format.LoadThumbnail(&buffer, &image, side, nullptr) && !image.isNull() &&
            image.width() > int(side) && image.height() > int(side))
            abort();
    }
    for (bool keep : {false, true}) {
        format.setKeepRawData(keep);
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData);
        const bool loaded = format.LoadMetaInfo(&buffer, metadata);
        // A load that fails leaves the object as it was: an empty root.
        if (!metadata || (!loaded && !metadata->Root()->Subsections().empty()))
            abort();
    }
    bool bare = true;
    for (bool full : {true, false}) {
        if (!full && !bare)
            break;
        format.setKeepRawData(full);
        Zenfa::DataStorage::PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        if (full)
            metadata = Zenfa::Document::MetaData::ptr_t(new Zenfa::Document::MetaData);
        QImage preview;
        const bool developed =
            format.LoadPlane(&buffer, plane, profile, metadata, full ? &preview : nullptr, nullptr);
        // A developed plane is 16-bit red, green, blue and alpha; a failed load leaves every output.
        if (developed && (plane.channels() != 0x201C || plane.channelType(0) != -2 || plane.width() < 1))
            abort();
        if (developed) {
            ++developedPlanes;
            bare = int64_t(plane.width()) * plane.height() <= kBareRoadPixels;
        }
        if (!developed && (plane.width() != 0 || profile || !preview.isNull() ||
                           (metadata && !metadata->Root()->Subsections().empty())))
            abort();
    }
    return 0;
}
