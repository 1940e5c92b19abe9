#include "formats/FileSaveOptionsBase.h"

#include "frame/SettingsGroup.h"
#include "frame/app/ZenfaApplication.h"
#include "resources/formats/FormatResources.h"

#include <QCheckBox>
#include <QIcon>
#include <QThread>

namespace Zenfa::Document::FileFormat {

namespace {

// Feature bits and the lost bits that warn of them.
constexpr uint32_t kLostPairs[][2] = {{0x04, 0x02}, {0x08, 0x04}, {0x10, 0x08}, {0x40, 0x40}, {0x80, 0x10}};

} // namespace

FileSaveOptionsBase::FileSaveOptionsBase(FileFormatBase* format, uint32_t available, uint32_t lost,
                                         const QString& group)
    : availableFeatures(available), lostFeatures(lost),
      settingsGroup(group.isEmpty() ? QStringLiteral("FileOptions") : group), format(format)
{
}

FileSaveOptionsBase::~FileSaveOptionsBase()
{
    if (widget && !widget->parent()) {
        // The reference count lets the last release happen on any thread; a widget may only be
        // deleted on its own.
        if (widget->thread() == QThread::currentThread())
            delete widget.data();
        else
            widget->deleteLater();
    }
}

void FileSaveOptionsBase::UpdateLostFeatures()
{
    for (const auto& pair : kLostPairs) {
        if ((availableFeatures & pair[0]) && !(usedFeatures & pair[0]))
            lostFeatures |= pair[1];
        else
            lostFeatures &= ~pair[1];
    }
}

void FileSaveOptionsBase::StartFeatureBox(QCheckBox* box, uint32_t feature) const
{
    const bool available = availableFeatures & feature;
    box->setEnabled(available);
    box->setChecked(available && (usedFeatures & feature));
}

void FileSaveOptionsBase::ShowLostWarning(QCheckBox* box, uint32_t lostBit) const
{
    if (lostFeatures & lostBit)
        box->setIcon(WarningIcon());
}

uint32_t FileSaveOptionsBase::ClickFeatureBox(QCheckBox* box, uint32_t feature, uint32_t lostBit, bool used)
{
    setUsed(feature, used);
    if (used) {
        lostFeatures &= ~lostBit;
        box->setIcon(QIcon());
    } else {
        lostFeatures |= lostBit;
        box->setIcon(WarningIcon());
    }
    return lostFeatures;
}

QIcon FileSaveOptionsBase::WarningIcon()
{
    Zenfa::registerFormatResources();
    return QIcon(QStringLiteral(":/png/Warning.png"));
}

QVariant FileSaveOptionsBase::ReadSetting(const QString& path, const QString& key,
                                          const QVariant& defaultValue)
{
    ZenfaApplication* app = zenfaApp();
    if (!app)
        return defaultValue;
    const Zenfa::SettingsGroupRO group = app->settings(path);
    return group.value(key, defaultValue);
}

void FileSaveOptionsBase::WriteSetting(const QString& path, const QString& key, const QVariant& value)
{
    ZenfaApplication* app = zenfaApp();
    if (!app)
        return;
    try {
        app->settings(path).setValue(key, value);
    } catch (...) {
        // Destructors write the settings; nothing may leave them.
    }
}

} // namespace Zenfa::Document::FileFormat
