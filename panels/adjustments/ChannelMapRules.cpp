/*
 * Compares a preset's colour model with the masked channels and moves the automatic correction's
 * record to and from the application settings.
 */
#include "panels/adjustments/ChannelMapRules.h"

#include "application/ZenfaApplication.h"
#include "platform/Alert.h"

#include <QCoreApplication>

namespace Zenfa::Document {

bool PresetColorSpaceFits(bool silence, int presetModel, DataStorage::ChannelSet masked)
{
    // The silence flag affects only the alert; the caller gets false on a mismatch either way.
    const bool fits = presetModel == DataStorage::ChannelSetColorModel(masked);
    if (!fits && !silence)
        Zenfa::Platform::showAlert(
            Zenfa::Platform::AlertIcon::Critical, QCoreApplication::applicationName(),
            QCoreApplication::translate("DocumentFilters", "Incompatible Color Space"));
    return fits;
}

void LoadAutoParams(ACCParams& params, const QString& path)
{
    // The cast gives null without an application or with one of another class, and params then
    // stays untouched.
    if (auto* app = qobject_cast<ZenfaApplication*>(QCoreApplication::instance()))
        params.Load(app->settings(path));
}

void SaveAutoParams(const ACCParams& params, const QString& path)
{
    if (auto* app = qobject_cast<ZenfaApplication*>(QCoreApplication::instance())) {
        Zenfa::SettingsGroupRW group = app->settings(path);
        params.Save(group);
    }
}

} // namespace Zenfa::Document
