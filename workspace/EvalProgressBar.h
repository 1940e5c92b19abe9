#pragma once
// A slim bar that shows the progress of a long operation from its progress record, with one
// button to cancel or stop it. While visible it polls the record every 50 ms, so the operation's
// thread never touches the widget; it only reads the record.
//
// Button modes: 0 no button, 1 "Cancel" (a click emits Canceled), 2 "Stop" (a click emits
// Commited, as the window's stop action does through buttonClick).

#include <QWidget>

class QHBoxLayout;
class QProgressBar;
class QPushButton;

namespace Zenfa::DataStorage {
class ProgressData;
}

namespace Zenfa::Document {

class EvalProgressBar : public QWidget {
    Q_OBJECT
public:
    // The record may be null; when given, it is told the bar's range as its output range.
    explicit EvalProgressBar(DataStorage::ProgressData* record = nullptr, QWidget* parent = nullptr);
    ~EvalProgressBar() override;

    // Binds another record (not null); the same record does nothing. The refresh starts only when
    // the widget is shown.
    void SetProgress(DataStorage::ProgressData* record);
    void SetMode(int mode);

    int Mode() const { return m_mode; }
    int TimerId() const { return m_timerId; }
    DataStorage::ProgressData* ProgressRecord() const { return m_record; }
    bool BusyShown() const { return m_busyShown; }

public slots:
    void retranslateUi();
    void buttonClick();

signals:
    void Canceled();
    void Commited();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void setupUi();
    void bindRecord(DataStorage::ProgressData* record);
    void showValue();

    int m_timerId = -1;
    DataStorage::ProgressData* m_record = nullptr;
    bool m_busyShown = false;
    int m_rangeMin = 0;
    int m_rangeMax = 0;
    QHBoxLayout* m_layout = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_buttonCommit = nullptr;
    QPushButton* m_buttonCancel = nullptr;
    int m_mode = 1;
};

} // namespace Zenfa::Document
