#include "formats/FileSaveOptionsBase.h"

#include "application/ZenfaApplication.h"
#include "frame/SettingsGroup.h"
#include "frame/TypeMakers.h"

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

namespace {

Zenfa::TypeMakers<FileSaveOptionsBase::PanelMaker>& panelMakers()
{
    static Zenfa::TypeMakers<FileSaveOptionsBase::PanelMaker> makers;
    return makers;
}

} // namespace

void FileSaveOptionsBase::SetPanelMaker(std::type_index kind, PanelMaker maker)
{
    panelMakers().set(kind, maker);
}

QWidget* FileSaveOptionsBase::MakePanel(std::type_index kind, FileSaveOptionsBase* record)
{
    const PanelMaker maker = panelMakers().find(kind);
    return maker ? maker(record) : nullptr;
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
