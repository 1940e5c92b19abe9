/*
 * Loads the PNG save settings from the store when the object is created and writes them back when
 * it is destroyed, so choices made in between carry over to the next save. The sample depth is the
 * exception: it comes from the image each time and is not stored.
 */
#include "formats/png/FileSaveOptionsPNG.h"

#include <algorithm>
#include <typeinfo>

namespace Zenfa::Document::FileFormat {

namespace {

const QString kSuffix = QStringLiteral("/PNG");

} // namespace

FileSaveOptionsPNG::FileSaveOptionsPNG(FileFormatBase* format, int, int dataType, const ISize&,
                                       uint32_t available, uint32_t lost, const QString& group,
                                       bool makeWidget)
    : FileSaveOptionsBase(format, available, lost, group)
{
    ReadSettings();
    // Follows the image: element type -2 gives 16, every other type gives 8.
    bitDepth = dataType == -2 ? 16 : 8;
    // The panel is made last, so the options it receives already hold the loaded settings.
    if (makeWidget)
        widget = MakePanel(typeid(FileSaveOptionsPNG), this);
}

FileSaveOptionsPNG::~FileSaveOptionsPNG()
{
    WriteSettings();
}

void FileSaveOptionsPNG::ReadSettings()
{
    const QString path = SettingsPath(kSuffix);
    SetUsedAlpha(ReadSetting(path, QStringLiteral("UsedAlpha"), true).toBool());
    SetUsedProfile(ReadSetting(path, QStringLiteral("UsedProfile"), true).toBool());
    Interlaced = ReadSetting(path, QStringLiteral("Interlaced"), false).toBool();
    Resolution = ReadSetting(path, QStringLiteral("Resolution"), true).toBool();
    // Clamped while still signed: a stored -3 becomes 0 and 12 becomes 9, whereas converting -3
    // first would give a huge unsigned level.
    Compression = uint32_t(std::clamp(ReadSetting(path, QStringLiteral("Compression"), 6).toInt(), 0, 9));
}

void FileSaveOptionsPNG::WriteSettings()
{
    const QString path = SettingsPath(kSuffix);
    WriteSetting(path, QStringLiteral("UsedAlpha"), bool(usedFeatures & 0x04));
    WriteSetting(path, QStringLiteral("UsedProfile"), bool(usedFeatures & 0x08));
    WriteSetting(path, QStringLiteral("Interlaced"), Interlaced);
    WriteSetting(path, QStringLiteral("Resolution"), Resolution);
    WriteSetting(path, QStringLiteral("Compression"), int(Compression));
}

} // namespace Zenfa::Document::FileFormat
