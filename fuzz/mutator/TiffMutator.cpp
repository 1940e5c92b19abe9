/*
 * Mutates TIFF-structured files through their structure instead of as plain bytes. parse decodes
 * the header, the directories and their entries and finds the JPEG streams that entries point at,
 * mutate changes one thing in that decoded File, and write lays the result over a copy of the
 * bytes. mutateInput runs the three for one seed and hands the input to a byte mutator when one of
 * them gives nothing. Directories refer to each other by index through Link records, so inserting,
 * removing or shortening entries must keep those indices right. An entry that could not be decoded
 * keeps its four raw field bytes, and the JPEG kinds edit File::bytes directly.
 */
#include "fuzz/mutator/TiffMutator.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace fuzz::tiff {

namespace {

// Unscoped on purpose of use: the names compare with an entry's 16-bit tag and serve as case
// labels without a cast.
enum : uint16_t {
    kNewSubfileType = 254,
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kFillOrder = 266,
    kStripOffsets = 273,
    kOrientation = 274,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kPlanarConfiguration = 284,
    kPredictor = 317,
    kTileWidth = 322,
    kTileLength = 323,
    kTileOffsets = 324,
    kTileByteCounts = 325,
    kSubIFDs = 330,
    kExtraSamples = 338,
    kSampleFormat = 339,
    kJpegInterchange = 513,
    kJpegInterchangeLength = 514,
    kYCbCrSubSampling = 530,
    kCfaRepeatPatternDim = 33421,
    kCfaPattern = 33422,
    kKodakIfd = 33424,
    kExifIfd = 34665,
    kGpsIfd = 34853,
    kInteropIfd = 40965,
    kDngVersion = 50706,
    kCfaPlaneColor = 50710,
    kCfaLayout = 50711,
    kLinearizationTable = 50712,
    kBlackLevelRepeatDim = 50713,
    kBlackLevel = 50714,
    kWhiteLevel = 50717,
    kDefaultCropOrigin = 50719,
    kDefaultCropSize = 50720,
    kActiveArea = 50829,
};

// The type codes of an entry. A code that unitSize does not list has size 0, and its values stay
// undecoded.
enum : uint16_t {
    kByte = 1,
    kAscii = 2,
    kShort = 3,
    kLong = 4,
    kRational = 5,
    kSByte = 6,
    kUndefined = 7,
    kSShort = 8,
    kSLong = 9,
    kSRational = 10,
    kFloat = 11,
    kDouble = 12,
    kIfd = 13,
};

// Bytes of one unit of the type (a rational's numerator or denominator); 0 for a type the
// mutator does not know, whose entries it writes as read.
uint32_t unitSize(uint16_t type)
{
    // A rational counts as two units of four bytes, so each half is byte-swapped and mutated by
    // itself.
    switch (type) {
    case kByte:
    case kAscii:
    case kSByte:
    case kUndefined:
        return 1;
    case kShort:
    case kSShort:
        return 2;
    case kLong:
    case kRational:
    case kSLong:
    case kSRational:
    case kFloat:
    case kIfd:
        return 4;
    case kDouble:
        return 8;
    default:
        return 0;
    }
}

// Entry::count counts values while Entry::units holds units: three rationals are six units, or 24
// bytes.
uint32_t unitsPerValue(uint16_t type)
{
    return type == kRational || type == kSRational ? 2 : 1;
}

// The largest positive value as the bit pattern that is stored, not as a converted number.
// Unsigned types take the default road: two bytes give (1 << 16) - 1 = 65535.
uint64_t typeMax(uint16_t type)
{
    switch (type) {
    case kSByte:
        return 0x7F;
    case kSShort:
        return 0x7FFF;
    case kSLong:
    case kSRational:
        return 0x7FFFFFFF;
    case kFloat:
        return 0x7F7FFFFF; // the largest finite float
    case kDouble:
        return 0x7FEFFFFFFFFFFFFFull;
    default: {
        const uint32_t size = unitSize(type);
        return size >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * size)) - 1;
    }
    }
}

// One unit with every bit set. For a signed type this is -1 and for a float a NaN, where typeMax
// gives the largest ordinary value.
uint64_t allBits(uint16_t type)
{
    const uint32_t size = unitSize(type);
    // Shifting a 64-bit value by 64 is undefined, so eight-byte units are answered without the
    // shift.
    return size >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * size)) - 1;
}

// Saturates where a cast would wrap: 70000 put into a two-byte unit becomes 65535, not 4464.
uint64_t clampTo(uint16_t type, uint64_t value)
{
    return std::min(value, allBits(type));
}

// Gathers from the lowest byte up; for big-endian input that byte is the last one, p[size - 1].
// The caller must have shown that size bytes are there.
uint64_t readUnit(const uint8_t* p, uint32_t size, bool little)
{
    uint64_t v = 0;
    for (uint32_t i = 0; i < size; ++i)
        v |= uint64_t(p[little ? i : size - 1 - i]) << (8 * i);
    return v;
}

// Bits above the unit's size are lost here, so mutated values pass through clampTo before they
// reach this point.
void writeUnit(uint8_t* p, uint32_t size, bool little, uint64_t v)
{
    for (uint32_t i = 0; i < size; ++i)
        p[little ? i : size - 1 - i] = uint8_t(v >> (8 * i));
}

// Has no bounds check of its own: parse requires eight bytes first, and readDirectory checks the
// whole slot before reading from it.
uint32_t read32(const std::vector<uint8_t>& b, size_t at, bool little)
{
    return uint32_t(readUnit(b.data() + at, 4, little));
}

uint16_t read16(const std::vector<uint8_t>& b, size_t at, bool little)
{
    return uint16_t(readUnit(b.data() + at, 2, little));
}

// Tags whose values readDirectory follows to a child directory, provided the entry has a four-byte
// integer type.
bool isPointerTag(uint16_t tag)
{
    return tag == kSubIFDs || tag == kExifIfd || tag == kGpsIfd || tag == kInteropIfd || tag == kKodakIfd;
}

// Adds the offsets of image data to the pointer tags. offsetsOf collects the values of these tags,
// and addEntry gives a new one an offset-like value.
bool isOffsetTag(uint16_t tag)
{
    return tag == kStripOffsets || tag == kTileOffsets || tag == kJpegInterchange || isPointerTag(tag);
}

// The byte count of an offset array in the same directory.
uint16_t countTagOf(uint16_t offsets)
{
    switch (offsets) {
    case kStripOffsets:
        return kStripByteCounts;
    case kTileOffsets:
        return kTileByteCounts;
    case kJpegInterchange:
        return kJpegInterchangeLength;
    default:
        // Pointer tags end up here too: they name directories, which have no byte count beside
        // them.
        return 0;
    }
}

// Values the readers (the TIFF reader, LibRaw's DNG and preview roads) branch on.
struct Branches {
    uint16_t tag;
    std::initializer_list<uint32_t> values;
};

// The lists hold plain 32-bit numbers and are clamped when used, so 0x10000 lands in a two-byte
// entry as 65535. Each initializer_list keeps its elements alive here because the table is static;
// one returned from a function would dangle.
const Branches kBranches[] = {
    {kNewSubfileType, {0, 1, 2, 4, 5, 0x10000}},
    {kBitsPerSample, {0, 1, 2, 4, 7, 8, 10, 12, 14, 15, 16, 17, 24, 32, 64, 65535}},
    {kCompression, {0,     1,     2,     3,     4,     5,     6,     7,     8,     9,     99,    262,  32767,
                    32769, 32770, 32773, 32867, 32946, 34676, 34677, 34712, 34713, 34892, 65000, 65535}},
    {kPhotometric, {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 32803, 32844, 32845, 34892, 51177, 65535}},
    {kFillOrder, {0, 1, 2, 3}},
    {kOrientation, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {kSamplesPerPixel, {0, 1, 2, 3, 4, 5, 8, 255, 65535}},
    {kPlanarConfiguration, {0, 1, 2, 3}},
    {kPredictor, {0, 1, 2, 3, 34892, 34893, 34894, 34895}},
    {kExtraSamples, {0, 1, 2, 3}},
    {kSampleFormat, {0, 1, 2, 3, 4, 5, 6}},
    {kYCbCrSubSampling, {0, 1, 2, 3, 4, 8}},
    {kCfaRepeatPatternDim, {0, 1, 2, 3, 4, 6, 8, 16, 65535}},
    {kCfaPattern, {0, 1, 2, 3, 4, 5, 6, 9, 255}},
    {kDngVersion, {0, 1, 2, 3, 4, 5, 255}},
    {kCfaPlaneColor, {0, 1, 2, 3, 4, 5, 6, 255}},
    {kCfaLayout, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {kBlackLevelRepeatDim, {0, 1, 2, 6, 7, 65535}},
    {kWhiteLevel, {0, 1, 255, 4095, 16383, 65535, 0xFFFFFFFF}},
};

// Returns a pointer into the static table, or nullptr for a tag without a list. The BranchValue
// kind therefore also uses it as a yes-or-no filter.
const Branches* branchesOf(uint16_t tag)
{
    for (const Branches& b : kBranches)
        if (b.tag == tag)
            return &b;
    return nullptr;
}

// Chooses the entries that the Size kind may change, and the new entries whose value addEntry
// draws from kSizes.
bool isSizeTag(uint16_t tag)
{
    switch (tag) {
    case kImageWidth:
    case kImageLength:
    case kRowsPerStrip:
    case kTileWidth:
    case kTileLength:
    case kDefaultCropOrigin:
    case kDefaultCropSize:
    case kActiveArea:
    case 40962: // the EXIF pixel dimensions
    case 40963:
        return true;
    default:
        return false;
    }
}

// The tags an added entry takes, with their usual type.
struct NewTag {
    uint16_t tag;
    uint16_t type;
};

// Each type here needs a non-zero unitSize: addEntry marks its entry as decoded, and mutateCounts
// later divides by that size.
const NewTag kNewTags[] = {
    {kNewSubfileType, kLong},
    {kImageWidth, kLong},
    {kImageLength, kLong},
    {kBitsPerSample, kShort},
    {kCompression, kShort},
    {kPhotometric, kShort},
    {kFillOrder, kShort},
    {kStripOffsets, kLong},
    {kOrientation, kShort},
    {kSamplesPerPixel, kShort},
    {kRowsPerStrip, kLong},
    {kStripByteCounts, kLong},
    {kPlanarConfiguration, kShort},
    {kPredictor, kShort},
    {kTileWidth, kLong},
    {kTileLength, kLong},
    {kTileOffsets, kLong},
    {kTileByteCounts, kLong},
    {kSubIFDs, kLong},
    {kExtraSamples, kShort},
    {kSampleFormat, kShort},
    {kJpegInterchange, kLong},
    {kJpegInterchangeLength, kLong},
    {kYCbCrSubSampling, kShort},
    {kCfaRepeatPatternDim, kShort},
    {kCfaPattern, kByte},
    {kExifIfd, kLong},
    {kGpsIfd, kLong},
    {kDngVersion, kByte},
    {kCfaPlaneColor, kByte},
    {kCfaLayout, kShort},
    {kLinearizationTable, kShort},
    {kBlackLevelRepeatDim, kShort},
    {kBlackLevel, kLong},
    {kWhiteLevel, kLong},
    {kDefaultCropOrigin, kLong},
    {kDefaultCropSize, kLong},
    {kActiveArea, kLong},
    {271, kAscii}, // Make
    {272, kAscii},
    {50708, kAscii},
    {34675, kUndefined}, // ICC profile
};

// Mostly powers of two with their neighbours, up to the limits of signed and unsigned 16-bit and
// 32-bit numbers, where size arithmetic tends to change behaviour.
const uint32_t kSizes[] = {0,     1,      2,          3,           7,         8,     15,    16,
                           17,    63,     64,         255,         256,       257,   1023,  4095,
                           4096,  8192,   12000,      16383,       16384,     32767, 32768, 65535,
                           65536, 100000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFF};

// How many bytes a forged byte count asks for beyond what the file still holds after its offset.
const uint32_t kPastTheEnd[] = {1,    2,     3,     8,     16,       100,      1000,
                                4096, 16384, 16385, 65536, 1u << 20, 1u << 24, 1u << 30};

template <class T, size_t N> T pick(Random& random, const T (&values)[N])
{
    return values[random.below(uint32_t(N))];
}

// The list must not be empty, since the result is read through begin() plus the draw.
uint32_t pick(Random& random, std::initializer_list<uint32_t> values)
{
    return *(values.begin() + random.below(uint32_t(values.size())));
}

// ---- parsing ----

struct Walk {
    // One Walk is shared by the whole recursion, so the limits and the loop check hold for the
    // tree and not for each branch.
    File& file;
    // Entries accepted so far over all directories, held against kMaxTotalEntries.
    size_t entries = 0;
    // Offsets of the directories already read. Meeting one again ends that chain, which stops
    // loops and keeps a directory from being listed twice.
    std::vector<uint32_t> seen;
};

// Decodes the values from the entry's field or from where the field points. Each early return
// leaves the entry undecoded, and write then copies its field back untouched.
void readValues(const File& file, Entry& e)
{
    const uint32_t size = unitSize(e.type);
    if (!size)
        return;
    // Computed in 64 bits because the count comes from the file: 0x20000001 doubles need
    // 0x100000008 bytes, which 32 bits would cut down to 8.
    const uint64_t units = uint64_t(e.count) * unitsPerValue(e.type);
    const uint64_t bytes = units * size;
    if (bytes > kMaxValueBytes)
        return;
    const uint8_t* from = e.field.data();
    // Up to four bytes sit in the field itself, starting at its first byte; anything longer is
    // stored elsewhere and the field holds its offset.
    if (bytes > 4) {
        e.valuesAt = uint32_t(readUnit(e.field.data(), 4, file.little));
        if (uint64_t(e.valuesAt) + bytes > file.bytes.size())
            return;
        from = file.bytes.data() + e.valuesAt;
        e.outOfLine = true;
        // The room write may fill in place. Values that outgrow it are moved to the end of the
        // file.
        e.capacity = uint32_t(bytes);
    }
    e.units.resize(size_t(units));
    for (size_t i = 0; i < e.units.size(); ++i)
        e.units[i] = readUnit(from + i * size, size, file.little);
    e.decoded = true;
}

// Reads the directory at offset and those chained behind it; link tells which field names the
// first one. A directory that breaks a check ends its chain quietly, and what was read before it
// is kept.
void readDirectory(Walk& walk, uint32_t offset, Link link)
{
    File& file = walk.file;
    const std::vector<uint8_t>& b = file.bytes;
    // The chain, one directory after another; children go through the recursion, whose depth
    // the directory limit bounds.
    while (offset != 0 && file.directories.size() < kMaxDirectories) {
        if (std::find(walk.seen.begin(), walk.seen.end(), offset) != walk.seen.end())
            return;
        if (uint64_t(offset) + 2 > b.size())
            return;
        const uint32_t n = read16(b, offset, file.little);
        // The entry count, 12 bytes for each entry and the offset of the next directory: ten
        // entries take 126 bytes.
        const uint64_t slot = 2 + 12 * uint64_t(n) + 4;
        // One test for the whole slot, in 64 bits so that offset + slot cannot wrap; the entry
        // reads below depend on it. Empty directories are refused as well.
        if (n == 0 || n > kMaxEntries || walk.entries + n > kMaxTotalEntries || offset + slot > b.size())
            return;
        walk.seen.push_back(offset);
        walk.entries += n;
        Directory d;
        d.offset = offset;
        d.slot = uint32_t(slot);
        d.link = link;
        d.next = read32(b, offset + 2 + 12 * size_t(n), file.little);
        d.entries.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            const size_t at = offset + 2 + 12 * size_t(i);
            Entry& e = d.entries[i];
            e.tag = read16(b, at, file.little);
            e.type = read16(b, at + 2, file.little);
            e.count = read32(b, at + 4, file.little);
            std::memcpy(e.field.data(), b.data() + at + 8, 4);
            readValues(file, e);
        }
        // An index and not a pointer, since children appended during the recursion can move the
        // whole list. Their links store it to find this directory again.
        const int self = int(file.directories.size());
        file.directories.push_back(std::move(d));
        // Copied: the recursion below grows the list of directories.
        const std::vector<Entry> entries = file.directories[size_t(self)].entries;
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            // setLink may have to store a new 32-bit offset in the same unit, so only four-byte
            // integer types are followed.
            if (!e.decoded || (e.type != kLong && e.type != kIfd))
                continue;
            // An entry of type kIfd is followed whatever its tag is.
            if (!isPointerTag(e.tag) && e.type != kIfd)
                continue;
            // The element index goes into the link, so that when a child moves just the one value
            // naming it is changed.
            for (size_t k = 0; k < e.units.size() && k < kMaxDirectories; ++k)
                readDirectory(walk, uint32_t(e.units[k]), Link{Link::Value, self, int(i), int(k)});
        }
        // Fetched by index again, because the recursion may have moved the directories in memory.
        offset = file.directories[size_t(self)].next;
        link = Link{Link::Next, self, -1, -1};
    }
}

// Embedded JPEG streams: what a strip, tile or JPEG interchange offset names that starts with a
// start-of-image marker.
void findJpegs(File& file)
{
    const std::vector<uint8_t>& b = file.bytes;
    for (const Directory& d : file.directories) {
        for (const Entry& offsets : d.entries) {
            const uint16_t countTag = countTagOf(offsets.tag);
            if (!countTag || !offsets.decoded)
                continue;
            const Entry* counts = nullptr;
            // With a repeated tag the last decoded entry supplies the byte counts.
            for (const Entry& e : d.entries)
                if (e.tag == countTag && e.decoded)
                    counts = &e;
            for (size_t k = 0; k < offsets.units.size() && file.jpegs.size() < kMaxDirectories; ++k) {
                // A unit of a double holds any 64 bits: compared without adding to it.
                const uint64_t start = offsets.units[k];
                // The first test keeps b.size() - start from wrapping; the second ensures that
                // both marker bytes can be read.
                if (start >= b.size() || b.size() - start < 4 || b[size_t(start)] != 0xFF ||
                    b[size_t(start) + 1] != 0xD8)
                    continue;
                // Without a usable byte count the stream runs to the end of the file, and a count
                // that is too long is cut there: in 1000 bytes, start 900 with count 500 ends at
                // 1000.
                uint64_t end = b.size();
                if (counts && k < counts->units.size() && counts->units[k] > 0)
                    end = start + std::min<uint64_t>(b.size() - start, counts->units[k]);
                const JpegStream s{uint32_t(start), uint32_t(end)};
                // Two entries may name the same start. The stream is listed once, with the end
                // found first, so that it is not drawn more often than others.
                if (std::none_of(file.jpegs.begin(), file.jpegs.end(),
                                 [&](const JpegStream& j) { return j.start == s.start; }))
                    file.jpegs.push_back(s);
            }
        }
    }
}

// ---- writing ----

struct Writer {
    // Places in the output are passed around as offsets, because append can reallocate this
    // vector.
    std::vector<uint8_t>& out;
    size_t maxSize;
    bool little;

    // Room for n bytes at the end of the file, at an even offset; false past maxSize or 4 GB.
    bool append(size_t n, uint32_t& at)
    {
        // TIFF wants values and directories on even offsets: a file of 101 bytes grows from 102,
        // and resize fills the gap with a zero.
        const size_t start = out.size() + (out.size() & 1);
        if (start + n > maxSize || start + n > 0xFFFFFFFFu)
            return false;
        out.resize(start + n, 0);
        at = uint32_t(start);
        return true;
    }
    void put(size_t at, uint32_t size, uint64_t v) { writeUnit(out.data() + at, size, little, v); }
};

// The size follows from the units and not from e.count, so an entry with a forged count still
// packs just the values it has.
void packUnits(const Entry& e, bool little, std::vector<uint8_t>& data)
{
    const uint32_t size = unitSize(e.type);
    data.assign(e.units.size() * size, 0);
    for (size_t i = 0; i < e.units.size(); ++i)
        writeUnit(data.data() + i * size, size, little, e.units[i]);
}

// Stores a moved directory's offset in whatever names it: the header, the previous directory's
// next field or one unit of a parent entry. This changes only the decoded form, so it has to
// happen before write packs the entries. A link of kind None has nothing to update.
void setLink(File& file, const Link& link, uint32_t offset)
{
    switch (link.kind) {
    case Link::Header:
        file.first = offset;
        break;
    case Link::Next:
        if (link.directory >= 0 && size_t(link.directory) < file.directories.size())
            file.directories[size_t(link.directory)].next = offset;
        break;
    case Link::Value: {
        if (link.directory < 0 || size_t(link.directory) >= file.directories.size())
            break;
        Directory& d = file.directories[size_t(link.directory)];
        if (link.entry < 0 || size_t(link.entry) >= d.entries.size())
            break;
        Entry& e = d.entries[size_t(link.entry)];
        if (e.decoded && link.index >= 0 && size_t(link.index) < e.units.size())
            e.units[size_t(link.index)] = offset;
        break;
    }
    case Link::None:
        break;
    }
}

// ---- mutating ----

uint64_t fileLength(const File& file)
{
    return file.bytes.size();
}

// Every decoded entry with values, as (directory, entry) pairs; those of a tag that satisfies
// the filter when one is given.
template <class Filter> std::vector<std::pair<size_t, size_t>> entriesWhere(const File& file, Filter filter)
{
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t d = 0; d < file.directories.size(); ++d)
        for (size_t i = 0; i < file.directories[d].entries.size(); ++i) {
            const Entry& e = file.directories[d].entries[i];
            // Entries without units are left out because the callers draw an element from the
            // result and need at least one.
            if (e.decoded && !e.units.empty() && filter(e))
                out.emplace_back(d, i);
        }
    return out;
}

// How much more often an entry of the tag is picked than one the readers merely pass on. The
// compression chooses the decoder, and the others size the frame, give its depth or say where
// its bytes lie: what the forged files that found faults set.
uint32_t decisiveness(uint16_t tag)
{
    switch (tag) {
    case kCompression:
        return 4;
    case kImageWidth:
    case kImageLength:
    case kBitsPerSample:
    case kPhotometric:
    case kSamplesPerPixel:
    case kStripOffsets:
    case kStripByteCounts:
    case kTileOffsets:
    case kTileByteCounts:
    case kJpegInterchange:
    case kJpegInterchangeLength:
        return 2;
    default:
        return 1;
    }
}

// A weighted draw over the given entries. With weights 4, 1 and 2 the total is 7: draws 0 to 3
// take the first, 4 the second, 5 and 6 the third. The pointer holds only until entries are
// inserted or removed. An empty list gives nullptr.
Entry* pickEntry(File& file, Random& random, const std::vector<std::pair<size_t, size_t>>& from)
{
    if (from.empty())
        return nullptr;
    uint32_t total = 0;
    for (const auto& [d, i] : from)
        total += decisiveness(file.directories[d].entries[i].tag);
    uint32_t at = random.below(total);
    for (const auto& [d, i] : from) {
        Entry& e = file.directories[d].entries[i];
        const uint32_t w = decisiveness(e.tag);
        if (at < w)
            return &e;
        at -= w;
    }
    return nullptr; // not reached: the weights add up to total
}

// One element, or (a quarter of the time, for an array) every element.
template <class F> void setElements(Entry& e, Random& random, F value)
{
    // value receives each element's old content, so a relative change such as doubling works per
    // element, while a constant sets the whole array to one value. The entry must have units.
    if (e.units.size() > 1 && random.below(4) == 0) {
        for (size_t k = 0; k < e.units.size(); ++k)
            e.units[k] = clampTo(e.type, value(e.units[k]));
    } else {
        uint64_t& u = e.units[random.below(uint32_t(e.units.size()))];
        u = clampTo(e.type, value(u));
    }
}

// Offsets already in use in the file: directories, values stored out of line, image data and JPEG
// streams. Pointing another entry at one of them makes two structures share bytes.
std::vector<uint64_t> offsetsOf(const File& file)
{
    std::vector<uint64_t> out;
    for (const Directory& d : file.directories) {
        out.push_back(d.offset);
        for (const Entry& e : d.entries) {
            if (e.outOfLine)
                out.push_back(e.valuesAt);
            // At most 64 elements per entry, so that an image with thousands of strips does not
            // crowd out the other offsets.
            if (e.decoded && isOffsetTag(e.tag))
                out.insert(out.end(), e.units.begin(),
                           e.units.begin() + std::min<size_t>(e.units.size(), 64));
        }
    }
    for (const JpegStream& s : file.jpegs)
        out.push_back(s.start);
    return out;
}

// Keeps the links of other directories right when entry `at` of directory d is inserted (+1) or
// removed (-1); a link to a removed entry is dropped.
void shiftLinks(File& file, size_t d, size_t at, int by)
{
    // Next and Header links name no entry and stay as they are. Removing entry 3 turns a link to
    // entry 5 into 4; inserting at 3 turns a link to 3 into 4.
    for (Directory& other : file.directories) {
        Link& l = other.link;
        if (l.kind != Link::Value || l.directory != int(d))
            continue;
        // Tested before the shift: a link to removed entry 3 would otherwise become 2, and a later
        // move of the child would write its offset into an unrelated entry.
        if (by < 0 && l.entry == int(at))
            l = Link{};
        else if (l.entry >= int(at))
            l.entry += by;
    }
}

// Drops links to elements past the end of an entry's values.
void trimLinks(File& file, size_t d, size_t entry)
{
    // Call it after the values were resized, since it compares with the new length: with two units
    // left, a link to element 1 stays and one to element 2 is dropped.
    const size_t units = file.directories[d].entries[entry].units.size();
    for (Directory& other : file.directories) {
        Link& l = other.link;
        if (l.kind == Link::Value && l.directory == int(d) && l.entry == int(entry) &&
            size_t(l.index) >= units)
            l = Link{};
    }
}

// Changes values but no array lengths, so no link needs shifting or trimming. False means that no
// entry suits the kind, and the caller can draw another.
bool mutateValues(File& file, Mutation kind, Random& random)
{
    const auto any = [](const Entry&) { return true; };
    switch (kind) {
    case Mutation::Zero:
    case Mutation::One:
    case Mutation::TypeMax:
    case Mutation::FileLength:
    case Mutation::NearFileLength: {
        Entry* e = pickEntry(file, random, entriesWhere(file, any));
        if (!e)
            return false;
        const uint64_t length = fileLength(file);
        // For signed and floating types the two choices differ: a signed short gets 0x7FFF from
        // one and 0xFFFF, which is -1, from the other.
        const uint64_t max = random.below(2) ? typeMax(e->type) : allBits(e->type);
        // From -8 to 8, so a file of 1000 bytes gives 992 to 1008. It is drawn outside the lambda,
        // so an array set as a whole gets a single value.
        const int64_t near = int64_t(random.below(17)) - 8;
        setElements(*e, random, [&](uint64_t) -> uint64_t {
            switch (kind) {
            case Mutation::Zero:
                return 0;
            case Mutation::One:
                return 1;
            case Mutation::TypeMax:
                return max;
            case Mutation::FileLength:
                return length;
            default:
                return uint64_t(std::max<int64_t>(0, int64_t(length) + near));
            }
        });
        return true;
    }
    case Mutation::OtherOffset: {
        // One-byte types are left out: nearly every offset would saturate to 255 in them.
        Entry* e =
            pickEntry(file, random, entriesWhere(file, [](const Entry& e) { return unitSize(e.type) >= 2; }));
        const std::vector<uint64_t> offsets = offsetsOf(file);
        if (!e || offsets.empty())
            return false;
        const uint64_t to = offsets[random.below(uint32_t(offsets.size()))];
        setElements(*e, random, [&](uint64_t) { return to; });
        return true;
    }
    case Mutation::RepeatOffset: {
        Entry* e =
            pickEntry(file, random, entriesWhere(file, [](const Entry& e) {
                          return e.units.size() > 1 &&
                                 (e.tag == kStripOffsets || e.tag == kTileOffsets ||
                                  e.tag == kStripByteCounts || e.tag == kTileByteCounts || e.tag == kSubIFDs);
                      }));
        if (!e)
            return false;
        // Every element takes the value of one of them: offsets 8, 500 and 900 may all become 500,
        // so that the strips share their bytes. The value comes from the same array and needs no
        // clamping.
        const uint64_t to = e->units[random.below(uint32_t(e->units.size()))];
        for (uint64_t& u : e->units)
            u = to;
        return true;
    }
    case Mutation::BranchValue: {
        Entry* e =
            pickEntry(file, random, entriesWhere(file, [](const Entry& e) { return branchesOf(e.tag); }));
        if (!e)
            return false;
        const Branches* b = branchesOf(e->tag);
        const uint32_t to = pick(random, b->values);
        setElements(*e, random, [&](uint64_t) { return to; });
        return true;
    }
    case Mutation::Size: {
        Entry* e =
            pickEntry(file, random, entriesWhere(file, [](const Entry& e) { return isSizeTag(e.tag); }));
        if (!e)
            return false;
        // Drawn once per call, so a whole array changes in one manner but from its own values: 640
        // and 480 doubled become 1280 and 960.
        const uint32_t choice = random.below(4);
        const uint64_t fixed = pick(random, kSizes);
        setElements(*e, random, [&](uint64_t u) -> uint64_t {
            switch (choice) {
            case 0:
                return u * 2;
            case 1:
                return u + 1;
            case 2:
                // Zero stays zero; wrapped around, it would be clamped to the type's highest value
                // instead.
                return u ? u - 1 : 0;
            default:
                return fixed;
            }
        });
        return true;
    }
    case Mutation::PastTheEnd: {
        // A byte count, with the offset it belongs to.
        std::vector<std::pair<size_t, size_t>> counts = entriesWhere(file, [](const Entry& e) {
            return e.tag == kStripByteCounts || e.tag == kTileByteCounts || e.tag == kJpegInterchangeLength;
        });
        if (counts.empty())
            return false;
        // Drawn evenly and as indices, without pickEntry, because the directory is needed to find
        // the matching offsets.
        const auto [d, i] = counts[random.below(uint32_t(counts.size()))];
        Directory& dir = file.directories[d];
        Entry& e = dir.entries[i];
        // The reverse of countTagOf, so a pair added there has to be added here too.
        const uint16_t offsetTag = e.tag == kStripByteCounts  ? kStripOffsets
                                   : e.tag == kTileByteCounts ? kTileOffsets
                                                              : kJpegInterchange;
        const Entry* offsets = nullptr;
        for (const Entry& o : dir.entries)
            if (o.tag == offsetTag && o.decoded && !o.units.empty())
                offsets = &o;
        const size_t k = random.below(uint32_t(e.units.size()));
        // The count array can be longer than the offset array, in which case the last offset
        // stands in. Without offsets the data is taken to start at 0.
        const uint64_t from = offsets ? offsets->units[std::min(k, offsets->units.size() - 1)] : 0;
        // In a file of 1000 bytes, offset 900 leaves 100, and a draw of 16 makes the count 116. An
        // offset behind the end leaves 0, which also keeps the subtraction from wrapping.
        const uint64_t held = from < fileLength(file) ? fileLength(file) - from : 0;
        e.units[k] = clampTo(e.type, held + pick(random, kPastTheEnd));
        return true;
    }
    default:
        return false;
    }
}

bool mutateCounts(File& file, Mutation kind, Random& random)
{
    // Undecoded entries take part as well, since only the count field changes. The values stay, so
    // count and units no longer agree.
    if (kind == Mutation::CountLie) {
        std::vector<std::pair<size_t, size_t>> all;
        for (size_t d = 0; d < file.directories.size(); ++d)
            for (size_t i = 0; i < file.directories[d].entries.size(); ++i)
                all.emplace_back(d, i);
        Entry* e = pickEntry(file, random, all);
        if (!e)
            return false;
        const uint32_t c = e->count;
        const uint32_t n = uint32_t(fileLength(file));
        // The arithmetic may wrap: c - 1 turns a count of 0 into 0xFFFFFFFF. The last choice makes
        // the values about as long as the file, 500 shorts for 1000 bytes; the max keeps an
        // unknown type from dividing by zero.
        e->count = pick(random, {0u, 1u, c - 1, c + 1, c * 2, c + 1 + random.below(16), c / 2, 0x10000u,
                                 0x7FFFFFFFu, 0xFFFFFFFFu, n, n / std::max<uint32_t>(1, unitSize(e->type))});
        return true;
    }
    // ArrayLength: whole values dropped from the end, or the last one repeated.
    std::vector<std::pair<size_t, size_t>> arrays = entriesWhere(file, [](const Entry&) { return true; });
    if (arrays.empty())
        return false;
    const auto [d, i] = arrays[random.below(uint32_t(arrays.size()))];
    Entry& e = file.directories[d].entries[i];
    // Lengths are counted in whole values, so a rational never loses just its denominator.
    const size_t per = unitsPerValue(e.type);
    const size_t values = e.units.size() / per;
    // The same limit readValues applies, so a grown array can still be decoded when the result is
    // parsed again.
    const size_t maxValues = kMaxValueBytes / (unitSize(e.type) * per);
    size_t to = values;
    switch (random.below(4)) {
    case 0:
        to = values - 1;
        break;
    case 1:
        to = values / 2;
        break;
    case 2:
        to = values + 1;
        break;
    default:
        to = values * 2;
        break;
    }
    to = std::min(to, maxValues);
    // An array already at the limit cannot grow; reporting no change lets the caller try another
    // kind.
    if (to == values)
        return false;
    if (to < values) {
        e.units.resize(to * per);
    } else {
        // A copy, because inserting can move the very array the last value would be read from.
        const std::vector<uint64_t> last(e.units.end() - std::ptrdiff_t(per), e.units.end());
        while (e.units.size() < to * per)
            e.units.insert(e.units.end(), last.begin(), last.end());
    }
    e.count = uint32_t(to);
    // Needed after shrinking: a child named by a dropped element no longer has a unit to keep its
    // offset in.
    trimLinks(file, d, i);
    return true;
}

bool addEntry(File& file, Random& random)
{
    if (file.directories.empty())
        return false;
    const size_t d = random.below(uint32_t(file.directories.size()));
    Directory& dir = file.directories[d];
    if (dir.entries.size() >= kMaxEntries)
        return false;
    const NewTag t = pick(random, kNewTags);
    Entry e;
    e.tag = t.tag;
    e.type = t.type;
    e.decoded = true;
    // The branch list comes first, then sizes, then offsets and byte counts; what is left, such as
    // text and tables, gets a small number.
    const Branches* b = branchesOf(t.tag);
    uint64_t value = 0;
    if (b)
        value = pick(random, b->values);
    else if (isSizeTag(t.tag))
        value = pick(random, kSizes);
    else if (isOffsetTag(t.tag) || t.tag == kStripByteCounts || t.tag == kTileByteCounts ||
             t.tag == kJpegInterchangeLength) {
        const std::vector<uint64_t> offsets = offsetsOf(file);
        // Either an offset in use or the file length divided by 1 to 4, so the value often points
        // inside the file.
        value = random.below(2) && !offsets.empty() ? offsets[random.below(uint32_t(offsets.size()))]
                                                    : fileLength(file) / (1 + random.below(4));
    } else {
        value = random.below(256);
    }
    // Strip and tile arrays and the colour filter's pattern get several values.
    const uint32_t count = t.type == kAscii || t.type == kUndefined ? 1 + random.below(64)
                           : random.below(4) == 0                   ? 1 + random.below(16)
                                                                    : 1;
    e.units.assign(count * unitsPerValue(t.type), clampTo(t.type, value));
    // TIFF text ends with a zero byte, which counts towards its length.
    if (t.type == kAscii)
        e.units.back() = 0;
    e.count = count;
    // In tag order; a tag already there is added again, as a forger may.
    size_t at = 0;
    // Passes equal tags too, so a repeated tag goes behind the one already there.
    while (at < dir.entries.size() && dir.entries[at].tag <= e.tag)
        ++at;
    dir.entries.insert(dir.entries.begin() + std::ptrdiff_t(at), e);
    // Makes write place the directory at the end of the file, even where an earlier removal had
    // left room in its old slot.
    dir.moved = true;
    shiftLinks(file, d, at, +1);
    return true;
}

bool removeEntry(File& file, Random& random)
{
    // Only directories with two or more entries qualify, so none becomes empty; readDirectory
    // would refuse an empty one.
    std::vector<size_t> candidates;
    for (size_t d = 0; d < file.directories.size(); ++d)
        if (file.directories[d].entries.size() > 1)
            candidates.push_back(d);
    if (candidates.empty())
        return false;
    const size_t d = candidates[random.below(uint32_t(candidates.size()))];
    Directory& dir = file.directories[d];
    const size_t at = random.below(uint32_t(dir.entries.size()));
    dir.entries.erase(dir.entries.begin() + std::ptrdiff_t(at));
    // The other directories' links count entries by position, so they must follow each removal at
    // once.
    shiftLinks(file, d, at, -1);
    return true;
}

// ---- embedded JPEG streams ----

struct JpegMarkers {
    // Zero can stand for none because the search begins two bytes into the stream, so a marker
    // found there never has position 0.
    size_t frame = 0; // the frame header's marker (0xFF at frame), 0 when none
    std::vector<size_t> scans;
};

// Walks from segment to segment behind the start-of-image marker and notes the first frame header
// and the scans. It stops at the first thing that is not a marker, keeping what it has found.
JpegMarkers readMarkers(const File& file, const JpegStream& s)
{
    const std::vector<uint8_t>& b = file.bytes;
    JpegMarkers m;
    size_t at = size_t(s.start) + 2;
    const size_t end = std::min<size_t>(s.end, b.size());
    for (size_t n = 0; n < kMaxJpegMarkers && at + 4 <= end; ++n) {
        if (b[at] != 0xFF)
            break;
        const uint8_t marker = b[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        if (marker == 0xD9)
            break;
        // JPEG lengths are big-endian whatever the byte order of the TIFF file around them.
        const size_t length = size_t(b[at + 2]) << 8 | b[at + 3];
        // 0xC0 to 0xCF are frame headers except three: 0xC4 holds Huffman tables, 0xC8 is reserved
        // and 0xCC sets arithmetic coding.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // Only a header with its first ten bytes present is noted; mutateJpeg relies on that to
        // use f + 1 to f + 9 without a check.
        if (frame && !m.frame && at + 10 <= end)
            m.frame = at;
        if (marker == 0xDA) {
            // Five bytes reach up to the scan's component count at at + 4, which mutateJpeg may
            // change.
            if (at + 5 <= end)
                m.scans.push_back(at);
            // Entropy-coded data follows: the next marker is found by its 0xFF not followed by 0
            // or a restart marker.
            size_t p = at + 2 + length;
            while (p + 1 < end && !(b[p] == 0xFF && b[p + 1] != 0 && (b[p + 1] < 0xD0 || b[p + 1] > 0xD7)))
                ++p;
            at = p;
            continue;
        }
        // The length includes its own two bytes, so a smaller one cannot be a segment.
        if (length < 2)
            break;
        at += 2 + length;
    }
    return m;
}

// Overwrites single bytes in File::bytes and never changes the length, so offsets and stream
// bounds stay valid. write carries the changes over by starting from those bytes.
bool mutateJpeg(File& file, Mutation kind, Random& random)
{
    if (file.jpegs.empty())
        return false;
    const JpegStream s = file.jpegs[random.below(uint32_t(file.jpegs.size()))];
    // Read afresh on each call, since an earlier round may have altered the markers or lengths.
    const JpegMarkers m = readMarkers(file, s);
    std::vector<uint8_t>& b = file.bytes;
    const size_t end = std::min<size_t>(s.end, b.size());
    if (kind == Mutation::JpegScan) {
        if (m.scans.empty())
            return false;
        const size_t at = m.scans[random.below(uint32_t(m.scans.size()))];
        // Ns, then a selector or table byte, or Ss, Se, Ah/Al at the segment's end.
        const size_t length = size_t(b[at + 2]) << 8 | b[at + 3];
        const size_t segmentEnd = std::min(end, at + 2 + length);
        // The bytes behind the component count. A three-component scan at 100 has length 12 and
        // ends at 114, which leaves 9: three pairs of selector and tables, then the three closing
        // parameters.
        const size_t span = segmentEnd > at + 5 ? segmentEnd - at - 5 : 1;
        const size_t field = random.below(2) ? at + 4 : at + 5 + random.below(uint32_t(span));
        // The span is at least 1 even for a cut segment, so the drawn byte may lie behind the
        // stream.
        if (field >= end)
            return false;
        b[field] =
            uint8_t(field == at + 4 ? pick(random, {0u, 1u, 2u, 3u, 4u, 5u, 255u})
                                    : pick(random, {0u, 1u, 2u, 3u, 4u, 5u, 15u, 16u, 17u, 63u, 64u, 255u}));
        return true;
    }
    if (!m.frame)
        return false;
    const size_t f = m.frame; // FF Cn, length (2), precision, height (2), width (2), Nf, components
    switch (kind) {
    case Mutation::JpegSize: {
        // Height or width; both are two-byte big-endian numbers.
        const size_t at = f + (random.below(2) ? 5 : 7);
        const uint32_t current = uint32_t(b[at]) << 8 | b[at + 1];
        // Only the low 16 bits are stored: 40000 doubled is 80000 and is written as 14464.
        const uint32_t to = pick(random, {0u, 1u, current * 2, current + 1, current + 8, 4096u, 8192u, 12000u,
                                          16384u, 32768u, 65500u, 65535u});
        b[at] = uint8_t(to >> 8);
        b[at + 1] = uint8_t(to);
        return true;
    }
    case Mutation::JpegComponents: {
        const uint32_t components = b[f + 9];
        // A frame that claims no components has none to draw from, so its count is changed
        // instead.
        if (random.below(2) || components == 0) {
            b[f + 9] = uint8_t(pick(random, {0u, 1u, 2u, 3u, 4u, 5u, 255u}));
            return true;
        }
        // Three bytes describe each component, so the second one's sampling factors are at f + 14.
        // The count is whatever the file claims, hence the check against the end.
        const size_t at = f + 10 + 3 * random.below(components) + random.below(3);
        if (at >= end)
            return false;
        // The identifier, the sampling factors or the quantisation table.
        b[at] = uint8_t(pick(random, {0x00u, 0x01u, 0x03u, 0x0Fu, 0x11u, 0x12u, 0x21u, 0x22u, 0x41u, 0x14u,
                                      0x44u, 0xF0u, 0xFFu}));
        return true;
    }
    case Mutation::JpegPrecision:
        // Half the time the sample precision, otherwise the marker itself, which tells a decoder
        // the coding process: baseline, progressive or lossless, Huffman or arithmetic.
        if (random.below(2))
            b[f + 4] = uint8_t(pick(random, {0u, 1u, 2u, 8u, 12u, 16u, 17u, 255u}));
        else
            b[f + 1] =
                uint8_t(pick(random, {0xC0u, 0xC1u, 0xC2u, 0xC3u, 0xC5u, 0xC7u, 0xC9u, 0xCAu, 0xCBu, 0xCFu}));
        return true;
    default:
        return false;
    }
}

} // namespace

// The state moves by a fixed odd step and only the output is mixed, so equal seeds give equal runs
// and a seed of 0 works like another.
uint64_t Random::next()
{
    // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Clears file first and fills it as it goes, so after a false result it can be partly filled and
// is not to be written.
bool parse(const uint8_t* data, size_t size, File& file)
{
    file = File{};
    // Eight bytes are the header that the reads below take for granted; the upper bound keeps each
    // position within a 32-bit offset.
    if (size < 8 || size > 0xFFFFFFFFu)
        return false;
    if (data[0] == 'I' && data[1] == 'I')
        file.little = true;
    else if (data[0] == 'M' && data[1] == 'M')
        file.little = false;
    else
        return false;
    file.bytes.assign(data, data + size);
    // Only classic TIFF with the number 42 is taken, since the 12-byte entries and 32-bit offsets
    // used throughout belong to that layout.
    if (read16(file.bytes, 2, file.little) != 42)
        return false;
    file.first = read32(file.bytes, 4, file.little);
    Walk walk{file, 0, {}};
    readDirectory(walk, file.first, Link{Link::Header, -1, -1, -1});
    if (file.directories.empty())
        return false;
    // Comes after the walk because the streams are found through the decoded offset entries.
    findJpegs(file);
    return true;
}

// Starts from the parsed bytes, so whatever no entry describes survives. Moved directories and
// values leave their old copies behind. False means the result would not fit, and out is then
// incomplete.
bool write(const File& source, size_t maxSize, std::vector<uint8_t>& out)
{
    // Moving a directory changes offsets in its parent; the copy keeps the caller's File as it
    // was.
    File file = source;
    out = file.bytes;
    if (out.size() > maxSize || out.size() < 8)
        return false;
    Writer w{out, maxSize, file.little};
    // Directories that outgrew their place move to the end, and their links follow them.
    for (Directory& d : file.directories) {
        const size_t slot = 2 + 12 * d.entries.size() + 4;
        // A directory that shrank or kept its size is written over its old place, even if its
        // entries changed.
        if (!d.moved && slot <= d.slot)
            continue;
        uint32_t at = 0;
        if (!w.append(slot, at))
            return false;
        d.offset = at;
        setLink(file, d.link, at);
    }
    // A second pass, only after every move: a parent may come earlier in the list than a child
    // that moves, and packing it sooner would store the old offset.
    std::vector<uint8_t> data;
    for (const Directory& d : file.directories) {
        size_t at = d.offset;
        w.put(at, 2, d.entries.size());
        at += 2;
        for (const Entry& e : d.entries) {
            w.put(at, 2, e.tag);
            w.put(at + 2, 2, e.type);
            w.put(at + 4, 4, e.count);
            // Starts from the bytes as read: an undecoded entry returns unchanged, and a single
            // short replaces just the first two of the four.
            std::array<uint8_t, 4> field = e.field;
            if (e.decoded) {
                packUnits(e, file.little, data);
                if (data.size() <= 4) {
                    std::copy(data.begin(), data.end(), field.begin());
                } else {
                    uint32_t where = e.valuesAt;
                    // New entries, values that used to fit in the field and arrays grown past
                    // their room get a new place. Three shorts have a room of 6 bytes, so six of
                    // them are moved.
                    if (!e.outOfLine || data.size() > e.capacity) {
                        if (!w.append(data.size(), where))
                            return false;
                    }
                    // The position is computed after append, which can reallocate out and would
                    // invalidate an earlier iterator.
                    std::copy(data.begin(), data.end(), out.begin() + std::ptrdiff_t(where));
                    writeUnit(field.data(), 4, file.little, where);
                }
            }
            std::copy(field.begin(), field.end(), out.begin() + std::ptrdiff_t(at + 8));
            at += 12;
        }
        w.put(at, 4, d.next);
    }
    // Written even if the first directory stayed in place; setLink has put the new offset in
    // file.first if it moved.
    w.put(4, 4, file.first);
    return true;
}

// False means that file gives this kind nothing to work on. Kinds without a case of their own go
// to mutateValues, which refuses those it does not know.
bool mutate(File& file, Mutation kind, Random& random)
{
    switch (kind) {
    case Mutation::CountLie:
    case Mutation::ArrayLength:
        return mutateCounts(file, kind, random);
    case Mutation::AddEntry:
        return addEntry(file, random);
    case Mutation::RemoveEntry:
        return removeEntry(file, random);
    case Mutation::JpegSize:
    case Mutation::JpegComponents:
    case Mutation::JpegPrecision:
    case Mutation::JpegScan:
        return mutateJpeg(file, kind, random);
    // The number of kinds, not a kind: the weight table is sized by it.
    case Mutation::Count:
        return false;
    default:
        return mutateValues(file, kind, random);
    }
}

namespace {

// How often each kind is drawn: a value the readers branch on, a size and a byte count running
// past the end most, since those choose a decoder and what it allocates and reads.
constexpr uint32_t kKindWeights[] = {
    2, // Zero
    2, // One
    2, // TypeMax
    1, // FileLength
    1, // NearFileLength
    2, // OtherOffset
    2, // RepeatOffset
    2, // CountLie
    1, // ArrayLength
    6, // BranchValue
    3, // PastTheEnd
    4, // Size
    2, // AddEntry
    1, // RemoveEntry
    1, // JpegSize
    1, // JpegComponents
    1, // JpegPrecision
    1, // JpegScan
};
// Checks the number of weights and not their order: a kind added in the middle needs its weight at
// the same position.
static_assert(std::size(kKindWeights) == size_t(Mutation::Count), "a weight for every kind");

// Draws in proportion to the weights, which add up to 35: BranchValue covers the draws 15 to 20
// and so comes up 6 times in 35.
Mutation pickKind(Random& random)
{
    uint32_t total = 0;
    for (uint32_t w : kKindWeights)
        total += w;
    uint32_t at = random.below(total);
    for (size_t k = 0; k < std::size(kKindWeights); ++k) {
        if (at < kKindWeights[k])
            return Mutation(k);
        at -= kKindWeights[k];
    }
    return Mutation::Zero; // not reached
}

} // namespace

// Works in place and returns the new length, so data must have room for maxSize bytes and not only
// for size. Without a byteMutate, an input that cannot be mutated by structure comes back as it
// is.
size_t mutateInput(uint8_t* data, size_t size, size_t maxSize, unsigned seed,
                   size_t (*byteMutate)(uint8_t*, size_t, size_t))
{
    Random random(seed);
    const auto bytes = [&] { return byteMutate ? byteMutate(data, size, maxSize) : size; };
    // A quarter of the calls leave the structure aside; that is how bytes that no kind here
    // reaches, such as compressed strip data, get changed.
    if (random.below(4) == 0)
        return bytes();
    File file;
    if (!parse(data, size, file))
        return bytes();
    // One round in three of four cases, otherwise two or three, which combines changes that have
    // an effect only together.
    const uint32_t rounds = random.below(4) == 0 ? 2 + random.below(2) : 1;
    // Each round draws up to eight kinds, because one may find nothing to act on, such as a JPEG
    // kind in a file without a JPEG stream. One success in any round is enough.
    bool changed = false;
    for (uint32_t r = 0; r < rounds; ++r)
        for (int tries = 0; tries < 8; ++tries)
            if (mutate(file, pickKind(random), random)) {
                changed = true;
                break;
            }
    std::vector<uint8_t> out;
    // Nothing has been copied into data yet, so after a failed write the byte mutator still gets
    // the original input.
    if (!changed || !write(file, maxSize, out))
        return bytes();
    // Fits the buffer: write refuses input above maxSize, and append never grows the output past
    // it.
    std::copy(out.begin(), out.end(), data);
    return out.size();
}

} // namespace fuzz::tiff
