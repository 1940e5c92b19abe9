// The native document's stores from untrusted bytes. The first byte picks what runs:
// - a block codec (kind 0 to 3) and an element width decode the rest, with a count of one tile
//   (4096) or another; the lossless kinds then encode what arrived and must decode it back bit for
//   bit;
// - or the rest is a native file: its directory is read, its tile index built, and either every
//   block is walked through a window, or one record reader (channel, plane, selection, colour,
//   gradient, font, profile, coded text, metadata tree) reads the first block that is no tile
//   block.
// Failures must arrive as exceptions; any crash, sanitizer report or broken check is a finding.

#include "document/Selection.h"
#include "formats/FileFormatError.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/ZenfaCodecKinds.h"
#include "formats/native/ZenfaContainer.h"
#include "formats/native/ZenfaFileStruct.h"
#include "formats/native/ZenfaIds.h"
#include "formats/native/ZenfaLoadContext.h"
#include "formats/native/ZenfaMetaTree.h"
#include "formats/native/ZenfaRecords.h"
#include "formats/native/ZenfaTileStore.h"
#include "formats/native/ZenfaValues.h"
#include "fuzz/FuzzReader.h"
#include "fuzz/TileSweep.h"
#include "gradient/GradientData.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

using fuzz::Reader;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void application()
{
    static int argc = 3;
    static char name[] = "fuzz", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

int64_t decodeWith(BaseReadWrite& s, void* out, int32_t count, int width)
{
    switch (width) {
    case 1:
        return s.DecodeUInt8(static_cast<uint8_t*>(out), count);
    case 2:
        return s.DecodeUInt16(static_cast<uint16_t*>(out), count);
    case 4:
        return s.DecodeFloat(static_cast<float*>(out), count);
    default:
        return s.DecodeDouble(static_cast<double*>(out), count);
    }
}

void encodeWith(BaseReadWrite& s, const void* in, int32_t count, int width)
{
    switch (width) {
    case 1:
        s.EncodeUInt8(static_cast<const uint8_t*>(in), count);
        break;
    case 2:
        s.EncodeUInt16(static_cast<const uint16_t*>(in), count);
        break;
    case 4:
        s.EncodeFloat(static_cast<const float*>(in), count);
        break;
    default:
        s.EncodeDouble(static_cast<const double*>(in), count);
        break;
    }
}

void runCodec(Reader& in)
{
    const uint32_t kind = in.take() % 4;
    const int width = 1 << (in.take() % 4);
    const uint16_t chosen = in.take<uint16_t>();
    const int32_t count = chosen % 3 == 0 ? 4096 : int32_t(chosen % 9000);
    QByteArray bytes(reinterpret_cast<const char*>(in.p), int(in.n));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadWrite);
    BaseReadWrite stream(&device, BaseReadWrite::LittleEndian);
    Native::SelectCodec(stream, kind);
    std::vector<uint8_t> out(size_t(count) * size_t(width) + 8, 0xAB);
    int64_t got = 0;
    try {
        got = decodeWith(stream, out.data(), count, width);
    } catch (const FileFormatError&) {
        return;
    }
    check(got >= 0 && got <= count);
    if (kind == 3 || got <= 0)
        return;
    // What arrived goes out and comes back unchanged through the lossless kinds.
    QByteArray again;
    QBuffer second(&again);
    second.open(QIODevice::ReadWrite);
    BaseReadWrite s2(&second, BaseReadWrite::LittleEndian);
    Native::SelectCodec(s2, kind);
    encodeWith(s2, out.data(), int32_t(got), width);
    s2.Seek(0);
    std::vector<uint8_t> back(size_t(got) * size_t(width), 0);
    check(decodeWith(s2, back.data(), int32_t(got), width) == got);
    check(std::memcmp(back.data(), out.data(), back.size()) == 0);
}

void runFile(uint8_t selector, Reader& in)
{
    QByteArray bytes(reinterpret_cast<const char*>(in.p), int(in.n));
    if (bytes.size() < 10)
        return;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    ZenfaFileStruct file(&device);
    BlockFileStruct body(file, 8, uint64_t(bytes.size()) - 8);
    const BlockDirectory directory = Native::ReadBlockDirectory(body);
    ZenfaLoadContext context;
    context.stream = &body;
    Native::BuildTileIndex(context, directory, 2);
    if (selector == 1) {
        for (const BlockDirectoryEntry& entry : directory) {
            try {
                BlockFileStruct window(body, 2 + entry.start, entry.size);
                check(window.GetSize() >= 1 && window.Start() < uint64_t(body.GetSize()));
                while (window.Remaining() >= 4)
                    window.ReadUInt32();
                bool threw = false;
                try {
                    window.ReadUInt32();
                } catch (const FileFormatError&) {
                    threw = true;
                }
                check(threw);
            } catch (const FileFormatError&) {
            }
        }
        return;
    }
    const BlockDirectoryEntry* record = nullptr;
    for (const BlockDirectoryEntry& entry : directory)
        if (entry.id != Native::TileDataBlock && entry.id != Native::LegacyTileDataBlock) {
            record = &entry;
            break;
        }
    if (!record)
        return;
    BlockFileStruct window(body, 2 + record->start, record->size);
    switch (selector) {
    case 2: {
        Zenfa::DataStorage::DataChannel channel;
        Native::ReadChannel(window, context, channel, nullptr);
        break;
    }
    case 3: {
        Zenfa::DataStorage::PixelPlane plane;
        Native::ReadPlane(window, context, plane, nullptr);
        break;
    }
    case 4: {
        Zenfa::Document::Selection selection;
        Native::ReadSelection(window, context, selection);
        break;
    }
    case 5:
        (void)Native::ReadColor(window);
        break;
    case 6:
        (void)Native::ReadGradient(window);
        break;
    case 7:
        (void)Native::ReadFont(window);
        break;
    case 8: {
        Zenfa::CMM::cProfile::ptr_t profile;
        (void)Native::ReadProfileBlock(window, profile);
        break;
    }
    case 9:
        (void)Native::ReadCodedText(window);
        break;
    default: {
        Zenfa::Document::MetaData::ptr_t metadata;
        (void)Native::ReadMetaBlock(window, context, metadata);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    application();
    Reader in{data, size};
    const uint8_t selector = in.take() % 11;
    try {
        if (selector == 0)
            runCodec(in);
        else
            runFile(selector, in);
    } catch (const FileFormatError&) {
    } catch (const std::runtime_error&) {
        // A channel of element type 0: the channel's own error.
    }
    return 0;
}
