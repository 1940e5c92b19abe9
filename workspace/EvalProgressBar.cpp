/*
 * Builds the bar and its buttons, hands the bar's range to the progress record and copies the
 * record's value back to the bar on a timer. setupUi has to run first, because the range and the
 * button texts are taken from or put on what it creates. A timer runs only between a show and a
 * hide event, and m_timerId is -1 while there is none. A click on the visible button goes out as a
 * signal chosen by m_mode; the record itself gets no cancel request from here.
 */
#include "workspace/EvalProgressBar.h"

#include "frame/ProgressData.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>

namespace Zenfa::Document {

EvalProgressBar::EvalProgressBar(DataStorage::ProgressData* record, QWidget* parent) : QWidget(parent)
{
    m_timerId = -1;
    m_record = record;
    m_busyShown = false;
    setupUi();
    m_buttonCommit->hide();
    retranslateUi();
    // An explicit hide keeps Qt from showing the bar along with its parent; it appears once it is
    // shown itself.
    hide();
    m_progressBar->setValue(0);
    // Kept because timerEvent replaces the bar's range by 0..0 while busy and needs these values
    // to restore it. bindRecord reads them too, so they are set before it is called.
    m_rangeMin = m_progressBar->minimum();
    m_rangeMax = m_progressBar->maximum();
    if (m_record != nullptr)
        bindRecord(m_record);
    connect(m_buttonCommit, &QPushButton::clicked, this, &EvalProgressBar::Commited);
    // The visible button acts as buttonClick does: "Cancel" cancels, "Stop" commits.
    connect(m_buttonCancel, &QPushButton::clicked, this, &EvalProgressBar::buttonClick);
}

EvalProgressBar::~EvalProgressBar()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    // A deleted child takes itself off its parent, so the QWidget destructor does not delete these
    // again.
    delete m_layout;
    delete m_progressBar;
    delete m_buttonCommit;
    delete m_buttonCancel;
}

void EvalProgressBar::setupUi()
{
    setObjectName(QStringLiteral("EvalProgressBar"));
    resize(395, 46);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    setCursor(Qt::ArrowCursor);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(2);
    m_layout->setContentsMargins(1, 1, 1, 1);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setMinimum(0);
    m_progressBar->setMaximum(1000);
    m_progressBar->setTextVisible(false);
    m_layout->addWidget(m_progressBar);

    m_buttonCommit = new QPushButton(this);
    m_buttonCommit->setObjectName(QStringLiteral("buttonCommit"));
    m_buttonCommit->setText(QStringLiteral("Commit"));
    m_layout->addWidget(m_buttonCommit);

    m_buttonCancel = new QPushButton(this);
    m_buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    m_buttonCancel->setText(QStringLiteral("Cancel"));
    m_layout->addWidget(m_buttonCancel);

    m_mode = 1;
    QMetaObject::connectSlotsByName(this);
}

void EvalProgressBar::bindRecord(DataStorage::ProgressData* record)
{
    record->displayMinimum = m_rangeMin;
    record->displayMaximum = m_rangeMax - m_rangeMin;
}

void EvalProgressBar::SetProgress(DataStorage::ProgressData* record)
{
    if (record == nullptr || record == m_record)
        return;
    m_record = record;
    bindRecord(record);
    // A running timer carries on and reads the new record at its next tick; until then the bar
    // stands at 0.
    m_progressBar->setValue(0);
}

void EvalProgressBar::SetMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_buttonCancel->setVisible(mode != 0);
    retranslateUi();
}

void EvalProgressBar::retranslateUi()
{
    const QString stop = QCoreApplication::translate("EvalProgressBar", "Stop", "progress bar button");
    if (m_mode == 1)
        m_buttonCancel->setText(
            QCoreApplication::translate("EvalProgressBar", "Cancel", "progress bar button"));
    else if (m_mode == 2)
        m_buttonCancel->setText(stop);
    else
        m_buttonCancel->setText(QStringLiteral("???"));
    m_buttonCommit->setText(stop);
}

void EvalProgressBar::buttonClick()
{
    if (m_mode == 1)
        emit Canceled();
    else if (m_mode == 2)
        emit Commited();
}

void EvalProgressBar::showValue()
{
    // m_record is not tested here: showEvent and timerEvent do that before they call.
    m_progressBar->setValue(int(m_record->displayValue()));
}

void EvalProgressBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The id test keeps a repeated show event from starting a second timer. Setting the value
    // first spares the user an old reading until the first tick.
    if (m_timerId == -1 && m_record != nullptr) {
        showValue();
        m_timerId = startTimer(50, Qt::CoarseTimer);
    }
}

void EvalProgressBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_timerId != -1) {
        killTimer(m_timerId);
        m_timerId = -1;
    }
}

void EvalProgressBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId || m_record == nullptr) {
        QWidget::timerEvent(event);
        return;
    }
    const bool busy = m_record->indeterminate.load();
    // Qt draws a bar with the range 0..0 as a busy indicator. The range is switched only when the
    // flag changes, not at every tick.
    if (busy != m_busyShown) {
        m_busyShown = busy;
        if (busy)
            m_progressBar->setRange(0, 0);
        else
            m_progressBar->setRange(m_rangeMin, m_rangeMax);
    }
    showValue();
}

} // namespace Zenfa::Document
