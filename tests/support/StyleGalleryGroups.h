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
//   "complex"   scroll bars in their shapes, sliders with ticks, spin and combo boxes, tool
//               buttons, a group box, header sections, splitters, a size grip, tool bars, and the
//               program's own elements: colour and tab buttons, swatches, the panel frame, the
//               news button, dock lines and title strip, the colour and dual sliders
//   "primitives" the modern styles' check boxes and radio buttons with their focus marks, push and
//               tool button panels by state and shape, frames and rounded panels, line-edit and
//               tab-widget frames, tool-bar lines, the status bar, and the program's own small
//               elements

// Included by path from its own folder, so that the benchmarks reach it from the root too.
#include "GalleryPage.h"
#include "styles/StyleElements.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetItem>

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

// A cell that draws one primitive element with an option of type Option, filled by prepare after
// the common fields; the cell's own "zenfaShape" and flags come from properties set on it.
template <class Option, class Prepare>
QWidget* placeOptionPrimitive(GalleryPage& page, const QRect& geometry, QStyle::PrimitiveElement element,
                              QStyle::State state, Prepare prepare)
{
    return page.placeElement(geometry, [element, state, prepare](QPainter& painter, QWidget& cell) {
        Option option;
        option.initFrom(&cell);
        option.rect = cell.rect();
        option.state = state;
        if (!(state & QStyle::State_Enabled))
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        prepare(option, cell);
        cell.style()->drawPrimitive(element, &option, &painter, &cell);
    });
}

inline void placePrimitive(GalleryPage& page, const QRect& geometry, QStyle::PrimitiveElement element,
                           QStyle::State state)
{
    placeOptionPrimitive<QStyleOption>(page, geometry, element, state, [](QStyleOption&, QWidget&) {});
}

// The row of real check boxes and radio buttons: clear, checked, tristate, disabled and checked,
// two radio buttons. The three of them that clickRow clicks once the page is shown.
struct CheckRow {
    QCheckBox* checked;
    QCheckBox* partial;
    QRadioButton* second;
};

inline CheckRow placeCheckRow(GalleryPage& page, const Grid& g)
{
    page.place(new QCheckBox(QStringLiteral("Clear")), g(8, 6, 80, 20));
    auto* checked = page.place(new QCheckBox(QStringLiteral("Checked")), g(90, 6, 90, 20));
    auto* partial = page.place(new QCheckBox(QStringLiteral("Partial")), g(182, 6, 80, 20));
    partial->setTristate(true);
    auto* disabled = page.place(new QCheckBox(QStringLiteral("Off")), g(264, 6, 60, 20));
    disabled->setChecked(true);
    disabled->setEnabled(false);
    page.place(new QRadioButton(QStringLiteral("One")), g(326, 6, 56, 20));
    auto* two = page.place(new QRadioButton(QStringLiteral("Two")), g(382, 6, 56, 20));
    return {checked, partial, two};
}

inline void click(QWidget* w, QPoint at = QPoint())
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
}

inline void clickRow(const CheckRow& row)
{
    click(row.checked);
    click(row.partial);
    click(row.second);
}

// A slider from 0 to 100 with a tick every 10.
inline QSlider* placeSlider(GalleryPage& page, Qt::Orientation o, QSlider::TickPosition ticks, int value,
                            const QRect& geometry)
{
    auto* s = page.place(new QSlider(o), geometry);
    s->setRange(0, 100);
    s->setTickInterval(10);
    s->setTickPosition(ticks);
    s->setValue(value);
    return s;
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
    const gallery::CheckRow row = gallery::placeCheckRow(*page, g);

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
    gallery::clickRow(row);
    gallery::click(tool);
    gallery::click(tabs, tabs->tabRect(1).center());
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
        return gallery::placeSlider(*page, o, ticks, value, geometry);
    };
    slider(Qt::Horizontal, QSlider::TicksBelow, 30, QRect(8, 8, 180, 36));
    slider(Qt::Horizontal, QSlider::TicksBothSides, 70, QRect(8, 52, 180, 44));
    slider(Qt::Horizontal, QSlider::NoTicks, 0, QRect(8, 104, 180, 24));
    slider(Qt::Vertical, QSlider::TicksBothSides, 40, QRect(200, 8, 44, 124));
    page->show();
    QApplication::processEvents();
    return page;
}

// The complex controls and the bar, frame and own elements of the program's styles.
inline std::unique_ptr<GalleryPage> complexGallery(double scale)
{
    using gallery::Grid;
    namespace S = Zenfa::Style;
    const Grid g{scale};
    auto page = std::make_unique<GalleryPage>(g(0, 0, 460, 366).size());
    page->setProperty("IgnoreScale", true);
    const auto shaped = [](QWidget* w, const char* shape) {
        w->setProperty("zenfaShape", QString::fromLatin1(shape));
        return w;
    };

    // Scroll bars: the plain shape and the three of the program, one disabled, one vertical.
    const char* barShapes[] = {"", "ScrollMini", "ScrollMidi", "ScrollOver"};
    for (int i = 0; i < 4; ++i) {
        auto* bar = page->place(new QScrollBar(Qt::Horizontal), g(8, 6 + i * 20, 150, 16));
        bar->setRange(0, 100);
        bar->setPageStep(25);
        bar->setValue(20 * i + 10);
        shaped(bar, barShapes[i]);
    }
    auto* idle = page->place(new QScrollBar(Qt::Horizontal), g(8, 86, 150, 16));
    idle->setRange(0, 0);
    auto* vertical = page->place(new QScrollBar(Qt::Vertical), g(164, 6, 16, 96));
    vertical->setRange(0, 50);
    vertical->setValue(30);

    // Sliders with ticks below, on both sides, none; a vertical one with ticks on both sides.
    const auto slider = [&](Qt::Orientation o, QSlider::TickPosition ticks, int value,
                            const QRect& geometry) {
        return gallery::placeSlider(*page, o, ticks, value, geometry);
    };
    slider(Qt::Horizontal, QSlider::TicksBelow, 30, g(190, 6, 170, 30));
    slider(Qt::Horizontal, QSlider::TicksBothSides, 70, g(190, 40, 170, 40));
    slider(Qt::Horizontal, QSlider::NoTicks, 50, g(190, 84, 170, 20))->setEnabled(false);
    slider(Qt::Vertical, QSlider::TicksBothSides, 40, g(370, 6, 40, 100));

    // Spin and combo boxes: plain, disabled, at the bottom of the range, with a pressed arrow.
    auto* spin = page->place(new QSpinBox, g(8, 110, 70, 22));
    spin->setValue(42);
    auto* spinOff = page->place(new QSpinBox, g(84, 110, 70, 22));
    spinOff->setEnabled(false);
    auto* spinLow = page->place(new QSpinBox, g(160, 110, 70, 22));
    spinLow->setValue(0);
    auto* combo = page->place(new QComboBox, g(236, 110, 100, 22));
    combo->addItems({QStringLiteral("Normal"), QStringLiteral("Multiply")});
    auto* comboOff = page->place(new QComboBox, g(342, 110, 100, 22));
    comboOff->addItem(QStringLiteral("Screen"));
    comboOff->setEnabled(false);

    // Tool buttons: text, checked, with its menu, auto-raised; the program's shapes as cells, the
    // text-only one hovered with its glow.
    auto* text = page->place(new QToolButton, g(8, 138, 50, 24));
    text->setText(QStringLiteral("Text"));
    auto* on = page->place(new QToolButton, g(62, 138, 50, 24));
    on->setText(QStringLiteral("On"));
    on->setCheckable(true);
    auto* menu = page->place(new QToolButton, g(116, 138, 60, 24));
    menu->setText(QStringLiteral("Menu"));
    menu->setPopupMode(QToolButton::MenuButtonPopup);
    menu->setMenu(new QMenu(menu));
    auto* raised = page->place(new QToolButton, g(180, 138, 50, 24));
    raised->setText(QStringLiteral("Flat"));
    raised->setAutoRaise(true);
    const char* toolShapes[] = {"ToolType", "ToolButton", "ToolBar"};
    for (int i = 0; i < 3; ++i) {
        QWidget* cell = page->placeElement(g(236 + i * 66, 138, 62, 24), [](QPainter& painter, QWidget& c) {
            QStyleOptionToolButton tool;
            tool.initFrom(&c);
            tool.rect = c.rect();
            tool.state = QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_AutoRaise;
            tool.subControls = QStyle::SC_ToolButton;
            tool.activeSubControls = QStyle::SC_ToolButton;
            tool.toolButtonStyle = Qt::ToolButtonTextOnly;
            tool.text = QStringLiteral("Glow");
            tool.font = c.font();
            c.style()->drawComplexControl(QStyle::CC_ToolButton, &tool, &painter, &c);
        });
        shaped(cell, toolShapes[i]);
    }

    // A checkable group box, header sections (one pressed), splitters both ways and a size grip.
    auto* box = page->place(new QGroupBox(QStringLiteral("Group")), g(8, 168, 120, 60));
    box->setCheckable(true);
    const QStyleOptionHeader::SectionPosition sections[] = {
        QStyleOptionHeader::Beginning, QStyleOptionHeader::Middle, QStyleOptionHeader::End};
    for (int i = 0; i < 3; ++i) {
        page->placeElement(g(134 + i * 50, 168, 50, 22), [i, p = sections[i]](QPainter& painter, QWidget& c) {
            QStyleOptionHeader header;
            header.initFrom(&c);
            header.rect = c.rect();
            header.state = QStyle::State_Enabled | QStyle::State_Raised |
                           (i == 1 ? QStyle::State_Sunken : QStyle::State_None);
            header.position = p;
            header.orientation = Qt::Horizontal;
            header.text = QStringLiteral("Col %1").arg(i + 1);
            header.textAlignment = Qt::AlignCenter;
            c.style()->drawControl(QStyle::CE_Header, &header, &painter, &c);
        });
    }
    auto* split = page->place(new QSplitter(Qt::Horizontal), g(134, 194, 150, 34));
    split->addWidget(new QFrame);
    split->addWidget(new QFrame);
    auto* splitDown = page->place(new QSplitter(Qt::Vertical), g(290, 168, 60, 60));
    splitDown->addWidget(new QFrame);
    splitDown->addWidget(new QFrame);
    page->place(new QSizeGrip(page.get()), g(356, 168, 16, 20));
    auto* gripOff = page->place(new QSizeGrip(page.get()), g(376, 168, 16, 20));
    gripOff->setEnabled(false);

    // Tool bars: a plain one with a handle and a separator, and one of the program's shape.
    for (int i = 0; i < 2; ++i) {
        auto* bar = page->place(new QToolBar, g(8 + i * 180, 234, 170, 28));
        bar->addAction(QStringLiteral("Open"));
        bar->addSeparator();
        bar->addAction(QStringLiteral("Save"));
        if (i)
            shaped(bar, "ToolBar");
    }

    // The program's own elements. Colour buttons, round and square, the square one running.
    for (int i = 0; i < 2; ++i) {
        page->placeElement(g(8 + i * 34, 268, 30, 24), [i](QPainter& painter, QWidget& c) {
            S::ZenfaColorButtonOption button;
            button.initFrom(&c);
            button.rect = c.rect();
            button.swatchRect = c.rect();
            button.color = QColor(40, 130, 210);
            button.alpha = 255;
            button.squareLook = i == 1;
            button.animating = i == 1;
            button.dashPen = QPen(Qt::black, 1, Qt::DashLine);
            c.style()->drawControl(S::CE_ZenfaColorButton, &button, &painter, &c);
        });
    }
    // Tab buttons: checked, plain, dashed.
    for (int i = 0; i < 3; ++i) {
        page->placeElement(g(80 + i * 52, 268, 50, 24), [i](QPainter& painter, QWidget& c) {
            S::ZenfaTabButtonOption tab;
            tab.initFrom(&c);
            tab.rect = c.rect();
            tab.checked = i == 0;
            tab.dashedOutline = i == 2;
            tab.enabled = true;
            tab.text = QStringLiteral("Tab");
            tab.font = c.font();
            c.style()->drawControl(S::CE_ZenfaTabButton, &tab, &painter, &c);
        });
    }
    // Swatches: square with a border, raised and rounded, grey; the marker frame.
    for (int i = 0; i < 3; ++i) {
        page->placeElement(g(240 + i * 30, 268, 26, 24), [i, scale](QPainter& painter, QWidget& c) {
            S::ZenfaColorSwatchOption swatch;
            swatch.initFrom(&c);
            swatch.rect = c.rect();
            swatch.color = QColor(200, 60, 40);
            swatch.borderColor = QColor(30, 30, 30);
            swatch.borderWidth = int(2 * scale);
            swatch.radius = i == 1 ? int(4 * scale) : 0;
            swatch.raisedLook = i == 1;
            swatch.innerFrame = i == 0;
            swatch.colorEnabled = i != 2;
            c.style()->drawControl(S::CE_ZenfaColorWidget, &swatch, &painter, &c);
        });
    }
    page->placeElement(g(332, 268, 26, 24), [scale](QPainter& painter, QWidget& c) {
        S::ZenfaCustom6Option marker;
        marker.initFrom(&c);
        marker.rect = c.rect();
        marker.inset = int(2 * scale);
        marker.radius = int(4 * scale);
        c.style()->drawControl(S::CE_ZenfaCustom6, &marker, &painter, &c);
    });
    page->placeElement(g(362, 268, 40, 24), [](QPainter& painter, QWidget& c) {
        QStyleOptionFrame frame;
        frame.initFrom(&c);
        frame.rect = c.rect();
        frame.lineWidth = 1;
        c.style()->drawControl(S::CE_ZenfaPanelFrame, &frame, &painter, &c);
    });
    // The news button, hovered and highlighted.
    page->placeElement(g(406, 268, 40, 24), [](QPainter& painter, QWidget& c) {
        S::ZenfaNewsButtonOption news;
        news.initFrom(&c);
        news.rect = c.rect();
        news.state |= QStyle::State_MouseOver;
        news.icon = c.style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, &c);
        news.highlighted = true;
        c.style()->drawComplexControl(S::CC_ZenfaNewsButton, &news, &painter, &c);
    });

    // A title strip with its title, a dock area frame, the inset frame and the dock lines.
    page->placeElement(g(8, 298, 150, 30), [scale](QPainter& painter, QWidget& c) {
        S::ZenfaTitleStripOption strip;
        strip.initFrom(&c);
        strip.rect = c.rect();
        strip.headerHeight = int(24 * scale);
        strip.showTitle = 1;
        strip.title = QStringLiteral("Layers");
        c.style()->drawComplexControl(S::CC_ZenfaTitleStrip, &strip, &painter, &c);
    });
    page->placeElement(g(164, 298, 40, 30), [](QPainter& painter, QWidget& c) {
        S::ZenfaDockAreaFrameOption area;
        area.initFrom(&c);
        area.rect = c.rect();
        area.dockArea = Qt::LeftDockWidgetArea;
        area.leftEdge = 1;
        c.style()->drawComplexControl(S::CC_ZenfaDockAreaFrame, &area, &painter, &c);
    });
    page->placeElement(g(208, 298, 40, 30), [](QPainter& painter, QWidget& c) {
        S::ZenfaCutCornerFrameOption frame;
        frame.initFrom(&c);
        frame.rect = c.rect();
        c.style()->drawComplexControl(S::CC_ZenfaCutCornerFrame, &frame, &painter, &c);
    });
    QWidget* dock = page->placeElement(g(252, 298, 60, 30), [](QPainter& painter, QWidget& c) {
        QWidget* left = c.findChild<QWidget*>(QStringLiteral("left"));
        QWidget* right = c.findChild<QWidget*>(QStringLiteral("right"));
        QWidgetItem a(left);
        QWidgetItem b(right);
        S::ZenfaDockSeparatorsOption lists;
        lists.initFrom(&c);
        lists.rect = c.rect();
        lists.listA = {&a};
        lists.listC = {&b};
        c.style()->drawComplexControl(S::CC_ZenfaDockSeparators, &lists, &painter, &c);
    });
    auto* left = new QWidget(dock);
    left->setObjectName(QStringLiteral("left"));
    left->setGeometry(g(2, 4, 26, 22));
    left->setContentsMargins(1, 0, 0, 0);
    auto* right = new QWidget(dock);
    right->setObjectName(QStringLiteral("right"));
    right->setGeometry(g(32, 4, 26, 22));
    right->setContentsMargins(0, 0, 0, 1);

    // Colour swatches, large and compact (their layout follows the interface scale).
    for (int i = 0; i < 2; ++i) {
        page->placeElement(g(318 + i * 70, 298, 66, 66), [i](QPainter& painter, QWidget& c) {
            S::ZenfaColorSwatchesOption swatches;
            swatches.initFrom(&c);
            swatches.rect = c.rect();
            swatches.foreground = QColor(220, 180, 30);
            swatches.background = QColor(30, 90, 160);
            c.style()->drawComplexControl(i ? S::CC_ZenfaCompactColorSwatches : S::CC_ZenfaColorSwatches,
                                          &swatches, &painter, &c);
        });
    }

    // The colour slider and the dual slider with its left handle pressed.
    page->placeElement(g(8, 334, 150, 24), [scale](QPainter& painter, QWidget& c) {
        S::ColorSliderStyleOption slider;
        slider.initFrom(&c);
        slider.rect = c.rect();
        slider.halfHandle = int(5 * scale);
        slider.value = int(60 * scale);
        QLinearGradient ramp(0, 0, c.width(), 0);
        ramp.setColorAt(0, Qt::black);
        ramp.setColorAt(1, QColor(255, 60, 60));
        slider.grooveBrush = QBrush(ramp);
        c.style()->drawComplexControl(S::CC_ZenfaColorSlider, &slider, &painter, &c);
    });
    page->placeElement(g(164, 334, 150, 24), [scale](QPainter& painter, QWidget& c) {
        S::DualSliderStyleOption dual;
        dual.initFrom(&c);
        dual.rect = c.rect();
        dual.halfHandle = int(4 * scale);
        dual.otherHalf = int(4 * scale);
        dual.handleTop = int(2 * scale);
        dual.leftPosition = int(30 * scale);
        dual.rightPosition = int(110 * scale);
        dual.handleWidth = int(9 * scale);
        dual.scale = int(2 * scale);
        dual.hovered = true;
        dual.leftHandleHovered = true;
        dual.leftHandlePressed = true;
        c.style()->drawComplexControl(S::CC_ZenfaDualSlider, &dual, &painter, &c);
    });

    page->show();
    QApplication::processEvents();
    gallery::click(on);
    gallery::click(box, QPoint(int(10 * scale), int(8 * scale)));
    QApplication::processEvents();
    return page;
}

// The modern styles' primitive elements.
inline std::unique_ptr<GalleryPage> primitivesGallery(double scale)
{
    using gallery::Grid;
    namespace S = Zenfa::Style;
    using St = QStyle;
    const Grid g{scale};
    auto page = std::make_unique<GalleryPage>(g(0, 0, 440, 266).size());
    page->setProperty("IgnoreScale", true);
    const auto nothing = [](auto&, QWidget&) {};

    // Row 1: real check boxes and radio buttons: clear, clicked, tristate clicked once, disabled.
    const gallery::CheckRow row = gallery::placeCheckRow(*page, g);

    // Row 2: every indicator look as cells, then each with focus.
    const St::State sets[] = {St::State_Off, St::State_On, St::State_NoChange};
    for (int set = 0; set < 3; ++set) {
        for (int look = 0; look < 4; ++look)
            gallery::placePrimitive(*page, g(8 + (set * 4 + look) * 18, 30, 16, 16), St::PE_IndicatorCheckBox,
                                    gallery::indicatorLooks()[look] | sets[set]);
        gallery::placePrimitive(*page, g(8 + (12 + set) * 18, 30, 16, 16), St::PE_IndicatorCheckBox,
                                St::State_Enabled | St::State_HasFocus | sets[set]);
    }
    for (int set = 0; set < 2; ++set) {
        for (int look = 0; look < 4; ++look)
            gallery::placePrimitive(*page, g(8 + (set * 4 + look) * 18, 50, 16, 16),
                                    St::PE_IndicatorRadioButton, gallery::indicatorLooks()[look] | sets[set]);
        gallery::placePrimitive(*page, g(8 + (8 + set) * 18, 50, 16, 16), St::PE_IndicatorRadioButton,
                                St::State_Enabled | St::State_HasFocus | sets[set]);
    }

    // Row 3: push buttons (plain, held, disabled) and command panels by state, one square.
    page->place(new QPushButton(QStringLiteral("OK")), g(8, 72, 60, 24));
    auto* held = page->place(new QPushButton(QStringLiteral("Held")), g(72, 72, 60, 24));
    auto* off = page->place(new QPushButton(QStringLiteral("Off")), g(136, 72, 60, 24));
    off->setEnabled(false);
    const St::State commandLooks[] = {St::State_Enabled | St::State_MouseOver,
                                      St::State_Enabled | St::State_On, St::State_Enabled | St::State_Sunken,
                                      St::State_Enabled | St::State_HasFocus, St::State_Enabled};
    for (int l = 0; l < 5; ++l) {
        QWidget* cell = gallery::placeOptionPrimitive<QStyleOptionButton>(
            *page, g(202 + l * 46, 72, 42, 24), St::PE_PanelButtonCommand, commandLooks[l], nothing);
        if (l == 4)
            cell->setProperty("RectangularPushButton", true);
    }

    // Row 4: tool panels of four shapes: normal, hovered, on; then a square one on.
    const char* toolShapes[] = {"", "ToolButton", "ToolType", "ToolBar"};
    const St::State toolLooks[] = {St::State_Enabled, St::State_Enabled | St::State_MouseOver,
                                   St::State_Enabled | St::State_On};
    for (int shape = 0; shape < 4; ++shape) {
        for (int l = 0; l < 3; ++l) {
            QWidget* cell = gallery::placeOptionPrimitive<QStyleOptionToolButton>(
                *page, g(8 + (shape * 3 + l) * 30, 102, 28, 24), St::PE_PanelButtonTool, toolLooks[l],
                nothing);
            cell->setProperty("zenfaShape", QString::fromLatin1(toolShapes[shape]));
        }
    }
    QWidget* square = gallery::placeOptionPrimitive<QStyleOptionToolButton>(
        *page, g(374, 102, 28, 24), St::PE_PanelButtonTool, St::State_Enabled | St::State_On, nothing);
    square->setProperty("RectangularPushButton", true);

    // Row 5: frames: plain, and the three rounded shapes raised, sunken and plain; line edits
    // flat and rounded, with and without focus.
    const char* frameShapes[] = {"", "RoundedBox", "RoundedFill", "RoundedFillBack"};
    const int shadows[] = {QFrame::Plain, QFrame::Raised, QFrame::Sunken, QFrame::Plain};
    for (int i = 0; i < 4; ++i) {
        auto* frame = page->place(new QFrame, g(8 + i * 50, 132, 46, 30));
        frame->setFrameStyle(QFrame::StyledPanel | shadows[i]);
        frame->setProperty("zenfaShape", QString::fromLatin1(frameShapes[i]));
    }
    for (int i = 0; i < 4; ++i) {
        QWidget* cell = gallery::placeOptionPrimitive<QStyleOptionFrame>(
            *page, g(208 + i * 56, 132, 52, 22), St::PE_FrameLineEdit,
            St::State_Enabled | (i % 2 ? St::State_HasFocus : St::State_None),
            [](QStyleOptionFrame& f, QWidget&) { f.lineWidth = 1; });
        if (i >= 2)
            cell->setProperty("qlineEditModernStyle", true);
    }

    // Row 6: tab-widget frames of the shapes and flags, the menu and dock frames, tool-bar lines,
    // the status bar.
    const struct {
        const char* shape;
        const char* flag;
        QTabBar::Shape tabs;
    } tabFrames[] = {
        {"BorderNone", nullptr, QTabBar::RoundedNorth},     {"BorderOver", nullptr, QTabBar::RoundedWest},
        {"", "rawDialogTabs", QTabBar::RoundedNorth},       {"", "rawDialogTabsIns", QTabBar::RoundedNorth},
        {"", "offsetLeftTabBorder", QTabBar::RoundedNorth}, {"", nullptr, QTabBar::RoundedNorth}};
    for (int i = 0; i < 6; ++i) {
        const QTabBar::Shape tabs = tabFrames[i].tabs;
        QWidget* cell = gallery::placeOptionPrimitive<QStyleOptionTabWidgetFrame>(
            *page, g(8 + i * 36, 168, 32, 26), St::PE_FrameTabWidget, St::State_Enabled,
            [tabs](QStyleOptionTabWidgetFrame& f, QWidget&) { f.shape = tabs; });
        cell->setProperty("zenfaShape", QString::fromLatin1(tabFrames[i].shape));
        if (tabFrames[i].flag)
            cell->setProperty(tabFrames[i].flag, true);
    }
    gallery::placePrimitive(*page, g(226, 168, 32, 26), St::PE_FrameMenu, St::State_Enabled);
    gallery::placePrimitive(*page, g(262, 168, 32, 26), St::PE_FrameDockWidget, St::State_Enabled);
    gallery::placePrimitive(*page, g(298, 168, 10, 26), St::PE_IndicatorToolBarHandle, St::State_Horizontal);
    gallery::placePrimitive(*page, g(312, 168, 10, 26), St::PE_IndicatorToolBarSeparator,
                            St::State_Horizontal);
    gallery::placePrimitive(*page, g(326, 168, 26, 10), St::PE_IndicatorToolBarSeparator, St::State_None);
    gallery::placePrimitive(*page, g(356, 168, 76, 26), St::PE_PanelStatusBar, St::State_Enabled);

    // Row 7: the program's own elements: item background, news frame, tool outline and
    // highlight, drop-down arrows enabled and disabled, the floating frame.
    gallery::placeOptionPrimitive<QStyleOptionViewItem>(*page, g(8, 200, 40, 26), S::PE_ZenfaItemBackground,
                                                        St::State_Enabled, nothing);
    gallery::placeOptionPrimitive<QStyleOptionFrame>(*page, g(52, 200, 60, 26), S::PE_ZenfaNewsItemFrame,
                                                     St::State_Enabled, nothing);
    gallery::placeOptionPrimitive<QStyleOptionToolButton>(*page, g(116, 200, 40, 26), S::PE_ZenfaToolOutline,
                                                          St::State_Enabled, nothing);
    gallery::placeOptionPrimitive<QStyleOptionToolButton>(
        *page, g(160, 200, 40, 26), S::PE_ZenfaToolHighlight, St::State_Enabled, nothing);
    for (int i = 0; i < 2; ++i) {
        gallery::placeOptionPrimitive<S::ZenfaPolygonToolOption>(
            *page, g(204 + i * 30, 200, 26, 26), S::PE_ZenfaPolygonArrow,
            i ? St::State_None : St::State_Enabled, [](S::ZenfaPolygonToolOption& o, QWidget& cell) {
                const int w = cell.width();
                const int h = cell.height();
                o.polygon =
                    QPolygon({QPoint(w / 4, h / 3), QPoint(3 * w / 4, h / 3), QPoint(w / 2, 2 * h / 3)});
            });
    }
    gallery::placeOptionPrimitive<S::ZenfaFloatingFrameOption>(
        *page, g(264, 200, 90, 60), S::PE_ZenfaFloatingFrame, St::State_Enabled,
        [](S::ZenfaFloatingFrameOption& o, QWidget& cell) {
            o.frameRect = QRectF(0, 0, cell.width() - 8, cell.height() - 8);
            o.framePalette = cell.palette();
        });

    page->show();
    QApplication::processEvents();
    gallery::clickRow(row);
    QTest::mousePress(held, Qt::LeftButton, Qt::NoModifier, held->rect().center());
    QApplication::processEvents();
    return page;
}

} // namespace vftest
