/*
 * Checks claimed picture sizes, reports progress, reads fixed-form dates and prepares pixel planes
 * and colour profiles for loading and saving. A refused size or a cancel leaves as FileFormatError
 * through ThrowFileFormatError, while the profile helpers keep or hand back what they were given
 * when a step fails. A filled plane goes through ResolvePlaneTiles after loading, and
 * ConvertPlaneForSave swaps in a plane of the target layout before writing. FlattenAlphaOnWhite
 * blends tile by tile through type-specific templates and ends by removing the alpha channel.
 */
#include "formats/FileFormatHelpers.h"

#include "application/ZenfaApplication.h"
#include "colour/CIEMath.h"
#include "colour/ProfileRegistry.h"
#include "config/ProductInfo.h"
#include "formats/FileFormatError.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QLoggingCategory>

#include <cstring>

namespace Zenfa::Document::FileFormat {

using Zenfa::CMM::cProfile;
using Zenfa::CMM::iccSignature;
using namespace Zenfa::DataStorage;

bool ImageSizeAllowed(int64_t width, int64_t height)
{
    // Bounding each side first keeps the rounding sums and the product below from overflowing,
    // even for sides near the 64-bit limit.
    if (width <= 0 || height <= 0 || width > MaxImagePixels || height > MaxImagePixels)
        return false;
    // Sides up to 2^28 round to at most 2^22 + 1 tiles each: the product stays far inside 64 bits.
    constexpr int64_t side = DataChannel::TileSide;
    // Rounds up to whole tiles: 100 pixels need (100 + 63) / 64 = 2 tiles. For 16385 x 16384 this
    // gives 257 x 256 = 65792 tiles, above the 65536 allowed, so the picture is refused.
    const int64_t across = (width + side - 1) / side;
    const int64_t down = (height + side - 1) / side;
    return across * down <= MaxImagePixels / (side * side);
}

void CheckImageSize(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    if (!ImageSizeAllowed(width, height))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
}

int ScreenResolution()
{
    ZenfaApplication* app = zenfaApp();
    if (!app)
        return 72;
    // The cast drops the fraction, so a stored 96.7 gives 96.
    return int(
        app->settings(QStringLiteral("Units")).value(QStringLiteral("ScreenResolution"), 72.0).toDouble());
}

bool StdResolution(const Zenfa::Document::MetaData::ptr_t& metadata, double& x, double& y, uint32_t& unit)
{
    if (!metadata || !metadata->HasSection("/STD"))
        return false;
    const auto& standard = metadata->FindSection("/STD");
    // All keys are tested before the first output is written, so a false result never leaves the
    // caller with half a resolution.
    if (!standard || !standard->HasKey("XResolution") || !standard->HasKey("YResolution") ||
        !standard->HasKey("ResolutionUnit"))
        return false;
    x = standard->GetValue("XResolution").toDouble();
    y = standard->GetValue("YResolution").toDouble();
    unit = standard->GetValue("ResolutionUnit").toUInt();
    return true;
}

const QByteArray& SoftwareName()
{
    static const QByteArray name = QByteArray("ZENFA ") + productName().toUtf8();
    return name;
}

const QLoggingCategory& fileFormatLog()
{
    static const QLoggingCategory category("lib.ff");
    return category;
}

ProgressSteps::ProgressSteps(ProgressData* progress, int32_t steps) : m_progress(progress)
{
    // The push here and the pop in the destructor form a pair. The total is set after the push so
    // that it belongs to the new stage and not to the enclosing one.
    if (m_progress) {
        m_progress->pushStage();
        m_progress->setTotal(steps);
    }
}

ProgressSteps::~ProgressSteps()
{
    ProgressData::popStage(m_progress);
}

void CheckCanceled(const ProgressSteps& steps)
{
    if (progressCancelled(steps.Record()))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Canceled by user"));
}

void StepRecordedProgress(ProgressSteps& steps)
{
    CheckCanceled(steps);
    if (!progressStep(steps.Record()))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Canceled by user"));
}

void ResolvePlaneTiles(PixelPlane& plane)
{
    const ChannelSet set = plane.channels(PixelPlane::AllChannels);
    for (uint32_t id = 1; id < PixelPlane::SlotCount; ++id) {
        if (!(set & channelBit(id)))
            continue;
        DataChannel* channel = plane.channelForWrite(id);
        if (!channel)
            continue;
        const uint32_t tiles = channel->tilesAcross() * channel->tilesDown();
        // isTileUniform is called for its effect of settling the tile, so the answer is dropped on
        // purpose; without the loop uniform tiles would not become shared ones.
        for (uint32_t t = 0; t < tiles; ++t)
            (void)channel->isTileUniform(t);
    }
}

namespace {

constexpr int kTileElements = DataChannel::TileSide * DataChannel::TileSide;

// The blend of one element onto white. Full alpha gives c back exactly in every type, so opaque
// elements of a mixed tile need no test. The integer quotients use the exact identity
// floor(x / (2^n - 1)) = (x + 1 + (x >> n)) >> n for the products that occur (x <= (2^n - 1)^2),
// which keeps the 8-bit arithmetic in 16-bit lanes and lets the loops vectorise.
template <class T> struct Blend;

// `ink` is the blend of an ink channel, whose white is no ink: towards 0.
template <> struct Blend<uint8_t> {
    static constexpr uint8_t full = 255;
    static uint8_t ink(uint8_t c, uint8_t a)
    {
        // Trace for c = 200, a = 128: x = 25600, x >> 8 = 100, and 25701 >> 8 = 100, which is
        // floor(25600 / 255). The largest sum, 65025 + 1 + 254 = 65280, still fits 16 bits.
        const uint16_t x = uint16_t(c * a);
        return uint8_t(uint16_t(x + 1 + (x >> 8)) >> 8);
    }
    // Continuing that trace, 100 + (255 - 128) = 227. The sum cannot pass 255, since ink never
    // exceeds a.
    static uint8_t one(uint8_t c, uint8_t a) { return uint8_t(ink(c, a) + uint8_t(255 - a)); }
};

template <> struct Blend<uint16_t> {
    static constexpr uint16_t full = 65535;
    static uint16_t ink(uint16_t c, uint16_t a)
    {
        // Widened before multiplying, because two uint16_t operands would be promoted to int, and
        // 65535 * 65535 does not fit a 32-bit int. With the added terms the largest sum is
        // 4294901760, still below 2^32.
        const uint32_t x = uint32_t(c) * a;
        return uint16_t((x + 1 + (x >> 16)) >> 16);
    }
    static uint16_t one(uint16_t c, uint16_t a) { return uint16_t(ink(c, a) + uint32_t(65535 - a)); }
};

template <> struct Blend<float> {
    static constexpr float full = 1.0f;
    static float ink(float c, float a) { return c * a; }
    static float one(float c, float a) { return c * a + (1.0f - a); }
};

template <> struct Blend<double> {
    static constexpr double full = 1.0;
    static double ink(double c, double a) { return c * a; }
    static double one(double c, double a) { return c * a + (1.0 - a); }
};

template <class T, bool Ink> T blendOne(T c, T a)
{
    return Ink ? Blend<T>::ink(c, a) : Blend<T>::one(c, a);
}

template <class T, bool Ink> void blendTile(T* e, T a)
{
    for (int k = 0; k < kTileElements; ++k)
        e[k] = blendOne<T, Ink>(e[k], a);
}

template <class T, bool Ink> void blendTile(T* e, const T* av)
{
    for (int k = 0; k < kTileElements; ++k)
        e[k] = blendOne<T, Ink>(e[k], av[k]);
}

// The CMYK channels: white is no ink.
bool isInk(uint32_t id)
{
    return id >= ChannelCyan && id <= ChannelBlack;
}

// Walks the alpha channel's tiles once and blends every listed channel at each. T must be the
// element type of alpha and of each listed channel, which FlattenAlphaOnWhite checks before the
// call.
template <class T>
void flattenTiles(PixelPlane& plane, const DataChannel& alpha, const uint32_t* ids, int idCount)
{
    using B = Blend<T>;
    DataChannel* channels[16];
    bool inks[16];
    for (int i = 0; i < idCount; ++i) {
        channels[i] = plane.channelForWrite(ids[i]);
        inks[i] = isInk(ids[i]);
    }

    const uint32_t tiles = alpha.tilesAcross() * alpha.tilesDown();
    for (uint32_t t = 0; t < tiles; ++t) {
        if (alpha.isTileUniform(t)) {
            T a;
            alpha.tileValue(t, &a);
            // Full opacity changes nothing, so the tile is skipped before any channel's elements
            // are opened for writing.
            if (a == B::full)
                continue;
            for (int i = 0; i < idCount; ++i) {
                DataChannel* ch = channels[i];
                // One colour under one alpha gives one result, so the tile stays uniform. In 8
                // bits, c = 0 at a = 0 becomes 255 for red but stays 0 for cyan.
                if (ch->isTileUniform(t)) {
                    T c;
                    ch->tileValue(t, &c);
                    const T v = inks[i] ? B::ink(c, a) : B::one(c, a);
                    ch->setTileValue(t, &v);
                    continue;
                }
                DataChannel::TileReadWrite w(ch, t);
                if (inks[i])
                    blendTile<T, true>(w.elements<T>(), a);
                else
                    blendTile<T, false>(w.elements<T>(), a);
            }
            continue;
        }
        DataChannel::TileReadOnly r(&alpha, t);
        const T* av = r.elements<T>();
        for (int i = 0; i < idCount; ++i) {
            DataChannel::TileReadWrite w(channels[i], t);
            if (inks[i])
                blendTile<T, true>(w.elements<T>(), av);
            else
                blendTile<T, false>(w.elements<T>(), av);
        }
    }
}

} // namespace

void FlattenAlphaOnWhite(PixelPlane& plane)
{
    const DataChannel* alpha = plane.channel(ChannelAlpha);
    if (!alpha)
        return;
    // Keeps the alpha channel's tiles alive while the others are written.
    const DataChannel alphaTiles(*alpha);
    const int type = plane.colorType();
    uint32_t ids[16];
    int idCount = 0;
    // The tile code reads alpha and colours through one element type, so a single channel of
    // another type turns blending off for the whole plane.
    bool sameType = alphaTiles.type() == type;
    for (uint32_t id = 1; id <= 16; ++id) {
        if (id == ChannelAlpha || !plane.hasChannel(id))
            continue;
        ids[idCount++] = id;
        sameType = sameType && plane.channelType(id) == type;
    }
    if (sameType && idCount > 0) {
        switch (type) {
        case TypeU8:
            flattenTiles<uint8_t>(plane, alphaTiles, ids, idCount);
            break;
        case TypeU16:
            flattenTiles<uint16_t>(plane, alphaTiles, ids, idCount);
            break;
        case TypeFloat:
            flattenTiles<float>(plane, alphaTiles, ids, idCount);
            break;
        case TypeDouble:
            flattenTiles<double>(plane, alphaTiles, ids, idCount);
            break;
        default:
            break;
        }
    }
    plane.removeChannel(ChannelAlpha);
}

void SetDefaultProfile(cProfile::ptr_t& profile, int colorModel)
{
    if (!profile || colorModel < 1 || colorModel > 4)
        return;
    // A profile without a description is kept before its colour space is even looked at.
    const QString* description = profile->textTag(iccSignature("desc"));
    if (!description)
        return;
    bool placeholder = false;
    uint32_t space = 0;
    switch (colorModel) {
    case 1:
        placeholder = *description == QLatin1String("Gray D50 virtual profile");
        space = iccSignature("GRAY");
        break;
    case 2:
        // A prefix test, so a description such as "sRGB IEC61966-2.1" also leads to the registry's
        // built-in profile.
        placeholder = description->startsWith(QLatin1String("sRGB"));
        space = iccSignature("RGB ");
        break;
    case 3:
        placeholder = *description == QLatin1String("CMYK virtual profile");
        space = iccSignature("CMYK");
        break;
    default:
        placeholder = *description == QLatin1String("Lab D50 identity");
        space = iccSignature("Lab ");
        break;
    }
    // Kept only when both tests agree; a CMYK profile on an RGB picture fails the second and is
    // replaced.
    if (!placeholder && profile->colorSpace() == space)
        return;
    cManagerCMM_Profile* registry = cManagerCMM_Profile::instance();
    if (!registry)
        return;
    // Without a registry or a built-in profile the caller keeps its own, so the reference never
    // becomes null here.
    if (cProfile::ptr_t builtIn = registry->GetProfile(cManagerCMM_Profile::DefaultProfileName(colorModel)))
        profile = builtIn;
}

namespace {

// The number of the ASCII digits at text[from, from + count), or -1 when one is not a digit.
int digitsAt(const QString& text, int from, int count)
{
    // The caller must have checked the length, since text.at has no result past the end.
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        // Only ASCII digits count; those of other scripts give -1 and send the text to Qt's
        // parser.
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

QDateTime DateTimeFromTagText(const QString& text)
{
    // The size test comes first so that at() is reached only with valid positions. In "2024:05:17
    // 08:30:00" the separators stand at 4, 7, 10, 13 and 16, with the digit groups between them.
    if (text.size() == 19 && text.at(4) == QLatin1Char(':') && text.at(7) == QLatin1Char(':') &&
        text.at(10) == QLatin1Char(' ') && text.at(13) == QLatin1Char(':') &&
        text.at(16) == QLatin1Char(':')) {
        const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
        const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2),
                  second = digitsAt(text, 17, 2);
        if (year >= 0 && month >= 0 && day >= 0 && hour >= 0 && minute >= 0 && second >= 0) {
            const QDate date(year, month, day);
            const QTime time(hour, minute, second);
            // The parser builds the same local date-time from the same fields; a value it would
            // refuse (an invalid field, a time in a daylight-saving gap) is left to it.
            if (date.isValid() && time.isValid()) {
                QDateTime value(date, time);
                if (value.isValid())
                    return value;
            }
        }
    }
    // Reached by text in another shape and by impossible values such as month 13, so Qt's parser
    // has the last word.
    return QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}

QDate DateFromDigits(const QString& text)
{
    if (text.size() == 8) {
        const int year = digitsAt(text, 0, 4), month = digitsAt(text, 4, 2), day = digitsAt(text, 6, 2);
        if (year >= 0 && month >= 0 && day >= 0) {
            const QDate date(year, month, day);
            if (date.isValid())
                return date;
        }
    }
    return QDate::fromString(text, QStringLiteral("yyyyMMdd"));
}

QTime TimeFromDigits(const QString& text)
{
    // "083000" gives 8, 30 and 0; "250000" passes the digit test but not isValid and goes on to
    // the parser.
    if (text.size() == 6) {
        const int hour = digitsAt(text, 0, 2), minute = digitsAt(text, 2, 2), second = digitsAt(text, 4, 2);
        if (hour >= 0 && minute >= 0 && second >= 0) {
            const QTime time(hour, minute, second);
            if (time.isValid())
                return time;
        }
    }
    return QTime::fromString(text, QStringLiteral("HHmmss"));
}

cProfile::ptr_t ProfileWithRenderingIntent(const cProfile::ptr_t& profile, uint32_t intent)
{
    if (!profile || profile->renderingIntent() == intent)
        return profile;
    // A profile cannot be copied member by member (its tags are owned objects): it goes through
    // its ICC form, which keeps every tag the colour engine reads.
    QBuffer bytes;
    cProfile::ptr_t copy(new cProfile());
    // If either half of the round trip fails, the given profile is returned with its old intent.
    if (!profile->SaveToDevice(&bytes) ||
        !copy->LoadFromMemory(bytes.data().constData(), bytes.data().size()))
        return profile;
    copy->SetRenderingIntent(intent);
    return copy;
}

ProcessingPtr MakeSaveConversion(const PixelPlane& source, cProfile::ptr_t sourceProfile,
                                 const PixelPlane& target, cProfile::ptr_t targetProfile)
{
    return makeCMMProcessing(source.pixelFormat(ColorChannelsSet), sourceProfile,
                             target.pixelFormat(ColorChannelsSet), targetProfile);
}

Zenfa::DataStorage::ChannelSet SaveChannelsWithAlpha(Zenfa::DataStorage::ChannelSet channels)
{
    // The mask keeps ids 1 to 12, so alpha in the request has no influence: 0x2002 reduces to 0x2
    // and gives 0x2002 again. The match is exact, so gray with red, 0x6, falls to the default
    // 0x201C.
    switch (channels & 0x1FFE) {
    case 0x2:
        return 0x2002;
    case 0x1E0:
        return 0x21E0;
    case 0xE00:
        return 0x2E00;
    default:
        return 0x201C;
    }
}

void ConvertPlaneForSave(PixelPlane& source, ChannelSet targetSet, int targetType, bool keepProfile)
{
    const ChannelSet sourceSet = source.channels(0x1FFFE);
    PixelPlane target(targetSet, targetType, source.size(), cProfile::ptr_t());
    ProcessingPtr conversion = MakeSaveConversion(source, source.profile(), target, cProfile::ptr_t());
    if (conversion && !keepProfile) {
        convertRect(target, source, *conversion, IRect{0, 0, source.width(), source.height()}, IPoint{0, 0});
        // Alpha takes no part in the colour conversion, so it is copied apart, with its element
        // type changed to the target's.
        if (const DataChannel* alpha = source.channel(ChannelAlpha)) {
            if (target.hasChannel(ChannelAlpha))
                target.setChannel(ChannelAlpha, DataChannel(*alpha, target.channelType(ChannelAlpha)));
        }
    } else {
        // Channels are matched by id: one that the target lacks is dropped, and one that the
        // source lacks keeps what the new plane started with.
        for (uint32_t id = 1; id < PixelPlane::SlotCount; ++id) {
            const DataChannel* channel = source.channel(id);
            if (!channel || !(sourceSet & channelBit(id)) || !target.hasChannel(id))
                continue;
            target.setChannel(id, DataChannel(*channel, target.channelType(id)));
        }
        // The target was made without a profile, so leaving this out would strip the picture of
        // the one its values belong to.
        target.setProfile(source.profile());
    }
    source.swap(target);
}

} // namespace Zenfa::Document::FileFormat
