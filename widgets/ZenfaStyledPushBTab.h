#pragma once
// A flat, auto-exclusive toggle button used as a tab, 20 pixels high whatever its font. The
// application style paints it as the program's tab element.

#include <QPushButton>

class ZenfaStyledPushBTab : public QPushButton {
    Q_OBJECT

public:
    explicit ZenfaStyledPushBTab(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned char tabVariant = 0;
};
