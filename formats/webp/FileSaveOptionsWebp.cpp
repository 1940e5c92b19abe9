/*
 * Loads the WebP save options from the settings when the record is constructed and writes them
 * back when it is destroyed; in between, the record itself holds the values. Reading and writing
 * share one path and the same key names.
 */
#include "formats/webp/FileSaveOptionsWebp.h"

#include <algorithm>
#include <typeinfo>

namespace Zenfa::Document::FileFormat {

namespace {

const QString kSuffix = QStringLiteral("/Webp");

} // namespace

FileSaveOptionsWebp::FileSaveOptionsWebp(FileFormatBase* format, uint32_t available, uint32_t lost,
                                         const QString& group, bool makeWidget)
    : FileSaveOptionsBase(format, available, lost, group)
{
    // Read before the panel is made, so that MakePanel gets a record already holding the stored
    // values.
    ReadSettings();
    if (makeWidget)
        widget = MakePanel(typeid(FileSaveOptionsWebp), this);
}

FileSaveOptionsWebp::~FileSaveOptionsWebp()
{
    WriteSettings();
}

void FileSaveOptionsWebp::ReadSettings()
{
    const QString path = SettingsPath(kSuffix);
    SetUsedAlpha(true);
    SetUsedProfile(ReadSetting(path, QStringLiteral("UsedProfile"), true).toBool());
    SetUsedExif(ReadSetting(path, QStringLiteral("UsedExif"), true).toBool());
    Lostless = ReadSetting(path, QStringLiteral("Lostless"), false).toBool();
    // A stored 250 becomes 100; text that is not a number becomes 0.
    Quality = std::min(ReadSetting(path, QStringLiteral("Quality"), 75u).toUInt(), 100u);
}

void FileSaveOptionsWebp::WriteSettings()
{
    const QString path = SettingsPath(kSuffix);
    WriteSetting(path, QStringLiteral("UsedProfile"), bool(usedFeatures & 0x08));
    WriteSetting(path, QStringLiteral("UsedExif"), bool(usedFeatures & 0x10));
    WriteSetting(path, QStringLiteral("Quality"), Quality);
    WriteSetting(path, QStringLiteral("Lostless"), Lostless);
}

} // namespace Zenfa::Document::FileFormat
