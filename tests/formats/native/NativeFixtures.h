#pragma once
// Helpers of the native document's tests: a stream over a memory buffer, the error text of a
// call, and photo-like sample tiles.

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/FileFormatZenfa.h"
#include "formats/native/ZenfaAdjustLayers.h"
#include "formats/native/ZenfaCodecKinds.h"
#include "formats/native/ZenfaContainer.h"
#include "formats/native/ZenfaEffects.h"
#include "formats/native/ZenfaFileStruct.h"
#include "formats/native/ZenfaIds.h"
#include "formats/native/ZenfaLayerRecord.h"
#include "formats/native/ZenfaLayerTree.h"
#include "formats/native/ZenfaLoadContext.h"
#include "formats/native/ZenfaMetaTree.h"
#include "formats/native/ZenfaReadBounds.h"
#include "formats/native/ZenfaRecords.h"
#include "formats/native/ZenfaShapesLayers.h"
#include "formats/native/ZenfaTextLayers.h"
#include "formats/native/ZenfaTextOnPathLayers.h"
#include "formats/native/ZenfaTextureLayers.h"
#include "formats/native/ZenfaThumbnails.h"
#include "formats/native/ZenfaTileStore.h"
#include "formats/native/ZenfaValues.h"
#include "support/QtPrint.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace nativetest {

using Zenfa::Document::FileFormat::BaseReadWrite;
using Zenfa::Document::FileFormat::FileFormatError;
namespace ff = Zenfa::Document::FileFormat;
namespace Native = Zenfa::Document::FileFormat::Native;

// A native file in memory: blocks written through the file's stream, then the tile data blocks
// and the directory; read back as a loader does, through a stream of its own (with the codec
// every stream starts with), the body window, its directory and the tile index.
struct NativeFile {
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<ff::ZenfaFileStruct> file;
    std::unique_ptr<ff::ZenfaFileStruct> reader;
    std::unique_ptr<ff::BlockFileStruct> body;
    std::vector<ff::BlockDirectoryItem> items;
    ff::BlockDirectory directory;
    ff::ZenfaLoadContext context;

    NativeFile()
    {
        buffer.open(QIODevice::ReadWrite);
        file = std::make_unique<ff::ZenfaFileStruct>(&buffer);
        file->WriteData("Zenfa\r\n\0", 8);
        file->WriteUInt16(0);
    }
    // The block's size, 0 (and no entry) when its writer wrote nothing.
    template <class Write> uint64_t add(uint32_t id, Write&& write)
    {
        const uint64_t size = write(*file);
        if (size > 0)
            items.push_back({id, size});
        return size;
    }
    void finish()
    {
        ff::Native::WriteTileDataBlocks(*file, items, nullptr);
        ff::Native::WriteBlockDirectory(*file, items);
        load();
    }
    void load()
    {
        body.reset();
        reader = std::make_unique<ff::ZenfaFileStruct>(&buffer);
        body = std::make_unique<ff::BlockFileStruct>(*reader, 8, uint64_t(bytes.size()) - 8);
        directory = ff::Native::ReadBlockDirectory(*body);
        context = ff::ZenfaLoadContext();
        context.stream = body.get();
        ff::Native::BuildTileIndex(context, directory, 2);
    }
    std::unique_ptr<ff::BlockFileStruct> block(size_t n)
    {
        return std::make_unique<ff::BlockFileStruct>(*body, 2 + directory.at(n).start, directory.at(n).size);
    }
    QByteArray blockBytes(size_t n) const
    {
        return bytes.mid(int(10 + directory.at(n).start), int(directory.at(n).size));
    }
};

// A read-write memory buffer and a stream over it.
struct MemoryStream {
    explicit MemoryStream(uint32_t byteOrder = BaseReadWrite::LittleEndian, const QByteArray& data = {})
        : bytes(data), buffer(&bytes)
    {
        buffer.open(QIODevice::ReadWrite);
        stream = std::make_unique<BaseReadWrite>(&buffer, byteOrder);
    }
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<BaseReadWrite> stream;
};

// The message of the FileFormatError that f throws; "(none)" when it throws nothing.
template <class F> QString errorOf(F&& f)
{
    try {
        f();
    } catch (const FileFormatError& e) {
        return e.Message();
    }
    return QStringLiteral("(none)");
}

// A container record put together from its stored form alone, with nothing of the writer: its
// header fields, the sub-blocks (id, bytes) back to back, then the directory: per block a u32 id
// and a u32 size (a byte array stays below the 4 GiB of the wide form), zlib's CRC-32 of those
// entries (0 for none) and their byte count plus the CRC's 4; all little-endian.
inline QByteArray recordBytes(const QByteArray& header,
                              const std::vector<std::pair<uint32_t, QByteArray>>& blocks)
{
    const auto put = [](QByteArray& out, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    };
    QByteArray out = header;
    QByteArray entries;
    for (const auto& b : blocks) {
        out += b.second;
        put(entries, b.first, 4);
        put(entries, uint64_t(b.second.size()), 4);
    }
    const uint32_t crc =
        entries.isEmpty()
            ? 0
            : uint32_t(crc32(0, reinterpret_cast<const Bytef*>(entries.constData()), uInt(entries.size())));
    out += entries;
    put(out, crc, 4);
    put(out, uint64_t(entries.size()) + 4, 4);
    return out;
}

// A smooth picture with edges and a little noise, in 0..1: gradients, a disc and a stripe
// pattern, as a photograph's tile might look.
inline std::vector<double> photoTile(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-0.02, 0.02);
    std::uniform_real_distribution<double> param(0.0, 1.0);
    const double a = param(rng), b = param(rng), cx = 64 * param(rng), cy = 64 * param(rng);
    std::vector<double> out(4096);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            double v = 0.3 + 0.3 * a * x / 63.0 + 0.2 * b * y / 63.0;
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 200)
                v += 0.25;
            v += 0.05 * std::sin(x * 0.4 + y * 0.2);
            v += noise(rng);
            out[size_t(y * 64 + x)] = std::min(1.0, std::max(0.0, v));
        }
    return out;
}

} // namespace nativetest
