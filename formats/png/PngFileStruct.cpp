/*
 * Indexes a PNG file's chunks by type and position, then reads each needed one by seeking back to
 * it. ReadChunks has to run first, because the other chunk readers look positions up in its map
 * and rely on the colour type, colour model and cgbi flag it sets. Payload bytes are folded into a
 * running CRC that starts over the chunk type and is compared with the stored value at the end.
 * Header and palette damage throws, while the resolution, background, transparency and time
 * readers report an absent chunk or a CRC mismatch as false. PngProxy separately presents a list
 * of chunks as one continuous stream, and gathers small writes into larger IDAT chunks.
 */
#include "formats/png/PngFileStruct.h"

#include "colour/BuiltinProfiles.h"
#include "colour/CIEMath.h"
#include "colour/ProfileRegistry.h"
#include "colour/cCurve.h"
#include "formats/FileFormatError.h"

#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zenfa::Document::FileFormat {

namespace {

constexpr uint32_t kIHDR = PngChunkType("IHDR");
constexpr uint32_t kPLTE = PngChunkType("PLTE");
constexpr uint32_t kIDAT = PngChunkType("IDAT");
constexpr uint32_t kIEND = PngChunkType("IEND");
constexpr uint32_t kCgBI = PngChunkType("CgBI");
constexpr uint32_t kiCCP = PngChunkType("iCCP");
constexpr uint32_t ksRGB = PngChunkType("sRGB");
constexpr uint32_t kcHRM = PngChunkType("cHRM");
constexpr uint32_t kgAMA = PngChunkType("gAMA");
constexpr uint32_t kpHYs = PngChunkType("pHYs");
constexpr uint32_t kbKGD = PngChunkType("bKGD");
constexpr uint32_t ktRNS = PngChunkType("tRNS");
constexpr uint32_t ktIME = PngChunkType("tIME");

// The CRC of a chunk covers its type and data but not its length, so each running value starts
// from these four bytes, most significant first as they stand in the file.
uint32_t typeCrc(uint32_t type)
{
    const uint8_t bytes[4] = {uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8), uint8_t(type)};
    return PngCrc(0, bytes, 4);
}

uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint16_t be16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

[[noreturn]] void damaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

} // namespace

uint32_t PngCrc(uint32_t crc, const uint8_t* bytes, size_t count)
{
    // zlib's CRC-32 is the PNG one and works on several bytes per step.
    uLong c = crc;
    // zlib takes the count as a uInt, which may be narrower than size_t, so long input goes in
    // parts of at most 2^30 bytes. A count of 0 returns crc unchanged.
    while (count > 0) {
        const uInt part = uInt(std::min<size_t>(count, 1u << 30));
        c = crc32(c, bytes, part);
        bytes += part;
        count -= part;
    }
    return uint32_t(c);
}

// ---------------------------------------------------------------------------------------------
// PngFileStruct: the chunk index and the chunks read from it.

PngFileStruct::PngFileStruct(QIODevice* device) : BaseReadWrite(device, BigEndian) {}

PngFileStruct::~PngFileStruct() = default;

// Walks the file twice over one position: first up to IHDR, then on to IEND. Only chunk heads are
// read here; a chunk's data and CRC are skipped by the seek to the next one.
void PngFileStruct::ReadChunks()
{
    const int64_t size = GetSize();
    bool header = false;
    // The first chunk follows the 8-byte signature, which is not examined here.
    int64_t position = 8;
    while (position < size && Seek(position)) {
        const uint32_t length = ReadUInt32();
        const uint32_t type = ReadUInt32();
        // Before IHDR only CgBI is recorded; other chunks found there are passed over.
        if (type == kCgBI)
            chunks.emplace(type, uint64_t(position));
        // 64-bit positions: a length near 2^32 never wraps the next chunk's position.
        const int64_t next = position + 12 + int64_t(length);
        if (type == kIHDR) {
            chunks.emplace(type, uint64_t(position));
            header = true;
            position = next;
            break;
        }
        position = next;
    }
    if (!header)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Missing 'IHDR' chunk!"));
    while (position < size && Seek(position)) {
        const uint32_t length = ReadUInt32();
        const uint32_t type = ReadUInt32();
        // A multimap keeps equal keys in insertion order, so repeated chunks such as IDAT stay in
        // file order, which the joined data stream depends on.
        chunks.emplace(type, uint64_t(position));
        if (type == kIEND)
            break;
        position += 12 + int64_t(length);
    }
    if (chunks.find(kIDAT) == chunks.end())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Missing 'IDAT' chunk!"));
    if (chunks.find(kIEND) == chunks.end())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Missing 'IEND' chunk!"));
    // These need the finished index, and the colour decisions below need the header fields and the
    // palette.
    ReadHeader();
    ReadPalette();
    ReadResolution();
    cgbi = chunks.find(kCgBI) != chunks.end();

    // The low bit of the colour type marks a palette image. It counts as gray when its entries
    // form an even ramp: at 2 bits the step is 255 / 3 = 85, so entries 0, 85, 170 and 255 with
    // equal components qualify. A palette shorter than the number of levels is compared only as
    // far as it goes.
    if (colorType & 1) {
        channelCount = 1;
        bool ramp = false;
        if (!palette.empty() && bitDepth <= 8) {
            const uint32_t levels = 1u << bitDepth;
            const uint32_t k = std::min<uint32_t>(levels, uint32_t(palette.size()));
            const uint32_t step = 255 / (levels - 1);
            ramp = true;
            for (uint32_t i = 0; i < k && ramp; ++i) {
                const Rgb& e = palette[i];
                ramp = e.r == i * step && e.g == i * step && e.b == i * step;
            }
        }
        // An embedded profile or own primaries describe RGB colour, so they keep even a gray ramp
        // in the RGB model.
        const bool colourChunks = chunks.count(kiCCP) || chunks.count(kcHRM);
        colorModel = ramp && !colourChunks ? 1 : 2;
    } else if (colorType & 2) {
        channelCount = (colorType & 4) ? 4 : 3;
        colorModel = 2;
    } else {
        channelCount = (colorType & 4) ? 2 : 1;
        colorModel = 1;
    }
    sampleType = bitDepth == 16 ? -2 : -1;
}

bool PngFileStruct::openChunk(uint32_t type, uint32_t& length, uint32_t& crc)
{
    const auto it = chunks.find(type);
    if (it == chunks.end())
        return false;
    // On success the device stands at the first data byte, and crc covers only the type, ready for
    // readCrc. When the chunk is absent nothing is read and both outputs keep their values.
    if (!Seek(int64_t(it->second)))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
    length = ReadUInt32();
    const uint32_t stored = ReadUInt32();
    crc = typeCrc(stored);
    return true;
}

void PngFileStruct::readCrc(void* buffer, int64_t count, uint32_t& crc)
{
    if (count <= 0)
        return;
    if (BaseReadWrite::ReadData(buffer, count) != count)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    crc = PngCrc(crc, static_cast<const uint8_t*>(buffer), size_t(count));
}

void PngFileStruct::skipCrc(int64_t count, uint32_t& crc)
{
    uint8_t block[4096];
    // Works through a fixed block, so a long chunk needs no allocation: 10000 bytes go as 4096,
    // 4096 and 1808.
    while (count > 0) {
        const int64_t step = std::min<int64_t>(count, sizeof block);
        readCrc(block, step, crc);
        count -= step;
    }
}

// Consumes the four stored bytes, so it must be called once, directly after the last data byte has
// been folded in.
bool PngFileStruct::storedCrcMatches(uint32_t crc)
{
    return ReadUInt32() == crc;
}

void PngFileStruct::checkCrc(uint32_t crc)
{
    if (!storedCrcMatches(crc))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "CRC error!"));
}

void PngFileStruct::ReadHeader()
{
    uint32_t length = 0, crc = 0;
    const auto it = chunks.find(kIHDR);
    if (it == chunks.end() || !Seek(int64_t(it->second)))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Missing 'IHDR' chunk!"));
    length = ReadUInt32();
    // The length is tested before any data is read, since the buffer and the offsets below assume
    // exactly 13 bytes.
    if (length != 13)
        damaged();
    crc = typeCrc(ReadUInt32());
    uint8_t data[13];
    // The data is read in three parts, 4 + 4 + 5, all folded into the same CRC. Each field is
    // tested as soon as it arrives, so an impossible value gives its specific message before the
    // CRC is compared.
    readCrc(data, 4, crc);
    width = be32(data);
    if (width == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image width is zero!"));
    readCrc(data + 4, 4, crc);
    height = be32(data + 4);
    if (height == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image height is zero!"));
    readCrc(data + 8, 5, crc);
    bitDepth = data[8];
    if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Invalid bit depth!"));
    colorType = data[9];
    if (colorType != 0 && colorType != 2 && colorType != 3 && colorType != 4 && colorType != 6)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Invalid color type!"));
    compressionMethod = data[10];
    if (compressionMethod != 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unknown compression method!"));
    filterMethod = data[11];
    if (filterMethod != 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unknown filter method!"));
    interlaceMethod = data[12];
    if (interlaceMethod >= 2)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unknown interlace method!"));
    checkCrc(crc);
}

void PngFileStruct::ReadPalette()
{
    const auto it = chunks.find(kPLTE);
    if (it == chunks.end())
        return;
    if (!Seek(int64_t(it->second)))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
    const uint32_t length = ReadUInt32();
    // 768 bytes are 256 entries of three, the most an 8-bit index can address and the size of the
    // buffer below.
    if (length >= 769)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Invalid palette size!"));
    palette.assign(length / 3, Rgb());
    uint32_t crc = typeCrc(ReadUInt32());
    uint8_t data[768];
    readCrc(data, int64_t(palette.size()) * 3, crc);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = Rgb{data[3 * i], data[3 * i + 1], data[3 * i + 2]};
    checkCrc(crc);
}

bool PngFileStruct::ReadResolution()
{
    uint32_t length = 0, crc = 0;
    if (!openChunk(kpHYs, length, crc) || length != 9)
        return false;
    uint8_t data[9];
    readCrc(data, 9, crc);
    // The fields are set only after the CRC and the values have passed, so a rejected chunk leaves
    // the existing resolution in place.
    if (!storedCrcMatches(crc))
        return false;
    const uint32_t x = be32(data), y = be32(data + 4);
    if (x == 0 || y == 0 || data[8] != 1)
        return false;
    // Unit 1 means pixels per metre, and an inch is 0.0254 m: 3780 becomes about 96 pixels per
    // inch. Other units give no absolute size and were refused above.
    resolutionX = x * 0.0254;
    resolutionY = y * 0.0254;
    return true;
}

bool PngFileStruct::ReadBackground()
{
    uint32_t length = 0, crc = 0;
    if (!openChunk(kbKGD, length, crc))
        return false;
    uint8_t data[6];
    // The length alone selects the form: three 16-bit components, one 16-bit gray value or one
    // palette index. It is kept in backgroundLength so that users can match it against the colour
    // type.
    if (length == 6) {
        readCrc(data, 6, crc);
        backgroundRgb = {be16(data), be16(data + 2), be16(data + 4)};
    } else if (length == 2) {
        readCrc(data, 2, crc);
        backgroundGray = be16(data);
    } else if (length == 1) {
        readCrc(data, 1, crc);
        backgroundIndex = data[0];
    } else {
        return false;
    }
    backgroundLength = length;
    return storedCrcMatches(crc);
}

bool PngFileStruct::ReadTransparency()
{
    uint32_t length = 0, crc = 0;
    if (!openChunk(ktRNS, length, crc))
        return false;
    uint8_t data[6];
    // The alpha bit is masked off, so types 2 and 6 share the RGB form and 0 and 4 the gray one.
    // Type 3 instead carries one alpha byte per palette entry, and the list may be shorter than
    // the palette.
    switch (colorType & 3) {
    case 3: {
        // A palette has at most 256 entries: surplus bytes are checked but never kept.
        const uint32_t kept = std::min<uint32_t>(length, 256);
        transparencyAlphas.resize(kept);
        readCrc(transparencyAlphas.data(), kept, crc);
        skipCrc(int64_t(length) - kept, crc);
        break;
    }
    case 2:
        readCrc(data, 6, crc);
        transparentRgb = {be16(data), be16(data + 2), be16(data + 4)};
        break;
    case 0:
        readCrc(data, 2, crc);
        transparentGray = be16(data);
        break;
    default:
        return false;
    }
    return storedCrcMatches(crc);
}

bool PngFileStruct::ReadTime()
{
    uint32_t length = 0, crc = 0;
    if (!openChunk(ktIME, length, crc) || length != 7)
        return false;
    uint8_t data[7];
    readCrc(data, 7, crc);
    if (!storedCrcMatches(crc))
        return false;
    // tIME holds UTC; the moment is handed on in local time.
    const QDateTime time(QDate(be16(data), data[2], data[3]), QTime(data[4], data[5], data[6], 0), Qt::UTC);
    // Qt rejects impossible dates and times, including a seconds value of 60, and dateTime then
    // stays as it was.
    if (!time.isValid())
        return false;
    dateTime = time.toLocalTime();
    return true;
}

void PngFileStruct::ReadAncillaryChunk(Zenfa::CMM::cProfile::ptr_t& profile)
{
    using namespace Zenfa::CMM;
    uint32_t length = 0, crc = 0;
    // The sources are tried in a fixed order: iCCP, then sRGB, then cHRM with gAMA. Once an iCCP
    // chunk exists the later ones are not consulted, even if its profile proves unusable.
    if (openChunk(kiCCP, length, crc)) {
        // The whole chunk is read (it cannot be longer than the file) so that the name never
        // leaves it.
        const int64_t available = GetSize() - GetPos();
        // Tested before the vector is sized, so a declared length near 2^32 fails here rather than
        // requesting about 4 GB.
        if (int64_t(length) > available)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        std::vector<uint8_t> data(length);
        readCrc(data.data(), length, crc);
        const auto zero = std::find(data.begin(), data.end(), uint8_t(0));
        // A name without its 0 byte inside the chunk, or no room for the method: ignored.
        if (zero == data.end() || zero + 1 == data.end())
            return;
        if (zero[1] != 0)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unknown profile compression method!"));
        checkCrc(crc);
        z_stream zip{};
        // CgBI files hold raw deflate data without the zlib header and checksum; the negative
        // window size tells zlib to expect that.
        if ((cgbi ? inflateInit2(&zip, -15) : inflateInit(&zip)) != Z_OK)
            return;
        // The compressed data starts after the 0 byte that ends the name and the method byte
        // behind it.
        zip.next_in = data.data() + (zero - data.begin()) + 2;
        zip.avail_in = uInt(data.end() - (zero + 2));
        std::vector<char> inflated;
        int result = Z_OK;
        // Grows the output by 4096 bytes per step and trims what inflate left unused. Input that
        // ends early makes inflate return an error code, which ends the loop; the size limit ends
        // it with Z_OK. Neither is Z_STREAM_END, so both are rejected below.
        while (result == Z_OK) {
            if (int64_t(inflated.size()) >= MaxPngProfileBytes)
                break;
            const size_t used = inflated.size();
            inflated.resize(used + 4096);
            zip.next_out = reinterpret_cast<Bytef*>(inflated.data() + used);
            zip.avail_out = 4096;
            result = inflate(&zip, Z_NO_FLUSH);
            inflated.resize(used + 4096 - zip.avail_out);
        }
        inflateEnd(&zip);
        if (result != Z_STREAM_END)
            return;
        cProfile::ptr_t loaded(new cProfile());
        if (loaded->LoadFromMemory(inflated.data(), int64_t(inflated.size())))
            profile = loaded;
        else
            profile.reset();
        return;
    }
    if (chunks.count(ksRGB)) {
        // The built-in sRGB profile is an RGB one and cannot describe a gray image, whose profile
        // is left as the caller passed it.
        if (colorModel != 2)
            return;
        openChunk(ksRGB, length, crc);
        uint8_t intent = 0;
        readCrc(&intent, 1, crc);
        checkCrc(crc);
        profile = Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(
            Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(2));
        renderingIntent = intent;
        return;
    }
    if (openChunk(kcHRM, length, crc)) {
        uint8_t data[32];
        readCrc(data, 32, crc);
        checkCrc(crc);
        double v[8];
        // Chromaticities are stored as integers scaled by 100000: white, red, green and blue, each
        // as x then y.
        for (int i = 0; i < 8; ++i)
            v[i] = be32(data + 4 * i) / 100000.0;
        sCIExyY d65{};
        WhitePointFromTemp(d65, 6504);
        const double reference[8] = {d65.x, d65.y, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
        bool same = true;
        for (int i = 0; i < 8; ++i) {
            // Truncation toward zero accepts differences below 0.003: a red x of 0.6428 is off by
            // 2.8, cut to 2, and passes, while 0.6435 gives 3 and fails. When all eight values
            // pass, the primaries are those of sRGB and no profile is built; gAMA is then not read
            // either.
            const double off = std::trunc((v[i] - reference[i]) * 1000.0);
            if (!(off >= -2 && off <= 2))
                same = false;
        }
        if (same)
            return;
        cCurve curve;
        bool gammaCurve = false;
        if (openChunk(kgAMA, length, crc)) {
            uint8_t g[4];
            readCrc(g, 4, crc);
            checkCrc(crc);
            const float gamma = float(be32(g)) / 100000.0f;
            // A zero gamma has no inverse; such an image keeps the sRGB curve.
            if (gamma > 0) {
                // The file stores the encoding exponent, while the curve needs its inverse for
                // decoding: 45455 gives 0.45455 and an exponent of about 2.2.
                const float exponent = 1.0f / gamma;
                makeParametricCurve(curve, 1024, 1, &exponent);
                gammaCurve = true;
            }
        }
        if (!gammaCurve) {
            const float params[5] = {2.4f, 0.9478673f, 0.0521327f, 0.0773994f, 0.04045f};
            makeParametricCurve(curve, 1024, 4, params);
        }
        const sCIExyY white{float(v[0]), float(v[1]), 1.0f};
        const sCIExyY primaries[3] = {{float(v[2]), float(v[3]), 1.0f},
                                      {float(v[4]), float(v[5]), 1.0f},
                                      {float(v[6]), float(v[7]), 1.0f}};
        // PNG has a single gamma for the image, so the three channels share one curve.
        const cCurve curves[3] = {curve, curve, curve};
        profile = makeRgbProfile(&white, primaries, curves);
    }
}

// ---------------------------------------------------------------------------------------------
// PngProxy: the IDAT chunks as one stream.

PngProxy::PngProxy(QIODevice* device, std::vector<uint64_t> chunkList)
    : BaseReadWrite(device, BigEndian), m_chunkList(std::move(chunkList))
{
}

PngProxy::~PngProxy()
{
    try {
        FinishData();
    } catch (...) {
        // A short write at destruction cannot be reported; writers end the data explicitly.
    }
}

// Delivers bytes from at most one chunk per call, so a result below size does not mean the end;
// only 0 does. Callers that need a full buffer have to repeat the call.
int64_t PngProxy::ReadData(void* buffer, int64_t size)
{
    if (size <= 0)
        return 0;
    // A loop rather than a single step, because empty IDAT chunks are allowed; each has its CRC
    // compared here, as no data read will follow to do it.
    while (m_remaining == 0) {
        if (m_nextChunk >= m_chunkList.size())
            return 0;
        if (!Seek(int64_t(m_chunkList[m_nextChunk++])))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        m_remaining = ReadUInt32();
        m_crc = typeCrc(ReadUInt32());
        if (m_remaining == 0 && ReadUInt32() != m_crc)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "CRC error!"));
    }
    const int64_t wanted = std::min<int64_t>(m_remaining, size);
    // The qualified call reads from the device itself; an unqualified one would come back to this
    // override.
    const int64_t got = BaseReadWrite::ReadData(buffer, wanted);
    if (got < 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    m_crc = PngCrc(m_crc, static_cast<const uint8_t*>(buffer), size_t(got));
    m_remaining -= uint32_t(got);
    // The CRC can be compared only once the chunk's last byte has been folded in, so a chunk read
    // in several calls is checked on the final one.
    if (got == wanted && m_remaining == 0 && ReadUInt32() != m_crc)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "CRC error!"));
    return got;
}

// Writes the pending bytes and the tail as one chunk, without copying the tail into the buffer
// first. m_crc must already cover both, which WriteData ensures by folding the new bytes in before
// it calls this.
void PngProxy::writeChunk(const uint8_t* tail, int64_t tailSize)
{
    const int64_t length = int64_t(m_writeBuffer.size()) + tailSize;
    WriteUInt32(uint32_t(length));
    WriteUInt32(kIDAT);
    if (!m_writeBuffer.empty())
        BaseReadWrite::WriteData(m_writeBuffer.data(), int64_t(m_writeBuffer.size()));
    if (tailSize > 0)
        BaseReadWrite::WriteData(tail, tailSize);
    WriteUInt32(m_crc);
    m_writeBuffer.clear();
}

int64_t PngProxy::WriteData(const void* buffer, int64_t size)
{
    if (size <= 0)
        return 0;
    // The full size is reported so that the code feeding this stream sees no short write after a
    // discard.
    if (m_discarding)
        return size;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // An empty buffer means a new chunk begins, so the CRC starts over from the type.
    if (m_writeBuffer.empty())
        m_crc = typeCrc(kIDAT);
    m_crc = PngCrc(m_crc, bytes, size_t(size));
    // At most 16384 bytes stay pending. The limit triggers a chunk but does not cap it: 16000
    // pending bytes plus 400 new ones make one chunk of 16400.
    if (int64_t(m_writeBuffer.size()) + size >= 16385)
        writeChunk(bytes, size);
    else
        m_writeBuffer.insert(m_writeBuffer.end(), bytes, bytes + size);
    return size;
}

// Has to run before another chunk is written to the same device, or the pending image data would
// land behind it. A second call, such as the destructor's, finds the buffer empty and writes
// nothing.
void PngProxy::FinishData()
{
    if (!m_writeBuffer.empty() && !m_discarding)
        writeChunk(nullptr, 0);
}

void PngProxy::DiscardData()
{
    m_writeBuffer.clear();
    // Stays set for the life of the object, so the destructor's FinishData writes nothing either.
    m_discarding = true;
}

} // namespace Zenfa::Document::FileFormat
