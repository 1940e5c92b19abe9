/*
 * Carries the preferences between the application's settings and the dialog's controls. The
 * constructor builds the form with setupUi, fills the boxes and sets the controls from stored
 * values or their defaults; OK reads them back, and Default returns them to the defaults. The
 * theme and scale shown at opening are kept in openedStyle and openedScale, so that OK can tell
 * whether a new style must be built. The button slots have no connect call here: setupUi wires
 * them by name.
 */
#include "product/OptionsUI.h"

#include "application/ZenfaApplication.h"
#include "frame/SettingsGroup.h"
#include "styles/InterfaceScaling.h"
#include "styles/StyleRegistry.h"
#include "widgets/ZenfaParam.h"
#include "widgets/colorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// The dialog's title bar: application icon, title and close button.
constexpr uint kTitleBar = 29;

// Keys in the root settings group, shared by the constructor's reads and OK's writes; after a key
// is changed, a value stored under the old one is no longer found and the default shows.
const QString kStyle = QStringLiteral("Style");
const QString kScale = QStringLiteral("UIScale");
const QString kInitZoom = QStringLiteral("InitZoom");
const QString kInitAnts = QStringLiteral("InitAnts");
const QString kFillOpacity = QStringLiteral("FillOpacity");
const QString kFillColor = QStringLiteral("FillColor");
const QString kShowHints = QStringLiteral("showHints");
const QString kLockPanel = QStringLiteral("Topbar/LockPanel");

constexpr double kDefaultOpacity = 0.6;
const QColor kDefaultFill(255, 0, 0);

std::optional<Zenfa::SettingsGroupRW> rootGroup()
{
    if (ZenfaApplication* app = zenfaApp())
        return app->settings(QString());
    return std::nullopt;
}

// Without an application there is no group: each read yields its fallback, so the dialog opens on
// the defaults, and OK skips its writes.
QVariant stored(const std::optional<Zenfa::SettingsGroupRW>& root, const QString& key,
                const QVariant& fallback)
{
    return root ? root->value(key, fallback) : fallback;
}

// Stored values are outside input: an opacity that is not a number gives the default, and a
// colour name the toolkit cannot read gives the default red.
double storedOpacity(const std::optional<Zenfa::SettingsGroupRW>& root)
{
    bool numeric = false;
    const double opacity = stored(root, kFillOpacity, kDefaultOpacity).toDouble(&numeric);
    // The text "inf" converts with numeric true, so it is the isfinite test that sends it to 0.6.
    return numeric && std::isfinite(opacity) ? opacity : kDefaultOpacity;
}

QColor storedFill(const std::optional<Zenfa::SettingsGroupRW>& root)
{
    const QColor fill(stored(root, kFillColor, kDefaultFill.name()).toString());
    return fill.isValid() ? fill : kDefaultFill;
}

} // namespace

OptionsUI::OptionsUI(QWidget* parent) : FileOptionsDialog(parent, kTitleBar)
{
    setupUi(this);
    // Must follow setupUi, which creates verticalLayout_2.
    AddTitleBarMargin(verticalLayout_2, TitleBar);

    if (ZenfaApplication* app = zenfaApp()) {
        app->fillLanguageBox(langCombo);
        // If filling selected nothing, the first language is chosen; OK hands on whatever is
        // selected, so accepting then switches to that one.
        if (langCombo->currentIndex() < 0 && langCombo->count() > 0)
            langCombo->setCurrentIndex(0);
        langCombo->setEnabled(app->forcedLanguage().isEmpty());
    }

    Zenfa::Style::fillStyleCombo(styleCombo);
    Zenfa::Style::fillScaleCombo(scaleCombo);
    // Taken from the boxes after filling, not from the settings, so both sides of OK's comparison
    // are item data of the same box.
    openedStyle = styleCombo->currentData().toString();
    openedScale = scaleCombo->currentData().toDouble();

    const std::optional<Zenfa::SettingsGroupRW> root = rootGroup();
    (stored(root, kInitZoom, false).toBool() ? btnZoom100 : btnZoomFit)->setChecked(true);
    const bool ants = stored(root, kInitAnts, true).toBool();
    (ants ? btnMarchAnts : btnFilledRed)->setChecked(true);

    sliderOpacity->setRange(20, 100, 0.2, 1.0);
    sliderOpacity->setDoubleValue(storedOpacity(root));

    strokeColor->setClickMode(Zenfa::GUI::colorButton::OpenOnClick);
    strokeColor->setColor(storedFill(root));

    // Set by hand because the connection below is made after the buttons were checked: with a
    // stored fill, btnFilledRed's toggled signal has already passed unheard.
    colorFrame->setEnabled(!ants);
    connect(btnFilledRed, &QRadioButton::toggled, colorFrame, &QFrame::setEnabled);

    // The text is translated for display, while the data word is what gets stored, so the setting
    // does not depend on the interface language.
    hintsCombo->addItem(Ui::OptionsUIClass::tr("Under Settings Panel"), QStringLiteral("right"));
    hintsCombo->addItem(Ui::OptionsUIClass::tr("Under Image Window"), QStringLiteral("left"));
    hintsCombo->addItem(Ui::OptionsUIClass::tr("Hide"), QStringLiteral("hide"));
    selectData(hintsCombo, stored(root, kShowHints, QStringLiteral("right")).toString());

    // A hidden widget takes no room in its layout, so the rows around it close up.
    widgetRecent->hide();
    chkLockTopPanel->setChecked(stored(root, kLockPanel, true).toBool());
}

void OptionsUI::selectData(QComboBox* combo, const QVariant& value)
{
    combo->setCurrentIndex(combo->findData(value));
}

void OptionsUI::on_btnOk_clicked()
{
    ZenfaApplication* app = zenfaApp();
    // The application stores and applies the language; with a forced language the list holds
    // that one only, so the forced code is handed again.
    if (app && langCombo->currentIndex() >= 0)
        app->switchLanguage(langCombo->currentData().toString());

    std::optional<Zenfa::SettingsGroupRW> root = rootGroup();
    const QString style = styleCombo->currentData().toString();
    const double scale = scaleCombo->currentData().toDouble();
    if (root) {
        root->setValue(kStyle, style);
        root->setValue(kScale, scale);
    }
    // Comparing doubles exactly works because both come from the same item data: choosing another
    // scale and going back before OK leaves them equal, and no style is created.
    if (style != openedStyle || scale != openedScale)
        Zenfa::Style::applyStyle(Zenfa::Style::createStyle(style), scale);

    if (root) {
        root->setValue(kInitZoom, btnZoom100->isChecked());
        root->setValue(kInitAnts, btnMarchAnts->isChecked());
        root->setValue(kFillOpacity, sliderOpacity->doubleValue());
        // name() gives "#rrggbb" without alpha, "#ff0000" for the default; storedFill reads that
        // form back. The opacity has its own key.
        root->setValue(kFillColor, strokeColor->color().name());
        root->setValue(kShowHints, hintsCombo->currentData().toString());
        root->setValue(kLockPanel, chkLockTopPanel->isChecked());
    }
    accept();
}

void OptionsUI::on_btnCancel_clicked()
{
    reject();
}

// The language box keeps its choice; the other visible controls go back to the values the
// constructor falls back on.
void OptionsUI::on_btnReset_clicked()
{
    selectData(styleCombo, Zenfa::Style::defaultStyleName());
    scaleCombo->setCurrentIndex(0);
    btnZoomFit->setChecked(true);
    btnMarchAnts->setChecked(true);
    sliderOpacity->setDoubleValue(kDefaultOpacity);
    strokeColor->setColor(kDefaultFill);
    colorFrame->setEnabled(false);
    selectData(hintsCombo, QStringLiteral("right"));
    chkLockTopPanel->setChecked(true);
}
