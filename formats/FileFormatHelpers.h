#pragma once
// Small operations every format uses: progress steps with cancellation inside row loops, the
// pixel limit of all decoders, the tile clean-up after a plane is loaded, the removal of
// transparency, the replacement of placeholder profiles, the save conversion, and the software
// name writers store. No state is kept between calls.

#include "colour/cProfile.h"
#include "document/MetaData.h"
#include "pixels/ColorConversion.h"

#include <QByteArray>
#include <QDateTime>

#include <cstdint>

class QLoggingCategory;

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

// The logging category "lib.ff" of the image file framework, made on first use from any thread.
const QLoggingCategory& fileFormatLog();

// The most pixels any decoder accepts, counted as the planes store them: each side rounded up to
// whole 64 x 64 tiles, since a plane keeps every tile a row of the picture crosses (a picture one
// pixel high takes 64 rows of tiles). Every format checks the size its header claims against it
// before a plane or a row buffer exists, so a small file claiming a huge image fails with an error
// text instead of exhausting memory. 2^28 pixels is 1 GiB of 8-bit RGBA.
constexpr int64_t MaxImagePixels = int64_t(1) << 28;

// Whether a picture of that size may be decoded: both sides positive and at most MaxImagePixels,
// and the product of the sides rounded up to whole tiles within MaxImagePixels (computed without
// overflow for any 64-bit input). 65536 x 4096 and 16384 x 16384 pass; 4194305 x 1 does not.
bool ImageSizeAllowed(int64_t width, int64_t height);
// Throws FileFormatError "Image is too large!" unless ImageSizeAllowed, or "Damaged file!" when a
// side is not positive.
void CheckImageSize(int64_t width, int64_t height);

// The channel set a format that keeps gray, CMYK and Lab saves for a request: exactly gray, CMYK
// or Lab among the colour ids 1-12 with alpha, red, green and blue with alpha for anything else.
Zenfa::DataStorage::ChannelSet SaveChannelsWithAlpha(Zenfa::DataStorage::ChannelSet channels);

// The metadata dates and times in their fixed digit forms, each giving exactly what Qt's parser
// gives with that format (QDateTime::fromString, QDate::fromString, QTime::fromString): text of
// plain ASCII digits at the digit places is read directly, anything else goes through Qt's parser.
// The direct read spares the parser's work and its repeated time-zone look-ups, which dominate a
// metadata block's reading. "yyyy:MM:dd HH:mm:ss" (local time), "yyyyMMdd" and "HHmmss".
QDateTime DateTimeFromTagText(const QString& text);
QDate DateFromDigits(const QString& text);
QTime TimeFromDigits(const QString& text);

// The setting "ScreenResolution" of the group "Units" as whole dots per inch; 72 without an
// application object or setting.
int ScreenResolution();

// The resolution a writer stores: true with the values when the metadata's section "/STD" holds
// all three keys "XResolution", "YResolution" and "ResolutionUnit"; false (outputs unchanged)
// otherwise.
bool StdResolution(const Zenfa::Document::MetaData::ptr_t& metadata, double& x, double& y, uint32_t& unit);

// "ZENFA " followed by the product name, in UTF-8: what writers store as the creating software.
const QByteArray& SoftwareName();

// The progress of one loop of a format: with a record, a nested stage of `steps` steps is opened
// for the guard's lifetime and closed on every way out; with none, nothing happens.
class ProgressSteps {
public:
    ProgressSteps(Zenfa::DataStorage::ProgressData* progress, int32_t steps);
    ~ProgressSteps();
    ProgressSteps(const ProgressSteps&) = delete;
    ProgressSteps& operator=(const ProgressSteps&) = delete;

    Zenfa::DataStorage::ProgressData* Record() const { return m_progress; }

private:
    Zenfa::DataStorage::ProgressData* m_progress;
};

// Throws FileFormatError "Canceled by user" when the record exists and is cancelled.
void CheckCanceled(const ProgressSteps& steps);
// CheckCanceled, then one step of the record; StepProgress below calls it when there is a record.
void StepRecordedProgress(ProgressSteps& steps);
// CheckCanceled, then one step of the record when there is one. Without a record it does nothing,
// which is decided here, inline: rows read a step each then cost no call.
inline void StepProgress(ProgressSteps& steps)
{
    if (steps.Record())
        StepRecordedProgress(steps);
}

// Makes every channel private and settles every tile's uniformity, so that uniform tiles are
// stored as shared uniform tiles. Loaders call it on each plane they have filled.
void ResolvePlaneTiles(Zenfa::DataStorage::PixelPlane& plane);

// Blends channels 1-16 onto white by the alpha channel (13) and removes it. Opaque tiles are not
// touched (they stay shared), a tile of one alpha value is blended with that value, others element
// by element:
//   8-bit   c * a / 255 + (255 - a)          (integer, truncated)
//   16-bit  c * a / 65535 + (65535 - a)      (product in 32 bits, truncated)
//   float   c * a + (1 - a)
// The CMYK channels (5-8), whose white is no ink, lose the second term: they blend towards 0.
// Planes of other element types only lose the alpha channel; a plane without one is unchanged.
void FlattenAlphaOnWhite(Zenfa::DataStorage::PixelPlane& plane);

// For colour models 1-4 (gray, RGB, CMYK, Lab): a profile with a description that is the model's
// placeholder ("Gray D50 virtual profile", any text starting with "sRGB", "CMYK virtual profile",
// "Lab D50 identity") or whose colour space is not the model's is replaced by the registry's
// built-in profile of the model. Other models and profiles without a description are left alone.
// The reference must not be null.
void SetDefaultProfile(Zenfa::CMM::cProfile::ptr_t& profile, int colorModel);

// The profile with that rendering intent in its header: the profile itself when it already has
// it (or is null), else an image's own copy with the intent set. Shared profiles (the registry's
// built-in ones above all) are never changed in place, since every image and thread uses them.
Zenfa::CMM::cProfile::ptr_t ProfileWithRenderingIntent(const Zenfa::CMM::cProfile::ptr_t& profile,
                                                       uint32_t intent);

// The conversion between the colour channels of two planes and their profiles; null when both
// have the same colour kind and profile. A null target profile stands for the built-in profile of
// the target's colour kind.
Zenfa::DataStorage::ProcessingPtr MakeSaveConversion(const Zenfa::DataStorage::PixelPlane& source,
                                                     Zenfa::CMM::cProfile::ptr_t sourceProfile,
                                                     const Zenfa::DataStorage::PixelPlane& target,
                                                     Zenfa::CMM::cProfile::ptr_t targetProfile);

// Replaces plane by a plane of the target channels and element type: its colours converted to the
// built-in profile of the target's colour kind, the alpha channel carried over when the target has
// one; without a conversion, or when keepProfile is set, channel by channel with the element type
// converted and the plane's own profile kept.
void ConvertPlaneForSave(Zenfa::DataStorage::PixelPlane& plane, Zenfa::DataStorage::ChannelSet targetSet,
                         int targetType, bool keepProfile);

} // namespace Zenfa::Document::FileFormat
