/*
 * Builds the progress window's widgets and keeps the range the bar should have apart from the one
 * it currently shows. The constructor lets Form create and lay out the widgets, then fills in
 * title, text, icon and range. The stored minimum and maximum survive the busy display: start
 * overwrites only the bar's own range, and stop puts the stored one back. setValue and
 * updateProgress both record lastValue, which lets updateProgress skip an unchanged number.
 */
#include "widgets/ZenfaProgressWindow.h"

#include "styles/StyleIcons.h"
#include "widgets/ZFProgressBarStyle.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Zenfa::GUI {

// Holds plain pointers to the child widgets. The window is their Qt parent and deletes them, so
// Form must not.
struct ZenfaProgressWindow::Form {
    QHBoxLayout* hboxLayout = nullptr;
    QLabel* appIcon = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    QLabel* statusText = nullptr;
    QProgressBar* progressBar = nullptr;

    void setupUi(QDialog* window)
    {
        if (window->objectName().isEmpty())
            window->setObjectName(QStringLiteral("ZenfaProgressWindowClass"));
        window->setWindowTitle(QStringLiteral("ZENFA Plugin"));
        window->resize(350, 56);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(window->sizePolicy().hasHeightForWidth());
        window->setSizePolicy(policy);
        // Minimum and maximum height are both 56, which pins the height; only the width can grow,
        // from 350 upwards.
        window->setMinimumSize(QSize(350, 56));
        window->setMaximumSize(QSize(16777215, 56));
        window->setModal(true);

        hboxLayout = new QHBoxLayout(window);
        hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
        hboxLayout->setSpacing(12);
        hboxLayout->setContentsMargins(7, 7, 7, 7);

        appIcon = new QLabel(window);
        appIcon->setObjectName(QStringLiteral("appIcon"));
        appIcon->setFixedSize(32, 32);
        hboxLayout->addWidget(appIcon);

        // Created without a parent because addLayout below hands it over to hboxLayout.
        vboxLayout = new QVBoxLayout();
        vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
        vboxLayout->setSpacing(0);
        vboxLayout->setContentsMargins(0, 0, 0, 0);

        statusText = new QLabel(window);
        statusText->setObjectName(QStringLiteral("statusText"));
        statusText->setText(QStringLiteral("TextLabel"));
        statusText->setAlignment(Qt::AlignCenter);
        vboxLayout->addWidget(statusText);

        // The expanding spacer takes the spare height, keeping the text at the top and the bar at
        // the bottom.
        vboxLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

        progressBar = new QProgressBar(window);
        progressBar->setObjectName(QStringLiteral("progressBar"));
        progressBar->setOrientation(Qt::Horizontal);
        progressBar->setTextVisible(false);
        vboxLayout->addWidget(progressBar);

        hboxLayout->addLayout(vboxLayout);
    }
};

ZenfaProgressWindow::ZenfaProgressWindow(const QString& text, const QString& title, int minimum, int maximum,
                                         QWidget* parent)
    : QDialog(parent, Qt::Tool), form(std::make_unique<Form>()),
      barStyle(std::make_unique<ZFProgressBarStyle>())
{
    form->setupUi(this);
    setWindowTitle(title);
    form->statusText->setText(text);
    form->appIcon->setText(QString());
    form->appIcon->setPixmap(Zenfa::Style::appIconPixmap(32, true));
    setRange(minimum, maximum);
    form->progressBar->setValue(0);
    adjustSize();
}

ZenfaProgressWindow::ZenfaProgressWindow(QWidget* parent)
    : ZenfaProgressWindow(QString(), QString(), 0, 100, parent)
{
}

// Defined here because the unique_ptr members need the complete Form and ZFProgressBarStyle to
// delete them.
ZenfaProgressWindow::~ZenfaProgressWindow() = default;

void ZenfaProgressWindow::start()
{
    form->progressBar->setRange(0, 0);
}

void ZenfaProgressWindow::stop()
{
    form->progressBar->setRange(storedMinimum, storedMaximum);
}

void ZenfaProgressWindow::setMinimum(int n)
{
    storedMinimum = n;
    // Pulls the other bound along so that the stored range stays ordered: with 0..100 stored,
    // setMinimum(150) stores 150..150.
    if (storedMaximum < n)
        storedMaximum = n;
    form->progressBar->setMinimum(n);
}

void ZenfaProgressWindow::setMaximum(int n)
{
    storedMaximum = n;
    if (storedMinimum > n)
        storedMinimum = n;
    form->progressBar->setMaximum(n);
}

void ZenfaProgressWindow::setValue(int n)
{
    form->progressBar->setValue(n);
    lastValue = n;
}

void ZenfaProgressWindow::setText(const QString& text)
{
    form->statusText->setText(text);
    // Timers and queued slots may run inside this call, so a caller needs its own state in order
    // before it sets a text.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ZenfaProgressWindow::SetStatus(const QString& s)
{
    setText(s);
}

void ZenfaProgressWindow::setRange(int s, int e)
{
    storedMinimum = s;
    storedMaximum = e;
    form->progressBar->setRange(s, e);
}

void ZenfaProgressWindow::updateProgress()
{
    if (!progressSource)
        return;
    const int value = *progressSource;
    // lastValue starts at -1 although the bar starts at 0, so a first source value of 0 is still
    // passed on.
    if (value == lastValue)
        return;
    form->progressBar->setValue(value);
    lastValue = value;
}

} // namespace Zenfa::GUI
