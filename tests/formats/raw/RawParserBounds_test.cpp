// The walks that hold LibRaw's parsers to bounded work before open_buffer sees a file.

#include "formats/FileFormatError.h"
#include "formats/raw/RawFrameLayout.h"
#include "formats/raw/RawParserBounds.h"
#include "support/RawRoads.h"
#include "support/TiffBlockBuilder.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

constexpr uint16_t kCfaPattern = 33422;
constexpr uint16_t kSubIfds = 330;

// A directory of `entries` entries whose first is a CFA pattern of 4 without its repeat, which the
// CFA walk refuses wherever it reads it.
uint32_t strayPatternDirectory(vftest::TiffBlockBuilder& tiff, uint16_t entries)
{
    const uint32_t ifd = tiff.reserveIfd(entries);
    tiff.entry(ifd, kCfaPattern, 1, 4, QByteArray("\0\1\1\2", 4));
    return ifd;
}

// The same without a CFA pattern: empty entries of tag 0.
uint32_t plainDirectory(vftest::TiffBlockBuilder& tiff, uint16_t entries)
{
    const uint32_t ifd = tiff.reserveIfd(entries);
    tiff.entry(ifd, 256, 3, 1, tiff.u16(16));
    return ifd;
}

QByteArray little32(uint32_t v)
{
    const char bytes[] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return QByteArray(bytes, 4);
}

QByteArray big32(uint32_t v)
{
    const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}

QByteArray riffChunk(const char* tag, const QByteArray& body)
{
    return QByteArray(tag, 4) + little32(uint32_t(body.size())) + body;
}

// RIFF holding LIST holding LIST ..., `depth` containers in all, around the innermost's chunk;
// written front to back, as the headers know their sizes.
QByteArray nestedRiff(int depth, const QByteArray& inner = riffChunk("JUNK", QByteArray(8, '\0')))
{
    QByteArray file;
    file.reserve(12 * depth + inner.size());
    for (int i = 0; i < depth; ++i)
        file += QByteArray(i == 0 ? "RIFF" : "LIST") +
                little32(uint32_t(12 * (depth - i) - 8 + inner.size())) + "AVI ";
    return file + inner;
}

// A QuickTime file whose moov atom holds `depth` containers of the given kinds in turn.
QByteArray nestedQuickTime(int depth, std::vector<const char*> kinds = {"moov", "udta", "CNTH"})
{
    const QByteArray inner = QByteArray("\0\0\0\x10", 4) + "free" + QByteArray(8, '\0');
    QByteArray file = QByteArray("\0\0\0\x14", 4) + QByteArray("ftypqt    \0\0qt  ", 16);
    file.reserve(20 + 8 * depth + inner.size());
    for (int i = 0; i < depth; ++i)
        file += big32(uint32_t(8 * (depth - i) + inner.size())) + kinds[size_t(i) % kinds.size()];
    return file + inner;
}

struct PhaseOneLayout {
    bool little = true;
    // Bytes before the header, which LibRaw finds within the first 32.
    int base = 0;
    uint32_t mainEntries = 1;
    bool metaTag = true;
    uint32_t claimed = 1;
    uint32_t held = 1;
};

// A Phase One header whose main table's first entry, tag 0x0110, names a meta block right behind
// the table; the meta block's table claims `claimed` entries and the file ends after `held`.
QByteArray phaseOne(const PhaseOneLayout& p)
{
    const auto u32 = p.little ? little32 : big32;
    const uint32_t mainTable = 16;
    const uint32_t meta = mainTable + 8 + 16 * p.mainEntries;
    QByteArray file(p.base, 'x');
    file += QByteArray(p.little ? "IIII" : "MMMM") + u32(0x52617700) + u32(mainTable) + u32(0);
    file += u32(p.mainEntries) + u32(0);
    for (uint32_t i = 0; i < p.mainEntries; ++i)
        file += u32(i == 0 && p.metaTag ? 0x0110 : 0x0999) + u32(4) + u32(0) + u32(meta);
    file += QByteArray(p.little ? "II" : "MM") + QByteArray(6, '\0') + u32(12);
    return file + u32(p.claimed) + u32(0) + QByteArray(12 * int(p.held), '\0');
}

// A Leaf PKTS record: "PKTS", 4 bytes, a name of 40, the size of its data, its data. In a
// little-endian TIFF LibRaw reads the word "PKTS" backwards.
QByteArray pkts(bool little, const QByteArray& data, uint32_t size, const char* name = "nothing")
{
    const QByteArray magic = little ? "STKP" : "PKTS";
    return magic + QByteArray(4, '\0') + QByteArray(name).leftJustified(40, '\0') +
           (little ? little32(size) : big32(size)) + data;
}

// Records one after another with no data: each is also the data of the one before.
QByteArray overlappingRecords(bool little, int count)
{
    QByteArray records;
    for (int i = 0; i < count; ++i)
        records += pkts(little, {}, 0);
    return records;
}

// Records each of which holds the next as its data.
QByteArray nestedRecords(bool little, int depth)
{
    QByteArray records;
    for (int i = 0; i < depth; ++i)
        records = pkts(little, records, uint32_t(records.size()));
    return records;
}

// A TIFF of one directory per block of records, each naming its block with the Leaf tag.
QByteArray leafTiff(bool little, const std::vector<QByteArray>& blocks)
{
    vftest::TiffBlockBuilder tiff(little);
    uint32_t previous = 0;
    for (const QByteArray& records : blocks) {
        const uint32_t ifd = tiff.reserveIfd(1);
        if (previous == 0)
            tiff.setFirst(ifd);
        else
            tiff.setNext(previous, ifd);
        // A trailer that is no record, so that the file does not end in the last one.
        tiff.entry(ifd, 0x8606, 7, uint32_t(records.size() + 8), records + QByteArray(8, '\0'));
        previous = ifd;
    }
    return tiff.bytes();
}

struct ExifLayout {
    uint16_t exifPointers = 1;
    uint16_t gpsPointers = 1;
    uint16_t privateData = 1;
    uint16_t makerNotes = 1;
    uint16_t interopPointers = 1;
    // Entries of the first directory past those above.
    uint16_t padding = 0;
    // A Sony camera's file, whose makernote entries are CameraSettings of 255,999 bytes that LibRaw
    // allocates and reads one by one.
    bool sony = false;
};

// A TIFF whose first directory names an EXIF directory, a GPS directory and DNG private data, and
// whose EXIF directory names a MakerNote of 999 entries and an interoperability directory, each
// as often as the layout says.
QByteArray exifTiff(const ExifLayout& e)
{
    vftest::TiffBlockBuilder tiff(true);
    const uint32_t ifd = tiff.reserveIfd(
        uint16_t(e.exifPointers + e.gpsPointers + e.privateData + e.padding + (e.sony ? 1 : 0)));
    tiff.setFirst(ifd);
    const uint32_t exif = tiff.reserveIfd(uint16_t(e.makerNotes + e.interopPointers));
    const uint32_t small = tiff.reserveIfd(1);
    tiff.entry(small, 0x0001, 2, 4, "R98");
    const uint32_t note = tiff.reserveIfd(999);
    const uint32_t noteBytes = 2 + 12 * 999 + 4;
    if (e.sony) {
        tiff.entry(ifd, 0x010F, 2, 5, QByteArray("SONY", 5));
        const uint32_t settings = tiff.addData(QByteArray(256000, '\0'));
        for (int i = 0; i < 999; ++i)
            tiff.rawEntry(note, 0x0114, 7, 255999, tiff.u32(settings));
    }
    for (int i = 0; i < e.exifPointers; ++i)
        tiff.pointer(ifd, 0x8769, exif);
    for (int i = 0; i < e.gpsPointers; ++i)
        tiff.pointer(ifd, 0x8825, small);
    for (int i = 0; i < e.privateData; ++i)
        tiff.entry(ifd, 0xC634, 1, 16, QByteArray("Adobe\0MakN", 10).leftJustified(16, '\0'));
    for (int i = 0; i < e.makerNotes; ++i)
        tiff.rawEntry(exif, 0x927C, 7, noteBytes, tiff.u32(note));
    for (int i = 0; i < e.interopPointers; ++i)
        tiff.pointer(exif, 0xA005, small);
    return tiff.bytes();
}

// A Leaf camera's file of a 64 x 64 frame whose Leaf tag names the records: LibRaw opens it.
QByteArray leafFrame(const QByteArray& records)
{
    vftest::TiffBlockBuilder tiff(false);
    const uint32_t ifd = tiff.reserveIfd(10);
    tiff.setFirst(ifd);
    const uint32_t frame = tiff.addData(QByteArray(64 * 64 * 2, '\0'));
    for (const auto& [tag, value] : std::vector<std::pair<uint16_t, uint16_t>>{
             {256, 64}, {257, 64}, {258, 16}, {259, 1}, {262, 32803}, {277, 1}, {278, 64}})
        tiff.entry(ifd, tag, 3, 1, tiff.u16(value));
    tiff.pointer(ifd, 273, frame);
    tiff.pointer(ifd, 279, 64 * 64 * 2);
    tiff.entry(ifd, 0x8606, 7, uint32_t(records.size()), records);
    return tiff.bytes();
}

// The name of the bound the file breaks, "none" for none.
std::string boundOf(const QByteArray& file)
{
    RawParserBound bound = RawParserBound::None;
    const bool within = LibRawParsersStayBounded(file, &bound);
    EXPECT_EQ(within, bound == RawParserBound::None);
    return RawParserBoundName(bound);
}

struct BoundCase {
    const char* what;
    QByteArray file;
    RawParserBound bound;
};

void expectBounds(const std::vector<BoundCase>& cases)
{
    for (const BoundCase& c : cases)
        EXPECT_EQ(boundOf(c.file), RawParserBoundName(c.bound)) << c.what;
}

} // namespace

// LibRaw's parse_tiff_ifd returns at once from a directory of more than 512 entries, and its
// callers then stop: the main chain reads no directory after it, a SubIFD list no SubIFD after
// it. The CFA walk leaves out the same directories, so that a forged file of directories of
// 65,535 entries costs it no more than one of 512, and still refuses every stray pattern LibRaw
// reads.
TEST(RawDirectoryWalk, LeavesOutTheDirectoriesLibRawSkipsForTheirSize)
{
    enum class Shape { Alone, FirstOfChain, FirstOfSubIfds };
    const struct Case {
        const char* what;
        Shape shape;
        uint16_t entries;
        bool refused;
    } cases[] = {
        {"a pattern in a directory of 512 entries", Shape::Alone, 512, true},
        {"a pattern in a directory of 513 entries", Shape::Alone, 513, false},
        {"a pattern in a directory of 65,535 entries", Shape::Alone, 65535, false},
        {"a pattern behind a directory of 512 entries in the chain", Shape::FirstOfChain, 512, true},
        {"a pattern behind a directory of 513 entries in the chain", Shape::FirstOfChain, 513, false},
        {"a pattern in the SubIFD after one of 512 entries", Shape::FirstOfSubIfds, 512, true},
        {"a pattern in the SubIFD after one of 513 entries", Shape::FirstOfSubIfds, 513, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool little : {true, false}) {
            vftest::TiffBlockBuilder tiff(little);
            switch (c.shape) {
            case Shape::Alone:
                tiff.setFirst(strayPatternDirectory(tiff, c.entries));
                break;
            case Shape::FirstOfChain: {
                const uint32_t first = plainDirectory(tiff, c.entries);
                tiff.setFirst(first);
                tiff.setNext(first, strayPatternDirectory(tiff, 2));
                break;
            }
            case Shape::FirstOfSubIfds: {
                const uint32_t top = tiff.reserveIfd(1);
                tiff.setFirst(top);
                const uint32_t large = plainDirectory(tiff, c.entries);
                const uint32_t stray = strayPatternDirectory(tiff, 2);
                tiff.entry(top, kSubIfds, 4, 2, tiff.longs({large, stray}));
                break;
            }
            }
            EXPECT_EQ(CfaPatternsFitTheirRepeat(tiff.bytes()), !c.refused) << (little ? "II" : "MM");
        }
    }
}

// LibRaw reads a SubIFD alone, not the chain behind it: a too large directory in that chain
// leaves the list's next SubIFD to be read.
TEST(RawDirectoryWalk, ALargeDirectoryBehindASubIfdLeavesTheNextSubIfdRead)
{
    vftest::TiffBlockBuilder tiff(true);
    const uint32_t top = tiff.reserveIfd(1);
    tiff.setFirst(top);
    const uint32_t sub = plainDirectory(tiff, 2);
    tiff.setNext(sub, plainDirectory(tiff, 600));
    const uint32_t stray = strayPatternDirectory(tiff, 2);
    tiff.entry(top, kSubIfds, 4, 2, tiff.longs({sub, stray}));
    EXPECT_FALSE(CfaPatternsFitTheirRepeat(tiff.bytes()));
}

// parse_riff recurses once a RIFF or LIST chunk, up to 1000 chunks a level, and walks a timestamp
// chunk up to the end it claims.
TEST(RawParserBounds, RiffNestingAndTimestampChunks)
{
    // An entry of kind 20 and 20 bytes, of which LibRaw reads 19.
    const QByteArray timestamp = QByteArray("\x14\0\x14\0", 4) + "2027:01:02 08:07:06";
    QByteArray thousandChunks;
    for (int i = 0; i < 1000; ++i)
        thousandChunks += riffChunk("JUNK", QByteArray());
    expectBounds({
        {"16 containers", nestedRiff(16), RawParserBound::None},
        {"17 containers", nestedRiff(17), RawParserBound::RiffChunks},
        {"17 containers, the file cut inside the innermost", nestedRiff(17).left(17 * 12 + 4),
         RawParserBound::RiffChunks},
        // LibRaw stops a level after its 1000th chunk and never reads what follows.
        {"17 containers after 1000 chunks of the RIFF",
         riffChunk("RIFF", "AVI " + thousandChunks + nestedRiff(17).mid(12)), RawParserBound::None},
        {"17 containers after 999 chunks of the RIFF",
         riffChunk("RIFF", "AVI " + thousandChunks.mid(8) + nestedRiff(17).mid(12)),
         RawParserBound::RiffChunks},
        {"a timestamp chunk inside the file", nestedRiff(3, riffChunk("nctg", timestamp)),
         RawParserBound::None},
        {"a timestamp chunk that ends 7 bytes past the file",
         nestedRiff(1, QByteArray("nctg") + little32(timestamp.size() + 7) + timestamp),
         RawParserBound::None},
        {"a timestamp chunk that ends 8 bytes past the file",
         nestedRiff(1, QByteArray("nctg") + little32(timestamp.size() + 8) + timestamp),
         RawParserBound::RiffChunks},
        {"a RIFF that claims 4 GB", QByteArray("RIFF") + little32(0xFFFFFFFF) + "AVI ", RawParserBound::None},
        {"a RIFF cut inside its size", QByteArray("RIFF\1\0", 6), RawParserBound::None},
    });
}

// parse_qt recurses once a moov, udta or CNTH atom; other atoms it steps over.
TEST(RawParserBounds, QuickTimeNesting)
{
    expectBounds({
        {"16 containers", nestedQuickTime(16), RawParserBound::None},
        {"17 containers", nestedQuickTime(17), RawParserBound::QuickTimeAtoms},
        {"17 moov atoms", nestedQuickTime(17, {"moov"}), RawParserBound::QuickTimeAtoms},
        {"17 trak atoms, which LibRaw does not enter", nestedQuickTime(17, {"trak"}), RawParserBound::None},
        {"17 containers behind an atom of 7 bytes, which ends the walk",
         nestedQuickTime(0).left(20) + big32(7) + "free" + nestedQuickTime(17).mid(20), RawParserBound::None},
    });
}

// parse_phase_one walks the meta table for as many entries as it claims, reading past the end of
// the file; its main table of more than 8192 entries ends it before.
TEST(RawParserBounds, PhaseOneMetaTableHeldToTheFile)
{
    const auto file = [](auto change) {
        PhaseOneLayout p;
        change(p);
        return phaseOne(p);
    };
    expectBounds({
        {"a table of 2 entries holding 2", file([](auto& p) { p.claimed = p.held = 2; }),
         RawParserBound::None},
        {"a table of 3 entries holding 2", file([](auto& p) { p.claimed = 3, p.held = 2; }),
         RawParserBound::PhaseOneMetaTable},
        {"a big-endian table of 2 entries holding 2",
         file([](auto& p) { p.little = false, p.claimed = p.held = 2; }), RawParserBound::None},
        {"a big-endian table of 3 entries holding 2",
         file([](auto& p) { p.little = false, p.claimed = 3, p.held = 2; }),
         RawParserBound::PhaseOneMetaTable},
        {"a header 12 bytes in, a table of 2^32 - 1 entries",
         file([](auto& p) { p.base = 12, p.claimed = 0xFFFFFFFF; }), RawParserBound::PhaseOneMetaTable},
        {"a header 12 bytes in, a table of 1 entry", file([](auto& p) { p.base = 12; }),
         RawParserBound::None},
        {"a main table of 8192 entries before a table of 2^32 - 1",
         file([](auto& p) { p.mainEntries = 8192, p.claimed = 0xFFFFFFFF; }),
         RawParserBound::PhaseOneMetaTable},
        {"a main table of 8193 entries, which LibRaw does not read",
         file([](auto& p) { p.mainEntries = 8193, p.claimed = 0xFFFFFFFF; }), RawParserBound::None},
        // Without the tag LibRaw reads the meta table at the start of the file: there, the main
        // table of one entry.
        {"no meta tag", file([](auto& p) { p.metaTag = false, p.claimed = 0xFFFFFFFF; }),
         RawParserBound::None},
        {"a file of 63 bytes, which LibRaw refuses unread",
         file([](auto& p) { p.claimed = 0xFFFFFFFF; }).left(63), RawParserBound::None},
    });
    // The meta block past the end of the file reads as 2^32 - 1 entries.
    QByteArray cut = file([](auto& p) { p.held = 4; });
    cut.replace(16 + 8 + 12, 4, little32(0x10000));
    EXPECT_EQ(boundOf(cut), RawParserBoundName(RawParserBound::PhaseOneMetaTable));
}

// parse_mos parses each record's data as records again and then goes on past it, so records that
// overlap cost it twice for each one more: the walk counts its visits and its depth over every
// directory LibRaw reads, and holds each record's size to the file.
TEST(RawParserBounds, LeafRecordsHeldToTheirVisitsAndTheFile)
{
    std::vector<BoundCase> cases;
    for (const bool little : {false, true}) {
        const auto leaf = [&](const QByteArray& records) { return leafTiff(little, {records}); };
        QByteArray flat;
        for (int i = 0; i < 1000; ++i)
            flat += pkts(little, "0123", 4);
        const QByteArray last = pkts(little, "0123", 4);
        const QByteArray pastTheEnd = pkts(little, "0123", 5);
        cases.insert(
            cases.end(),
            {
                {"1000 records one after another", leaf(flat), RawParserBound::None},
                {"16 overlapping records", leaf(overlappingRecords(little, 16)), RawParserBound::None},
                {"17 overlapping records", leaf(overlappingRecords(little, 17)), RawParserBound::LeafRecords},
                {"16 records one inside another", leaf(nestedRecords(little, 16)), RawParserBound::None},
                {"17 records one inside another", leaf(nestedRecords(little, 17)),
                 RawParserBound::LeafRecords},
                {"two directories of 15 overlapping records",
                 leafTiff(little, {overlappingRecords(little, 15), overlappingRecords(little, 15)}),
                 RawParserBound::None},
                {"three directories of 15 overlapping records",
                 leafTiff(little, {overlappingRecords(little, 15), overlappingRecords(little, 15),
                                   overlappingRecords(little, 15)}),
                 RawParserBound::LeafRecords},
                {"a record whose data ends the file", leaf(last).left(leaf(last).size() - 8),
                 RawParserBound::None},
                {"a record whose data runs a byte past the file",
                 leaf(pastTheEnd).left(leaf(pastTheEnd).size() - 8), RawParserBound::LeafRecords},
                {"a record cut inside its header", leaf(last).left(leaf(last).size() - 8 - 4 - 1),
                 RawParserBound::LeafRecords},
                {"a profile of 4 GB", leaf(pkts(little, "0123", 0xFFFFFF00, "icc_camera_profile")),
                 RawParserBound::LeafRecords},
            });
    }
    // LibRaw reads the word PKTS in the TIFF's byte order: the other order's records are none.
    cases.push_back({"17 overlapping records of the other byte order",
                     leafTiff(true, {overlappingRecords(false, 17)}), RawParserBound::None});
    expectBounds(cases);
}

// LibRaw multiplies an entry's count by its type's size in 32 bits: a count that wraps the product
// keeps its values in the entry, where the records then start.
TEST(RawParserBounds, LeafRecordsWhereLibRawFindsTheirTag)
{
    vftest::TiffBlockBuilder tiff(false);
    const uint32_t ifd = tiff.reserveIfd(1);
    tiff.setFirst(ifd);
    tiff.rawEntry(ifd, 0x8606, 4, 0x40000001, "PKTS");
    // The rest of the first record is the directory's link, 0, and the bytes behind it.
    QByteArray rest = QByteArray(40, '\0') + big32(0) + overlappingRecords(false, 16) + QByteArray(8, '\0');
    tiff.addData(rest);
    EXPECT_EQ(boundOf(tiff.bytes()), RawParserBoundName(RawParserBound::LeafRecords));
}

// LibRaw parses an EXIF, GPS or interoperability directory, a MakerNote or DNG private data again
// for every tag that names it; a writer names each once.
TEST(RawParserBounds, EachBlockNamedOnce)
{
    const auto file = [](auto change) {
        ExifLayout e;
        change(e);
        return exifTiff(e);
    };
    expectBounds({
        {"each named once", file([](auto&) {}), RawParserBound::None},
        {"none named", file([](auto& e) { e.exifPointers = e.gpsPointers = e.privateData = 0; }),
         RawParserBound::None},
        {"two MakerNotes", file([](auto& e) { e.makerNotes = 2; }), RawParserBound::BlockNamedTwice},
        {"1,025 MakerNotes", file([](auto& e) { e.makerNotes = 1025; }), RawParserBound::BlockNamedTwice},
        {"two interoperability directories", file([](auto& e) { e.interopPointers = 2; }),
         RawParserBound::BlockNamedTwice},
        {"two EXIF directories", file([](auto& e) { e.exifPointers = 2; }), RawParserBound::BlockNamedTwice},
        {"two GPS directories", file([](auto& e) { e.gpsPointers = 2; }), RawParserBound::BlockNamedTwice},
        {"two DNG private blocks", file([](auto& e) { e.privateData = 2; }), RawParserBound::BlockNamedTwice},
        {"two EXIF directories in a directory of 512 entries",
         file([](auto& e) { e.exifPointers = 2, e.padding = 512 - 4; }), RawParserBound::BlockNamedTwice},
        // LibRaw skips the directory, and with it the EXIF directory it names.
        {"two EXIF directories in a directory of 513 entries",
         file([](auto& e) { e.exifPointers = 2, e.padding = 513 - 4; }), RawParserBound::None},
        {"two MakerNotes behind a directory of 513 entries",
         file([](auto& e) { e.makerNotes = 2, e.padding = 513 - 3; }), RawParserBound::None},
    });

    // Two directories may name one EXIF directory; parse_tiff_ifd itself reads no MakerNote.
    vftest::TiffBlockBuilder tiff(false);
    const uint32_t first = tiff.reserveIfd(3);
    const uint32_t second = tiff.reserveIfd(1);
    const uint32_t exif = tiff.reserveIfd(1);
    tiff.setFirst(first);
    tiff.setNext(first, second);
    tiff.pointer(first, 0x8769, exif);
    tiff.pointer(second, 0x8769, exif);
    tiff.entry(exif, 0x927C, 7, 4, "note");
    tiff.entry(first, 0x927C, 7, 4, "note");
    tiff.entry(first, 0x927C, 7, 4, "note");
    EXPECT_EQ(boundOf(tiff.bytes()), "none");
}

// Every EXIF directory is read once, so that a file of many directories each naming an EXIF
// directory of 65,535 entries costs the walk at most 2^20 entries in all.
TEST(RawParserBounds, ExifDirectoriesReadOnceAndAtMostSoManyEntries)
{
    const auto file = [](int directories, bool oneExif) {
        vftest::TiffBlockBuilder tiff(true);
        std::vector<uint32_t> ifds;
        for (int i = 0; i < directories; ++i) {
            ifds.push_back(tiff.reserveIfd(1));
            if (i == 0)
                tiff.setFirst(ifds[0]);
            else
                tiff.setNext(ifds[size_t(i) - 1], ifds.back());
        }
        // EXIF directories of 65,535 entries of tag 0xFFFF that overlap, 12 bytes apart.
        const uint32_t exif = tiff.addData(QByteArray(2 + 12 * (65535 + directories), '\xFF'));
        for (int i = 0; i < directories; ++i)
            tiff.pointer(ifds[size_t(i)], 0x8769, oneExif ? exif : exif + 12 * uint32_t(i));
        return tiff.bytes();
    };
    expectBounds({
        {"16 EXIF directories of 65,535 entries", file(16, false), RawParserBound::None},
        {"17 EXIF directories of 65,535 entries", file(17, false), RawParserBound::BlockNamedTwice},
        {"one EXIF directory of 65,535 entries named by 64 directories", file(64, true),
         RawParserBound::None},
    });
}

// Files at the scale that takes LibRaw 0.20's open_buffer past its stack, into a loop of minutes
// or without end, or into an allocation of 4 GB: every road refuses them as damaged before LibRaw
// sees them.
TEST(RawParserBounds, EveryRoadRefusesTheFilesBeforeLibRawOpensThem)
{
    // Past the end of the file by 8 bytes or more, the timestamp chunk's walk never ends.
    const QByteArray timestamp = QByteArray("\x14\0\x14\0", 4) + "2027:01:02 08:07:06";
    const QByteArray endlessTimestamps = nestedRiff(1, riffChunk("JUNK", QByteArray(64, '\0')) + "nctg" +
                                                           little32(timestamp.size() + 8) + timestamp);
    // An EXIF directory of 65,535 entries each naming one interoperability directory of as many.
    vftest::TiffBlockBuilder interop(true);
    const uint32_t ifd = interop.reserveIfd(1);
    interop.setFirst(ifd);
    const uint32_t exif = interop.reserveIfd(65535);
    const uint32_t interoperability = interop.reserveIfd(65535);
    interop.pointer(ifd, 0x8769, exif);
    for (int i = 0; i < 65535; ++i)
        interop.pointer(exif, 0xA005, interoperability);
    const BoundCase cases[] = {
        {"40,000 RIFF containers", nestedRiff(40000), RawParserBound::RiffChunks},
        {"a timestamp chunk past the file", endlessTimestamps, RawParserBound::RiffChunks},
        {"200,000 QuickTime containers", nestedQuickTime(200000), RawParserBound::QuickTimeAtoms},
        {"28 overlapping Leaf records", leafTiff(false, {overlappingRecords(false, 28)}),
         RawParserBound::LeafRecords},
        {"a Leaf profile of 4 GB", leafFrame(pkts(false, "0123", 0xFFFFFF00, "icc_camera_profile")),
         RawParserBound::LeafRecords},
        {"1,025 MakerNotes naming one makernote of 999 entries", exifTiff({1, 0, 0, 1025, 0, 0, true}),
         RawParserBound::BlockNamedTwice},
        {"65,535 interoperability directories of 65,535 entries", interop.bytes(),
         RawParserBound::BlockNamedTwice},
        {"a Phase One meta table of 2^32 - 1 entries", phaseOne({true, 0, 1, true, 0xFFFFFFFF, 1}),
         RawParserBound::PhaseOneMetaTable},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(boundOf(c.file), RawParserBoundName(c.bound));
        const vftest::RawRoads roads = vftest::tryEveryRawRoad(c.file);
        ASSERT_EQ(roads.errors.size(), 5);
        for (const QString& error : roads.errors)
            EXPECT_EQ(error, FileFormatText("Damaged file!"));
        // Refused by the format's own walk, which says which bound: no decoder ran, crashed or
        // passed its limits.
        ASSERT_EQ(roads.lines.size(), 5) << roads.lines.join('\n').toStdString();
        for (const QString& line : roads.lines)
            EXPECT_EQ(line, QStringLiteral("The camera file is refused before LibRaw reads it: ") +
                                QString::fromLatin1(RawParserBoundName(c.bound)));
    }
}
