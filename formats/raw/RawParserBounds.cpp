#include "formats/raw/RawParserBounds.h"

#include "formats/raw/RawFrameLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace Zenfa::Document::FileFormat {

namespace {

// Containers inside containers, counted from the outermost: a camera's AVI nests its chunks three
// deep (RIFF, hdrl, strl), the movie beside a Canon picture its atoms three deep (moov, udta,
// CNTH). Each level is one stack frame of LibRaw's parser, and a few hundred thousand of them end
// the process; 16 leaves a camera's files far inside the bound.
constexpr size_t kMaxContainerDepth = 16;

// The file as LibRaw's buffer stream shows it: a seek stops at the end of the file, a read takes
// what is left there, and get2 and get4 leave the bytes they could not read 0xFF.
class LibRawStream {
public:
    LibRawStream(const QByteArray& file, bool little)
        : m_data(reinterpret_cast<const uint8_t*>(file.constData())), m_size(uint64_t(file.size())),
          m_little(little)
    {
    }
    uint64_t size() const { return m_size; }
    uint64_t tell() const { return m_at; }
    bool eof() const { return m_at >= m_size; }
    void seek(uint64_t at) { m_at = std::min(at, m_size); }
    void skip(uint64_t bytes) { m_at += std::min(bytes, m_size - m_at); }
    // How many of the bytes it could read.
    uint64_t read(uint8_t* out, uint64_t bytes)
    {
        const uint64_t n = std::min(bytes, m_size - m_at);
        std::memcpy(out, m_data + m_at, size_t(n));
        m_at += n;
        return n;
    }
    uint32_t get(unsigned bytes)
    {
        uint8_t b[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        read(b, bytes);
        uint32_t v = 0;
        for (unsigned i = 0; i < bytes; ++i)
            v = m_little ? v | uint32_t(b[i]) << (8 * i) : v << 8 | b[i];
        return v;
    }
    // The next four bytes, and whether they were all there.
    bool tag(uint8_t (&out)[4]) { return read(out, 4) == 4; }

private:
    const uint8_t* m_data;
    uint64_t m_size;
    bool m_little;
    uint64_t m_at = 0;
};

// parse_riff, from the start of the file: a RIFF or LIST chunk holds chunks, up to 1000 of
// them; an nctg chunk holds timestamps up to its end, which parse_riff walks to even when it lies
// past the file, where its reads stand still.
RawParserBound riffChunks(const QByteArray& file)
{
    LibRawStream s(file, true);
    struct Open {
        uint64_t end;
        int chunksLeft;
    };
    std::vector<Open> open;
    for (;;) {
        uint8_t tag[4];
        const bool whole = s.tag(tag);
        const uint32_t size = s.get(4);
        // The end as LibRaw keeps it, in 32 bits.
        const uint64_t end = uint32_t(s.tell() + size);
        const auto is = [&](const char* name) { return whole && std::memcmp(tag, name, 4) == 0; };
        if (is("RIFF") || is("LIST")) {
            if (open.size() == kMaxContainerDepth)
                return RawParserBound::RiffChunks;
            s.skip(4);
            open.push_back({end, 1000});
        } else if (is("nctg")) {
            if (end > s.size() + 7)
                return RawParserBound::RiffChunks;
            while (s.tell() + 7 < end) {
                const uint32_t id = s.get(2);
                const uint32_t bytes = s.get(2);
                // A timestamp is read as 19 characters, whatever the entry's size says.
                s.skip((id + 1) >> 1 == 10 && bytes == 20 ? 19 : bytes);
            }
        } else if (is("IDIT") && size < 64) {
            s.skip(64);
        } else {
            s.skip(size);
        }
        while (!open.empty() && !(s.tell() + 7 < open.back().end && !s.eof() && open.back().chunksLeft-- > 0))
            open.pop_back();
        if (open.empty())
            return RawParserBound::None;
    }
}

// parse_qt over the whole file: a moov, udta or CNTH atom holds atoms. A level ends at an atom
// of less than 8 bytes or of 2 GB and more.
RawParserBound quickTimeAtoms(const QByteArray& file)
{
    LibRawStream s(file, false);
    struct Open {
        // The level's end as parse_qt's int argument has it, and the place its caller seeks to
        // after it.
        int64_t end;
        uint64_t after;
    };
    std::vector<Open> open{{int64_t(file.size()), uint64_t(file.size())}};
    while (!open.empty()) {
        if (!(int64_t(s.tell()) + 7 < open.back().end)) {
            s.seek(open.back().after);
            open.pop_back();
            continue;
        }
        const uint64_t at = s.tell();
        const uint32_t size = s.get(4);
        if (size < 8 || size > 0x7FFFFFFF || uint32_t(at + size) < at) {
            s.seek(open.back().after);
            open.pop_back();
            continue;
        }
        const uint64_t next = at + size;
        uint8_t tag[4];
        const bool whole = s.tag(tag);
        const auto is = [&](const char* name) { return whole && std::memcmp(tag, name, 4) == 0; };
        if (is("moov") || is("udta") || is("CNTH")) {
            if (open.size() > kMaxContainerDepth)
                return RawParserBound::QuickTimeAtoms;
            // An int of 32 bits past 2^31 is negative: that level reads nothing.
            open.push_back(
                {next < (uint64_t(1) << 31) ? int64_t(next) : int64_t(next) - (int64_t(1) << 32), next});
            continue;
        }
        s.seek(next);
    }
    return RawParserBound::None;
}

// parse_phase_one, at the first "MMMM" or else the first "IIII" in the file's first 32 bytes: a
// main table of at most 8192 entries names, in its tag 0x0110, a meta block whose own table
// parse_phase_one walks for as many entries as it claims, past the end of the file too. The walk
// holds the table to the file whether or not LibRaw reads it (it does not when the main table
// names the camera body or its serial): a camera's meta table is whole, and phase_one_correct
// walks it again for the frame.
RawParserBound phaseOneMetaTable(const QByteArray& file)
{
    // LibRaw refuses a file of fewer bytes before it parses any.
    if (file.size() < 64)
        return RawParserBound::None;
    const QByteArray head = file.left(32);
    int64_t base = head.indexOf("MMMM");
    if (base < 0)
        base = head.indexOf("IIII");
    if (base < 0)
        return RawParserBound::None;
    LibRawStream s(file, file[int(base)] == 'I');
    s.seek(uint64_t(base) + 4);
    if (s.get(4) >> 8 != 0x526177) // "Raw"
        return RawParserBound::None;
    const uint32_t tableOffset = s.get(4);
    if (tableOffset == 0xBAD0BAD)
        return RawParserBound::None;
    s.seek(uint32_t(tableOffset + base));
    uint32_t entries = s.get(4);
    if (entries > 8192)
        return RawParserBound::None;
    s.skip(4);
    uint64_t meta = 0;
    for (; entries > 0; --entries) {
        const uint32_t tag = s.get(4);
        s.skip(8);
        const uint32_t data = s.get(4);
        if (tag == 0x0110)
            meta = uint32_t(data + base);
    }
    // The meta block's byte order: little-endian only for "II".
    s.seek(meta);
    const bool little = s.get(2) == 0x4949;
    LibRawStream m(file, little);
    m.seek(meta + 8);
    m.seek(meta + m.get(4));
    const uint64_t claimed = m.get(4);
    m.skip(4);
    if (claimed * 12 > m.size() - m.tell())
        return RawParserBound::PhaseOneMetaTable;
    return RawParserBound::None;
}

// A camera's Leaf data holds some hundreds of records, a few levels deep; parse_mos visits each
// once, in microseconds, when the records lie one after another or one inside another.
constexpr uint64_t kMaxLeafVisits = 65536;
constexpr int kMaxLeafDepth = 16;
// "PKTS", 4 bytes, a name of 40, the size of the record's data.
constexpr uint64_t kLeafRecordHeader = 52;

struct LeafWalk {
    uint64_t visits = 0;
    int depth = 0;
    bool whole = true;
};

// parse_mos at `start`: while a record starts there, it parses its data as records (one call
// deeper) and goes on past its data. Each record leads to two places further on in the file, so
// the records reached are walked once each, the last first, to add up how often LibRaw visits
// them.
LeafWalk leafRecordsFrom(const RawTiffBytes& tiff, uint64_t start, uint64_t visitsLeft)
{
    LeafWalk walk;
    struct Record {
        uint64_t inside;
        uint64_t after;
    };
    std::map<uint64_t, Record> records;
    std::vector<uint64_t> todo{start};
    while (!todo.empty()) {
        const uint64_t at = todo.back();
        todo.pop_back();
        if (records.count(at) || !tiff.inside(at, 4) || tiff.get(at, 4) != 0x504B5453) // "PKTS"
            continue;
        const uint64_t from = at + kLeafRecordHeader;
        if (!tiff.inside(at, kLeafRecordHeader) || tiff.get(from - 4, 4) > tiff.size() - from ||
            records.size() == visitsLeft) {
            walk.whole = false;
            return walk;
        }
        const uint64_t after = from + tiff.get(from - 4, 4);
        records[at] = {from, after};
        todo.push_back(from);
        todo.push_back(after);
    }
    // How often each record is visited from it on, and how many calls deep it goes.
    std::map<uint64_t, std::pair<uint64_t, int>> cost;
    const auto costAt = [&](uint64_t at) {
        const auto it = cost.find(at);
        return it == cost.end() ? std::pair<uint64_t, int>(0, 0) : it->second;
    };
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const auto inside = costAt(it->second.inside);
        const auto after = costAt(it->second.after);
        cost[it->first] = {std::min(1 + inside.first + after.first, visitsLeft + 1),
                           std::max(1 + inside.second, after.second)};
    }
    std::tie(walk.visits, walk.depth) = costAt(start);
    walk.whole = walk.visits <= visitsLeft && walk.depth <= kMaxLeafDepth;
    return walk;
}

// The Leaf tag (0x8606) of each directory LibRaw reads names records at its values' place, in
// the TIFF's byte order; each record's place follows from the one before, so the walk counts
// them in the TIFF's own offsets. Their visits add up over the file.
RawParserBound leafRecords(const QByteArray& file)
{
    uint64_t visits = 0;
    const bool whole = ForEachRawTiffDirectory(file, [&](const RawTiffBytes& tiff, uint64_t at) {
        const uint64_t entries = tiff.get(at, 2);
        for (uint64_t i = 0; i < entries && tiff.inside(at + 2 + 12 * i, 12); ++i) {
            const uint64_t entry = at + 2 + 12 * i;
            if (tiff.get(entry, 2) != 0x8606)
                continue;
            const LeafWalk walk = leafRecordsFrom(tiff, tiff.valuesPlace(entry), kMaxLeafVisits - visits);
            if (!walk.whole)
                return false;
            visits += walk.visits;
        }
        return true;
    });
    return whole ? RawParserBound::None : RawParserBound::LeafRecords;
}

// More EXIF entries than the directories of any camera file hold, all of them together; each
// EXIF directory is read once however many directories name it.
constexpr uint64_t kMaxExifEntries = uint64_t(1) << 20;

struct Named {
    int times = 0;
    uint64_t entry = 0;
};

// How often the directory at `at` names each of the tags, and the entry that names it first; of
// its entries that lie in the file, as LibRaw reads no entry past it.
template <size_t N>
std::array<Named, N> blocksOf(const RawTiffBytes& tiff, uint64_t at, const uint16_t (&tags)[N])
{
    std::array<Named, N> named{};
    const uint64_t entries = tiff.get(at, 2);
    for (uint64_t i = 0; i < entries && tiff.inside(at + 2 + 12 * i, 12); ++i) {
        const uint64_t entry = at + 2 + 12 * i;
        for (size_t t = 0; t < N; ++t)
            if (tiff.get(entry, 2) == tags[t] && named[t].times++ == 0)
                named[t].entry = entry;
    }
    return named;
}

template <size_t N> bool eachOnce(const std::array<Named, N>& named)
{
    return std::all_of(named.begin(), named.end(), [](const Named& n) { return n.times <= 1; });
}

// parse_tiff_ifd reads the EXIF directory (0x8769) with parse_exif, the GPS directory (0x8825)
// twice, and the DNG private data (0xC634) as a makernote; parse_exif reads the MakerNote
// (0x927c) with parse_makernote and the interoperability directory (0xA005). A writer names each
// once.
RawParserBound blocksNamedTwice(const QByteArray& file)
{
    static const uint16_t kDirectoryBlocks[] = {0x8769, 0x8825, 0xC634};
    static const uint16_t kExifBlocks[] = {0x927C, 0xA005};
    // By the TIFF that names it, whose byte order it is read in.
    std::set<std::pair<uint64_t, uint64_t>> exifRead;
    uint64_t exifEntries = 0;
    const bool once = ForEachRawTiffDirectory(file, [&](const RawTiffBytes& tiff, uint64_t at) {
        const auto named = blocksOf(tiff, at, kDirectoryBlocks);
        if (!eachOnce(named))
            return false;
        if (named[0].times == 0)
            return true;
        const uint64_t exif = tiff.get(tiff.valuesPlace(named[0].entry), 4);
        if (!tiff.inside(exif, 2) || !exifRead.insert({tiff.base(), exif}).second)
            return true;
        exifEntries += tiff.get(exif, 2);
        return exifEntries <= kMaxExifEntries && eachOnce(blocksOf(tiff, exif, kExifBlocks));
    });
    return once ? RawParserBound::None : RawParserBound::BlockNamedTwice;
}

} // namespace

bool LibRawParsersStayBounded(const QByteArray& file, RawParserBound* broken)
{
    RawParserBound bound = RawParserBound::None;
    // The containers LibRaw reads only as the whole file, by the bytes it starts with.
    if (file.startsWith("RIFF"))
        bound = riffChunks(file);
    else if (file.mid(4, 9) == "ftypqt   ")
        bound = quickTimeAtoms(file);
    if (bound == RawParserBound::None)
        bound = phaseOneMetaTable(file);
    if (bound == RawParserBound::None)
        bound = leafRecords(file);
    if (bound == RawParserBound::None)
        bound = blocksNamedTwice(file);
    if (broken)
        *broken = bound;
    return bound == RawParserBound::None;
}

const char* RawParserBoundName(RawParserBound bound)
{
    switch (bound) {
    case RawParserBound::None:
        return "none";
    case RawParserBound::RiffChunks:
        return "RIFF chunks";
    case RawParserBound::QuickTimeAtoms:
        return "QuickTime atoms";
    case RawParserBound::PhaseOneMetaTable:
        return "Phase One meta table";
    case RawParserBound::LeafRecords:
        return "Leaf records";
    case RawParserBound::BlockNamedTwice:
        return "block named twice";
    }
    return "?";
}

} // namespace Zenfa::Document::FileFormat
