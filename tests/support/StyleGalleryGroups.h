#pragma once
// The named groups of the style gallery. Each builds one page of fixed geometry under the current
// application style: real widgets, put into their states with Qt Test's mouse events after the page
// is shown, and cells that draw one style element from an option made at paint time, for the
// states no event reaches offscreen (under the mouse, pressed, every check state) and for the
// program's own elements.
//
//   "elements"  check boxes and radio buttons in every state, frames, arrows, push buttons,
//               command and tool panels, triangular tabs, progress bars, menus and menu items,
//               the tool-bar handle
//   "sliders"   the legacy style's horizontal and vertical sliders with ticks

// Included by path from its own folder, so that the benchmarks reach it from the root too.
#include "GalleryPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace vftest {

namespace gallery {

// Geometry written for scale 1, multiplied by the page's scale.
struct Grid {
    double scale;
    QRect operator()(int x, int y, int w, int h) const
    {
        return QRect(int(x * scale), int(y * scale), int(w * scale), int(h * scale));
    }
};

// The indicator states of a row of cells: normal, under the mouse, pressed, disabled.
inline const QStyle::State* indicatorLooks()
{
    static const QStyle::State looks[] = {QStyle::State_Enabled,
                                          QStyle::State_Enabled | QStyle::State_MouseOver,
                                          QStyle::State_Enabled | QStyle::State_Sunken, QStyle::State_None};
    return looks;
}

inline void placePrimitive(GalleryPage& page, const QRect& geometry, QStyle::PrimitiveElement element,
                           QStyle::State state)
{
    page.placeElement(geometry, [element, state](QPainter& painter, QWidget& cell) {
        QStyleOption option;
        option.initFrom(&cell);
        option.rect = cell.rect();
        option.state = state;
        if (!(state & QStyle::State_Enabled))
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        cell.style()->drawPrimitive(element, &option, &painter, &cell);
    });
}

inline void placeMenuItem(GalleryPage& page, const QRect& geometry, QStyleOptionMenuItem::MenuItemType type,
                          const QString& text, QStyle::State state, QStyleOptionMenuItem::CheckType check,
                          bool checked)
{
    page.placeElement(geometry, [=](QPainter& painter, QWidget& cell) {
        QStyleOptionMenuItem item;
        item.initFrom(&cell);
        item.rect = cell.rect();
        item.state = state;
        if (!(state & QStyle::State_Enabled))
            item.palette.setCurrentColorGroup(QPalette::Disabled);
        item.menuItemType = type;
        item.text = text;
        item.checkType = check;
        item.checked = checked;
        item.font = cell.font();
        item.maxIconWidth = 0;
        item.tabWidth = cell.fontMetrics().horizontalAdvance(QStringLiteral("Ctrl+G"));
        cell.style()->drawControl(QStyle::CE_MenuItem, &item, &painter, &cell);
    });
}

} // namespace gallery

// The page is shown and its widgets are in their states when this returns.
inline std::unique_ptr<GalleryPage> elementsGallery(double scale)
{
    using gallery::Grid;
    const Grid g{scale};
    auto page = std::make_unique<GalleryPage>(g(0, 0, 440, 330).size());
    // The page's size is scaled here already; the style's polish must not scale it again.
    page->setProperty("IgnoreScale", true);

    // Row 1: real check boxes and radio buttons: clear, clicked, tristate clicked once, disabled.
    auto* clear = page->place(new QCheckBox(QStringLiteral("Clear")), g(8, 6, 80, 20));
    auto* checked = page->place(new QCheckBox(QStringLiteral("Checked")), g(90, 6, 90, 20));
    auto* partial = page->place(new QCheckBox(QStringLiteral("Partial")), g(182, 6, 80, 20));
    partial->setTristate(true);
    auto* disabled = page->place(new QCheckBox(QStringLiteral("Off")), g(264, 6, 60, 20));
    disabled->setChecked(true);
    disabled->setEnabled(false);
    page->place(new QRadioButton(QStringLiteral("One")), g(326, 6, 56, 20));
    auto* two = page->place(new QRadioButton(QStringLiteral("Two")), g(382, 6, 56, 20));
    (void)clear;

    // Rows 2 and 3: every indicator look as cells, check box sets then radio sets.
    const QStyle::State sets[] = {QStyle::State_Off, QStyle::State_On, QStyle::State_NoChange};
    for (int set = 0; set < 3; ++set)
        for (int look = 0; look < 4; ++look)
            gallery::placePrimitive(*page, g(8 + (set * 4 + look) * 30, 30, 28, 28),
                                    QStyle::PE_IndicatorCheckBox,
                                    gallery::indicatorLooks()[look] | sets[set]);
    for (int set = 0; set < 2; ++set)
        for (int look = 0; look < 4; ++look)
            gallery::placePrimitive(*page, g(8 + (set * 4 + look) * 30, 60, 28, 28),
                                    QStyle::PE_IndicatorRadioButton,
                                    gallery::indicatorLooks()[look] | sets[set]);

    // Arrows: normal, hot, disabled; then the tool-bar handle both ways.
    const QStyle::PrimitiveElement arrows[] = {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown,
                                               QStyle::PE_IndicatorArrowLeft, QStyle::PE_IndicatorArrowRight};
    const QStyle::State arrowLooks[] = {QStyle::State_Enabled,
                                        QStyle::State_Enabled | QStyle::State_MouseOver, QStyle::State_None};
    for (int a = 0; a < 4; ++a)
        for (int l = 0; l < 3; ++l)
            gallery::placePrimitive(*page, g(250 + a * 16, 60 + l * 16, 14, 14), arrows[a], arrowLooks[l]);
    gallery::placePrimitive(*page, g(320, 60, 11, 44), QStyle::PE_IndicatorToolBarHandle,
                            QStyle::State_Horizontal);
    gallery::placePrimitive(*page, g(336, 60, 44, 11), QStyle::PE_IndicatorToolBarHandle, QStyle::State_None);

    // Frames: a line edit, a styled panel frame, the menu frame and the status-bar frame.
    auto* edit = page->place(new QLineEdit(QStringLiteral("Text")), g(8, 94, 90, 22));
    (void)edit;
    auto* frame = page->place(new QFrame, g(104, 94, 50, 22));
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    gallery::placePrimitive(*page, g(160, 94, 40, 22), QStyle::PE_FrameMenu, QStyle::State_Enabled);
    gallery::placePrimitive(*page, g(206, 94, 40, 22), QStyle::PE_FrameStatusBarItem, QStyle::State_Enabled);

    // Push buttons: plain, pressed and held, flat, disabled.
    page->place(new QPushButton(QStringLiteral("OK")), g(8, 122, 70, 22));
    auto* held = page->place(new QPushButton(QStringLiteral("Held")), g(84, 122, 70, 22));
    auto* flat = page->place(new QPushButton(QStringLiteral("Flat")), g(160, 122, 70, 22));
    flat->setFlat(true);
    auto* off = page->place(new QPushButton(QStringLiteral("Off")), g(236, 122, 70, 22));
    off->setEnabled(false);

    // Command panels (normal, under the mouse, pressed) and tool panels of the plain and the
    // "ToolButton" shape (normal, on, on and pressed under the mouse).
    const QStyle::State panelLooks[] = {
        QStyle::State_Enabled, QStyle::State_Enabled | QStyle::State_MouseOver,
        QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken};
    for (int l = 0; l < 3; ++l) {
        page->placeElement(
            g(8 + l * 36, 150, 32, 22), [state = panelLooks[l]](QPainter& painter, QWidget& cell) {
                QStyleOptionButton button;
                button.initFrom(&cell);
                button.rect = cell.rect();
                button.state = state;
                cell.style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, &cell);
            });
    }
    const QStyle::State toolLooks[] = {QStyle::State_Enabled, QStyle::State_Enabled | QStyle::State_On,
                                       QStyle::State_Enabled | QStyle::State_On | QStyle::State_Sunken |
                                           QStyle::State_MouseOver};
    for (int shaped = 0; shaped < 2; ++shaped) {
        for (int l = 0; l < 3; ++l) {
            QWidget* cell = page->placeElement(g(120 + (shaped * 3 + l) * 30, 150, 26, 22),
                                               [state = toolLooks[l]](QPainter& painter, QWidget& c) {
                                                   QStyleOptionToolButton tool;
                                                   tool.initFrom(&c);
                                                   tool.rect = c.rect();
                                                   tool.state = state;
                                                   c.style()->drawPrimitive(QStyle::PE_PanelButtonTool, &tool,
                                                                            &painter, &c);
                                               });
            if (shaped)
                cell->setProperty("zenfaShape", QStringLiteral("ToolButton"));
        }
    }
    auto* tool = page->place(new QToolButton, g(306, 150, 26, 22));
    tool->setText(QStringLiteral("T"));
    tool->setCheckable(true);

    // Triangular tabs, the second made current by a click.
    auto* tabs = page->place(new QTabBar, g(8, 180, 260, 26));
    tabs->setShape(QTabBar::TriangularNorth);
    tabs->setDrawBase(false);
    tabs->addTab(QStringLiteral("Layers"));
    tabs->addTab(QStringLiteral("Channels"));
    tabs->addTab(QStringLiteral("Paths"));

    // Progress bars.
    auto* third = page->place(new QProgressBar, g(8, 212, 200, 18));
    third->setValue(30);
    auto* most = page->place(new QProgressBar, g(214, 212, 200, 18));
    most->setValue(75);
    most->setLayoutDirection(Qt::RightToLeft);

    // A menu bar and menu items.
    auto* bar = new QMenuBar;
    bar->addMenu(QStringLiteral("File"));
    bar->addMenu(QStringLiteral("Edit"));
    page->place(bar, QRect(g(8, 236, 200, 1).topLeft(), QSize(int(200 * scale), bar->sizeHint().height())));
    using M = QStyleOptionMenuItem;
    gallery::placeMenuItem(*page, g(8, 262, 160, 22), M::Normal, QStringLiteral("Open"),
                           QStyle::State_Enabled, M::NotCheckable, false);
    gallery::placeMenuItem(*page, g(8, 284, 160, 22), M::Normal, QStringLiteral("&Grid\tCtrl+G"),
                           QStyle::State_Enabled | QStyle::State_Selected, M::NonExclusive, true);
    gallery::placeMenuItem(*page, g(8, 306, 160, 12), M::Separator, QStringLiteral("Tools"),
                           QStyle::State_Enabled, M::NotCheckable, false);
    gallery::placeMenuItem(*page, g(174, 262, 160, 22), M::SubMenu, QStringLiteral("More"),
                           QStyle::State_Enabled, M::NotCheckable, false);
    gallery::placeMenuItem(*page, g(174, 284, 160, 22), M::Normal, QStringLiteral("Choice"),
                           QStyle::State_Enabled, M::Exclusive, true);
    gallery::placeMenuItem(*page, g(174, 306, 160, 22), M::Normal, QStringLiteral("Unavailable"),
                           QStyle::State_None, M::NotCheckable, false);

    page->show();
    QApplication::processEvents();
    const auto click = [](QWidget* w, QPoint at = QPoint()) {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
    };
    click(checked);
    click(partial);
    click(two);
    click(tool);
    click(tabs, tabs->tabRect(1).center());
    QTest::mousePress(held, Qt::LeftButton, Qt::NoModifier, held->rect().center());
    QApplication::processEvents();
    return page;
}

// The legacy style's sliders: horizontal with ticks below and on both sides, vertical with ticks
// on both sides.
inline std::unique_ptr<GalleryPage> slidersGallery()
{
    auto page = std::make_unique<GalleryPage>(QSize(260, 140));
    const auto slider = [&](Qt::Orientation o, QSlider::TickPosition ticks, int value,
                            const QRect& geometry) {
        auto* s = page->place(new QSlider(o), geometry);
        s->setRange(0, 100);
        s->setTickInterval(10);
        s->setTickPosition(ticks);
        s->setValue(value);
        return s;
    };
    slider(Qt::Horizontal, QSlider::TicksBelow, 30, QRect(8, 8, 180, 36));
    slider(Qt::Horizontal, QSlider::TicksBothSides, 70, QRect(8, 52, 180, 44));
    slider(Qt::Horizontal, QSlider::NoTicks, 0, QRect(8, 104, 180, 24));
    slider(Qt::Vertical, QSlider::TicksBothSides, 40, QRect(200, 8, 44, 124));
    page->show();
    QApplication::processEvents();
    return page;
}

} // namespace vftest
