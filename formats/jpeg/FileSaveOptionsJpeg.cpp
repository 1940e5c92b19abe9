/*
 * Carries the JPEG save choices from one save to the next: construction loads them from the
 * settings, the fields and feature bits hold them meanwhile, and destruction stores them.
 */
#include "formats/jpeg/FileSaveOptionsJpeg.h"

#include <algorithm>
#include <typeinfo>

namespace Zenfa::Document::FileFormat {

namespace {

const QString kSuffix = QStringLiteral("/Jpeg");

} // namespace

FileSaveOptionsJpeg::FileSaveOptionsJpeg(FileFormatBase* format, int colorModel, int, const ISize&,
                                         uint32_t available, uint32_t lost, const QString& group,
                                         bool makeWidget)
    : FileSaveOptionsBase(format, available, lost, group)
{
    // Settings and colorSpace are filled in before the panel is made, since the panel is handed
    // this object.
    SetUsedAlpha(false);
    ReadSettings();
    colorSpace = colorModel == 1 ? 1 : colorModel == 3 ? 4 : 2;
    if (makeWidget)
        widget = MakePanel(typeid(FileSaveOptionsJpeg), this);
}

FileSaveOptionsJpeg::~FileSaveOptionsJpeg()
{
    // The base part is still alive here, so its usedFeatures can be read.
    WriteSettings();
}

void FileSaveOptionsJpeg::ReadSettings()
{
    const QString path = SettingsPath(kSuffix);
    SetUsedProfile(ReadSetting(path, QStringLiteral("UsedProfile"), true).toBool());
    SetUsedExif(ReadSetting(path, QStringLiteral("UsedExif"), true).toBool());
    // The cap applies to the stored value: 250 loads as 100, while 0 stays 0.
    Quality = std::min(ReadSetting(path, QStringLiteral("Quality"), 90u).toUInt(), 100u);
}

void FileSaveOptionsJpeg::WriteSettings()
{
    const QString path = SettingsPath(kSuffix);
    WriteSetting(path, QStringLiteral("UsedProfile"), bool(usedFeatures & 0x08));
    WriteSetting(path, QStringLiteral("UsedExif"), bool(usedFeatures & 0x10));
    WriteSetting(path, QStringLiteral("Quality"), Quality);
}

} // namespace Zenfa::Document::FileFormat
