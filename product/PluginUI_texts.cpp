// How the window presents itself: its title with the document's colour model, depth and size,
// every text again after a change of language, the preferences dialog and what its changes do,
// and the colours and heights that come from the interface style.

#include "product/PluginUI.h"

#include "application/ZenfaApplication.h"
#include "config/ProductInfo.h"
#include "frame/Locations.h"
#include "frame/SettingsGroup.h"
#include "product/LightDir.h"
#include "product/OptionsUI.h"
#include "product/TexturePrew.h"
#include "product/ZipViewUi.h"
#include "product/tools/HotkeysUI.h"
#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/InterfaceScaling.h"
#include "styles/StyleElements.h"
#include "view/ImageWindow.h"
#include "widgets/CommonText.h"
#include "widgets/RollupBar.h"
#include "widgets/RollupBox.h"
#include "widgets/ZenfaParam.h"
#include "widgets/ZenfaStyledPushBTab.h"
#include "widgets/colorButton.h"
#include "workspace/EvalProgressBar.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The values of the root settings group that the preferences dialog may change.
struct Preferences {
    bool locked = true;
    QString hints;
    bool ants = true;
    double opacity = 0.6;
    QString fill;
    QString style;
    double scale = 0.0;

    static Preferences read()
    {
        Preferences p;
        ZenfaApplication* app = zenfaApp();
        if (!app)
            return p;
        const Zenfa::SettingsGroupRW root = app->settings(QString());
        p.locked = root.value(QStringLiteral("Topbar/LockPanel"), true).toBool();
        p.hints = root.value(QStringLiteral("showHints"), QStringLiteral("right")).toString();
        p.ants = root.value(QStringLiteral("InitAnts"), true).toBool();
        p.opacity = root.value(QStringLiteral("FillOpacity"), 0.6).toDouble();
        p.fill = root.value(QStringLiteral("FillColor"), QStringLiteral("#ff0000")).toString();
        p.style = root.value(QStringLiteral("Style"), QStringLiteral("Unknown")).toString();
        p.scale = root.value(QStringLiteral("UIScale"), 0.0).toDouble();
        return p;
    }
};

QString colourModelText(std::uint32_t channels)
{
    switch (channels & 8190u) {
    case 2u:
        return QStringLiteral("Gray");
    case 28u:
        return QStringLiteral("RGB");
    case 480u:
        return QStringLiteral("CMYK");
    case 3584u:
        return QStringLiteral("Lab");
    default:
        return QStringLiteral("Unknown");
    }
}

QString depthText(int elementType)
{
    switch (elementType) {
    case -1:
        return QStringLiteral("8");
    case -2:
        return QStringLiteral("16");
    case -3:
        return QStringLiteral("32");
    default:
        return QStringLiteral("Unknown");
    }
}

// Glyphs that stand in for ones the pane's font lacks (the CJK ones, from a fallback font with a
// taller line) would make their lines taller than the font's own, and the pane with them, at the
// cost of the parameters above it: a block with a line taller than the pitch the text layout
// gives the pane's own font (its line spacing, rounded up) keeps that pitch. Blocks in the font's
// own glyphs keep their natural layout.
void keepFontLinePitch(QTextDocument& document, const QFont& font)
{
    const qreal pitch = std::ceil(QFontMetricsF(font).lineSpacing());
    // Measured in a copy laid out without wrapping, at the natural pitch: a pane not shown yet
    // has no layout.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    copy->setDefaultFont(font);
    copy->setTextWidth(-1);
    QTextBlockFormat natural;
    natural.setLineHeight(0, QTextBlockFormat::SingleHeight);
    QTextCursor all(copy.get());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(natural);
    QTextBlock measured = copy->begin();
    for (QTextBlock block = document.begin(); block.isValid() && measured.isValid();
         block = block.next(), measured = measured.next()) {
        copy->documentLayout()->blockBoundingRect(measured);
        bool taller = false;
        const QTextLayout* lines = measured.layout();
        for (int i = 0; lines && i < lines->lineCount() && !taller; ++i) {
            const QTextLine line = lines->lineAt(i);
            taller = std::ceil(line.ascent() + line.descent() + line.leading()) > pitch;
        }
        QTextBlockFormat format = block.blockFormat();
        if (taller)
            format.setLineHeight(pitch, QTextBlockFormat::FixedHeight);
        else
            format.setLineHeight(0, QTextBlockFormat::SingleHeight);
        if (format != block.blockFormat())
            QTextCursor(block).setBlockFormat(format);
    }
}

} // namespace

QString PluginUI::productTitleText()
{
    return QStringLiteral("%1 %2 v.%3").arg(Zenfa::makerName(), productName(), productVersion());
}

QString PluginUI::documentTitleText(const QString& name, std::uint32_t channels, int elementType,
                                    const QSize& size, const QSize& loaded, const QSize& host)
{
    QString dimensions = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    if (size != loaded)
        dimensions += QStringLiteral(" [cropped]");
    else if (size != host)
        dimensions += QStringLiteral(" [scaled]");
    return QStringLiteral(" - %1 (%2/%3, %4)")
        .arg(name, colourModelText(channels), depthText(elementType), dimensions);
}

void PluginUI::updateWindowTitle()
{
    QString title = productTitleText();
    if (const Zenfa::Document::DocumentData::ptr_t& document = workSpace.Document())
        title +=
            documentTitleText(documentTitle, document->Channels(), document->DataType(),
                              QSize(document->Size().width, document->Size().height), titleLevel, titleSize);
    setWindowTitle(title);
}

void PluginUI::setLang(const QString& language)
{
    if (language.isEmpty())
        return;
    retranslateUi(this);

    const struct {
        QToolButton* button;
        int id;
    } commonButtons[] = {{btnLink, 12}, {btnFileLoad, 1}, {btnFileSave, 2}, {btnPrint, 3}, {btnUndo, 10},
                         {btnRedo, 11}, {btnRun, 8},      {btnOK, 6},       {btnHelp, 4},  {btnOption, 7}};
    for (const auto& common : commonButtons)
        CommonText(common.button, common.id);

    QString start = QCoreApplication::translate("PluginUI", "startTEXT");
    // The panes are dark: the maker's hint colour becomes white, as for every status tip.
    start.replace(QStringLiteral("<FONT COLOR=\"#18115A\">"), QStringLiteral("<FONT COLOR=\"white\">"));
    showHint(start);
    fitHintsToStartText();

    boxNavigator->setText(QCoreApplication::translate("Zenfa::DataView::Navigator", "Navigator"));
    boxNavigator->setStatusTip(QCoreApplication::translate("Zenfa::DataView::Navigator", "NAVIGATOR_HINT"));

    updateWindowTitle();

    const struct {
        QWidget* widget;
        const char* key;
    } statusTips[] = {
        {textureAngleParam, QT_TRANSLATE_NOOP("PluginUI", "textureAngleParamTEXT")},
        {textureScaleParam, QT_TRANSLATE_NOOP("PluginUI", "textureScaleParamTEXT")},
        {textureMColorUse, QT_TRANSLATE_NOOP("PluginUI", "MasterColorizeTEXT")},
        {textureMColorButton, QT_TRANSLATE_NOOP("PluginUI", "MasterColorButtonTEXT")},
        {textureImage, QT_TRANSLATE_NOOP("PluginUI", "textureImageTEXT")},
        {lightShade, QT_TRANSLATE_NOOP("PluginUI", "lightShadeTEXT")},
        {miscBright, QT_TRANSLATE_NOOP("PluginUI", "textureBrightTEXT")},
        {miscBalance, QT_TRANSLATE_NOOP("PluginUI", "miscBalanceTEXT")},
        {textureCurve, QT_TRANSLATE_NOOP("PluginUI", "miscPowerCurveTEXT")},
        {mainView, QT_TRANSLATE_NOOP("PluginUI", "ViewImageTEXT")},
    };
    for (const auto& tip : statusTips)
        tip.widget->setStatusTip(QCoreApplication::translate("PluginUI", tip.key));

    btnTRepeat->setText(QCoreApplication::translate("PostSurfUIClass", "Repetition"));
    btnTRepeat->setStatusTip(QCoreApplication::translate("PostSurfUIClass", "page_Face Repetition"));
    btnTMirror->setText(QCoreApplication::translate("PostSurfUIClass", "Reflection"));
    btnTMirror->setStatusTip(QCoreApplication::translate("PostSurfUIClass", "page_Face Reflection"));

    evalProgressBar->retranslateUi();

    for (ToolState* record : tools) {
        if (!record->toolObject || !record->menuAction) {
            record->button->setToolTip(QCoreApplication::translate("UndoRedo", record->name));
            // A tool without a hint of its own keeps the status tip its button has from the form.
            if (record->hint)
                record->button->setStatusTip(QCoreApplication::translate("DocumentTools", record->hint));
            continue;
        }
        // The tool object answers for the role it is set to; another record may share it.
        const int role = record->toolObject->ToolId;
        record->toolObject->ToolId = record->id;
        record->menuAction->setText(QCoreApplication::translate(record->toolObject->TrContext().data(),
                                                                record->toolObject->Title().data()));
        record->menuAction->setStatusTip(
            QCoreApplication::translate("DocumentTools", record->toolObject->HintKey().data()));
        record->toolObject->ToolId = role;
    }

    if (QAction* shown = selectionMenu->defaultAction()) {
        btnSelectMenu->setToolTip(shown->text());
        btnSelectMenu->setStatusTip(shown->statusTip());
    }
    if (const ToolState* active = activeTool())
        boxToolParams->setText(active->button->toolTip());

    Zenfa::HotkeysUI::retranslate();
}

void PluginUI::showHint(const QString& html)
{
    for (QTextEdit* pane : {PLtextInfo, PLtextInfo_2}) {
        pane->setHtml(html);
        keepHintPitch(pane);
    }
}

void PluginUI::keepHintPitch(QTextEdit* pane)
{
    keepFontLinePitch(*pane->document(), pane->font());
}

void PluginUI::fitHintsToStartText()
{
    // With the hints elsewhere or nowhere the pane's place keeps its former least height.
    constexpr int kLeast = 40;
    if (hintsPosition != 0) {
        frameHints->setMinimumHeight(kLeast);
        return;
    }
    const QString start = QCoreApplication::translate("PluginUI", "startTEXT");
    // The title, the blank line under it and three lines of text: the first five lines of the
    // text laid out without wrapping, as each line break starts a new one, each given the font's
    // whole height (its ascent and descent), which holds a line at the font's pitch.
    QTextDocument document;
    document.setDefaultFont(PLtextInfo->font());
    document.setDocumentMargin(PLtextInfo->document()->documentMargin());
    document.setHtml(start);
    document.setTextWidth(-1);
    document.adjustSize();
    constexpr int kLines = 5;
    const qreal line = QFontMetricsF(PLtextInfo->font()).height();
    int counted = 0;
    qreal height = 0;
    for (QTextBlock block = document.begin(); block.isValid() && counted < kLines; block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount() && counted < kLines; ++i, ++counted)
            height += line;
    }
    const int frame = 2 * PLtextInfo->frameWidth();
    frameHints->setMinimumHeight(
        std::max(kLeast, int(std::ceil(height + 2 * document.documentMargin())) + frame));
}

void PluginUI::placeHints(const QString& setting)
{
    hintsPosition = setting == QLatin1String("right") ? 0 : setting == QLatin1String("left") ? 1 : 2;
    PLtextInfo->setVisible(hintsPosition == 0);
    PLtextInfo_2->setVisible(hintsPosition == 1);
    line_12->setVisible(hintsPosition == 1);
    fitHintsToStartText();
}

void PluginUI::showOption()
{
    const Preferences before = Preferences::read();
    QPointer<OptionsUI> dialog = new OptionsUI(this);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (accepted) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const Preferences after = Preferences::read();
        if (after.locked != before.locked)
            topRollup->SetButtonVisible(!after.locked);
        if (after.style != before.style || after.scale != before.scale) {
            applyStylePalette();
            fitHintsToStartText();
            QWidget* panel = boxToolParams->content();
            if (!boxToolParams->text().isEmpty() && panel) {
                Zenfa::Style::setIgnoreScale(panel, true, false);
                panel->setFixedHeight(panel->sizeHint().height());
            }
        }
        if (after.hints != before.hints)
            placeHints(after.hints);
        if (after.ants != before.ants || after.opacity != before.opacity || after.fill != before.fill)
            applySelectionDisplay();
    }
    delete dialog;
}

void PluginUI::applyStylePalette()
{
    QStyle* style = QApplication::style();
    const QPalette standard = style->standardPalette();

    QPalette hints = standard;
    const QColor base = Zenfa::Style::customColor(Zenfa::Style::HintBackground, QColor(136, 136, 136));
    const QColor text = Zenfa::Style::customColor(Zenfa::Style::HintText, QColor(Qt::white));
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        hints.setColor(QPalette::ColorGroup(g), QPalette::Base, base);
        hints.setColor(QPalette::ColorGroup(g), QPalette::Text, text);
    }
    PLtextInfo->setPalette(hints);
    PLtextInfo_2->setPalette(hints);

    QPalette top = standard;
    top.setColor(QPalette::Window,
                 Zenfa::Style::customColor(Zenfa::Style::TopBarBackground, standard.color(QPalette::Window)));
    topRollup->setPalette(top);
    topRollup->setAutoFillBackground(true);

    zipviewComponent->applyPalette(standard);

    // A style outside the program's family has no answer for the top bar (0): the bar then keeps
    // the height its layout gives it rather than vanishing.
    const int height = style->pixelMetric(Zenfa::Style::PM_ZenfaTopBarHeight, nullptr, serviceTopPanel);
    if (height > 0)
        serviceTopPanel->setFixedHeight(height);
}
