/*
 * Adds three tool buttons for an image window (mode, swap, background), two of them opening menus
 * of exclusive choices, and keeps choices, icons and window in step. Clicks on the choices and on
 * swap arrive in setSplitMode, which tells them apart by sender and changes the window. The
 * window's own mode signals come back through followWindowMode, which only moves the check mark
 * and icon. Code selects buttons with setChecked, which emits no clicked signal, so following the
 * window does not command it again. Setup has to run first because it creates the buttons the
 * other methods use.
 */
#include "view/SplitPanel.h"

#include "application/ZenfaApplication.h"
#include "display/FastViewport.h"
#include "styles/StyleIcons.h"
#include "view/ImageWindow.h"
#include "widgets/ToolPalette.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QColorDialog>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace Zenfa::GUI {

namespace {

constexpr QRgb defaultCustom = 0xFF1C0C58;
constexpr QRgb defaultGrey = 0xFF888888;

// Unlike the QColor constructor that takes a QRgb, fromRgba keeps the alpha byte, so a translucent
// colour survives saving and loading.
QColor argb(uint value)
{
    return QColor::fromRgba(value);
}

} // namespace

SplitPanel::SplitPanel(QObject* parent) : QObject(parent) {}

SplitPanel::~SplitPanel() = default;

// The order is that of the menu, from left to right. An index out of range gives null, and so does
// a valid one before Setup has filled the pointers.
QToolButton* SplitPanel::modeChoice(int index) const
{
    QToolButton* const buttons[] = {tabs, vertical1, vertical2, horizontal1, horizontal2};
    return index >= 0 && index < 5 ? buttons[index] : nullptr;
}

QToolButton* SplitPanel::colorChoice(int index) const
{
    QToolButton* const buttons[] = {white, greyButton, black, customButton};
    return index >= 0 && index < 4 ? buttons[index] : nullptr;
}

// The layout must already belong to a widget, which becomes the button's parent. A group makes the
// button a checkable choice. An icon prefix also connects it to setSplitMode; without one the
// caller has to connect clicked itself, as Setup does for the two menu buttons.
QToolButton* SplitPanel::makeButton(QLayout* layout, QButtonGroup* group, const char* iconPrefix)
{
    auto* button = new QToolButton(layout->parentWidget());
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
        box->addWidget(button, 0, Qt::AlignCenter);
    else
        layout->addWidget(button);
    if (group) {
        button->setCheckable(true);
        group->addButton(button);
    }
    if (iconPrefix) {
        Zenfa::Style::setShapeIcon(button, iconPrefix, "None", QSize(-1, -1));
        connect(button, &QToolButton::clicked, this, &SplitPanel::setSplitMode);
    } else {
        Zenfa::Style::setShape(button, "None");
    }
    return button;
}

// The container must already have a layout, since the three buttons are added to it. The window
// may be null: the buttons are then built with tabs checked, and clicks change only their looks.
void SplitPanel::Setup(QWidget* container, Zenfa::DataView::ImageWindow* imageWindow, const QString& group)
{
    window = imageWindow;
    groupName = group;
    // The grey choice is the workspace's configured viewport colour, read once here; the constant
    // serves when there is no application object or no stored value.
    if (ZenfaApplication* app = zenfaApp())
        grey = argb(app->settings(QStringLiteral("WorkSpace/Viewport"))
                        .value(QStringLiteral("BgrColor"), uint(defaultGrey))
                        .toUInt());
    else
        grey = argb(defaultGrey);
    custom = argb(defaultCustom);

    // Returns a menu whose single entry is a widget holding a horizontal row, and passes that row
    // out for the choices. The widget action takes ownership of the holder, while the menu and the
    // action belong to the container.
    const auto makeMenu = [container](QBoxLayout*& row) {
        auto* menu = new QMenu(container);
        Zenfa::Style::setShape(menu, "ToolType");
        auto* action = new QWidgetAction(container);
        auto* holder = new QWidget;
        row = new QHBoxLayout(holder);
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(2);
        action->setDefaultWidget(holder);
        menu->addAction(action);
        return menu;
    };

    QBoxLayout* modeRow = nullptr;
    modeMenuPtr = makeMenu(modeRow);
    auto* modeGroup = new QButtonGroup(modeRow->parentWidget());
    modeGroup->setExclusive(true);
    tabs = makeButton(modeRow, modeGroup, "splitmodes/split_tabs");
    vertical1 = makeButton(modeRow, modeGroup, "splitmodes/split_vert1");
    vertical2 = makeButton(modeRow, modeGroup, "splitmodes/split_vert2");
    horizontal1 = makeButton(modeRow, modeGroup, "splitmodes/split_hor1");
    horizontal2 = makeButton(modeRow, modeGroup, "splitmodes/split_hor2");
    // The initial choice comes from the window, so building the panel does not change its mode.
    // This runs before the signals are connected and before modeBtn exists, which gets its icon
    // from the checked button further down.
    if (window)
        matchingModeButton(window->GetSplitMode(), window->GetSplitDirection())->setChecked(true);
    else
        tabs->setChecked(true);
    if (window) {
        connect(window, &Zenfa::DataView::ImageWindow::SplitModeChanged, this, &SplitPanel::splitModeChanged);
        connect(window, &Zenfa::DataView::ImageWindow::SplitDirectionChanged, this,
                &SplitPanel::splitDirectionChanged);
    }

    QBoxLayout* colorRow = nullptr;
    colorMenuPtr = makeMenu(colorRow);
    auto* colorGroup = new QButtonGroup(colorRow->parentWidget());
    colorGroup->setExclusive(true);
    white = makeButton(colorRow, colorGroup, "splitmodes/split_back_white");
    greyButton = makeButton(colorRow, colorGroup, "splitmodes/split_back_gray");
    black = makeButton(colorRow, colorGroup, "splitmodes/split_back_black");
    customButton = makeButton(colorRow, colorGroup, "splitmodes/split_back_custom");
    greyButton->setChecked(true);
    refreshCustomPalette();

    QLayout* layout = container->layout();
    modeBtn = makeButton(layout, nullptr, nullptr);
    setModeIcon(qobject_cast<QToolButton*>(modeGroup->checkedButton()));
    swapBtn = makeButton(layout, nullptr, "splitmodes/split_swap");
    backgroundBtn = makeButton(layout, nullptr, nullptr);
    backgroundBtn->setIcon(greyButton->icon());

    connect(modeBtn, &QToolButton::clicked, this, &SplitPanel::menuExec);
    connect(backgroundBtn, &QToolButton::clicked, this, &SplitPanel::menuExec);
    // The filters are installed once all the buttons exist, because eventFilter reads the choices
    // without checking them for null.
    modeBtn->installEventFilter(this);
    backgroundBtn->installEventFilter(this);
    customButton->installEventFilter(this);

    Retranslate();
    if (ZenfaApplication* app = zenfaApp())
        connect(app, &ZenfaApplication::languageChanged, this, &SplitPanel::Retranslate);
}

// Direction 0 selects the vertical buttons and any other value the horizontal ones: mode 3 with
// direction 1 gives horizontal2. Modes other than 2 and 3 map to tabs, whatever the direction.
QToolButton* SplitPanel::matchingModeButton(int mode, int direction) const
{
    if (mode == 2)
        return direction ? horizontal1 : vertical1;
    if (mode == 3)
        return direction ? horizontal2 : vertical2;
    return tabs;
}

void SplitPanel::setModeIcon(const QToolButton* from)
{
    if (!from)
        return;
    if (modeAction)
        modeAction->setIcon(from->icon());
    if (modeBtn)
        modeBtn->setIcon(from->icon());
}

// Copies the palette as well as the icon, because the custom choice shows its colour through its
// palette. An action has no palette, so for backgroundAction it goes to the widget that the parent
// tool bar or tool palette shows for it.
void SplitPanel::setBackgroundLook(const QToolButton* from)
{
    if (!from)
        return;
    if (backgroundBtn) {
        backgroundBtn->setIcon(from->icon());
        backgroundBtn->setPalette(from->palette());
        backgroundBtn->setAutoFillBackground(true);
    }
    if (backgroundAction) {
        backgroundAction->setIcon(from->icon());
        QWidget* shown = nullptr;
        if (auto* bar = qobject_cast<QToolBar*>(backgroundAction->parent()))
            shown = bar->widgetForAction(backgroundAction);
        else if (auto* palette = qobject_cast<ToolPalette*>(backgroundAction->parent()))
            shown = palette->widgetForAction(backgroundAction);
        if (shown)
            shown->setPalette(from->palette());
    }
}

// Sets both the Window and the Button role and turns on background filling, so the button itself
// displays the current custom colour. Call it after each change of custom, and before
// setBackgroundLook copies the palette.
void SplitPanel::refreshCustomPalette()
{
    QPalette palette = customButton->palette();
    palette.setBrush(QPalette::Window, QBrush(custom));
    palette.setBrush(QPalette::Button, QBrush(custom));
    customButton->setPalette(palette);
    customButton->setAutoFillBackground(true);
}

void SplitPanel::applyCustomColor()
{
    refreshCustomPalette();
    setBackgroundLook(customButton);
    if (window)
        window->SetBackgroundColor(custom);
}

// Depends on sender(), so it works only as a slot of the two menu buttons. The menu opens beside
// the button, level with its top: for a button 24 pixels wide, x is 23 + 2 = 25 from its left
// edge.
void SplitPanel::menuExec()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    QMenu* menu = button == modeBtn ? modeMenuPtr : button == backgroundBtn ? colorMenuPtr : nullptr;
    if (!menu)
        return;
    menu->exec(button->mapToGlobal(QPoint(button->width() - 1, 0)) + QPoint(2, 0));
}

// Handles clicks from the mode choices, the colour choices and swap, and has to be reached through
// a signal because it relies on sender(). Looks are updated even without a window; only the window
// calls are skipped.
void SplitPanel::setSplitMode()
{
    QObject* from = sender();
    auto* button = qobject_cast<QToolButton*>(from);
    auto* action = qobject_cast<QAction*>(from);
    // A checkable sender that ended up unchecked was switched off, not chosen, so it must not
    // apply its setting. The swap button is not checkable and passes.
    if ((button && button->isCheckable() && !button->isChecked()) ||
        (action && action->isCheckable() && !action->isChecked()))
        return;
    const bool isModeButton = button && (button == tabs || button == vertical1 || button == vertical2 ||
                                         button == horizontal1 || button == horizontal2);
    const bool isColorButton =
        button && (button == white || button == greyButton || button == black || button == customButton);
    if (window) {
        // Tabs keeps the window's current direction, while each split choice sets mode and
        // direction together.
        if (button == tabs)
            window->SetSplitMode(1, window->GetSplitDirection());
        else if (button == vertical1)
            window->SetSplitMode(2, 0);
        else if (button == vertical2)
            window->SetSplitMode(3, 0);
        else if (button == horizontal1)
            window->SetSplitMode(2, 1);
        else if (button == horizontal2)
            window->SetSplitMode(3, 1);
        else if ((button && button == swapBtn) || (action && action == swapAction)) {
            if (window->GetSplitMode() != 0)
                window->SetSplitSwapped(!window->IsSplitSwapped());
        } else if (button == white)
            window->SetBackgroundColor(Qt::white);
        else if (button == greyButton)
            window->SetBackgroundColor(grey);
        else if (button == black)
            window->SetBackgroundColor(Qt::black);
        else if (button == customButton) {
            // The click has already checked the custom button before the dialog opens, and the
            // exclusive group has unchecked the former choice. Cancelling therefore has to find
            // the right button again from the view's colour.
            const QColor chosen = QColorDialog::getColor(
                custom, window, QCoreApplication::translate("ColorDialog", "Select Color"), {});
            if (!chosen.isValid()) {
                // The custom button stays checked only when the view's colour is none of the
                // three fixed ones.
                const QColor current = window->GetMasterViewport()->GetBackgroundColor();
                if (current == QColor(Qt::white))
                    white->setChecked(true);
                else if (current == grey)
                    greyButton->setChecked(true);
                else if (current == QColor(Qt::black))
                    black->setChecked(true);
                // Leaves before the look is updated, so after a cancel the background button keeps
                // its former icon and palette, and custom keeps its value.
                return;
            }
            custom = chosen;
            refreshCustomPalette();
            setBackgroundLook(customButton);
            window->SetBackgroundColor(custom);
        }
    }
    // The main button takes over the icon of the choice just made, and the menu is closed here
    // because the choices are widgets inside it, not menu actions of their own. Swap belongs to
    // neither group and leaves both menus alone.
    if (isModeButton) {
        setModeIcon(button);
        modeMenuPtr->close();
    } else if (isColorButton) {
        setBackgroundLook(button);
        colorMenuPtr->close();
    }
}

// A choice that is already checked needs no work; that is the case when the change began with a
// click on it, as setSplitMode then sets the icon itself.
void SplitPanel::followWindowMode(int mode, int direction)
{
    QToolButton* match = matchingModeButton(mode, direction);
    if (match && !match->isChecked()) {
        match->setChecked(true);
        setModeIcon(match);
    }
}

// The signal's argument is not used; mode and direction are both read from the window.
void SplitPanel::splitModeChanged(int)
{
    if (window && tabs)
        followWindowMode(window->GetSplitMode(), window->GetSplitDirection());
}

// Takes the direction from the signal and only the mode from the window.
void SplitPanel::splitDirectionChanged(int direction)
{
    if (window && tabs)
        followWindowMode(window->GetSplitMode(), direction);
}

// Handles right presses and style changes for the mode, background and custom buttons. Returning
// true keeps the event from the button itself.
bool SplitPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* button = qobject_cast<QToolButton*>(watched);
        // The test is for the right button alone, so a press with another button also held goes on
        // as usual. A right press on the mode or background button acts as a click and opens its
        // menu; on the custom button it opens the colour commands.
        if (button && mouse->buttons() == Qt::RightButton) {
            if (button == customButton)
                customColorMenuExec(mouse->globalPos());
            else
                button->click();
            return true;
        }
    } else if (event->type() == QEvent::StyleChange) {
        if (watched == modeBtn) {
            // After a style change the icon is copied again from the checked choice. If none is
            // checked, the event goes on to the base class.
            for (QToolButton* choice : {tabs, vertical1, vertical2, horizontal1, horizontal2}) {
                if (choice->isChecked()) {
                    setModeIcon(choice);
                    return true;
                }
            }
        }
        if (watched == backgroundBtn) {
            for (QToolButton* choice : {white, greyButton, black, customButton}) {
                if (choice->isChecked()) {
                    setBackgroundLook(choice);
                    return true;
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// The entries are recognised by their text, so each label has to match its comparison below
// exactly; translating only one of the two would disable the command.
void SplitPanel::customColorMenuExec(const QPoint& globalPos)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Run color dialog"));
    menu.addAction(QStringLiteral("Set custom color"));
    menu.addAction(QStringLiteral("Reset to default"));
    QAction* chosen = menu.exec(globalPos);
    if (!chosen || !customButton)
        return;
    const QString text = chosen->text();
    if (text == QLatin1String("Run color dialog")) {
        // A real click is wanted here, since it emits clicked and so leads to the colour dialog in
        // setSplitMode.
        customButton->click();
    } else if (text == QLatin1String("Set custom color")) {
        // Checking the button emits no clicked signal, so the stored colour is applied directly,
        // without the dialog, and the menu is closed by hand.
        customButton->setChecked(true);
        applyCustomColor();
        colorMenuPtr->close();
    } else if (text == QLatin1String("Reset to default")) {
        custom = argb(defaultCustom);
        refreshCustomPalette();
        // The view changes only if it is showing the custom colour; otherwise the reset is merely
        // remembered for the next use.
        if (customButton->isChecked()) {
            setBackgroundLook(customButton);
            if (window)
                window->SetBackgroundColor(custom);
        }
    }
}

// Runs at the end of Setup and again at each language change. Actions and buttons are handled as
// separate sets, and a set gets its tips only when all three of its members exist.
void SplitPanel::Retranslate()
{
    const QString modeTip =
        QCoreApplication::translate("SplitPanel", "To set a tab mode or anything split mode");
    const QString swapTip = QCoreApplication::translate("SplitPanel", "To swap views in split mode");
    const QString backgroundTip =
        QCoreApplication::translate("SplitPanel", "To set a color of view background");
    if (modeAction && swapAction && backgroundAction) {
        modeAction->setToolTip(modeTip);
        swapAction->setToolTip(swapTip);
        backgroundAction->setToolTip(backgroundTip);
    }
    if (modeBtn && swapBtn && backgroundBtn) {
        modeBtn->setToolTip(modeTip);
        swapBtn->setToolTip(swapTip);
        backgroundBtn->setToolTip(backgroundTip);
    }
}

void SplitPanel::SaveSettings()
{
    ZenfaApplication* app = zenfaApp();
    if (!tabs || !window || !app)
        return;
    int modeNumber = -1;
    // The choices are listed backwards, so 5 - i gives the stored number: tabs is 1, vertical1 2,
    // vertical2 3, horizontal1 4 and horizontal2 5. With none checked, -1 is stored, which
    // LoadSettings reads as tabs.
    const QToolButton* modes[] = {horizontal2, horizontal1, vertical2, vertical1, tabs};
    for (int i = 0; i < 5; ++i) {
        if (modes[i]->isChecked()) {
            modeNumber = 5 - i;
            break;
        }
    }
    int colorNumber = -1;
    // Numbered the same way with 4 - i: white 1, grey 2, black 3, custom 4. A stored -1 loads as
    // white.
    const QToolButton* colors[] = {customButton, black, greyButton, white};
    for (int i = 0; i < 4; ++i) {
        if (colors[i]->isChecked()) {
            colorNumber = 4 - i;
            break;
        }
    }
    Zenfa::SettingsGroupRW settings = app->settings(groupName);
    settings.setValue(QStringLiteral("splitModeNum"), modeNumber);
    settings.setValue(QStringLiteral("splitSwapped"), window->IsSplitSwapped());
    settings.setValue(QStringLiteral("splitColored"), colorNumber);
    settings.setValue(QStringLiteral("splitCustomColor"), uint(custom.rgba()));
}

// Applies the stored state to the window. The colour choices are checked here, but the mode
// choices are not: they follow through the window's signals connected in Setup. Missing values
// give tabs, not swapped, grey and the default custom colour.
void SplitPanel::LoadSettings()
{
    ZenfaApplication* app = zenfaApp();
    if (!tabs || !window || !app)
        return;
    const Zenfa::SettingsGroupRW settings = app->settings(groupName);
    const int modeNumber = settings.value(QStringLiteral("splitModeNum"), 1).toInt();
    const bool swapped = settings.value(QStringLiteral("splitSwapped"), false).toBool();
    const int colorNumber = settings.value(QStringLiteral("splitColored"), 2).toInt();
    custom = argb(settings.value(QStringLiteral("splitCustomColor"), uint(defaultCustom)).toUInt());

    // The custom button shows its stored colour even when another background is selected below.
    refreshCustomPalette();
    if (customButton->isChecked())
        setBackgroundLook(customButton);

    switch (modeNumber) {
    case 2:
        window->SetSplitMode(2, 0);
        break;
    case 3:
        window->SetSplitMode(3, 0);
        break;
    case 4:
        window->SetSplitMode(2, 1);
        break;
    case 5:
        window->SetSplitMode(3, 1);
        break;
    default:
        window->SetSplitMode(1, window->GetSplitDirection());
        break;
    }
    // Sets the swap only if it differs from the stored one, after the mode has been restored.
    if (swapped != window->IsSplitSwapped())
        window->SetSplitSwapped(!window->IsSplitSwapped());

    // Does for a fixed colour what a click would do, since setChecked alone reaches neither the
    // window nor the background button.
    const auto choose = [this](QToolButton* button, const QColor& colour) {
        button->setChecked(true);
        window->SetBackgroundColor(colour);
        setBackgroundLook(button);
    };
    switch (colorNumber) {
    case 2:
        choose(greyButton, grey);
        break;
    case 3:
        choose(black, Qt::black);
        break;
    case 4:
        customButton->setChecked(true);
        applyCustomColor();
        break;
    default:
        choose(white, Qt::white);
        break;
    }
}

} // namespace Zenfa::GUI
