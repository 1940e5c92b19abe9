/*
 * Keeps the choices for writing a bitmap and carries them between sessions through the settings.
 * The constructor loads the stored values and then lets the colour model settle bit count, palette
 * output and compression; the destructor stores the values as they stand.
 */
#include "formats/bmp/FileSaveOptionsBMP.h"

#include <typeinfo>

namespace Zenfa::Document::FileFormat {

namespace {

const QString kSuffix = QStringLiteral("/BMP");

} // namespace

FileSaveOptionsBMP::FileSaveOptionsBMP(FileFormatBase* format, int colorModel, int, const ISize&,
                                       uint32_t available, uint32_t lost, const QString& group,
                                       bool makeWidget)
    : FileSaveOptionsBase(format, available, lost, group)
{
    // Must come before the switch, which tests the used alpha bit and may overrule the stored
    // Compress.
    ReadSettings();
    switch (colorModel) {
    case 1:
        bitsPerPixel = 8;
        indexedOutput = true;
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        // Bit 0x04 has to be both used and available: used 0x04 with available 0x00 gives 24 bits,
        // with available 0x04 it gives 32.
        bitsPerPixel = (usedFeatures & availableFeatures & 0x04) ? 32 : 24;
        indexedOutput = false;
        Compress = false;
        break;
    default:
        bitsPerPixel = 0;
        indexedOutput = false;
        Compress = false;
        break;
    }
    if (makeWidget)
        widget = MakePanel(typeid(FileSaveOptionsBMP), this);
}

FileSaveOptionsBMP::~FileSaveOptionsBMP()
{
    WriteSettings();
}

void FileSaveOptionsBMP::ReadSettings()
{
    const QString path = SettingsPath(kSuffix);
    SetUsedAlpha(ReadSetting(path, QStringLiteral("UsedAlpha"), true).toBool());
    Compress = ReadSetting(path, QStringLiteral("Compress"), false).toBool();
    Flipped = ReadSetting(path, QStringLiteral("Flipped"), false).toBool();
}

void FileSaveOptionsBMP::WriteSettings()
{
    const QString path = SettingsPath(kSuffix);
    WriteSetting(path, QStringLiteral("UsedAlpha"), bool(usedFeatures & 0x04));
    WriteSetting(path, QStringLiteral("Compress"), Compress);
    WriteSetting(path, QStringLiteral("Flipped"), Flipped);
}

} // namespace Zenfa::Document::FileFormat
