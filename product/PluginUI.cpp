#include "product/PluginUI.h"

#include "platform/Alert.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QShowEvent>
#include <QTimer>

PluginUI::PluginUI(QWidget* parent, FilterRecord* record, std::int16_t* result)
    : QWidget(parent), m_record(record), m_result(result)
{
}

PluginUI::~PluginUI() = default;

void PluginUI::applyRecord(const FilterParamRecord& record)
{
    setParamsFromUi(record, m_params);
}

void PluginUI::fillRecord(FilterParamRecord& record) const
{
    QString error;
    if (!setUiFromParams(record, m_params, &error))
        qWarning("PluginUI::fillRecord: %s\n", qUtf8Printable(error));
}

void PluginUI::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Queued, so that the close arrives once the start call's event loop runs and can end it.
    if (!m_closeScheduled && !Zenfa::Platform::alertsInteractive()) {
        m_closeScheduled = true;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void PluginUI::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        QCoreApplication::exit(0);
}
