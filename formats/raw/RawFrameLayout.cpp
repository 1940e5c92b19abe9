#include "formats/raw/RawFrameLayout.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <set>

namespace Zenfa::Document::FileFormat {

RawTiffBytes::RawTiffBytes(const QByteArray& file, uint64_t base)
    : m_data(reinterpret_cast<const uint8_t*>(file.constData()) +
             std::min<uint64_t>(base, uint64_t(file.size()))),
      m_base(std::min<uint64_t>(base, uint64_t(file.size()))), m_size(uint64_t(file.size()) - m_base)
{
}

bool RawTiffBytes::valid()
{
    if (m_size < 8)
        return false;
    if (m_data[0] == 'I' && m_data[1] == 'I')
        m_little = true;
    else if (m_data[0] == 'M' && m_data[1] == 'M')
        m_little = false;
    else
        return false;
    // LibRaw reads a file that starts with a byte order as a TIFF whatever its version number
    // says (Panasonic's and Olympus's files carry their own), Canon's CIFF aside: so does this
    // walk, or a forged number would take a file past it to LibRaw.
    return !(m_size >= 14 && std::memcmp(m_data + 6, "HEAPCCDR", 8) == 0);
}

uint32_t RawTiffBytes::get(uint64_t at, unsigned bytes) const
{
    if (!inside(at, bytes))
        return 0;
    uint32_t v = 0;
    for (unsigned i = 0; i < bytes; ++i)
        v = m_little ? v | uint32_t(m_data[at + i]) << (8 * i) : v << 8 | m_data[at + i];
    return v;
}

uint64_t RawTiffBytes::valuesPlace(uint64_t entry) const
{
    // LibRaw's sizes of the types (1 for one it does not know) and their product with the count in
    // 32 bits: a count that wraps it keeps its values in the entry.
    static const unsigned unitBytes[] = {1, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 2, 8, 8, 8, 8};
    const uint32_t type = get(entry + 2, 2);
    const uint32_t bytes = uint32_t(type < 19 ? unitBytes[type] : 1) * get(entry + 4, 4);
    return bytes <= 4 ? entry + 8 : get(entry + 8, 4);
}

namespace {

// Far more directories than any camera writes, few enough that a looping or branching chain of
// them costs nothing.
constexpr int kMaxDirectories = 64;
constexpr int kMaxDepth = 4;

// libjpeg keeps four Huffman tables of each class and four quantisation tables, and refuses a
// table numbered past them or of more than 256 codes; LibRaw's lossless reader keeps the same
// Huffman tables. Neither limits how often a header defines a table again, and LibRaw's lossless
// reader builds a decoder of up to 128 KB for every definition each time a piece names the
// stream, and frees all but the last of each DC table only with the processor, failing once its
// pool of 512 blocks is full. An encoder defines each table it uses once before the first
// scan, in one segment or one a table: a header that defines one twice, or that carries more
// table segments than it can have tables, is no encoder's and is refused. So the tables of a
// header take at most a few KB.
constexpr unsigned kTableSlots = 4;
constexpr unsigned kMaxHuffmanCodes = 256;
constexpr unsigned kMaxTableSegments = 3 * kTableSlots;

// The integer values of an entry of type SHORT, LONG or IFD, where they lie inside the file;
// read one by one, so that a directory costs nothing for a table it does not need.
struct Table {
    uint64_t place = 0;
    uint64_t count = 0;
    unsigned size = 0;

    bool present() const { return count > 0; }
    uint64_t at(const RawTiffBytes& tiff, uint64_t i) const { return tiff.get(place + i * size, size); }
};

Table readTable(const RawTiffBytes& tiff, uint64_t entry)
{
    const uint32_t type = tiff.get(entry + 2, 2);
    if (type != 3 && type != 4 && type != 13)
        return {};
    Table table;
    table.size = type == 3 ? 2 : 4;
    table.count = tiff.get(entry + 4, 4);
    table.place = table.count * table.size <= 4 ? entry + 8 : tiff.get(entry + 8, 4);
    if (!tiff.inside(table.place, table.count * table.size))
        return {};
    return table;
}

// The tags of one directory that say where its image lies.
struct Directory {
    uint64_t at = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t tileWidth = 0;
    uint32_t tileLength = 0;
    uint32_t rowsPerStrip = 0;
    bool tiled = false;
    Table offsets;
    Table counts;
    Table children;
    Table cfaRepeat;
    bool cfaPattern = false;
    uint64_t cfaPatternCount = 0;
    // The offset of the JPEG stream the directory names first (its first strip, its interchange
    // format, Panasonic's frame), whose own TIFF LibRaw reads 12 bytes in; 0 for none.
    uint64_t jpegAt = 0;
    // Where LibRaw reads a Minolta block, whose TTW block is a TIFF: Sony's SR2 private data, and
    // the place the DNG private data of a file that is no DNG names, which LibRaw also reads as a
    // directory. 0 for none.
    uint64_t sonyPrivateAt = 0;
    uint64_t dngPrivateAt = 0;
};

Directory readDirectory(const RawTiffBytes& tiff, uint64_t at)
{
    Directory d;
    d.at = at;
    const uint64_t entries = tiff.get(at, 2);
    if (!tiff.inside(at + 2, entries * 12))
        return d;
    for (uint64_t i = 0; i < entries; ++i) {
        const uint64_t entry = at + 2 + 12 * i;
        const uint32_t tag = tiff.get(entry, 2);
        auto first = [&] {
            const Table table = readTable(tiff, entry);
            return table.present() ? uint32_t(table.at(tiff, 0)) : 0u;
        };
        switch (tag) {
        case 256:
            d.width = first();
            break;
        case 257:
            d.height = first();
            break;
        case 278:
            d.rowsPerStrip = first();
            break;
        case 322:
            d.tileWidth = first();
            d.tiled = true;
            break;
        case 323:
            d.tileLength = first();
            d.tiled = true;
            break;
        case 273:
        case 324:
            d.offsets = readTable(tiff, entry);
            d.tiled = d.tiled || tag == 324;
            if (tag == 273)
                d.jpegAt = first();
            break;
        case 280: // Panasonic's frame
        case 513:
        case 61447:
            d.jpegAt = first();
            break;
        case 0x7250:
            d.sonyPrivateAt = tiff.valuesPlace(entry);
            break;
        case 0xC634:
            d.dngPrivateAt = tiff.get(tiff.valuesPlace(entry), 4);
            break;
        case 279:
        case 325:
            d.counts = readTable(tiff, entry);
            break;
        case 330:
            d.children = readTable(tiff, entry);
            break;
        case 33421:
            d.cfaRepeat = readTable(tiff, entry);
            break;
        case 33422:
            d.cfaPattern = true;
            d.cfaPatternCount = tiff.get(entry + 4, 4);
            break;
        default:
            break;
        }
    }
    return d;
}

// Every directory of the file: the main chain and the SubIFDs below it, each visited once. A
// directory of more entries than LibRaw reads is left out, and so is the rest of its chain, whose
// link LibRaw never reaches; false when it is the first one, which ends a SubIFD list in LibRaw.
bool collect(const RawTiffBytes& tiff, uint64_t at, int depth, std::set<uint64_t>& seen,
             std::vector<Directory>& out)
{
    for (bool first = true;
         at != 0 && tiff.inside(at, 2) && !seen.count(at) && int(seen.size()) < kMaxDirectories;
         first = false) {
        if (tiff.get(at, 2) > kLibRawDirectoryEntries)
            return !first;
        seen.insert(at);
        const Directory d = readDirectory(tiff, at);
        out.push_back(d);
        if (depth < kMaxDepth) {
            for (uint64_t i = 0; i < d.children.count && i < uint64_t(kMaxDirectories); ++i)
                if (!collect(tiff, d.children.at(tiff, i), depth + 1, seen, out))
                    break;
            collect(tiff, d.dngPrivateAt, depth + 1, seen, out);
        }
        at = tiff.get(at + 2 + 12 * uint64_t(tiff.get(at, 2)), 4);
    }
    return true;
}

std::optional<RawFrameLayout> layoutOf(const RawTiffBytes& tiff, const Directory& d)
{
    RawFrameLayout layout;
    layout.tiled = d.tiled;
    layout.tableOffset = d.offsets.place;
    layout.longOffsets = d.offsets.size == 4;
    uint64_t across = 1;
    uint64_t down = 0;
    if (d.tiled) {
        // Tile sides are multiples of 16; anything smaller only multiplies the pieces.
        if (d.tileWidth < 16 || d.tileLength < 16)
            return std::nullopt;
        layout.chunkWidth = d.tileWidth;
        layout.chunkHeight = d.tileLength;
        across = (uint64_t(d.width) + d.tileWidth - 1) / d.tileWidth;
        down = (uint64_t(d.height) + d.tileLength - 1) / d.tileLength;
    } else {
        layout.chunkWidth = d.width;
        layout.chunkHeight = d.rowsPerStrip == 0 || d.rowsPerStrip > d.height ? d.height : d.rowsPerStrip;
        down = (uint64_t(d.height) + layout.chunkHeight - 1) / layout.chunkHeight;
    }
    const uint64_t pieces = across * down;
    if (pieces == 0 || d.offsets.count < pieces)
        return std::nullopt;
    layout.chunks.reserve(size_t(pieces));
    for (uint64_t i = 0; i < pieces; ++i) {
        RawFrameChunk chunk;
        chunk.x = uint32_t((i % across) * layout.chunkWidth);
        chunk.y = uint32_t((i / across) * layout.chunkHeight);
        chunk.width = layout.chunkWidth;
        chunk.height = d.tiled || d.rowsPerStrip == 0 ? layout.chunkHeight : d.rowsPerStrip;
        chunk.offset = d.offsets.at(tiff, i);
        if (chunk.offset >= tiff.size())
            return std::nullopt;
        const uint64_t left = tiff.size() - chunk.offset;
        const uint64_t count = i < d.counts.count ? d.counts.at(tiff, i) : 0;
        chunk.bytes = count > 0 ? std::min(count, left) : left;
        layout.chunks.push_back(chunk);
    }
    return layout;
}

// More places than any camera file holds TIFFs at, few enough that a forged chain costs nothing.
constexpr size_t kMaxTiffBases = 64;
constexpr int kMaxJpegSegments = 1024;

uint64_t bigEndian(const QByteArray& file, uint64_t at, unsigned bytes)
{
    if (at > uint64_t(file.size()) || bytes > uint64_t(file.size()) - at)
        return 0;
    uint64_t v = 0;
    for (unsigned i = 0; i < bytes; ++i)
        v = v << 8 | uint8_t(file[int(at + i)]);
    return v;
}

void addBase(std::vector<uint64_t>& bases, uint64_t base, const QByteArray& file)
{
    if (base < uint64_t(file.size()) && bases.size() < kMaxTiffBases &&
        std::find(bases.begin(), bases.end(), base) == bases.end())
        bases.push_back(base);
}

// A JPEG's segments up to its first scan: LibRaw reads a TIFF 6 bytes into each one's body (the
// EXIF block's place, past "Exif\0\0"), whatever its marker.
void addJpegSegments(std::vector<uint64_t>& bases, const QByteArray& file, uint64_t at)
{
    if (bigEndian(file, at, 2) != 0xFFD8)
        return;
    at += 2;
    for (int i = 0; i < kMaxJpegSegments; ++i) {
        const uint64_t marker = bigEndian(file, at, 2);
        if ((marker >> 8) != 0xFF || marker == 0xFFDA || at + 4 > uint64_t(file.size()))
            return;
        const uint64_t length = bigEndian(file, at + 2, 2);
        if (length < 2)
            return;
        addBase(bases, at + 4 + 6, file);
        at += 2 + length;
    }
}

// A Minolta block at `at` ("\0MRM", or "\0MRI" for little-endian lengths): its TTW block is a TIFF.
void addMinoltaBlocks(std::vector<uint64_t>& bases, const QByteArray& file, uint64_t at)
{
    if (bigEndian(file, at, 3) != 0x004D52)
        return;
    const bool little = bigEndian(file, at + 3, 1) == 'I';
    const auto length = [&](uint64_t place) {
        const uint64_t v = bigEndian(file, place, 4);
        return little ? (v >> 24 | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | (v & 0xFF) << 24) : v;
    };
    const uint64_t end = std::min<uint64_t>(at + length(at + 4) + 8, uint64_t(file.size()));
    at += 8;
    for (int i = 0; i < kMaxJpegSegments && at + 8 <= end; ++i) {
        if (bigEndian(file, at, 4) == 0x545457) // TTW
            addBase(bases, at + 8, file);
        at += 8 + length(at + 4);
    }
}

// The atoms of a QuickTime file from at to end: a CNDA atom holds a JPEG, and moov, udta and CNTH
// atoms hold atoms.
void addQuickTimeAtoms(std::vector<uint64_t>& bases, const QByteArray& file, uint64_t at, uint64_t end,
                       int depth, int& atoms)
{
    while (at + 8 <= end && atoms < kMaxJpegSegments) {
        ++atoms;
        const uint64_t size = bigEndian(file, at, 4);
        if (size < 8 || size > 0x7FFFFFFF)
            return;
        const uint64_t tag = bigEndian(file, at + 4, 4);
        // moov, udta and CNTH
        if ((tag == 0x6D6F6F76 || tag == 0x75647461 || tag == 0x434E5448) && depth < kMaxDepth)
            addQuickTimeAtoms(bases, file, at + 8, std::min(end, at + size), depth + 1, atoms);
        if (tag == 0x434E4441) // CNDA
            addJpegSegments(bases, file, at + 8);
        at += size;
    }
}

// The places at which LibRaw 0.20 reads a TIFF while it opens the file: the file itself when it
// starts with a byte order (Canon's CIFF aside), a JPEG's segments (an EXIF block among them,
// also as the fallback for a file LibRaw does not know), a Fuji RAF's frame and thumbnail, a
// Minolta MRW's TTW block, and the JPEG in a QuickTime file's CNDA atom.
std::vector<uint64_t> tiffBasesOf(const QByteArray& file)
{
    std::vector<uint64_t> bases;
    if (file.startsWith("II") || file.startsWith("MM")) {
        addBase(bases, 0, file);
    } else if (file.startsWith("FUJIFILM")) {
        addBase(bases, bigEndian(file, 100, 4), file);
        addBase(bases, bigEndian(file, 84, 4) + 12, file);
    } else if (file.mid(4, 9) == "ftypqt   ") {
        int atoms = 0;
        addQuickTimeAtoms(bases, file, 0, uint64_t(file.size()), 0, atoms);
    } else {
        addMinoltaBlocks(bases, file, 0);
    }
    addJpegSegments(bases, file, 0);
    return bases;
}

// Calls visit with every directory of every TIFF LibRaw reads while it opens the file.
bool walkDirectories(const QByteArray& file,
                     const std::function<bool(const RawTiffBytes&, const Directory&)>& visit)
{
    std::vector<uint64_t> bases = tiffBasesOf(file);
    // Grows while it is walked: a JPEG stream or a Minolta block a directory names carries a TIFF
    // of its own.
    for (size_t b = 0; b < bases.size(); ++b) {
        RawTiffBytes tiff(file, bases[b]);
        if (!tiff.valid())
            continue;
        std::set<uint64_t> seen;
        std::vector<Directory> directories;
        collect(tiff, tiff.get(4, 4), 0, seen, directories);
        for (const Directory& d : directories) {
            if (d.jpegAt != 0 && bigEndian(file, bases[b] + d.jpegAt, 2) == 0xFFD8)
                addBase(bases, bases[b] + d.jpegAt + 12, file);
            for (const uint64_t minolta : {d.sonyPrivateAt, d.dngPrivateAt})
                if (minolta != 0)
                    addMinoltaBlocks(bases, file, bases[b] + minolta);
            if (!visit(tiff, d))
                return false;
        }
    }
    return true;
}

} // namespace

bool CfaPatternsFitTheirRepeat(const QByteArray& file)
{
    return walkDirectories(file, [](const RawTiffBytes& tiff, const Directory& d) {
        return !d.cfaPattern ||
               (d.cfaRepeat.count == 2 &&
                uint64_t(d.cfaRepeat.at(tiff, 0)) * d.cfaRepeat.at(tiff, 1) == d.cfaPatternCount);
    });
}

bool ForEachRawTiffDirectory(const QByteArray& file,
                             const std::function<bool(const RawTiffBytes& tiff, uint64_t at)>& visit)
{
    return walkDirectories(file,
                           [&](const RawTiffBytes& tiff, const Directory& d) { return visit(tiff, d.at); });
}

std::optional<RawFrameLayout> LocateRawFrame(const QByteArray& file, uint64_t dataOffset, uint32_t width,
                                             uint32_t height)
{
    RawTiffBytes tiff(file);
    if (!tiff.valid() || width == 0 || height == 0)
        return std::nullopt;
    std::set<uint64_t> seen;
    std::vector<Directory> directories;
    collect(tiff, tiff.get(4, 4), 0, seen, directories);
    for (const Directory& d : directories) {
        if (d.width != width || d.height != height || !d.offsets.present())
            continue;
        if (d.offsets.at(tiff, 0) == dataOffset || (d.offsets.count > 1 && d.offsets.place == dataOffset))
            return layoutOf(tiff, d);
    }
    return std::nullopt;
}

std::optional<JpegStreamHeader> ReadJpegStreamHeader(const char* data, uint64_t size)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return std::nullopt;
    JpegStreamHeader header;
    bool frame = false;
    // The tables defined so far: a bit a Huffman table (DC 0-3, AC 4-7) and a quantisation table.
    unsigned huffmanSlots = 0;
    unsigned quantSlots = 0;
    unsigned tableSegments = 0;
    uint64_t at = 2;
    // As many segments as LibRaw's own reader looks at.
    for (int segments = 0; segments < 1024; ++segments) {
        while (at < size && bytes[at] == 0xFF && at + 1 < size && bytes[at + 1] == 0xFF)
            ++at;
        if (at + 4 > size || bytes[at] != 0xFF)
            return std::nullopt;
        const unsigned marker = bytes[at + 1];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const uint64_t length = uint64_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length < 2 || length > size - at - 2)
            return std::nullopt;
        const uint8_t* body = bytes + at + 4;
        const uint64_t bodySize = length - 2;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (bodySize < 6)
                return std::nullopt;
            header.frameMarker = marker;
            header.precision = body[0];
            header.height = uint32_t(body[1]) << 8 | body[2];
            header.width = uint32_t(body[3]) << 8 | body[4];
            header.components = body[5];
            if (header.components == 0 || bodySize < 6 + 3 * uint64_t(header.components))
                return std::nullopt;
            for (unsigned c = 0; c < header.components && c < 4; ++c) {
                header.horizontal[c] = body[6 + 3 * c + 1] >> 4;
                header.vertical[c] = body[6 + 3 * c + 1] & 15;
            }
            frame = true;
        } else if (marker == 0xC4) {
            header.huffmanTables = true;
            if (++tableSegments > kMaxTableSegments)
                return std::nullopt;
            // Each table: its class and number, 16 code counts, then as many symbols.
            for (uint64_t t = 0; t + 17 <= bodySize;) {
                const unsigned tableClass = body[t] >> 4;
                const unsigned number = body[t] & 15;
                if (tableClass > 1 || number >= kTableSlots)
                    return std::nullopt;
                const unsigned slot = 1u << (tableClass * kTableSlots + number);
                if (huffmanSlots & slot)
                    return std::nullopt;
                huffmanSlots |= slot;
                header.firstDcTable = header.firstDcTable || body[t] == 0;
                header.acTables = header.acTables || tableClass == 1;
                uint64_t symbols = 0;
                for (unsigned k = 1; k <= 16; ++k)
                    symbols += body[t + k];
                if (symbols > kMaxHuffmanCodes)
                    return std::nullopt;
                t += 17 + symbols;
            }
        } else if (marker == 0xDB) {
            if (++tableSegments > kMaxTableSegments)
                return std::nullopt;
            // Each table: its precision and number, then 64 entries of one or two bytes.
            for (uint64_t t = 0; t < bodySize; t += 1 + ((body[t] >> 4) != 0 ? 128 : 64)) {
                const unsigned number = body[t] & 15;
                if (number >= kTableSlots || (quantSlots & (1u << number)))
                    return std::nullopt;
                quantSlots |= 1u << number;
            }
        } else if (marker == 0xDA) {
            if (!frame)
                return std::nullopt;
            header.bytes = at + 2 + length;
            return header;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

} // namespace Zenfa::Document::FileFormat
