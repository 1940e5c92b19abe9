/*
 * Reads and writes the elements behind ICC profile tags, turning big-endian bytes into tag objects
 * and back. A caller asks tagHandlerFor or tagHandlerForObject for a handler, whose four functions
 * duplicate, free, read and write one kind of object. Positions inside an element count from the
 * start of the reader's device, so that a reader needs a stream holding just the one tag. Errors
 * travel in two ways, as a null or false result and as the status of the QDataStream. Lookup
 * tables and curves remember the type they were read from, so that the writers can choose the same
 * form again.
 */
#include "colour/IccTags.h"

#include "colour/CmmLog.h"
#include "colour/cProfile.h"
#include "frame/RoundHalfAway.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Zenfa::CMM {

namespace {

// The array reference accepts four characters and the terminator, nothing shorter, so "XYZ"
// without its trailing space does not compile. Being constexpr, the result can serve as a case
// label.
constexpr uint32_t sig(const char (&s)[5])
{
    return iccSignature(s);
}

// Accepted by readXYZ beside 'XYZ '. The writer emits 'XYZ ' alone, so the old type word does not
// survive a round trip.
constexpr uint32_t kXYZOldType = 0x07C3B10C;
// Read exactly like 'curv' and recorded as 'curv' in ElementType, which is also what goes back to
// the file.
constexpr uint32_t kCurveOldType = 0x9478EE00;
// Versions are compared as whole 32-bit words with the major number in the top byte, so 4.2,
// stored as 0x04200000, also counts as version 4.
constexpr uint32_t kVersion4 = 0x04000000;
// 8-bit L*a*b* maps 255 to 100, the 16-bit encoding 0xFF00: the tables keep byte << 8.
constexpr int32_t kLabMatrixScaleNumerator = 257;
// The ratio takes 0xFF00 to full scale: 65280 / 256 * 257 = 65535. A matrix entry of 1.0, 65536,
// becomes 65792.
constexpr int32_t kLabMatrixScaleDenominator = 256;

// QDataStream keeps its first error until it is reset, so one check after a run of reads covers
// them all.
bool ok(const QDataStream& s)
{
    return s.status() == QDataStream::Ok;
}

// Counts to the end of the device, which is the end of the tag only while the stream holds nothing
// else. The stream must have a device.
int64_t remaining(const QDataStream& s)
{
    const QIODevice* d = s.device();
    return d->size() - d->pos();
}

// Refuses a read that would pass the end of the tag before anything is allocated for it.
bool ensureBytes(QDataStream& s, uint64_t bytes)
{
    // A stream that has already failed is refused too, so callers need test only this result.
    if (!ok(s))
        return false;
    // Compared in 64 bits. A request for exactly the remaining bytes passes.
    if (bytes > uint64_t(remaining(s))) {
        s.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    return true;
}

// Moves to an offset from the element's start. The end itself is a legal position, which
// alignInTag relies on. A refused position leaves the stream status as it was, so the caller has
// to report the failure.
bool seekInTag(QDataStream& s, int64_t pos)
{
    if (pos < 0 || pos > s.device()->size())
        return false;
    return s.device()->seek(pos);
}

// Moves on to the next multiple of four from the element's start, or to its end.
void alignInTag(QDataStream& s)
{
    // Position 13 goes to 16 and 16 stays. In an element of 14 bytes position 13 goes to 14,
    // because the last item may lack its padding.
    const int64_t pos = s.device()->pos();
    seekInTag(s, std::min<int64_t>((pos + 3) & ~int64_t(3), s.device()->size()));
}

// Signed fixed point with 16 fraction bits: 0x18000 gives 1.5. The division is done in double so
// that the value is rounded once, on the way to float.
float fromS15(qint32 v)
{
    return float(double(v) / 65536.0);
}

// The inverse of fromS15. The product can leave the 32-bit range, as 40000 * 65536 does, so the
// int32 limits are passed along with it.
qint32 toS15(float v)
{
    return roundHalfAway(double(v) * 65536.0, INT32_MIN, INT32_MAX, 0);
}

// The type is printed in hexadecimal: 'text' shows as 74657874.
QString badSignature(uint32_t type)
{
    return QString::asprintf("Bad tag signature %x found\n", type);
}

// Reads straight into the caller's array, which must have room for n values, and n * 2 must fit an
// int. After a failure the array may be partly filled.
bool readU16Array(QDataStream& s, uint16_t* out, size_t n)
{
    if (!ensureBytes(s, uint64_t(n) * 2))
        return false;
    // Leaves before the pointer is used, since data() of an empty vector may be null.
    if (n == 0)
        return true;
    if (s.readRawData(reinterpret_cast<char*>(out), int(n * 2)) != int(n * 2)) {
        s.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    // The bytes lie in file order until here; the swap is done in place.
    for (size_t i = 0; i < n; ++i)
        out[i] = qFromBigEndian(out[i]);
    return true;
}

// 8-bit values widened to 16 bits by v x 257.
bool readU8Array(QDataStream& s, uint16_t* out, size_t n)
{
    if (!ensureBytes(s, n))
        return false;
    if (n == 0)
        return true;
    // The bytes need a buffer of their own because each one grows to two on the way out.
    std::vector<uint8_t> raw(n);
    if (s.readRawData(reinterpret_cast<char*>(raw.data()), int(n)) != int(n)) {
        s.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    // The factor 257 repeats the byte in both halves, so 0 stays 0 and 255 becomes exactly 65535.
    for (size_t i = 0; i < n; ++i)
        out[i] = uint16_t(raw[i] * 257u);
    return true;
}

// Swaps into a copy, so the caller's samples stay in host order. An empty array writes nothing and
// reports the stream's status.
bool writeU16Array(QDataStream& s, const uint16_t* in, size_t n)
{
    std::vector<uint8_t> raw(n * 2);
    for (size_t i = 0; i < n; ++i)
        qToBigEndian<quint16>(in[i], raw.data() + 2 * i);
    if (n && s.writeRawData(reinterpret_cast<const char*>(raw.data()), int(raw.size())) != int(raw.size()))
        return false;
    return ok(s);
}

// Narrowing of 16-bit values to bytes: by (v + 127) / 257, or by the high byte for tables
// whose reader widened them as byte << 8.
bool writeU8Array(QDataStream& s, const uint16_t* in, size_t n, bool highByte)
{
    // Both roundings undo their widening exactly. For byte b, (b * 257 + 127) / 257 gives b. By
    // the high byte 0xFF00 gives 255, while 0xFFFF would give 256 and wrap to 0 in the cast, hence
    // the limit of 255.
    std::vector<uint8_t> raw(n);
    for (size_t i = 0; i < n; ++i)
        raw[i] = highByte ? uint8_t(std::min<uint32_t>((uint32_t(in[i]) + 128) >> 8, 255))
                          : uint8_t((uint32_t(in[i]) + 127) / 257);
    if (n && s.writeRawData(reinterpret_cast<const char*>(raw.data()), int(n)) != int(n))
        return false;
    return ok(s);
}

// Writes in blocks of up to 128 bytes, and nothing for n of zero or less. The result of the writes
// is not looked at here; callers check the stream afterwards.
void writeZeros(QDataStream& s, int n)
{
    static const char zeros[128] = {};
    while (n > 0) {
        const int k = std::min(n, int(sizeof zeros));
        s.writeRawData(zeros, k);
        n -= k;
    }
}

// ---------------------------------------------------------------------------------------------
// XYZ

std::unique_ptr<cTagObject> readXYZ(const sTagReaderContext& c, uint32_t)
{
    QDataStream& s = *c.Stream;
    uint32_t type = 0;
    if (!readTagBase(s, type))
        return nullptr;
    if (type != sig("XYZ ") && type != kXYZOldType) {
        failCorrupt(s, badSignature(type));
        return nullptr;
    }
    qint32 v[3] = {};
    // Three reads share the check below, because a failed stream stays failed.
    s >> v[0] >> v[1] >> v[2];
    if (!ok(s))
        return nullptr;
    sCIEXYZ xyz{fromS15(v[0]), fromS15(v[1]), fromS15(v[2])};
    // Brings values on a scale of 100 down to a scale of 1. 96.42, 100, 82.49 passes through
    // 9.642, 10, 8.249 and ends near 0.9642, 1, 0.8249. All three are divided together, which
    // keeps their ratios, and one component at 2 or below stops the loop.
    while (xyz.X > 2.0f && xyz.Y > 2.0f && xyz.Z > 2.0f) {
        xyz.X *= 0.1f;
        xyz.Y *= 0.1f;
        xyz.Z *= 0.1f;
    }
    return std::make_unique<cXYZTag>(xyz);
}

bool writeXYZ(const sTagWriterContext& c)
{
    // A missing object or one of another kind gives null, and the test below then returns before a
    // byte is written. The scale that readXYZ may have removed is not put back.
    const sCIEXYZ* v = tagValue<cXYZTag>(c.Object);
    QDataStream& s = *c.Stream;
    if (!v || !writeTagBase(s, sig("XYZ ")))
        return false;
    s << toS15(v->X) << toS15(v->Y) << toS15(v->Z);
    return ok(s);
}

// ---------------------------------------------------------------------------------------------
// Adaptation matrix

std::unique_ptr<cTagObject> readAdaptationMatrix(const sTagReaderContext& c, uint32_t size)
{
    QDataStream& s = *c.Stream;
    uint32_t type = 0;
    if (!readTagBase(s, type))
        return nullptr;
    if (type != sig("sf32")) {
        failCorrupt(s, badSignature(type));
        return nullptr;
    }
    // The size counts the 8-byte type header, so nine values need 8 + 36 = 44 bytes. Up to 11
    // further bytes are tolerated as padding; at 56 there would be room for three more values.
    if (size < 44 || size > 55) {
        failCorrupt(
            s, QString::asprintf("Bad array size of %lu entries.\n", static_cast<unsigned long>(size / 12)));
        return nullptr;
    }
    auto tag = std::make_unique<cAdaptationMatrixTag>();
    // Values are stored row by row. The status is checked once, after all nine.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            qint32 v = 0;
            s >> v;
            tag->Value.m[r][k] = fromS15(v);
        }
    if (!ok(s))
        return nullptr;
    return tag;
}

bool writeAdaptationMatrix(const sTagWriterContext& c)
{
    const Matrix3* m = tagValue<cAdaptationMatrixTag>(c.Object);
    QDataStream& s = *c.Stream;
    if (!m || !writeTagBase(s, sig("sf32")))
        return false;
    // Same row order as the reader. The element comes out at 44 bytes, the smallest size the
    // reader accepts.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            s << toS15(m->m[r][k]);
    return ok(s);
}

// ---------------------------------------------------------------------------------------------
// Curves

std::unique_ptr<cTagObject> readCurve(const sTagReaderContext& c, uint32_t)
{
    // The tag's size is not needed, since the element carries its own entry count and the stream
    // ends with the tag.
    auto tag = std::make_unique<cCurveTag>();
    if (!readCurveElement(*c.Stream, tag->Value))
        return nullptr;
    return tag;
}

bool writeCurve(const sTagWriterContext& c)
{
    // The profile version matters because writeCurveElement may use 'para' from version 4 on only.
    // A null curve is caught before it is dereferenced.
    const cCurve* curve = tagValue<cCurveTag>(c.Object);
    return curve && writeCurveElement(*c.Stream, *curve, c.Profile->version());
}

// ---------------------------------------------------------------------------------------------
// Lookup tables

bool isTowardDeviceTag(uint32_t signature)
{
    // Preview and gamut signatures belong to this set and to that of isTowardPCSTag, so a true
    // answer here does not rule out the other one.
    switch (signature) {
    case sig("B2A0"):
    case sig("B2A1"):
    case sig("B2A2"):
    case sig("pre0"):
    case sig("pre1"):
    case sig("pre2"):
    case sig("gamt"):
        return true;
    default:
        return false;
    }
}

bool isTowardPCSTag(uint32_t signature)
{
    switch (signature) {
    case sig("A2B0"):
    case sig("A2B1"):
    case sig("A2B2"):
    case sig("pre0"):
    case sig("pre1"):
    case sig("pre2"):
    case sig("gamt"):
        return true;
    default:
        return false;
    }
}

bool isPreviewTag(uint32_t signature)
{
    // Preview tables have the connection space at both ends, which is why readLutAB gives them a
    // Lab conversion on each side.
    return signature == sig("pre0") || signature == sig("pre1") || signature == sig("pre2");
}

// What the 8-bit table reader does to the tables of a Lab-connection profile, and so what its
// writer undoes.
struct sLab8Treatment {
    // The reader multiplies the matrix by 257 / 256 and the writer divides it again.
    bool ScaleMatrix = false;
    // The reader keeps the grid as byte << 8 instead of byte * 257, and the writer narrows it by
    // the high byte.
    bool HighByteGrid = false;
};

sLab8Treatment lab8Treatment(const cProfile& profile, uint32_t signature)
{
    // Reader and writer both call this with the profile and the tag signature. The answer must
    // depend on nothing else, or a table would be written with a scaling other than the one it was
    // read with.
    sLab8Treatment t;
    if (profile.pcs() != sig("Lab "))
        return t;
    // With Lab as the device space too, both ends of the table carry Lab, so the matrix and the
    // grid are both treated.
    if (profile.colorSpace() == sig("Lab ")) {
        t.ScaleMatrix = t.HighByteGrid = true;
    } else if (isTowardDeviceTag(signature)) {
        // Lab enters the table here, so it is corrected ahead of the grid, in the matrix.
        t.ScaleMatrix = true;
    } else {
        // Lab leaves the table here, so the correction lies in the grid's output values.
        t.HighByteGrid = true;
    }
    return t;
}

bool isIdentityCurve(const cCurve& curve)
{
    // A curve of fewer than two samples is never taken for an identity; dropping it would change
    // the result.
    const uint32_t n = curve.count();
    if (n < 2)
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        // The ideal ramp at this index, rounded. With 256 entries it is i * 257. A sample may
        // differ from it by up to 3, which absorbs rounding in the profile.
        const int32_t expected = int32_t(std::floor(double(i) * 65535.0 / double(n - 1) + 0.5));
        if (std::abs(int32_t(curve.Samples[i]) - expected) >= 4)
            return false;
    }
    return true;
}

// Keeps the curves of a side (setting its flag) unless all of them are identities.
void storeSideCurves(cLUT& table, int which, cCurve* curves, uint32_t channels)
{
    // The side is kept or dropped as a whole: one curve that matters brings in the others,
    // identities included. For a dropped side the 8- and 16-bit writers put a straight ramp back
    // in its place.
    bool allIdentity = true;
    for (uint32_t i = 0; i < channels && allIdentity; ++i)
        allIdentity = isIdentityCurve(curves[i]);
    if (!allIdentity && channels > 0)
        table.SetCurves(which, curves);
}

bool checkChannels(QDataStream& s, uint32_t inputs, uint32_t outputs)
{
    // Has to pass before the readers fill their fixed arrays of curves, which are indexed by these
    // counts. Zero channels are let through.
    if (inputs > kMaxTableChannels || outputs > kMaxTableChannels) {
        failCorrupt(
            s, QString::asprintf("Unsupported lookup table of %u inputs and %u outputs\n", inputs, outputs));
        return false;
    }
    return true;
}

// The grid's entry count, checked against the cap before anything is allocated.
bool gridEntries(QDataStream& s, uint32_t grid, uint32_t inputs, uint32_t outputs, uint64_t& entries)
{
    // The count is outputs * grid ^ inputs: 33 points, 3 inputs and 4 outputs give 35937 * 4 =
    // 143748. A grid of 0 means a table without a grid and succeeds with 0 entries.
    entries = 0;
    if (grid == 0)
        return true;
    uint64_t n = outputs;
    for (uint32_t i = 0; i < inputs && n; ++i) {
        n *= grid;
        // Tested after each factor, so the product stops growing once it passes the cap, however
        // many inputs the header claims.
        if (n > kMaxGridEntries)
            break;
    }
    if (n > kMaxGridEntries) {
        failCorrupt(s, QString::asprintf("Lookup table grid too large: %u points, %u inputs, %u outputs\n",
                                         grid, inputs, outputs));
        return false;
    }
    entries = n;
    return true;
}

bool readMatrixValues(QDataStream& s, int32_t* out, int n)
{
    // The values stay in their 16.16 integer form, so a matrix that is only read and written again
    // loses nothing.
    for (int i = 0; i < n; ++i) {
        qint32 v = 0;
        s >> v;
        out[i] = v;
    }
    return ok(s);
}

void keepLegacyMatrix(cLUT& t, const int32_t m[9])
{
    // The nine values are present in the file whatever the channel count, but they are kept for
    // three inputs only. For other counts they are read to move the stream on and then dropped.
    if (t.InputChannels == 3)
        t.SetMatrix(cLUT::StageMatrix, m, nullptr);
}

bool readLut8(const sTagReaderContext& c, cLUT& t)
{
    QDataStream& s = *c.Stream;
    quint8 inputs = 0, outputs = 0, grid = 0, pad = 0;
    // The fourth byte is padding; it is read only to bring the stream to the matrix.
    s >> inputs >> outputs >> grid >> pad;
    if (!ok(s) || !checkChannels(s, inputs, outputs))
        return false;
    int32_t matrix[9];
    if (!readMatrixValues(s, matrix, 9))
        return false;
    uint64_t entries = 0;
    // Covers everything still to come, before the table is allocated. Three inputs, three outputs
    // and 33 grid points need 6 * 256 + 107811 = 109347 bytes.
    if (!gridEntries(s, grid, inputs, outputs, entries) ||
        !ensureBytes(s, (uint64_t(inputs) + outputs) * 256 + entries))
        return false;
    // Must come before the grid is read, as that read goes directly into t.Table.
    t.SetCLUT(grid, inputs, outputs, false);

    cCurve curves[kMaxLUTChannels];
    for (uint32_t i = 0; i < inputs; ++i) {
        curves[i].Samples.resize(256);
        if (!readU8Array(s, curves[i].Samples.data(), 256))
            return false;
    }
    // Side 1 is the input side, ahead of the grid, and side 2 the output side. The file stores
    // input curves, grid and output curves in this order.
    storeSideCurves(t, 1, curves, inputs);
    if (!readU8Array(s, t.Table.data(), size_t(entries)))
        return false;
    for (uint32_t i = 0; i < outputs; ++i) {
        // The array served the input curves before; starting from an empty curve keeps their other
        // fields out of the output side.
        curves[i] = cCurve();
        curves[i].Samples.resize(256);
        if (!readU8Array(s, curves[i].Samples.data(), 256))
            return false;
    }
    storeSideCurves(t, 2, curves, outputs);
    keepLegacyMatrix(t, matrix);

    const sLab8Treatment lab = lab8Treatment(*c.Profile, c.Signature);
    if (lab.ScaleMatrix) {
        // The starting matrix when no matrix stage was kept: an identity already scaled, 65536 *
        // 257 / 256 = 65792 on the diagonal.
        int32_t scaled[9] = {65792, 0, 0, 0, 65792, 0, 0, 0, 65792};
        if (t.Flags & cLUT::StageMatrix)
            for (int i = 0; i < 9; ++i)
                scaled[i] =
                    roundHalfAway(double(t.Matrix[i]) * kLabMatrixScaleNumerator / kLabMatrixScaleDenominator,
                                  INT32_MIN, INT32_MAX, 0);
        t.SetMatrix(cLUT::StageMatrix, scaled, nullptr);
    }
    // Turns the widened byte into byte << 8: 0xFFFF becomes 0xFF00, which is L* = 100 in the
    // 16-bit encoding.
    if (lab.HighByteGrid)
        for (uint16_t& v : t.Table)
            v &= 0xFF00;
    // Runs after the curves, the grid and the matrix have their final values, because the choice
    // is made by evaluating the table itself.
    if (t.Flags & cLUT::StageMatrix) {
        // Two scalings of 16-bit inputs to the matrix exist; keep the one that maps the Lab white
        // nearer to the white of the device space.
        const uint16_t* white = nullptr;
        // When no channel count or no white comes back, there is nothing to compare with and
        // MatrixLabShift keeps the value it had.
        const int channels = endPointsOfSpace(c.Profile->colorSpace(), &white, nullptr);
        if (channels > 0 && white) {
            // L* = 100, a* = b* = 0 in the version 2 16-bit encoding. Slots past the third are
            // zero.
            static const uint16_t labWhite[kMaxLUTChannels] = {0xFF00, 0x8000, 0x8000};
            double distance[2];
            for (int mode = 0; mode < 2; ++mode) {
                t.MatrixLabShift = uint8_t(mode);
                uint16_t out[kMaxLUTChannels] = {};
                t.Eval(labWhite, out);
                double sum = 0;
                for (int k = 0; k < channels && k < int(kMaxLUTChannels); ++k) {
                    const double d = double(out[k]) - double(white[k]);
                    sum += d * d;
                }
                distance[mode] = std::sqrt(sum);
            }
            // The loop leaves mode 1 set, so the field has to be assigned for either outcome. Mode
            // 0 wins a tie.
            t.MatrixLabShift = distance[0] > distance[1] ? 1 : 0;
        }
    }
    return ok(s);
}

bool readLut16(const sTagReaderContext& c, cLUT& t)
{
    QDataStream& s = *c.Stream;
    quint8 inputs = 0, outputs = 0, grid = 0, pad = 0;
    s >> inputs >> outputs >> grid >> pad;
    if (!ok(s) || !checkChannels(s, inputs, outputs))
        return false;
    int32_t matrix[9];
    if (!readMatrixValues(s, matrix, 9))
        return false;
    // Unlike the 8-bit type, this one states the length of its curves, with one count for all
    // inputs and one for all outputs.
    quint16 inEntries = 0, outEntries = 0;
    s >> inEntries >> outEntries;
    uint64_t entries = 0;
    // The factors are widened to 64 bits before multiplying. Both curve sides and the grid are
    // counted, at two bytes a value, before memory is taken for them.
    if (!ok(s) || !gridEntries(s, grid, inputs, outputs, entries) ||
        !ensureBytes(s, 2 * (uint64_t(inputs) * inEntries + entries + uint64_t(outputs) * outEntries)))
        return false;
    t.SetCLUT(grid, inputs, outputs, false);

    cCurve curves[kMaxLUTChannels];
    // A count of zero means that the element has no curves on this side, and the side's flag stays
    // clear.
    if (inEntries) {
        for (uint32_t i = 0; i < inputs; ++i) {
            curves[i].Samples.resize(inEntries);
            if (!readU16Array(s, curves[i].Samples.data(), inEntries))
                return false;
        }
        storeSideCurves(t, 1, curves, inputs);
    }
    // No Lab treatment follows: the 16-bit values are already in the version 2 encoding that the
    // engine works with.
    if (!readU16Array(s, t.Table.data(), size_t(entries)))
        return false;
    if (outEntries) {
        for (uint32_t i = 0; i < outputs; ++i) {
            // The array is shared with the input side, as in readLut8, and is emptied before
            // reuse.
            curves[i] = cCurve();
            curves[i].Samples.resize(outEntries);
            if (!readU16Array(s, curves[i].Samples.data(), outEntries))
                return false;
        }
        storeSideCurves(t, 2, curves, outputs);
    }
    keepLegacyMatrix(t, matrix);
    return ok(s);
}

bool readCurveSet(QDataStream& s, uint32_t count, cCurve* curves)
{
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!readCurveElement(s, curves[i]))
            return false;
        // Curve elements start on multiples of four. A 'curv' of 3 entries takes 12 + 6 = 18
        // bytes, so the next curve begins at 20.
        alignInTag(s);
        largest = std::max(largest, curves[i].count());
    }
    // Makes the curves of a set equally long. A table of 256 entries beside a parametric curve
    // sampled at 4096 points is resampled to 4096; curves that already have the greatest length
    // are left alone.
    for (uint32_t i = 0; i < count; ++i)
        if (curves[i].count() != largest)
            resampleCurve(curves[i], largest);
    return true;
}

bool readClutElement(QDataStream& s, cLUT& t)
{
    // The fixed part is 16 grid counts, the precision byte and 3 bytes of padding. The channel
    // counts must already be in the table, since the element does not repeat them.
    if (remaining(s) < 20) {
        failCorrupt(s, QStringLiteral("Invalid CLUT structure\n"));
        return false;
    }
    // All 16 places are read whatever the number of inputs; only the first InputChannels of them
    // are compared.
    quint8 points[16];
    for (quint8& p : points)
        s >> p;
    quint8 precision = 0, pad = 0;
    s >> precision >> pad >> pad >> pad;
    if (!ok(s))
        return false;
    // One grid-point count serves every dimension; a grid that differs per dimension would be
    // read with the wrong size.
    for (uint32_t i = 1; i < t.InputChannels; ++i)
        if (points[i] != points[0]) {
            failCorrupt(s, QStringLiteral("Unsupported CLUT with differing grid points\n"));
            return false;
        }
    // The precision is the number of bytes per grid value, and is used as such in the size check
    // below.
    if (precision != 1 && precision != 2) {
        failCorrupt(s, QStringLiteral("Unknow CLUT precission of ") + QString::number(precision));
        return false;
    }
    uint64_t entries = 0;
    if (!gridEntries(s, points[0], t.InputChannels, t.OutputChannels, entries) ||
        !ensureBytes(s, entries * precision))
        return false;
    t.SetCLUT(points[0], t.InputChannels, t.OutputChannels, false);
    // Remembered so that writeLutAB stores the grid at the same width. In memory the values have
    // 16 bits either way.
    t.ClutPrecision = precision;
    return precision == 2 ? readU16Array(s, t.Table.data(), size_t(entries))
                          : readU8Array(s, t.Table.data(), size_t(entries));
}

bool readLutAB(const sTagReaderContext& c, cLUT& t, bool towardDevice)
{
    QDataStream& s = *c.Stream;
    quint8 inputs = 0, outputs = 0;
    quint16 reserved = 0;
    quint32 offsets[5] = {}; // B curves, matrix, M curves, CLUT, A curves
    s >> inputs >> outputs >> reserved;
    for (quint32& o : offsets)
        s >> o;
    if (!ok(s) || !checkChannels(s, inputs, outputs))
        return false;
    // Called with no grid, just to record the channel counts, which readClutElement reads from the
    // table. If a grid follows, SetCLUT is called again with its size.
    t.SetCLUT(0, inputs, outputs, false);

    // B and M curves sit on the connection side, A curves on the device side.
    const uint32_t pcsSide = towardDevice ? inputs : outputs;
    // Example: an RGB to Lab table has three device and three connection channels; from CMYK there
    // are four on the device side, and the A curves are then four.
    const uint32_t deviceSide = towardDevice ? outputs : inputs;
    // Each element is found by its own offset, so the order in which the file stores them does not
    // matter. Offset 0 means absent.
    for (int element = 0; element < 5; ++element) {
        if (offsets[element] == 0)
            continue;
        // The seek only proves that the start lies within the tag. The length is checked by the
        // reads that follow.
        if (!seekInTag(s, int64_t(offsets[element]))) {
            failCorrupt(s, QStringLiteral("Lookup table element outside its tag\n"));
            return false;
        }
        switch (element) {
        case 0:
        case 2: {
            cCurve curves[kMaxLUTChannels];
            if (!readCurveSet(s, pcsSide, curves))
                return false;
            // Curve sides by number: 1 before the grid, 2 after it, 3 the M curves on the input
            // side, 4 those on the output side. The B curves are thus side 1 toward the device and
            // side 2 toward the connection space. Identities are kept here, unlike in the two
            // older table types.
            const int which = element == 0 ? (towardDevice ? 1 : 2) : (towardDevice ? 3 : 4);
            t.SetCurves(which, curves);
            break;
        }
        case 1: {
            // Nine matrix values followed by three offsets, which is why the second pointer starts
            // at values + 9.
            int32_t values[12];
            if (!readMatrixValues(s, values, 12))
                return false;
            t.SetMatrix(towardDevice ? cLUT::StageInputMatrix : cLUT::StageOutputMatrix, values, values + 9);
            break;
        }
        case 3:
            if (!readClutElement(s, t))
                return false;
            break;
        case 4: {
            cCurve curves[kMaxLUTChannels];
            if (!readCurveSet(s, deviceSide, curves))
                return false;
            // The A curves take whichever of sides 1 and 2 the B curves do not.
            t.SetCurves(towardDevice ? 2 : 1, curves);
            break;
        }
        }
    }

    // Version 4 Lab differs from the engine's version 2 encoding; the conversions go on the Lab
    // sides only. The device values that 'B2A0'-'B2A2' and 'gamt' produce stay as they are.
    const cProfile& p = *c.Profile;
    // Version 4 stores L* = 100 as 0xFFFF where version 2 has 0xFF00. A preview table receives Lab
    // and returns Lab, so it gets the conversion at both ends.
    if (p.pcs() == sig("Lab ") && p.version() >= kVersion4) {
        if (!towardDevice && isTowardPCSTag(c.Signature))
            t.Flags |= cLUT::StageLabV4ToV2Output;
        else if (towardDevice && isTowardDeviceTag(c.Signature))
            t.Flags |=
                cLUT::StageLabV2ToV4Input | (isPreviewTag(c.Signature) ? cLUT::StageLabV4ToV2Output : 0u);
    }
    return ok(s);
}

std::unique_ptr<cTagObject> readLUT(const sTagReaderContext& c, uint32_t)
{
    QDataStream& s = *c.Stream;
    uint32_t type = 0;
    if (!readTagBase(s, type))
        return nullptr;
    auto tag = std::make_unique<cLUTTag>();
    cLUT& t = tag->Value;
    bool read = false;
    // The element's own type word picks the layout, not the tag: an A2B0 tag may hold any of the
    // four.
    switch (type) {
    case sig("mft1"):
        read = readLut8(c, t);
        break;
    case sig("mft2"):
        read = readLut16(c, t);
        break;
    case sig("mAB "):
        read = readLutAB(c, t, false);
        break;
    case sig("mBA "):
        read = readLutAB(c, t, true);
        break;
    default:
        failCorrupt(s, badSignature(type));
        return nullptr;
    }
    if (!read)
        return nullptr;
    // writeLUT uses this to choose the layout again.
    t.TagType = type;
    // Comes last, when the stages, flags and matrix mode that the evaluator may depend on are
    // settled. A table that failed to read never gets here and goes away with its tag object.
    t.UpdateEvaluator();
    return tag;
}

bool checkWritableTable(const cLUT& t, uint32_t maxGrid)
{
    if (t.InputChannels > kMaxTableChannels || t.OutputChannels > kMaxTableChannels) {
        VF_CMM_CRITICAL() << QString::asprintf("Unsupported lookup table of %u inputs and %u outputs\n",
                                               t.InputChannels, t.OutputChannels);
        return false;
    }
    if (t.Flags & cLUT::StageCLUT) {
        // A negative sample count is taken as 0 instead of wrapping to a huge unsigned number.
        const uint32_t grid = uint32_t(std::max(t.ClutParams.samples, 0));
        uint64_t n = t.OutputChannels;
        for (uint32_t i = 0; i < t.InputChannels; ++i)
            n *= grid;
        // The writers store Table as one block, so its size must agree with the counts in the
        // header, or a reader would take the following elements from the wrong place. The grid
        // limit of 255 comes from the single byte that holds the count.
        if (grid > maxGrid || n != t.Table.size()) {
            VF_CMM_CRITICAL() << "Lookup table grid cannot be written\n";
            return false;
        }
    }
    return true;
}

// 0 tells the reader that no grid follows, matching gridEntries.
uint32_t gridPointsOf(const cLUT& t)
{
    return (t.Flags & cLUT::StageCLUT) ? uint32_t(t.ClutParams.samples) : 0;
}

// 1.0 is 65536. The older table types always have room for nine matrix values, so a table without
// a matrix stage needs something neutral there.
const int32_t kIdentityMatrix[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};

// The curves of a side as the 8- and 16-bit table types store them: all of one length.
bool sideCurvesWritable(const sCurveSet& set, uint32_t channels, uint32_t entries)
{
    // The writers take `entries` samples from each curve without looking at its length; a shorter
    // curve would be read past its end.
    for (uint32_t i = 0; i < channels; ++i)
        if (set.Curves[i].count() != entries)
            return false;
    return true;
}

bool writeLut8(const sTagWriterContext& c, const cLUT& t)
{
    QDataStream& s = *c.Stream;
    if (!checkWritableTable(t, 255))
        return false;
    const bool preCurves = t.Flags & cLUT::StagePreLinearization;
    const bool postCurves = t.Flags & cLUT::StagePostLinearization;
    // The 8-bit type has no field for the curve length: its reader takes 256 entries for granted.
    // Curves of another length are refused, not resampled.
    if (preCurves && (t.PreLinearization.Entries != 256 ||
                      !sideCurvesWritable(t.PreLinearization, t.InputChannels, 256))) {
        VF_CMM_CRITICAL() << "LUT8 needs 256 entries on prelinearization\n";
        return false;
    }
    if (postCurves && (t.PostLinearization.Entries != 256 ||
                       !sideCurvesWritable(t.PostLinearization, t.OutputChannels, 256))) {
        VF_CMM_CRITICAL() << "LUT8 needs 256 entries on postlinearization\n";
        return false;
    }
    // The same decision as in readLut8, now used to undo the treatment.
    const sLab8Treatment lab = lab8Treatment(*c.Profile, c.Signature);
    s << quint8(t.InputChannels) << quint8(t.OutputChannels) << quint8(gridPointsOf(t)) << quint8(0);
    for (int i = 0; i < 9; ++i) {
        int32_t v = (t.Flags & cLUT::StageMatrix) ? t.Matrix[i] : kIdentityMatrix[i];
        // Takes 65792 back to 65536. The identity that stands in for a missing matrix was never
        // scaled and is written as it is.
        if (lab.ScaleMatrix && (t.Flags & cLUT::StageMatrix))
            v = roundHalfAway(double(v) * kLabMatrixScaleDenominator / kLabMatrixScaleNumerator, INT32_MIN,
                              INT32_MAX, 0);
        s << qint32(v);
    }
    // Stands in for a side without curves. Entry i is i * 257, which writeU8Array narrows back to
    // i.
    uint16_t ramp[256];
    for (uint32_t i = 0; i < 256; ++i)
        ramp[i] = uint16_t(i * 257);
    for (uint32_t i = 0; i < t.InputChannels; ++i)
        if (!writeU8Array(s, preCurves ? t.PreLinearization.Curves[i].Samples.data() : ramp, 256, false))
            return false;
    // The grid size written above is 0 when there is no grid, so leaving the data out keeps the
    // element readable.
    if ((t.Flags & cLUT::StageCLUT) && !writeU8Array(s, t.Table.data(), t.Table.size(), lab.HighByteGrid))
        return false;
    for (uint32_t i = 0; i < t.OutputChannels; ++i)
        if (!writeU8Array(s, postCurves ? t.PostLinearization.Curves[i].Samples.data() : ramp, 256, false))
            return false;
    return ok(s);
}

bool writeLut16(const sTagWriterContext& c, const cLUT& t)
{
    QDataStream& s = *c.Stream;
    if (!checkWritableTable(t, 255))
        return false;
    const bool preCurves = t.Flags & cLUT::StagePreLinearization;
    const bool postCurves = t.Flags & cLUT::StagePostLinearization;
    // Two points are enough for a side without curves: interpolation between 0 and 65535 gives the
    // identity.
    const uint32_t inEntries = preCurves ? t.PreLinearization.Entries : 2;
    const uint32_t outEntries = postCurves ? t.PostLinearization.Entries : 2;
    // The counts are stored in 16 bits, which sets the upper limit. The check comes before the
    // header fields, so no count is cut short.
    if (inEntries == 0 || inEntries > 65535 || outEntries == 0 || outEntries > 65535 ||
        (preCurves && !sideCurvesWritable(t.PreLinearization, t.InputChannels, inEntries)) ||
        (postCurves && !sideCurvesWritable(t.PostLinearization, t.OutputChannels, outEntries))) {
        VF_CMM_CRITICAL() << "LUT16 curves of unequal or unsupported length\n";
        return false;
    }
    s << quint8(t.InputChannels) << quint8(t.OutputChannels) << quint8(gridPointsOf(t)) << quint8(0);
    for (int i = 0; i < 9; ++i)
        s << qint32((t.Flags & cLUT::StageMatrix) ? t.Matrix[i] : kIdentityMatrix[i]);
    s << quint16(inEntries) << quint16(outEntries);
    static const uint16_t ramp[2] = {0, 65535};
    for (uint32_t i = 0; i < t.InputChannels; ++i)
        if (!writeU16Array(s, preCurves ? t.PreLinearization.Curves[i].Samples.data() : ramp, inEntries))
            return false;
    // Samples go out unchanged, the counterpart of readLut16, which applies no Lab scaling either.
    if ((t.Flags & cLUT::StageCLUT) && !writeU16Array(s, t.Table.data(), t.Table.size()))
        return false;
    for (uint32_t i = 0; i < t.OutputChannels; ++i)
        if (!writeU16Array(s, postCurves ? t.PostLinearization.Curves[i].Samples.data() : ramp, outEntries))
            return false;
    return ok(s);
}

void padFrom(QDataStream& s, int64_t tagStart)
{
    // Measured from the tag's start and not from the start of the device, because the tag may
    // begin anywhere in it. After 18 bytes 2 zeros are added, after 20 none.
    const int64_t pos = s.device()->pos();
    writeZeros(s, int((4 - (pos - tagStart) % 4) % 4));
}

bool writeLutAB(const sTagWriterContext& c, const cLUT& t, bool towardDevice)
{
    QDataStream& s = *c.Stream;
    QIODevice* d = s.device();
    if (!checkWritableTable(t, 255))
        return false;
    if ((t.Flags & cLUT::StageCLUT) && t.ClutPrecision != 1 && t.ClutPrecision != 2) {
        VF_CMM_CRITICAL() << "Unknow CLUT precission of " << t.ClutPrecision;
        return false;
    }
    // writeTagBase has just written 8 bytes, so the element began that far back. The function must
    // be called directly after it, or all the offsets come out wrong.
    const int64_t tagStart = d->pos() - 8;
    s << quint8(t.InputChannels) << quint8(t.OutputChannels) << quint16(0);
    // The offsets are known only once the elements are written. Their 20 bytes are reserved here
    // and filled in at the end, so the device must allow seeking.
    const int64_t offsetsAt = d->pos();
    writeZeros(s, 20);
    const uint32_t pcsSide = towardDevice ? t.InputChannels : t.OutputChannels;
    const uint32_t deviceSide = towardDevice ? t.OutputChannels : t.InputChannels;
    const uint32_t version = c.Profile->version();

    auto writeCurves = [&](const sCurveSet& set, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            if (!writeCurveElement(s, set.Curves[i], version))
                return false;
            // The padding after each curve is what alignInTag skips in readCurveSet.
            padFrom(s, tagStart);
        }
        return ok(s);
    };

    // Same order as in readLutAB: B curves, matrix, M curves, grid, A curves. Entries left at 0
    // mark absent elements, which is unambiguous because no element can start at the header. The
    // Lab conversion flags have no place in the element; the reader sets them again from the
    // profile version and the signature.
    quint32 offsets[5] = {};
    // The four flags mirror the side numbers of the reader: B before the grid and A after it
    // toward the device, the reverse toward the connection space.
    const uint32_t bFlag = towardDevice ? cLUT::StagePreLinearization : cLUT::StagePostLinearization;
    const uint32_t matrixFlag = towardDevice ? cLUT::StageInputMatrix : cLUT::StageOutputMatrix;
    const uint32_t mFlag = towardDevice ? cLUT::StageInputMCurves : cLUT::StageOutputMCurves;
    const uint32_t aFlag = towardDevice ? cLUT::StagePostLinearization : cLUT::StagePreLinearization;
    if (t.Flags & bFlag) {
        offsets[0] = quint32(d->pos() - tagStart);
        if (!writeCurves(towardDevice ? t.PreLinearization : t.PostLinearization, pcsSide))
            return false;
    }
    if (t.Flags & matrixFlag) {
        offsets[1] = quint32(d->pos() - tagStart);
        const int32_t* m = towardDevice ? t.InputMatrix : t.OutputMatrix;
        const int32_t* o = towardDevice ? t.InputOffset : t.OutputOffset;
        // Twelve values of four bytes, so the next element is aligned without padding.
        for (int i = 0; i < 9; ++i)
            s << qint32(m[i]);
        for (int i = 0; i < 3; ++i)
            s << qint32(o[i]);
    }
    if (t.Flags & mFlag) {
        offsets[2] = quint32(d->pos() - tagStart);
        if (!writeCurves(towardDevice ? t.InputMCurves : t.OutputMCurves, pcsSide))
            return false;
    }
    if (t.Flags & cLUT::StageCLUT) {
        offsets[3] = quint32(d->pos() - tagStart);
        const quint8 grid = quint8(gridPointsOf(t));
        // The count is repeated in all 16 places, including those past the last input, which
        // readClutElement does not compare.
        for (int i = 0; i < 16; ++i)
            s << grid;
        s << quint8(t.ClutPrecision) << quint8(0) << quint8(0) << quint8(0);
        const bool written = t.ClutPrecision == 2 ? writeU16Array(s, t.Table.data(), t.Table.size())
                                                  : writeU8Array(s, t.Table.data(), t.Table.size(), false);
        if (!written)
            return false;
        // A grid of bytes can end on any position; the A curves that may follow must start on a
        // multiple of four.
        padFrom(s, tagStart);
    }
    if (t.Flags & aFlag) {
        offsets[4] = quint32(d->pos() - tagStart);
        if (!writeCurves(towardDevice ? t.PostLinearization : t.PreLinearization, deviceSide))
            return false;
    }
    const int64_t end = d->pos();
    if (!ok(s) || !d->seek(offsetsAt))
        return false;
    for (quint32 o : offsets)
        s << o;
    // Returns to the end of the element, as whatever is written next would otherwise overwrite the
    // curves or the grid.
    return d->seek(end) && ok(s);
}

bool writeLUT(const sTagWriterContext& c)
{
    const cLUT* t = tagValue<cLUTTag>(c.Object);
    QDataStream& s = *c.Stream;
    if (!t)
        return false;
    // A table whose TagType is none of these four is refused before the type header is written.
    switch (t->TagType) {
    case sig("mft1"):
        return writeTagBase(s, t->TagType) && writeLut8(c, *t);
    case sig("mft2"):
        return writeTagBase(s, t->TagType) && writeLut16(c, *t);
    case sig("mAB "):
        return writeTagBase(s, t->TagType) && writeLutAB(c, *t, false);
    case sig("mBA "):
        return writeTagBase(s, t->TagType) && writeLutAB(c, *t, true);
    default:
        VF_CMM_CRITICAL() << badSignature(t->TagType);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Chromaticity

std::unique_ptr<cTagObject> readChromaticity(const sTagReaderContext& c, uint32_t)
{
    QDataStream& s = *c.Stream;
    uint32_t type = 0;
    if (!readTagBase(s, type))
        return nullptr;
    if (type != sig("chrm")) {
        failCorrupt(s, badSignature(type));
        return nullptr;
    }
    quint16 channels = 0, colorant = 0;
    // The colorant code is read to move past it and is not kept.
    s >> channels >> colorant;
    if (!ok(s))
        return nullptr;
    if (channels != 3) {
        failCorrupt(s, QString::asprintf("Bad channels count %d.\n", int(channels)));
        return nullptr;
    }
    auto tag = std::make_unique<cChromaticityTag>();
    for (sCIExyY& p : tag->Value.Primaries) {
        qint32 x = 0, y = 0;
        s >> x >> y;
        // The element holds x and y only; Y is set to 1.
        p = {fromS15(x), fromS15(y), 1.0f};
    }
    if (!ok(s))
        return nullptr;
    return tag;
}

bool writeChromaticity(const sTagWriterContext& c)
{
    const sChromaticity* v = tagValue<cChromaticityTag>(c.Object);
    QDataStream& s = *c.Stream;
    if (!v || !writeTagBase(s, sig("chrm")))
        return false;
    // Three channels, and 0 for the colorant code, whatever the element had when it was read.
    s << quint16(3) << quint16(0);
    for (const sCIExyY& p : v->Primaries)
        s << toS15(p.x) << toS15(p.y);
    return ok(s);
}

// ---------------------------------------------------------------------------------------------
// Date and time

std::unique_ptr<cTagObject> readDateTime(const sTagReaderContext& c, uint32_t)
{
    QDataStream& s = *c.Stream;
    uint32_t type = 0;
    if (!readTagBase(s, type))
        return nullptr;
    if (type != sig("dtim")) {
        failCorrupt(s, badSignature(type));
        return nullptr;
    }
    quint16 v[6] = {};
    for (quint16& x : v)
        s >> x;
    if (!ok(s))
        return nullptr;
    // The fields are year, month, day, hour, minute, second. Numbers that form no date, such as
    // month 13, give an invalid QDateTime and not a failed read.
    return std::make_unique<cDateTimeTag>(
        QDateTime(QDate(v[0], v[1], v[2]), QTime(v[3], v[4], v[5]), Qt::LocalTime));
}

bool writeDateTime(const sTagWriterContext& c)
{
    const QDateTime* v = tagValue<cDateTimeTag>(c.Object);
    QDataStream& s = *c.Stream;
    if (!v || !writeTagBase(s, sig("dtim")))
        return false;
    // The date and time are written as the object holds them, without a change of time zone;
    // fractions of a second are lost.
    const QDate d = v->date();
    const QTime t = v->time();
    s << quint16(d.year()) << quint16(d.month()) << quint16(d.day()) << quint16(t.hour())
      << quint16(t.minute()) << quint16(t.second());
    return ok(s);
}

// ---------------------------------------------------------------------------------------------
// Text

QString readMultiLocalized(QDataStream& s)
{
    quint32 count = 0, recordSize = 0;
    s >> count >> recordSize;
    // A record is 2 + 2 + 4 + 4 = 12 bytes, the layout read in the loop below.
    if (!ok(s) || recordSize != 12)
        return QString();
    quint32 takenLength = 0, takenOffset = 0;
    bool taken = false;
    // The loop ends at the end of the tag's bytes at the latest.
    for (quint32 i = 0; i < count && ok(s); ++i) {
        quint16 language = 0, country = 0;
        quint32 length = 0, offset = 0;
        s >> language >> country >> length >> offset;
        if (!ok(s))
            break;
        // The first record serves as a fallback and an English one replaces it. A list of de-DE,
        // en-GB, en-US gives en-US, and de-DE, fr-FR gives de-DE.
        if (language == 0x656E /* en */ || !taken) {
            taken = true;
            takenLength = length;
            takenOffset = offset;
            if (country == 0x5553 /* US */)
                break;
        }
    }
    if (!ok(s) || takenOffset == 0 || takenLength == 0)
        return QString();
    // The string's offset counts from the element's start, wherever the scan stopped.
    const uint32_t bytes = std::min<uint32_t>(takenLength, 20480) & ~1u;
    // The length is in bytes, limited to 20480 and made even so that it divides into 16-bit units.
    // The sum is formed in 64 bits, since two 32-bit numbers could wrap and appear to fit.
    if (uint64_t(takenOffset) + bytes > uint64_t(s.device()->size()) || !seekInTag(s, takenOffset))
        return QString();
    std::vector<uint16_t> units(bytes / 2);
    if (!readU16Array(s, units.data(), units.size()))
        return QString();
    return QString::fromUtf16(units.data(), int(units.size()));
}

std::unique_ptr<cTagObject> readText(const sTagReaderContext& c, uint32_t size)
{
    QDataStream& s = *c.Stream;
    uint32_t type = 0;
    if (!readTagBase(s, type))
        return nullptr;
    switch (type) {
    case sig("text"):
    case sig("cprt"): {
        // The size includes the 8 bytes of type header, so nothing is left for text. The test also
        // keeps size - 8 below from wrapping.
        if (size <= 8)
            return std::make_unique<cTextTag>(QString());
        QByteArray bytes(int(size - 8), Qt::Uninitialized);
        if (s.readRawData(bytes.data(), bytes.size()) != bytes.size()) {
            failCorrupt(s, QStringLiteral("Invalid plane text structure\n"));
            return nullptr;
        }
        return std::make_unique<cTextTag>(cProfile::textToQString(bytes.constData(), size_t(bytes.size())));
    }
    case sig("desc"): {
        quint32 n = 0;
        s >> n;
        // The text starts at byte 12, after the header and the count, so a tag of 100 bytes can
        // hold at most 88. Signed 64-bit arithmetic lets a size below 12 turn negative instead of
        // wrapping.
        if (int64_t(size) - 8 < 4 || int64_t(n) > int64_t(size) - 12 || !ok(s)) {
            failCorrupt(s, QStringLiteral("Invalid TextDescriptionType structure\n"));
            return nullptr;
        }
        if (n == 0)
            return std::make_unique<cTextTag>(QString());
        QByteArray bytes(int(n), Qt::Uninitialized);
        if (s.readRawData(bytes.data(), int(n)) != int(n)) {
            failCorrupt(s, QStringLiteral("Invalid TextDescriptionType structure\n"));
            return nullptr;
        }
        // Only this first part of the description is used; what follows it in the element stays
        // unread.
        return std::make_unique<cTextTag>(cProfile::textToQString(bytes.constData(), n));
    }
    case sig("mluc"): {
        QString text = readMultiLocalized(s);
        // An unreadable record list gives the empty text, not a failure.
        s.resetStatus();
        return std::make_unique<cTextTag>(text);
    }
    default:
        failCorrupt(s, badSignature(type));
        return nullptr;
    }
}

// Text types are chosen by the profile version and the tag; version 2 text is written as UTF-8,
// the encoding its reader decodes, so text survives a round trip whatever the locale.
bool writeText(const sTagWriterContext& c)
{
    const QString* text = tagValue<cTextTag>(c.Object);
    QDataStream& s = *c.Stream;
    if (!text)
        return false;
    const bool v4 = c.Profile->version() >= kVersion4;
    // 'targ' is plain text in all versions, 'cprt' only before version 4. The other text tags
    // become 'desc' before version 4, and 'mluc' from then on.
    const bool plain = c.Signature == sig("targ") || (!v4 && c.Signature == sig("cprt"));
    if (plain) {
        const QByteArray bytes = text->toUtf8();
        if (!writeTagBase(s, sig("text")))
            return false;
        s.writeRawData(bytes.constData(), bytes.size());
        s << quint8(0);
        return ok(s);
    }
    if (!v4) {
        const QByteArray bytes = text->toUtf8();
        if (!writeTagBase(s, sig("desc")))
            return false;
        // The count includes the terminating zero: "abc" is stored with a count of 4.
        s << quint32(bytes.size() + 1);
        s.writeRawData(bytes.constData(), bytes.size());
        s << quint8(0);
        // The empty Unicode and ScriptCode parts of the type: 4 + 4 + 2 + 1 + 67 = 78 bytes.
        writeZeros(s, 78);
        return ok(s);
    }
    if (!writeTagBase(s, sig("mluc")))
        return false;
    // One record of 12 bytes for English, United States. The length is in bytes, two for each
    // UTF-16 unit, so a surrogate pair counts as four. The string begins after the header, the two
    // counts and the record: 8 + 8 + 12 = 28.
    s << quint32(1) << quint32(12) << quint16(0x656E) << quint16(0x5553) << quint32(text->size() * 2)
      << quint32(28);
    return writeU16Array(s, reinterpret_cast<const uint16_t*>(text->utf16()), size_t(text->size()));
}

// ---------------------------------------------------------------------------------------------
// Unknown tags

std::unique_ptr<cTagObject> readUnknown(const sTagReaderContext& c, uint32_t size)
{
    QDataStream& s = *c.Stream;
    if (size == 0)
        qFatal("create_sUnknownTag: Block size not defined\n");
    // The context's stream holds exactly the tag's bytes, so the block carries only bytes read.
    auto tag = std::make_unique<cUnknownTag>();
    // The stated size may exceed what the stream still holds; the smaller of the two decides, so
    // the block is never larger than the data.
    const int64_t n = std::min<int64_t>(size, remaining(s));
    if (n <= 0)
        return nullptr;
    tag->Value.resize(size_t(n));
    if (s.readRawData(reinterpret_cast<char*>(tag->Value.data()), int(n)) != int(n))
        return nullptr;
    return tag;
}

bool writeUnknown(const sTagWriterContext& c)
{
    const std::vector<uint8_t>* bytes = tagValue<cUnknownTag>(c.Object);
    QDataStream& s = *c.Stream;
    // There is no writeTagBase here, because the stored bytes begin with the element's own type
    // word. An empty block would give an element without one and is refused.
    if (!bytes || bytes->empty())
        return false;
    if (s.writeRawData(reinterpret_cast<const char*>(bytes->data()), int(bytes->size())) !=
        int(bytes->size()))
        return false;
    return ok(s);
}

// ---------------------------------------------------------------------------------------------
// The handler table

template <class Tag> std::unique_ptr<cTagObject> duplicateTyped(const cTagObject* existing, uint32_t)
{
    // Serves for copying and for creating: no object, or one of another kind, yields a fresh
    // default value. The cast is sound because the constructor of each tag class fixes its kind.
    if (existing && existing->kind() == Tag::Kind)
        return std::make_unique<Tag>(static_cast<const Tag&>(*existing));
    return std::make_unique<Tag>();
}

std::unique_ptr<cTagObject> duplicateUnknown(const cTagObject* existing, uint32_t size)
{
    if (existing) {
        // Typed tags fall back to a default object here, but a raw block has no meaningful
        // default, so a wrong kind ends the program.
        if (existing->kind() != TagKind::Unknown)
            qFatal("destroy_sUnknownTag: invalid memory block\n");
        return std::make_unique<cUnknownTag>(static_cast<const cUnknownTag&>(*existing));
    }
    if (size == 0)
        qFatal("create_sUnknownTag: Block size not defined\n");
    // Without an object to copy, the size sets the length of a zero-filled block. This is the one
    // duplicate function that uses it.
    return std::make_unique<cUnknownTag>(std::vector<uint8_t>(size, 0));
}

void freeObject(cTagObject* object)
{
    // The destructor of cTagObject is virtual, so the derived value is destroyed too. Null is
    // allowed.
    delete object;
}

// The initialisers are positional, in the order duplicate, free, read, write, and have to follow
// the member order of sTagHandler.
const sTagHandler kXYZHandler = {duplicateTyped<cXYZTag>, freeObject, readXYZ, writeXYZ};
const sTagHandler kMatrixHandler = {duplicateTyped<cAdaptationMatrixTag>, freeObject, readAdaptationMatrix,
                                    writeAdaptationMatrix};
const sTagHandler kCurveHandler = {duplicateTyped<cCurveTag>, freeObject, readCurve, writeCurve};
const sTagHandler kLUTHandler = {duplicateTyped<cLUTTag>, freeObject, readLUT, writeLUT};
const sTagHandler kChromaticityHandler = {duplicateTyped<cChromaticityTag>, freeObject, readChromaticity,
                                          writeChromaticity};
const sTagHandler kDateTimeHandler = {duplicateTyped<cDateTimeTag>, freeObject, readDateTime, writeDateTime};
const sTagHandler kTextHandler = {duplicateTyped<cTextTag>, freeObject, readText, writeText};
// Has a duplicate function of its own, since a raw block needs a size to be created.
const sTagHandler kUnknownHandler = {duplicateUnknown, freeObject, readUnknown, writeUnknown};

} // namespace

const sTagHandler& tagHandlerFor(uint32_t signature)
{
    // There is no default label, so a compiler can warn when a kind is added without a handler.
    // The references returned are to constants that live as long as the program.
    switch (tagKindFor(signature)) {
    case TagKind::XYZ:
        return kXYZHandler;
    case TagKind::AdaptationMatrix:
        return kMatrixHandler;
    case TagKind::Curve:
        return kCurveHandler;
    case TagKind::LUT:
        return kLUTHandler;
    case TagKind::Chromaticity:
        return kChromaticityHandler;
    case TagKind::DateTime:
        return kDateTimeHandler;
    case TagKind::Text:
        return kTextHandler;
    case TagKind::Unknown:
        break;
    }
    return kUnknownHandler;
}

const sTagHandler& tagHandlerForObject(uint32_t signature, const cTagObject& object)
{
    // An object kept as raw bytes may sit under a signature that has a typed handler. The typed
    // writer would get null from tagValue and refuse it, so the kind of the object decides first.
    return object.kind() == TagKind::Unknown ? kUnknownHandler : tagHandlerFor(signature);
}

void failCorrupt(QDataStream& stream, const QString& message)
{
    // Has no effect on a stream that already carries an error, so an earlier ReadPastEnd remains.
    // The message is logged in either case.
    stream.setStatus(QDataStream::ReadCorruptData);
    VF_CMM_CRITICAL() << message;
}

bool readTagBase(QDataStream& stream, uint32_t& type)
{
    quint32 t = 0, reserved = 0;
    stream >> t >> reserved;
    if (!ok(stream))
        return false;
    // The caller's type is set only on success; a zero type word is treated as corruption. The
    // reserved word is read and ignored.
    if (t == 0) {
        failCorrupt(stream, QStringLiteral("Bad icTagBase\n"));
        return false;
    }
    type = t;
    return true;
}

bool writeTagBase(QDataStream& stream, uint32_t type)
{
    // Eight bytes, the type and a zero word. The offsets in writeLutAB and writeText count on this
    // length.
    stream << quint32(type) << quint32(0);
    return ok(stream);
}

bool readCurveElement(QDataStream& s, cCurve& curve)
{
    uint32_t type = 0;
    if (!readTagBase(s, type))
        return false;
    // Clears samples, parameters and element fields of an earlier use, so that nothing old can
    // pass for data of this element.
    curve = cCurve();
    if (type == sig("curv") || type == kCurveOldType) {
        quint32 n = 0;
        s >> n;
        if (!ok(s))
            return false;
        // Refused before the samples are allocated. The same limit of 65535 entries applies in
        // writeCurveElement.
        if (n >= 65536) {
            failCorrupt(s, QString::asprintf("Too large curve table: %d items.\n", int(n)));
            return false;
        }
        // A single entry is a gamma with 8 fraction bits, not a sample: 563 / 256 is about 2.199.
        // It is sampled at 4096 points as parametric type 1.
        if (n == 1) {
            quint16 gamma = 0;
            s >> gamma;
            if (!ok(s))
                return false;
            const float g = float(gamma) / 256.0f;
            makeParametricCurve(curve, 4096, 1, &g);
        } else if (n == 0) {
            // An empty table means the identity, kept as a ramp of two points.
            curve.Samples = {0, 65535};
        } else {
            curve.Samples.resize(n);
            if (!readU16Array(s, curve.Samples.data(), n))
                return false;
        }
        // Set after the samples are made. ElementEntries keeps the count from the file, 0 or 1,
        // where the curve now has 2 or 4096 samples; the writer needs the original to recognise an
        // empty element.
        curve.ElementType = sig("curv");
        curve.ElementEntries = n;
    } else if (type == sig("para")) {
        quint16 function = 0, reserved = 0;
        s >> function >> reserved;
        if (!ok(s))
            return false;
        // Also guards the index into kCounts below.
        if (function >= 5) {
            failCorrupt(s, QString::asprintf("Unknown parametric curve type '%d' found.\n", int(function)));
            return false;
        }
        static const int kCounts[5] = {1, 3, 4, 5, 7};
        // Parameters that the function does not use stay zero.
        float params[10] = {};
        for (int i = 0; i < kCounts[function]; ++i) {
            qint32 v = 0;
            s >> v;
            params[i] = fromS15(v);
        }
        if (!ok(s))
            return false;
        // Functions 0 to 4 of the file become types 1 to 5 here, so a plain gamma has type 1 from
        // either element. The writer subtracts the 1 again.
        makeParametricCurve(curve, 4096, int32_t(function) + 1, params);
        curve.ElementType = sig("para");
    } else {
        failCorrupt(s, badSignature(type));
        return false;
    }
    // Parametric curves carry the checksum of their sampling; tables have none.
    return ok(s);
}

bool writeCurveElement(QDataStream& s, const cCurve& curve, uint32_t profileVersion)
{
    // The checksum shows that the samples still come from the parameters. After an edit of the
    // samples it no longer matches, and the curve is written as a table instead of as a formula
    // that would lose the edit.
    const bool parametric = curve.Type >= 1 && curve.Type <= 5 && curve.Checksum == curveChecksum(curve);
    // A curve read from a profile goes back as the element it came from while it is untouched: a
    // 'para' gamma of a version 4 profile stays 'para' (16 fraction bits where the 'curv' form
    // holds 8), and an empty 'curv' stays empty. Version 2 has no 'para' type.
    const bool v4 = profileVersion >= kVersion4;
    const bool readAsPara = parametric && v4 && curve.ElementType == sig("para");
    // The samples are compared too, so an empty element that was changed or resampled since is
    // written as the table it has become.
    if (!readAsPara && curve.ElementType == sig("curv") && curve.ElementEntries == 0 && curve.Type == 0 &&
        curve.count() == 2 && curve.Samples[0] == 0 && curve.Samples[1] == 65535) {
        if (!writeTagBase(s, sig("curv")))
            return false;
        s << quint32(0);
        return ok(s);
    }
    // A pure gamma takes the short form with 8 fraction bits: 2.2 * 256 = 563.2 is stored as 563.
    if (parametric && curve.Type == 1 && !readAsPara) {
        if (!writeTagBase(s, sig("curv")))
            return false;
        const int32_t gamma = roundHalfAway(double(curve.Params[0]) * 256.0, INT32_MIN, INT32_MAX, 0);
        // The field is 16 bits wide, so a gamma of 300, which is 76800 here, is held at 65535.
        s << quint32(1) << quint16(std::clamp(gamma, 0, 65535));
        return ok(s);
    }
    // Reached by types 2 to 5 and by a gamma that was read as 'para'. Before version 4 types 2 to
    // 5 go on to the table form below, with their samples.
    if (parametric && v4) {
        static const int kCounts[5] = {1, 3, 4, 5, 7};
        if (!writeTagBase(s, sig("para")))
            return false;
        s << quint16(curve.Type - 1) << quint16(0);
        for (int i = 0; i < kCounts[curve.Type - 1]; ++i)
            s << toS15(curve.Params[i]);
        return ok(s);
    }
    // The last form, for plain tables, edited curves and formulas that the version cannot store.
    if (curve.count() > 65535) {
        VF_CMM_CRITICAL() << QString::asprintf("Too large curve table: %d items.\n", int(curve.count()));
        return false;
    }
    if (!writeTagBase(s, sig("curv")))
        return false;
    s << quint32(curve.count());
    return writeU16Array(s, curve.Samples.data(), curve.count());
}

} // namespace Zenfa::CMM
