#pragma once
// A style for single progress bars, drawn from skin images: a groove with two end caps, a
// textured fill, and for busy bars (range 0..0) a stripe that slides across the groove. It is
// meant for bars that are given it with setStyle; every element other than the bar's own goes to
// the application style.

#include <QCommonStyle>
#include <QElapsedTimer>
#include <QList>
#include <QPixmap>
#include <QPointer>

namespace Zenfa::GUI {

class ZFProgressBarStyle : public QCommonStyle {
    Q_OBJECT

public:
    ZFProgressBarStyle();
    ~ZFProgressBarStyle() override;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QCommonStyle::polish;
    using QCommonStyle::unpolish;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void addAnimated(QWidget* bar);
    void removeAnimated(QWidget* widget);
    void drawGroove(const QStyleOption* option, QPainter* painter) const;
    void drawContents(const QStyleOption* option, QPainter* painter) const;

    QPixmap rightCap;
    QPixmap leftCap;
    QPixmap emptyGroove;
    QPixmap bar;
    QPixmap busyStripe;
    // Guarded: a bar that is deleted without a Destroy event reaching the filter drops out.
    QList<QPointer<QWidget>> animatedBars;
    int frameRate = 25;
    int timerId = 0;
    // Started with the first animation timer; the stripe's position follows its elapsed time.
    QElapsedTimer clock;
    int animationStep = 0;
    int leftInset = 2;
    int rightInset = 2;
    int leftCapWidth = 0;
    int rightCapWidth = 0;
    int grooveHeight = 20;
};

} // namespace Zenfa::GUI
