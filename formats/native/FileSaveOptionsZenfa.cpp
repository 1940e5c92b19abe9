/*
 * Carries the choices for saving the native document: the constructor loads the stored profile and
 * EXIF flags and the destructor stores them again, so a change made in between lasts without an
 * explicit save.
 */
#include "formats/native/FileSaveOptionsZenfa.h"

#include "pixels/DataTypes.h"

#include <typeinfo>

namespace Zenfa::Document::FileFormat {

namespace {

const QString kSuffix = QStringLiteral("/Zenfa");

uint16_t bitsOfType(int type)
{
    // Types -1 to -4 stand for 1, 2, 4 and 8 bytes, so -3 gives 32 bits; lower ones give 0, and a
    // type of zero or more is itself the byte count.
    const int bytes = type < 0 ? (type >= -4 ? 1 << (-type - 1) : 0) : type;
    return uint16_t(8 * bytes);
}

} // namespace

FileSaveOptionsZenfa::FileSaveOptionsZenfa(FileFormatBase* format, int model, int dataType, const ISize&,
                                           uint32_t available, uint32_t lost, const QString& group,
                                           bool makeWidget)
    : FileSaveOptionsBase(format, available, lost, group), colorModel(model),
      bitsPerChannel(bitsOfType(dataType))
{
    // Settings are loaded first, so MakePanel receives an object that already holds them.
    ReadSettings();
    if (makeWidget)
        widget = MakePanel(typeid(FileSaveOptionsZenfa), this);
}

FileSaveOptionsZenfa::~FileSaveOptionsZenfa()
{
    WriteSettings();
}

void FileSaveOptionsZenfa::ReadSettings()
{
    const QString path = SettingsPath(kSuffix);
    SetUsedProfile(ReadSetting(path, QStringLiteral("UsedProfile"), true).toBool());
    SetUsedExif(ReadSetting(path, QStringLiteral("UsedExif"), true).toBool());
    SetUsedLayers(true);
    SetUsedExtraSections(true);
    SetUsedAlpha(true);
}

void FileSaveOptionsZenfa::WriteSettings()
{
    const QString path = SettingsPath(kSuffix);
    WriteSetting(path, QStringLiteral("UsedProfile"), bool(usedFeatures & 0x08));
    WriteSetting(path, QStringLiteral("UsedExif"), bool(usedFeatures & 0x10));
}

} // namespace Zenfa::Document::FileFormat
