/*
 * Builds the settings record for one TIFF save, joining stored choices with a layout derived from
 * the image. The constructor works out the strip limit, loads the settings, then picks the
 * division and the compressions on offer. The destructor stores the fields, so the next record of
 * the group starts from the same choices.
 */
#include "formats/tiff/FileSaveOptionsTiff.h"

#include <algorithm>
#include <typeinfo>

namespace Zenfa::Document::FileFormat {

namespace {

const QString kSuffix = QStringLiteral("/Tiff");

// Samples per pixel with alpha.
uint32_t channelCount(int colorModel)
{
    switch (colorModel) {
    case 1:
        return 2;
    case 3:
        return 5;
    case 5:
        return 1;
    default:
        return 4;
    }
}

// A positive code is its own byte count; codes not listed, such as -1 and 0, count as one byte.
// The result is never 0, which the constructor's division relies on.
uint32_t elementBytes(int dataType)
{
    switch (dataType) {
    case -2:
        return 2;
    case -3:
        return 4;
    case -4:
        return 8;
    default:
        return dataType > 0 ? uint32_t(dataType) : 1;
    }
}

} // namespace

FileSaveOptionsTiff::FileSaveOptionsTiff(FileFormatBase* format, int colorModel, int dataType,
                                         const ISize& size, uint32_t available, uint32_t lost,
                                         const QString& group, bool makeWidget)
    : FileSaveOptionsBase(format, available, lost, group)
{
    // 64 bits keep the product from overflowing: 100000 x 100000 is 10^10. A negative side counts
    // as 0.
    const int64_t width = std::max(size.width, 0);
    const int64_t height = std::max(size.height, 0);
    smallImage = width * height < 5000000;
    const uint32_t bytes = elementBytes(dataType);
    // An image without width has no strip size: no strip fits rather than a division by zero.
    const uint64_t rows =
        width > 0 ? uint64_t(33554432u / channelCount(colorModel) / bytes) / uint64_t(width) : 0;
    // One-byte RGB leaves room for 33554432 / 4 / 1 = 8388608 pixels: width 60000 gives 139 rows,
    // width 4000 gives 2097, cut to 320.
    maxStripRows = uint32_t(std::min<uint64_t>(rows, 320));
    stripsFit = maxStripRows >= 1;
    // Must come before the alpha test below, which depends on the stored alpha choice.
    ReadSettings();
    // Size is tested first: 2000 x 2000 stays one strip, 4000 x 3000 gets strips, and tiles are
    // left for larger images whose single row exceeds the limit.
    Division = smallImage ? 0 : stripsFit ? 1 : 2;
    TileWidth = TileHeight = 64;
    RowsPerStrip = 20;
    const bool alpha = (availableFeatures & 0x04) && (usedFeatures & 0x04);
    // The JPEG bit needs element type -1 and no alpha in use; alpha that is merely available does
    // not remove it.
    compressionChoices = dataType == -1 && !alpha ? 0x1F : 0x0F;
    bitsPerSample = uint16_t(8 * bytes);
    if (makeWidget)
        widget = MakePanel(typeid(FileSaveOptionsTiff), this);
}

FileSaveOptionsTiff::~FileSaveOptionsTiff()
{
    WriteSettings();
}

void FileSaveOptionsTiff::ReadSettings()
{
    const QString path = SettingsPath(kSuffix);
    SetUsedAlpha(ReadSetting(path, QStringLiteral("UsedAlpha"), true).toBool());
    SetUsedProfile(ReadSetting(path, QStringLiteral("UsedProfile"), true).toBool());
    SetUsedExif(ReadSetting(path, QStringLiteral("UsedExif"), true).toBool());
    const uint32_t planar = ReadSetting(path, QStringLiteral("Planar"), 1u).toUInt();
    Planar = planar == 2 ? 2 : 1;
    Quality = std::min(ReadSetting(path, QStringLiteral("Quality"), 100u).toUInt(), 100u);
    const uint32_t compression = ReadSetting(path, QStringLiteral("Compression"), 1u).toUInt();
    switch (compression) {
    case 1:
    case 5:
    case 7:
    case 8:
    case 32773:
        Compression = uint16_t(compression);
        break;
    // The other TIFF code for Deflate is folded into 8, so the record holds one value per method.
    case 32946:
        Compression = 8;
        break;
    default:
        Compression = 1;
        break;
    }
    const uint32_t order = ReadSetting(path, QStringLiteral("Format"), 0x4949u).toUInt();
    Format = order == 0x4D4D ? 0x4D4D : 0x4949;
}

void FileSaveOptionsTiff::WriteSettings()
{
    const QString path = SettingsPath(kSuffix);
    WriteSetting(path, QStringLiteral("UsedAlpha"), bool(usedFeatures & 0x04));
    WriteSetting(path, QStringLiteral("UsedProfile"), bool(usedFeatures & 0x08));
    WriteSetting(path, QStringLiteral("UsedExif"), bool(usedFeatures & 0x10));
    WriteSetting(path, QStringLiteral("UsedLayers"), bool(usedFeatures & 0x40));
    WriteSetting(path, QStringLiteral("Planar"), int(Planar));
    WriteSetting(path, QStringLiteral("Quality"), Quality);
    WriteSetting(path, QStringLiteral("Compression"), int(Compression));
    WriteSetting(path, QStringLiteral("Division"), int(Division));
    WriteSetting(path, QStringLiteral("Format"), int(Format));
    WriteSetting(path, QStringLiteral("TileWidth"), TileWidth);
    WriteSetting(path, QStringLiteral("TileHeight"), TileHeight);
    WriteSetting(path, QStringLiteral("RowsPerStrip"), RowsPerStrip);
}

} // namespace Zenfa::Document::FileFormat
