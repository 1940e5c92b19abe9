/*
 * Keeps a feature's check box, its warning icon and two bit words of the save record in agreement.
 * A panel calls StartFeatureBox and ShowLostWarning while it fills itself, once the record's lost
 * bits are settled, and ClickFeatureBox on later clicks.
 */
#include "panels/SaveOptionsFeatureBox.h"

#include "formats/FileSaveOptionsBase.h"
#include "resources/formats/FormatResources.h"

#include <QCheckBox>
#include <QIcon>

namespace Zenfa::Document::FileFormat {

void StartFeatureBox(const FileSaveOptionsBase& record, QCheckBox* box, uint32_t feature)
{
    const bool available = record.availableFeatures & feature;
    box->setEnabled(available);
    box->setChecked(available && (record.usedFeatures & feature));
}

void ShowLostWarning(const FileSaveOptionsBase& record, QCheckBox* box, uint32_t lostBit)
{
    // A clear bit leaves the icon alone; it does not remove one.
    if (record.lostFeatures & lostBit)
        box->setIcon(WarningIcon());
}

uint32_t ClickFeatureBox(FileSaveOptionsBase& record, QCheckBox* box, uint32_t feature, uint32_t lostBit,
                         bool used)
{
    // With feature 0x04, used bits 0x0C become 0x08 when unticked and 0x0C again when ticked.
    record.usedFeatures = used ? (record.usedFeatures | feature) : (record.usedFeatures & ~feature);
    if (used) {
        record.lostFeatures &= ~lostBit;
        box->setIcon(QIcon());
    } else {
        record.lostFeatures |= lostBit;
        box->setIcon(WarningIcon());
    }
    return record.lostFeatures;
}

QIcon WarningIcon()
{
    // A ":/" path is found only once its resource is registered, so this comes first.
    Zenfa::registerFormatResources();
    return QIcon(QStringLiteral(":/png/Warning.png"));
}

} // namespace Zenfa::Document::FileFormat
