/*
 * Reads Radiance RGBE pictures into float planes and writes planes as run-length scanlines.
 * Reading follows the stream: ReadHeader, ReadResolution, SelectCodec, then one of the two image
 * readers, each starting where the one before left off; the sizes and orientation found by
 * ReadResolution steer the later steps. An image reader decodes scanline by scanline, converts
 * with FromRgbe, gathers rows in a RowBand and counts them in HdrToneStatistics, after which
 * finish corrects, turns and fills alpha. The caller's planes are assigned last, so a throw leaves
 * them as they were.
 */
#include "formats/hdr/HdrFileStruct.h"

#include "colour/BuiltinProfiles.h"
#include "colour/CIEMath.h"
#include "colour/cCurve.h"
#include "formats/DataTree.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/Orientation.h"
#include "formats/hdr/HdrCodecs.h"
#include "formats/hdr/HdrCorrection.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QHash>
#include <QIODevice>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;
using Zenfa::DataStorage::TypeFloat;

namespace {

constexpr float kStandardPrimaries[4][3] = {
    {0.640f, 0.330f, 1.0f}, {0.290f, 0.600f, 1.0f}, {0.150f, 0.060f, 1.0f}, {0.333f, 0.333f, 1.0f}};

// Bits 2, 3 and 4 are red, green and blue, the 0x1C that WriteImage asks for; bit 13 is the alpha
// channel that fillAlpha fills.
constexpr Zenfa::DataStorage::ChannelSet kPlaneChannels = 0x201C;
constexpr Zenfa::DataStorage::ChannelSet kColourFilter = 0x1FFE;

// 2^(e - 136) for every exponent byte; 0 for black.
const std::array<float, 256>& exponentFactors()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int e = 1; e < 256; ++e)
            t[size_t(e)] = std::ldexp(1.0f, e - 136);
        return t;
    }();
    return table;
}

void fillAlpha(PixelPlane& plane)
{
    if (auto* alpha = plane.channelForOverwrite(13))
        alpha->fillRectMax(IRect(0, 0, plane.width(), plane.height()));
}

// Converted rows gathered up to a tile's height: every tile of the plane is then written, and its
// uniformity settled, once per band instead of once per row.
class RowBand {
public:
    RowBand(PixelPlane& plane, const PixelFormat& format)
        : m_plane(plane), m_format(format), m_width(uint32_t(plane.width())),
          m_height(uint32_t(plane.height())),
          m_rows(size_t(m_width) * 3 * std::min<uint32_t>(kTileRows, m_height))
    {
    }
    // Writes nothing: rows still gathered when decoding throws are dropped. The readers move the
    // plane away while the band still exists, so a flush here would write into a moved-from plane.
    ~RowBand() = default;

    // The buffer of plane row y, the row after the last one given out.
    float* Row(uint32_t y)
    {
        // An empty band starts at the row asked for. Rows must come in order from 0, each Row
        // followed by its Commit, or the offset below would leave the buffer.
        if (m_count == 0)
            m_first = y;
        return m_rows.data() + size_t(y - m_first) * m_width * 3;
    }
    // The row is filled; a full band or the plane's last row is written.
    void Commit()
    {
        ++m_count;
        const uint32_t next = m_first + m_count;
        // A plane of 150 rows is written after 64, 128 and 150 rows: the first two writes end on a
        // tile border, the last is the short rest.
        if (next % kTileRows == 0 || next == m_height)
            Flush();
    }

private:
    static constexpr uint32_t kTileRows = 64;

    void Flush()
    {
        Zenfa::DataStorage::tSetData<PixelPlane>(
            m_plane, IRect(0, int32_t(m_first), int32_t(m_width), int32_t(m_first + m_count)), m_rows.data(),
            unsigned(m_width * 12), m_format);
        m_count = 0;
    }

    PixelPlane& m_plane;
    PixelFormat m_format;
    uint32_t m_width, m_height;
    std::vector<float> m_rows;
    uint32_t m_first = 0, m_count = 0;
};

int orientationOf(const QByteArray& slow, const QByteArray& fast)
{
    struct Form {
        const char* slow;
        const char* fast;
        int code;
    };
    static const Form forms[] = {{"-Y", "+X", 1}, {"-Y", "-X", 2}, {"+Y", "-X", 3}, {"+Y", "+X", 4},
                                 {"+X", "-Y", 5}, {"-X", "-Y", 6}, {"-X", "+Y", 7}, {"+X", "+Y", 8}};
    for (const Form& form : forms)
        if (slow == form.slow && fast == form.fast)
            return form.code;
    return 0;
}

} // namespace

HdrFileStruct::HdrFileStruct(QIODevice* device) : BaseReadWrite(device, BigEndian)
{
    xResolution = double(ScreenResolution());
    yResolution = xResolution;
    std::copy(&kStandardPrimaries[0][0], &kStandardPrimaries[0][0] + 12, &primaries[0][0]);
}

ContainerNode& HdrFileStruct::ChildContainer(ContainerNode& tree, const QByteArray& name)
{
    ContainerNodePtr child = tree.GetContainer(name);
    if (child->Name() != name) {
        child->SetName(name);
        tree.AddContainer(child);
    }
    return *child;
}

// The newline is consumed but not returned. The loop has no test for the end of the file: a stream
// that ends first leaves it through the exception of ReadUInt8.
QByteArray HdrFileStruct::readLine()
{
    QByteArray line;
    for (;;) {
        const uint8_t byte = ReadUInt8();
        if (byte == '\n')
            return line;
        line.append(char(byte));
    }
}

void HdrFileStruct::ReadHeader(ContainerNode& tree)
{
    if (!Seek(11))
        ThrowReadError();
    ContainerNode& ifd = ChildContainer(tree, QByteArrayLiteral("IFD0"));
    // The nodes in the order of their last line, gathered first: adding one to the tree looks
    // through all nodes there, and a header may repeat a name any number of times. Names after
    // the first kMaxHeaderNames distinct ones are not kept, so that a forged header of many
    // names costs no more than one of that many.
    constexpr int kMaxHeaderNames = 1024;
    std::vector<DataNodePtr> nodes;
    QHash<QByteArray, size_t> index;
    // A repeated name empties its old slot and moves to the end, so both value and place are those
    // of the last line. At the limit, known names can still be replaced while new ones are
    // dropped.
    auto add = [&](const DataNodePtr& node) {
        const auto found = index.find(node->Name());
        if (found != index.end())
            nodes[*found] = nullptr;
        else if (index.size() >= kMaxHeaderNames)
            return;
        index.insert(node->Name(), nodes.size());
        nodes.push_back(node);
        // Replaced nodes leave empty slots: drop them before they outnumber the kept ones.
        if (nodes.size() >= size_t(4 * kMaxHeaderNames)) {
            // At most 1024 of the 4096 slots are in use, so a sweep frees at least 3072 and the
            // next one is that many additions away.
            nodes.erase(std::remove(nodes.begin(), nodes.end(), nullptr), nodes.end());
            // Erasing shifted the nodes, so the stored positions no longer hold.
            index.clear();
            for (size_t i = 0; i < nodes.size(); ++i)
                index.insert(nodes[i]->Name(), i);
        }
    };
    for (;;) {
        const QByteArray line = readLine();
        if (line.isEmpty())
            break;
        const int equals = line.indexOf('=');
        if (equals < 0) {
            // All lines without '=' share this one name, so of several the last remains.
            add(MakeDataNode(QByteArrayLiteral("Comment"), line));
            continue;
        }
        const QByteArray key = line.left(equals);
        QByteArray raw = line.mid(equals + 1);
        const int zero = raw.indexOf('\0');
        if (zero >= 0)
            raw.truncate(zero);
        const QString value = QString::fromLatin1(raw);
        if (key == "FORMAT") {
            xyze = value == QLatin1String("32-bit_rle_xyze");
            add(MakeDataNode(QByteArrayLiteral("FORMAT"), value));
        } else if (key == "EXPOSURE") {
            bool ok = false;
            exposure = value.toDouble(&ok);
            if (!ok)
                exposure = 0.0;
            add(MakeDataNode(QByteArrayLiteral("Exposure"), exposure));
        } else if (key == "PRIMARIES") {
            const QList<QByteArray> parts = raw.split(' ');
            float numbers[8];
            int found = 0;
            bool ok = true;
            for (const QByteArray& part : parts) {
                if (part.isEmpty())
                    continue;
                if (found == 8)
                    break;
                numbers[found++] = part.toFloat(&ok);
                if (!ok)
                    break;
            }
            // A bad number or fewer than eight drops the whole line: no node is added, and the
            // primaries, not touched up to here, keep their former values.
            if (!ok || found < 8)
                continue;
            for (int i = 0; i < 4; ++i) {
                primaries[i][0] = numbers[2 * i];
                primaries[i][1] = numbers[2 * i + 1];
                primaries[i][2] = 1.0f;
            }
            auto node = MakeDataNode(QByteArrayLiteral("Primaries"), numbers[0]);
            for (int i = 1; i < 8; ++i)
                node->AddValue(numbers[i]);
            add(node);
        } else {
            add(MakeDataNode(key, value));
        }
    }
    for (const DataNodePtr& node : nodes)
        if (node)
            ifd.AddData(node);
}

void HdrFileStruct::MakeProfile(Zenfa::CMM::cProfile::ptr_t& profile) const
{
    bool standard = true;
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 2; ++k) {
            const double thousandths =
                std::nearbyint((double(primaries[i][k]) - double(kStandardPrimaries[i][k])) * 1000.0);
            // Written as a negated range so that NaN, which fails both comparisons, counts as not
            // standard. A red x of 0.6424 is 2.4 thousandths off, rounds to 2 and still passes; a
            // green x of 0.300 is 10 off and leads to a profile.
            if (!(thousandths >= -2.0 && thousandths <= 2.0))
                standard = false;
        }
    }
    if (standard)
        return;
    const float params[5] = {2.4f, float(1.0 / 1.055), float(0.055 / 1.055), float(1.0 / 12.92), 0.04045f};
    Zenfa::CMM::cCurve curves[3];
    Zenfa::CMM::makeParametricCurve(curves[0], 1024, 4, params);
    curves[1] = curves[0];
    curves[2] = curves[0];
    const Zenfa::CMM::sCIExyY white = {primaries[3][0], primaries[3][1], primaries[3][2]};
    const Zenfa::CMM::sCIExyY rgb[3] = {{primaries[0][0], primaries[0][1], primaries[0][2]},
                                        {primaries[1][0], primaries[1][1], primaries[1][2]},
                                        {primaries[2][0], primaries[2][1], primaries[2][2]}};
    if (auto made = Zenfa::CMM::makeRgbProfile(&white, rgb, curves))
        profile = made;
}

// The fields are set after all checks, so a false return or a throw leaves width, height and
// orientation unchanged.
bool HdrFileStruct::ReadResolution()
{
    QByteArray tokens[4];
    for (int t = 0; t < 3; ++t) {
        for (;;) {
            const uint8_t byte = ReadUInt8();
            if (byte == ' ')
                break;
            if (byte == '\n')
                return false;
            tokens[t].append(char(byte));
        }
    }
    for (;;) {
        const uint8_t byte = ReadUInt8();
        if (byte == ' ' || byte == '\n')
            break;
        tokens[3].append(char(byte));
    }
    const int code = orientationOf(tokens[0], tokens[2]);
    if (code == 0)
        return false;
    bool ok = false;
    const qlonglong first = tokens[1].toLongLong(&ok, 10);
    if (!ok)
        return false;
    const qlonglong second = tokens[3].toLongLong(&ok, 10);
    if (!ok)
        return false;
    // "-Y 480 +X 640" (code 1) gives w = 640 and h = 480. "+X 640 -Y 480" (code 5) gives the same
    // sizes, but stored as 640 scanlines of 480 pixels.
    const qlonglong w = code <= 4 ? second : first;
    const qlonglong h = code <= 4 ? first : second;
    // Throws for sizes out of range and has to come before the casts, which would cut 64-bit
    // values down to 32 bits.
    CheckImageSize(w, h);
    width = uint32_t(w);
    height = uint32_t(h);
    orientation = uint16_t(code);
    return true;
}

void HdrFileStruct::SelectCodec()
{
    const uint64_t length = ScanlineLength();
    const uint64_t count = ScanlineCount();
    const uint64_t flat = length * count * 4;
    // Held at 0 because a negative rest would become a huge unsigned number and pass the size
    // tests.
    const int64_t left = std::max<int64_t>(GetSize() - GetPos(), 0);
    // An exact fit counts as flat even if the first pixel happens to start with 2, 2, so this test
    // precedes the marker's.
    if (uint64_t(left) == flat) {
        SetCodec(std::make_shared<Codecs::BaseCodec>(this));
        return;
    }
    char marker[2] = {0, 0};
    const bool coded = m_device->peek(marker, 2) == 2 && marker[0] == 2 && marker[1] == 2;
    // A run-length scanline of 1000 pixels needs at least 8 two-byte runs for each of the four
    // components: 4 + 4 * 2 * 8 = 68 bytes, against 4000 when flat.
    const uint64_t needed = coded ? count * (4 + 4 * 2 * ((length + 126) / 127)) : flat;
    if (uint64_t(left) < needed)
        ThrowReadError();
    if (coded)
        SetCodec(std::make_shared<Codecs::NewRleCodec>(this));
    else
        SetCodec(std::make_shared<Codecs::OldRleCodec>(this));
}

// For 4000 x 3000 and a limit of 512 the factor is 4, since 4000 / 8 = 500 and 3000 / 8 = 375 are
// both below it; the preview is 1000 x 750. With a factor above 1 the longer side is thus at least
// limit.
uint32_t HdrFileStruct::PreviewFactor(uint32_t limit) const
{
    const uint32_t l = ScanlineLength(), s = ScanlineCount();
    for (uint32_t f : {1u, 2u, 4u})
        if (l / (2 * f) < limit && s / (2 * f) < limit)
            return f;
    return 8;
}

void HdrFileStruct::FromRgbe(const uint8_t* rgbe, float* rgb)
{
    const float f = exponentFactors()[rgbe[3]];
    if (rgbe[3] == 0) {
        rgb[0] = rgb[1] = rgb[2] = 0.0f;
        return;
    }
    // The half puts the value in the middle of the interval that the truncation in ToRgbe cuts
    // off. Mantissa 128 with exponent 129 gives 128.5 / 128 = 1.00390625.
    rgb[0] = (float(rgbe[0]) + 0.5f) * f;
    rgb[1] = (float(rgbe[1]) + 0.5f) * f;
    rgb[2] = (float(rgbe[2]) + 0.5f) * f;
}

void HdrFileStruct::ToRgbe(const float* rgb, uint8_t* rgbe)
{
    // The largest float below 2^127: its exponent byte is 255, the last one before the wrap.
    static const float largest = std::nextafter(std::ldexp(1.0f, 127), 0.0f);
    float c[3];
    for (int i = 0; i < 3; ++i) {
        const float v = rgb[i];
        c[i] = v > 0.0f ? std::min(v, largest) : 0.0f;
    }
    const float m = std::max(c[0], std::max(c[1], c[2]));
    if (!(double(m) > 1e-32)) {
        rgbe[0] = rgbe[1] = rgbe[2] = rgbe[3] = 0;
        return;
    }
    int e = 0;
    const double f = std::frexp(double(m), &e);
    // This comes to 255.9999 / 2^e. For (1, 0.5, 0.25) frexp gives f = 0.5 and e = 1, so scale is
    // just under 128 and the bytes are 127, 63, 31 and 129. As f stays below 1, no mantissa passes
    // 255.
    const double scale = f * 255.9999 / double(m);
    for (int i = 0; i < 3; ++i)
        rgbe[i] = c[i] > 0.0f ? uint8_t(double(c[i]) * scale) : 0;
    // e runs from -106, just above 1e-32, to 127, so the byte lies in 22..255 and cannot become
    // the 0 of black.
    rgbe[3] = uint8_t(e + 128);
}

// The common end of both readers. Alpha comes last and is filled over the sides the plane has
// after the turn.
void HdrFileStruct::finish(PixelPlane& plane, bool correct, float low, float mid, float high) const
{
    if (correct)
        ApplyHdrCorrection(plane, low, mid, high);
    ApplyOrientation(plane, orientation);
    fillAlpha(plane);
}

void HdrFileStruct::ReadImage(PixelPlane& plane, uint32_t step, ProgressData* progress)
{
    step = std::max<uint32_t>(step, 1);
    const uint32_t length = ScanlineLength(), count = ScanlineCount();
    // Rounded up so that a last partial step still counts: length 10 with step 4 takes pixels 0, 4
    // and 8, hence 3.
    const uint32_t outWidth = uint32_t((uint64_t(length) + step - 1) / step);
    const uint32_t outHeight = uint32_t((uint64_t(count) + step - 1) / step);
    PixelPlane made(kPlaneChannels, TypeFloat, ISize(int32_t(outWidth), int32_t(outHeight)), nullptr);
    const PixelFormat format = made.pixelFormat(kColourFilter);
    const int32_t request = int32_t(length * 4);
    std::vector<uint8_t> raw(static_cast<size_t>(request));
    RowBand band(made, format);
    HdrToneStatistics stats;
    ProgressSteps steps(progress, int32_t(outHeight));
    for (uint32_t y = 0; y < outHeight; ++y) {
        if (DecodeUInt8(raw.data(), request) < request)
            ThrowReadError();
        float* row = band.Row(y);
        for (uint32_t x = 0; x < outWidth; ++x) {
            const uint8_t* pixel = raw.data() + size_t(x) * step * 4;
            FromRgbe(pixel, row + size_t(x) * 3);
            stats.Add(pixel, row + size_t(x) * 3);
        }
        band.Commit();
        // The stream is decoded in sequence, so the scanlines between two kept ones are decoded
        // and dropped; after the last kept one none need skipping.
        if (step > 1 && y + 1 < outHeight)
            for (uint32_t skip = 1; skip < step; ++skip)
                DecodeUInt8(raw.data(), request);
        StepProgress(steps);
    }
    float low = 0.0f, mid = 0.0f, high = 0.0f;
    // When the correction is switched off or Choose finds fewer than two distinct values, the
    // converted values stay as they are.
    const bool correct = correctTones && stats.Choose(low, mid, high);
    finish(made, correct, low, mid, high);
    plane = std::move(made);
}

void HdrFileStruct::ReadImageWithPreview(PixelPlane& plane, PixelPlane& preview, uint32_t limit,
                                         ProgressData* progress)
{
    const uint32_t f = PreviewFactor(limit);
    const uint32_t length = ScanlineLength(), count = ScanlineCount();
    const uint32_t smallWidth = (length + f - 1) / f, smallHeight = (count + f - 1) / f;
    PixelPlane made(kPlaneChannels, TypeFloat, ISize(int32_t(length), int32_t(count)), nullptr);
    PixelPlane small(kPlaneChannels, TypeFloat, ISize(int32_t(smallWidth), int32_t(smallHeight)), nullptr);
    const PixelFormat format = made.pixelFormat(kColourFilter);
    const int32_t request = int32_t(length * 4);
    std::vector<uint8_t> raw(static_cast<size_t>(request));
    RowBand band(made, format);
    RowBand smallBand(small, format);
    HdrToneStatistics stats;
    ProgressSteps steps(progress, int32_t(count));
    for (uint32_t y = 0; y < count; ++y) {
        if (DecodeUInt8(raw.data(), request) < request)
            ThrowReadError();
        float* row = band.Row(y);
        for (uint32_t x = 0; x < length; ++x) {
            FromRgbe(raw.data() + size_t(x) * 4, row + size_t(x) * 3);
            stats.Add(raw.data() + size_t(x) * 4, row + size_t(x) * 3);
        }
        // Preview row y / f takes every f-th pixel, already converted. As the sizes are rounded
        // up, 10 scanlines with f = 4 give rows 0, 4 and 8, and the last of them completes
        // smallBand.
        if (y % f == 0) {
            float* smallRow = smallBand.Row(y / f);
            for (uint32_t x = 0; x < smallWidth; ++x)
                std::copy_n(row + size_t(x) * f * 3, 3, smallRow + size_t(x) * 3);
            smallBand.Commit();
        }
        band.Commit();
        StepProgress(steps);
    }
    float low = 0.0f, mid = 0.0f, high = 0.0f;
    const bool correct = correctTones && stats.Choose(low, mid, high);
    finish(made, correct, low, mid, high);
    finish(small, correct, low, mid, high);
    plane = std::move(made);
    preview = std::move(small);
}

// Emits scanlines and nothing else, so header and resolution line have to be in the stream
// already. Unlike the readers it sets its own codec.
void HdrFileStruct::WriteImage(const PixelPlane& plane, ProgressData* progress)
{
    SetCodec(std::make_shared<Codecs::NewRleCodec>(this));
    const uint32_t w = uint32_t(std::max(plane.width(), 0));
    const uint32_t h = uint32_t(std::max(plane.height(), 0));
    const PixelFormat format(0x1C, TypeFloat);
    std::vector<float> row(size_t(w) * 3);
    std::vector<uint8_t> rgbe(size_t(w) * 4);
    ProgressSteps steps(progress, int32_t(h));
    for (uint32_t y = 0; y < h; ++y) {
        Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, int32_t(y), int32_t(w), int32_t(y + 1)),
                                                 row.data(), unsigned(w * 12), format);
        for (uint32_t x = 0; x < w; ++x)
            ToRgbe(row.data() + size_t(x) * 3, rgbe.data() + size_t(x) * 4);
        EncodeUInt8(rgbe.data(), int32_t(w * 4));
        StepProgress(steps);
    }
}

} // namespace Zenfa::Document::FileFormat
