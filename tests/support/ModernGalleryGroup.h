/*
 * Builds one page of live widgets and painted cells, laid out in rows on a 470 x 400 grid. Cells
 * go through two thin helpers into one template, which makes a fresh style option at paint time,
 * lets a fill function complete it and hands it to the cell's own style. Live widgets are first
 * placed with their plain settings; the page is then shown and made active, and only after that do
 * clicks, a held press and a focus change bring them into their final states. That order matters,
 * because focus needs an active window. The caller owns the page that is returned.
 */
#pragma once
// The "controls" group of the style gallery: the modern styles' controls in their states (normal,
// hovered, pressed, focused, checked, disabled), the rounded tabs, and the program's own complex
// controls and control elements. Real widgets are put into their states with Qt Test's mouse and
// key events; the looks one widget cannot show at the same time as another (a second hover, a
// second focus) are cells that draw the element from an option made at paint time.

#include "GalleryPage.h"
#include "StyleGalleryGroups.h"
#include "styles/StyleElements.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLinearGradient>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <type_traits>

namespace vftest {

namespace gallery {

// A cell drawing one control element or complex control from an option that fill completes.
template <class Option, class Element, class Fill>
QWidget* placeStyled(GalleryPage& page, const QRect& geometry, Element element, Fill fill)
{
    // The callback holds its own copies of element and fill, as painting happens after this call's
    // arguments are gone. The option is rebuilt at each paint, so it follows the cell's current
    // size, font and properties.
    return page.placeElement(geometry, [element, fill](QPainter& painter, QWidget& cell) {
        Option option;
        // QStyleOption's initFrom takes over general things such as state, palette, direction and
        // font metrics. Fields that a derived Qt option adds, such as a button's text, keep their
        // defaults until fill sets them.
        option.initFrom(&cell);
        option.rect = cell.rect();
        // Runs after the defaults are in, so a fill can add to the state with |= or replace it
        // with =. Both are used below, with different results.
        fill(option, cell);
        // Must be decided at compile time: drawComplexControl takes a QStyleOptionComplex, and
        // with a plain if the call would not compile for an option such as QStyleOptionButton.
        if constexpr (std::is_same_v<Element, QStyle::ComplexControl>)
            cell.style()->drawComplexControl(element, &option, &painter, &cell);
        else
            cell.style()->drawControl(element, &option, &painter, &cell);
    });
}

// The typed control parameter makes Element deduce as QStyle::ComplexControl, which selects the
// drawComplexControl branch. Option has to derive from QStyleOptionComplex and is named by the
// caller, while Fill is deduced.
template <class Option, class Fill>
QWidget* placeComplex(GalleryPage& page, const QRect& geometry, QStyle::ComplexControl control, Fill fill)
{
    return placeStyled<Option>(page, geometry, control, fill);
}

// The counterpart for simple elements: Element deduces as QStyle::ControlElement, so placeStyled
// draws with drawControl and any QStyleOption type will do.
template <class Option, class Fill>
QWidget* placeControl(GalleryPage& page, const QRect& geometry, QStyle::ControlElement element, Fill fill)
{
    return placeStyled<Option>(page, geometry, element, fill);
}

} // namespace gallery

// The page is shown and its widgets are in their states when this returns.
inline std::unique_ptr<GalleryPage> controlsGallery(double scale)
{
    using gallery::Grid;
    namespace S = Zenfa::Style;
    // Positions and sizes are given to g in grid units. Lengths written straight into an option do
    // not pass through it, so the fills for the title strip and the sliders multiply by scale
    // themselves.
    const Grid g{scale};
    auto page = std::make_unique<GalleryPage>(g(0, 0, 470, 400).size());
    page->setProperty("IgnoreScale", true);

    // Push buttons: plain, hovered (a cell), pressed, focused, checked, disabled.
    page->place(new QPushButton(QStringLiteral("Plain")), g(8, 6, 70, 24));
    // Under the mouse: a cell, as the offscreen page's window takes no pointer enter.
    gallery::placeControl<QStyleOptionButton>(*page, g(82, 6, 70, 24), QStyle::CE_PushButton,
                                              [](QStyleOptionButton& o, QWidget&) {
                                                  // Added to the state that initFrom read from the
                                                  // cell, so the button also stays enabled.
                                                  o.state |= QStyle::State_MouseOver;
                                                  o.text = QStringLiteral("Hover");
                                              });
    auto* pressed = page->place(new QPushButton(QStringLiteral("Press")), g(156, 6, 70, 24));
    // A push button that loses the focus while held down drops its pressed look. Refusing focus
    // keeps this one down when the focus is given to another button at the end.
    pressed->setFocusPolicy(Qt::NoFocus);
    auto* focused = page->place(new QPushButton(QStringLiteral("Focus")), g(230, 6, 70, 24));
    auto* checked = page->place(new QPushButton(QStringLiteral("On")), g(304, 6, 70, 24));
    // Only made checkable here; the click after the page is shown is what turns it on.
    checked->setCheckable(true);
    auto* off = page->place(new QPushButton(QStringLiteral("Off")), g(378, 6, 70, 24));
    off->setEnabled(false);

    // Rounded tabs north and south, the second of each made current by a click.
    QTabBar* tabBars[2];
    // The two bars start at x = 8 and x = 238. Index 0 is the northern one, index 1 the southern.
    for (int i = 0; i < 2; ++i) {
        auto* tabs = page->place(new QTabBar, g(8 + i * 230, 36, 220, 28));
        tabs->setShape(i ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
        tabs->setDrawBase(false);
        tabs->addTab(QStringLiteral("Layers"));
        tabs->addTab(QStringLiteral("Channels"));
        tabs->addTab(QStringLiteral("Paths"));
        // Kept for the clicks at the end. The first tab added becomes current by itself, so
        // choosing the second one shows a real change.
        tabBars[i] = tabs;
    }

    // Spin boxes: plain, with the down-arrow image, disabled. Combo boxes: plain, editable,
    // disabled, and one hovered as a cell.
    auto* spin = page->place(new QSpinBox, g(8, 70, 70, 23));
    spin->setValue(42);
    auto* arrowed = page->place(new QSpinBox, g(82, 70, 70, 23));
    arrowed->setProperty("SpinBoxDownArrow", true);
    arrowed->setValue(7);
    auto* spinOff = page->place(new QSpinBox, g(156, 70, 70, 23));
    spinOff->setEnabled(false);
    auto* combo = page->place(new QComboBox, g(230, 70, 76, 23));
    // The first item added to an empty combo box becomes current, so this one shows Normal without
    // a call to setCurrentIndex.
    combo->addItems({QStringLiteral("Normal"), QStringLiteral("Screen")});
    auto* editable = page->place(new QComboBox, g(310, 70, 76, 23));
    editable->setEditable(true);
    editable->addItem(QStringLiteral("12 px"));
    auto* comboOff = page->place(new QComboBox, g(390, 70, 70, 23));
    comboOff->addItem(QStringLiteral("Off"));
    comboOff->setEnabled(false);
    // Two cells share this fill: i = 0 at x = 8 is hovered, i = 1 at x = 88 has the focus.
    for (int i = 0; i < 2; ++i) {
        gallery::placeComplex<QStyleOptionComboBox>(
            *page, g(8 + i * 80, 98, 76, 23), QStyle::CC_ComboBox, [i](QStyleOptionComboBox& o, QWidget&) {
                // Assigned, not added: flags that initFrom took from the cell, such as that of the
                // active window, are dropped, and the look rests on the two flags named here.
                o.state = QStyle::State_Enabled | (i ? QStyle::State_HasFocus : QStyle::State_MouseOver);
                o.subControls = QStyle::SC_All;
                o.currentText = QStringLiteral("Cell");
            });
    }
    // A combo box is painted in two passes, first the frame and arrow, then the label. This cell
    // shows the label pass alone.
    gallery::placeControl<QStyleOptionComboBox>(*page, g(168, 98, 76, 23), QStyle::CE_ComboBoxLabel,
                                                [](QStyleOptionComboBox& o, QWidget&) {
                                                    o.state = QStyle::State_Enabled | QStyle::State_MouseOver;
                                                    o.currentText = QStringLiteral("Label");
                                                });

    // Scroll bars: horizontal, the mini shape, without range, vertical.
    auto* bar = page->place(new QScrollBar(Qt::Horizontal), g(250, 100, 150, 12));
    // With a page step of 25 the range stands for a content length of 100 + 25 = 125, of which one
    // fifth is in view.
    bar->setRange(0, 100);
    bar->setPageStep(25);
    bar->setValue(30);
    auto* mini = page->place(new QScrollBar(Qt::Horizontal), g(250, 114, 150, 10));
    mini->setProperty("zenfaShape", QStringLiteral("ScrollMini"));
    mini->setRange(0, 100);
    // The page step stays at Qt's default of 10, so a smaller part of the content counts as in
    // view than on the bar above.
    mini->setValue(80);
    auto* idle = page->place(new QScrollBar(Qt::Horizontal), g(250, 126, 150, 12));
    // Equal ends leave nothing to scroll, though the widget itself stays enabled.
    idle->setRange(0, 0);
    auto* vertical = page->place(new QScrollBar(Qt::Vertical), g(406, 100, 12, 80));
    vertical->setRange(0, 50);
    vertical->setValue(20);

    // Sliders: plain, disabled, vertical; check boxes and radio buttons, one of each checked.
    auto* slider = page->place(new QSlider(Qt::Horizontal), g(8, 128, 150, 16));
    slider->setRange(0, 100);
    slider->setValue(40);
    auto* sliderOff = page->place(new QSlider(Qt::Horizontal), g(8, 148, 150, 16));
    // Relies on the default slider range of 0 to 99. A value above 99 would be clamped unless
    // setRange came first.
    sliderOff->setValue(70);
    sliderOff->setEnabled(false);
    auto* upright = page->place(new QSlider(Qt::Vertical), g(430, 100, 16, 80));
    // A vertical slider has its minimum at the bottom, so 30 of the default 99 lies in the lower
    // third.
    upright->setValue(30);
    // The check box and the radio button both start unchecked and are turned on by the clicks at
    // the end.
    auto* box = page->place(new QCheckBox(QStringLiteral("Snap")), g(166, 128, 76, 20));
    auto* radio = page->place(new QRadioButton(QStringLiteral("Fit")), g(166, 150, 76, 20));

    // Tool buttons: text with a menu, checked, the plain shape hovered with its glow (a cell),
    // the tool-button shape focused (a cell), the about shape.
    auto* withMenu = page->place(new QToolButton, g(8, 174, 60, 24));
    withMenu->setText(QStringLiteral("Menu"));
    withMenu->setPopupMode(QToolButton::MenuButtonPopup);
    // setMenu does not take ownership, so the button is made the menu's parent and deletes it. The
    // menu is empty, as it is never opened here.
    withMenu->setMenu(new QMenu(withMenu));
    auto* tool = page->place(new QToolButton, g(72, 174, 40, 24));
    tool->setText(QStringLiteral("T"));
    tool->setCheckable(true);
    // Indexed by the loop below; each name becomes the zenfaShape property of its cell.
    const char* toolShapes[] = {"None", "ToolButton", "AboutButton"};
    for (int i = 0; i < 3; ++i) {
        QWidget* cell = gallery::placeComplex<QStyleOptionToolButton>(
            *page, g(116 + i * 64, 174, 60, 30), QStyle::CC_ToolButton,
            [i](QStyleOptionToolButton& o, QWidget& c) {
                // Cells 0 and 2 are hovered, cell 1 is focused and on. The assignment drops the
                // other flags that initFrom had set.
                o.state = QStyle::State_Enabled |
                          (i == 1 ? QStyle::State_HasFocus | QStyle::State_On : QStyle::State_MouseOver);
                o.subControls = QStyle::SC_ToolButton;
                o.toolButtonStyle = Qt::ToolButtonTextOnly;
                o.text = i == 2 ? QStringLiteral("About") : QStringLiteral("Glow");
                // The tool button option carries a font of its own that initFrom does not fill, so
                // the cell's font is passed on by hand.
                o.font = c.font();
            });
        // Set on the cell, not in the option. It may come after placing because the cell is not
        // painted until the page is shown.
        cell->setProperty("zenfaShape", QString::fromLatin1(toolShapes[i]));
        cell->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Menu items: normal, selected and checked with a shortcut, a titled separator, a submenu,
    // a default item, disabled; menu-bar items.
    using M = QStyleOptionMenuItem;
    gallery::placeMenuItem(*page, g(8, 210, 150, 22), M::Normal, QStringLiteral("Open"),
                           QStyle::State_Enabled, M::NotCheckable, false);
    // The tab character parts the label from the shortcut text, and the ampersand marks G as the
    // mnemonic. The last two arguments make the item checkable and checked.
    gallery::placeMenuItem(*page, g(8, 232, 150, 22), M::Normal, QStringLiteral("&Grid\tCtrl+G"),
                           QStyle::State_Enabled | QStyle::State_Selected, M::NonExclusive, true);
    gallery::placeMenuItem(*page, g(8, 254, 150, 14), M::Separator, QStringLiteral("Recent"),
                           QStyle::State_Enabled, M::NotCheckable, false);
    gallery::placeMenuItem(*page, g(162, 210, 150, 22), M::SubMenu, QStringLiteral("More"),
                           QStyle::State_Enabled, M::NotCheckable, false);
    gallery::placeMenuItem(*page, g(162, 232, 150, 22), M::DefaultItem, QStringLiteral("Default"),
                           QStyle::State_Enabled, M::NotCheckable, false);
    // The item is disabled by the absence of State_Enabled; there is no separate flag for it.
    gallery::placeMenuItem(*page, g(162, 254, 150, 22), M::Normal, QStringLiteral("Unavailable"),
                           QStyle::State_None, M::NotCheckable, false);
    for (int i = 0; i < 2; ++i) {
        gallery::placeControl<QStyleOptionMenuItem>(
            *page, g(316 + i * 50, 210, 48, 22), QStyle::CE_MenuBarItem,
            [i](QStyleOptionMenuItem& o, QWidget&) {
                // File is drawn at rest and Edit as selected; State_None adds nothing to the
                // first.
                o.state = QStyle::State_Enabled | (i ? QStyle::State_Selected : QStyle::State_None);
                o.text = i ? QStringLiteral("Edit") : QStringLiteral("File");
            });
    }

    // Header sections in a row, then a sunken line and a rounded filled panel.
    const QStyleOptionHeader::SectionPosition sections[] = {
        QStyleOptionHeader::Beginning, QStyleOptionHeader::Middle, QStyleOptionHeader::End};
    for (int i = 0; i < 3; ++i) {
        // The cells start at x = 316, 364 and 412, each 48 wide, so they join into one header. The
        // position p is copied into the fill because the sections array is gone by the time of
        // later paints.
        gallery::placeControl<QStyleOptionHeader>(*page, g(316 + i * 48, 236, 48, 18), QStyle::CE_Header,
                                                  [i, p = sections[i]](QStyleOptionHeader& o, QWidget&) {
                                                      o.state = QStyle::State_Enabled;
                                                      o.position = p;
                                                      o.orientation = Qt::Horizontal;
                                                      o.text = QStringLiteral("C%1").arg(i + 1);
                                                      o.textAlignment = Qt::AlignCenter;
                                                  });
    }
    auto* line = page->place(new QFrame, g(316, 258, 140, 6));
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    auto* panel = page->place(new QFrame, g(316, 266, 140, 18));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setProperty("zenfaShape", QStringLiteral("RoundedFill"));

    // The program's own elements: colour buttons (plain, focused, running), tab buttons (checked,
    // dashed, plain), the panel frame.
    for (int i = 0; i < 3; ++i) {
        // Cell 0 is plain, cell 1 focused and cell 2 marked as animating. The dash pen is given to
        // all three, so the flags alone tell them apart.
        gallery::placeControl<S::ZenfaColorButtonOption>(*page, g(8 + i * 34, 290, 30, 24),
                                                         S::CE_ZenfaColorButton,
                                                         [i](S::ZenfaColorButtonOption& o, QWidget& c) {
                                                             o.swatchRect = c.rect();
                                                             o.color = QColor(40, 130, 210);
                                                             o.alpha = 255;
                                                             if (i == 1)
                                                                 o.state |= QStyle::State_HasFocus;
                                                             o.animating = i == 2;
                                                             o.dashPen = QPen(Qt::black, 1, Qt::DashLine);
                                                         });
    }
    for (int i = 0; i < 3; ++i) {
        gallery::placeControl<S::ZenfaTabButtonOption>(*page, g(114 + i * 52, 290, 50, 24),
                                                       S::CE_ZenfaTabButton,
                                                       [i](S::ZenfaTabButtonOption& o, QWidget& c) {
                                                           // Cell 0 is checked, cell 1 has the dashed outline
                                                           // and cell 2 has neither, so the two looks are never
                                                           // combined.
                                                           o.checked = i == 0;
                                                           o.dashedOutline = i == 1;
                                                           o.enabled = true;
                                                           o.text = QStringLiteral("Tab");
                                                           o.font = c.font();
                                                       });
    }
    // The empty fill leaves the option as initFrom made it, with the cell's rectangle as the
    // frame.
    gallery::placeControl<QStyleOptionFrame>(*page, g(274, 290, 60, 40), S::CE_ZenfaPanelFrame,
                                             [](QStyleOptionFrame&, QWidget&) {});

    // The program's own complex controls: title strip, cut-corner frame, both swatch layouts
    // (the compact one focused), the colour slider and the dual slider (middle hovered).
    gallery::placeComplex<S::ZenfaTitleStripOption>(*page, g(340, 290, 120, 30), S::CC_ZenfaTitleStrip,
                                                    [scale](S::ZenfaTitleStripOption& o, QWidget&) {
                                                        // Truncated to whole pixels: scale 1 gives 24 and
                                                        // scale 1.5 gives 36. The strip is 30 grid units
                                                        // high, so the header does not fill it.
                                                        o.headerHeight = int(24 * scale);
                                                        o.showTitle = 1;
                                                        o.roundedTop = true;
                                                        o.bottomLine = true;
                                                        o.title = QStringLiteral("Layers");
                                                    });
    gallery::placeComplex<S::ZenfaCutCornerFrameOption>(*page, g(8, 320, 60, 40), S::CC_ZenfaCutCornerFrame,
                                                        [](S::ZenfaCutCornerFrameOption&, QWidget&) {});
    // Both layouts get the same two colours and cell size, so they differ only in the control
    // drawn and in the focus flag.
    for (int i = 0; i < 2; ++i) {
        gallery::placeComplex<S::ZenfaColorSwatchesOption>(*page, g(74 + i * 74, 320, 70, 70),
                                                           i ? S::CC_ZenfaCompactColorSwatches
                                                             : S::CC_ZenfaColorSwatches,
                                                           [i](S::ZenfaColorSwatchesOption& o, QWidget&) {
                                                               o.foreground = QColor(200, 40, 40);
                                                               o.background = QColor(40, 40, 200);
                                                               if (i)
                                                                   o.state |= QStyle::State_HasFocus;
                                                           });
    }
    gallery::placeComplex<S::ColorSliderStyleOption>(*page, g(224, 340, 110, 24), S::CC_ZenfaColorSlider,
                                                     [scale](S::ColorSliderStyleOption& o, QWidget& c) {
                                                         // The gradient runs in the cell's own pixels, from
                                                         // its left edge to its full width, so black to red
                                                         // spans the cell at any scale.
                                                         QLinearGradient ramp(0, 0, c.width(), 0);
                                                         ramp.setColorAt(0, Qt::black);
                                                         ramp.setColorAt(1, Qt::red);
                                                         // Derived from the cell's width by integer division:
                                                         // 110 pixels give 36. The half handle is scaled
                                                         // separately, 4 pixels at scale 1.
                                                         o.value = c.width() / 3;
                                                         o.halfHandle = int(4 * scale);
                                                         o.grooveBrush = QBrush(ramp);
                                                     });
    gallery::placeComplex<S::DualSliderStyleOption>(*page, g(340, 340, 120, 20), S::CC_ZenfaDualSlider,
                                                    [scale](S::DualSliderStyleOption& o, QWidget& c) {
                                                        // Both grooves are transparent, which leaves them
                                                        // without a colour ramp like that of the slider
                                                        // before.
                                                        o.grooveBrush = QBrush(Qt::transparent);
                                                        o.lightGrooveBrush = QBrush(Qt::transparent);
                                                        o.handleWidth = int(10 * scale);
                                                        o.halfHandle = o.handleWidth / 2;
                                                        o.otherHalf = o.handleWidth / 2;
                                                        // In a cell 120 pixels wide the handles stand at 30
                                                        // and 90. At scale 1 each is 10 wide, with halves of
                                                        // 5.
                                                        o.leftPosition = c.width() / 4;
                                                        o.rightPosition = c.width() * 3 / 4;
                                                        o.hovered = true;
                                                    });

    // Comes after the last placement, since Qt does not by itself show a child that is added to a
    // parent already visible.
    page->show();
    // A widget only has the keyboard focus while its window is active, so without this the focus
    // given below would not show.
    QApplication::setActiveWindow(page.get());
    // Lets the pending show and activation events through before any input is sent.
    QApplication::processEvents();
    // A default QPoint is null and means the widget's centre. The point (0, 0) is null too, so the
    // exact top-left corner cannot be asked for.
    const auto click = [](QWidget* w, QPoint at = QPoint()) {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
    };
    // One click each is right: the button, the check box and the tool button toggle, and a second
    // click would turn them off again.
    click(checked);
    click(box);
    click(radio);
    click(tool);
    // Index 1 is the Channels tab. Its rectangle is asked for after showing, so that it matches
    // the tabs as laid out.
    for (QTabBar* tabs : tabBars)
        click(tabs, tabs->tabRect(1).center());
    // One button is pressed and held, another takes the keyboard focus.
    QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, pressed->rect().center());
    // Done after the clicks, as a click can move the focus to the widget it hits. The button
    // pressed just before gets no release and so stays down.
    focused->setFocus(Qt::TabFocusReason);
    // Delivers what the press and the focus change have queued, so the caller can grab the page at
    // once.
    QApplication::processEvents();
    return page;
}

} // namespace vftest
