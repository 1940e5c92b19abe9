/*
 * Loads the user's save choices for the format when the options object is built and stores them
 * when it is destroyed. The choices live as bits in usedFeatures, and lostFeatures is derived from
 * them. The constructor only clears the editable-layers lost bit, while UpdateLostFeatures both
 * sets and clears it.
 */
#include "formats/psd/FileSaveOptionsPSD.h"

#include "formats/FileFormatBase.h"
#include "pixels/DataTypes.h"

#include <typeinfo>

namespace Zenfa::Document::FileFormat {

namespace {

const QString kSuffix = QStringLiteral("/PSD");

} // namespace

FileSaveOptionsPSD::FileSaveOptionsPSD(FileFormatBase* format, int, int dataType, const ISize&,
                                       uint32_t available, uint32_t lost, const QString& group,
                                       uint16_t version, bool makeWidget)
    : FileSaveOptionsBase(format, available, lost, group), fileVersion(version)
{
    // Must come before the test below, which looks at the used bit that the stored setting fills
    // in.
    ReadSettings();
    // Only this bit follows the stored choice at once: the others keep what the save check said
    // until a panel settles them.
    if ((availableFeatures & FeatureEditableLayers) && (usedFeatures & FeatureEditableLayers))
        lostFeatures &= ~uint32_t(LostEditableLayers);
    // elementSize counts bytes, so a 2-byte sample gives 16.
    bitsPerChannel = 8 * Zenfa::DataStorage::elementSize(dataType);
    if (makeWidget)
        widget = MakePanel(typeid(FileSaveOptionsPSD), this);
}

FileSaveOptionsPSD::~FileSaveOptionsPSD()
{
    // Runs before the base destructor, while usedFeatures still exists.
    WriteSettings();
}

void FileSaveOptionsPSD::ReadSettings()
{
    const QString path = SettingsPath(kSuffix);
    SetUsedAlpha(ReadSetting(path, QStringLiteral("UsedAlpha"), true).toBool());
    SetUsedProfile(ReadSetting(path, QStringLiteral("UsedProfile"), true).toBool());
    SetUsedExif(ReadSetting(path, QStringLiteral("UsedExif"), true).toBool());
    SetUsedLayers(ReadSetting(path, QStringLiteral("UsedLayers"), true).toBool());
    // The one choice that is off until the user has stored something else.
    SetUsedEditableLayers(ReadSetting(path, QStringLiteral("UsedEditableLayers"), false).toBool());
}

void FileSaveOptionsPSD::WriteSettings()
{
    const QString path = SettingsPath(kSuffix);
    // The cast stores true or false instead of the masked bit value, here 4.
    WriteSetting(path, QStringLiteral("UsedAlpha"), bool(usedFeatures & 0x04));
    WriteSetting(path, QStringLiteral("UsedProfile"), bool(usedFeatures & 0x08));
    WriteSetting(path, QStringLiteral("UsedExif"), bool(usedFeatures & 0x10));
    WriteSetting(path, QStringLiteral("UsedLayers"), bool(usedFeatures & 0x40));
    WriteSetting(path, QStringLiteral("UsedEditableLayers"), bool(usedFeatures & FeatureEditableLayers));
}

void FileSaveOptionsPSD::UpdateLostFeatures()
{
    // The base goes first, so the editable-layers bit is settled last. An unavailable feature
    // counts as not lost, whatever the used bit says.
    FileSaveOptionsBase::UpdateLostFeatures();
    if ((availableFeatures & FeatureEditableLayers) && !(usedFeatures & FeatureEditableLayers))
        lostFeatures |= LostEditableLayers;
    else
        lostFeatures &= ~uint32_t(LostEditableLayers);
}

} // namespace Zenfa::Document::FileFormat
