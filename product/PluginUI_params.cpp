#include "product/PluginUI.h"

#include "application/ZenfaApplication.h"
#include "frame/SettingsGroup.h"
#include "product/ColorPanels.h"
#include "product/LightDir.h"
#include "product/TexturePrew.h"
#include "widgets/ZenfaParam.h"
#include "widgets/ZenfaStyledPushBTab.h"
#include "widgets/colorButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFont>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

namespace {

const QString kParamsGroup = QStringLiteral("Vestiform");

PluginUI::ColorDialog& monoColorDialog()
{
    static PluginUI::ColorDialog dialog;
    return dialog;
}

// A stored double for a control: NaN gives the default, anything else is held to the range the
// control can show, so that the row's integer conversion only ever sees values it can represent.
double settingInRange(const QVariant& stored, double lo, double hi, double fallback)
{
    bool ok = false;
    const double v = stored.toDouble(&ok);
    if (!ok || std::isnan(v))
        return fallback;
    return std::min(std::max(v, lo), hi);
}

int settingInRange(const QVariant& stored, int lo, int hi, int fallback)
{
    bool ok = false;
    const int v = stored.toInt(&ok);
    if (!ok)
        return fallback;
    return std::min(std::max(v, lo), hi);
}

void setBoldWhen(QWidget* button, bool bold)
{
    QFont font = button->font();
    font.setWeight(bold ? 75 : 50);
    button->setFont(font);
}

} // namespace

void PluginUI::setMonoColorDialog(ColorDialog dialog)
{
    monoColorDialog() = std::move(dialog);
}

std::vector<std::pair<ZenfaParam*, const FilterParamSpec*>> PluginUI::numberRows() const
{
    return {{textureScaleParam, &filterParam(&ProcessParams::TScale)},
            {textureAngleParam, &filterParam(&ProcessParams::TRotate)},
            {textureMColorUse, &filterParam(&ProcessParams::useColor)},
            {textureCurve, &filterParam(&ProcessParams::ru)},
            {miscBright, &filterParam(&ProcessParams::kIn)},
            {miscBalance, &filterParam(&ProcessParams::colorPow)}};
}

void PluginUI::getParams(ProcessParams& p) const
{
    p.monoColorUse = stackedTextureColor->currentIndex() == 1;
    p.monoColor = viewColor->curColor();
    p.TMode = btnTRepeat->isChecked() ? 1 + (btnTMirror->isChecked() ? 1 : 0) : 0;
    for (const auto& [row, spec] : numberRows()) {
        if (spec->real)
            p.*spec->real = float(row->doubleValue());
        else
            p.*spec->whole = row->value();
    }
    p.TMColor = textureMColorButton->color();
    const QPointF light = lightShade->value();
    p.Sv_x = light.x();
    p.Sv_y = light.y();
}

void PluginUI::setParams(const ProcessParams& p)
{
    setMonoColorMode(p.monoColorUse ? 1 : 0, false);
    {
        const QSignalBlocker b1(viewColor), b2(btnTRepeat), b3(btnTMirror), b4(textureAngleParam),
            b5(textureScaleParam), b6(textureMColorUse), b7(textureMColorButton), b8(lightShade),
            b9(textureCurve), b10(miscBright), b11(miscBalance);
        viewColor->setCurColor(p.monoColor);
        btnTRepeat->setChecked(p.TMode >= 1);
        btnTMirror->setChecked(p.TMode == 2);
        btnTMirror->setEnabled(btnTRepeat->isChecked());
        for (const auto& [row, spec] : numberRows()) {
            if (spec->real)
                row->setDoubleValue(double(p.*spec->real));
            else
                row->setIntValue(p.*spec->whole);
        }
        textureMColorButton->setColor(p.TMColor);
        lightShade->setValue(QPointF(p.Sv_x, p.Sv_y));
    }
    const Zenfa::DataStorage::PixelPlane& source = dataUtils.planeB();
    if (source.width() > 0 && source.height() > 0 && p.useColor > 0) {
        processThread.progress.reset();
        if (processThread.recolorTexture(p.useColor, p.TMColor)) {
            processThread.params.useColor = p.useColor;
            processThread.params.TMColor = p.TMColor;
            showTextureInPreview(textureImage, dataUtils.planeC());
        }
    }
    textureImage->setAngle(p.TRotate);
    textureImage->setScale(int(std::lround(double(p.TScale) * 100.0)));
}

void PluginUI::loadParams(const Zenfa::SettingsGroupRO& group)
{
    ProcessParams p;
    if (group.childGroups().contains(kParamsGroup)) {
        const Zenfa::SettingsGroupRO g(group, kParamsGroup);
        for (const FilterParamSpec& s : kFilterParams) {
            if (!s.setting)
                continue;
            const QString key = QString::fromLatin1(s.setting);
            if (s.flag) {
                p.*s.flag = g.value(key, p.*s.flag).toBool();
            } else if (s.colour) {
                p.*s.colour = QColor(g.value(key, (p.*s.colour).name()).toString());
            } else if (s.real) {
                const double fallback = double(p.*s.real);
                p.*s.real =
                    float(settingInRange(g.value(key, fallback), s.valueOf(s.lo), s.valueOf(s.hi), fallback));
            } else if (s.fine) {
                // The picker keeps the light inside the unit disc itself; the box only keeps it finite.
                p.*s.fine =
                    settingInRange(g.value(key, p.*s.fine), s.valueOf(s.lo), s.valueOf(s.hi), p.*s.fine);
            } else if (s.whole) {
                p.*s.whole = settingInRange(g.value(key, p.*s.whole), s.lo, s.hi, p.*s.whole);
            }
        }
    }
    setParams(p);
}

void PluginUI::saveParams(Zenfa::SettingsGroupRW& group) const
{
    ProcessParams p;
    getParams(p);
    Zenfa::SettingsGroupRW g(group, kParamsGroup);
    for (const FilterParamSpec& s : kFilterParams) {
        if (!s.setting)
            continue;
        const QString key = QString::fromLatin1(s.setting);
        if (s.flag)
            g.setValue(key, p.*s.flag);
        else if (s.colour)
            g.setValue(key, (p.*s.colour).name());
        else if (s.real)
            g.setValue(key, double(p.*s.real));
        else if (s.fine)
            g.setValue(key, p.*s.fine);
        else if (s.whole)
            g.setValue(key, p.*s.whole);
    }
}

void PluginUI::updateResetButton()
{
    ProcessParams current;
    getParams(current);
    ProcessParams defaults;
    defaults.monoColorUse = current.monoColorUse;
    defaults.monoColor = current.monoColor;
    defaults.TMColor = current.TMColor;
    btnAllReset->setEnabled(current != defaults);
}

void PluginUI::setMonoColorMode(int buttonId, bool checkDefs)
{
    const bool mono = buttonId != 0;
    btnTextureSelect->setChecked(!mono);
    btnColorSelect->setChecked(mono);
    setBoldWhen(btnTextureSelect, !mono);
    setBoldWhen(btnColorSelect, mono);
    stackedTextureColor->setCurrentIndex(buttonId);
    textureCurve->setVisible(!mono);
    lightShade->setVisible(!mono);
    if (checkDefs)
        updateResetButton();
}

void PluginUI::setMonoColorMode(int buttonId)
{
    setMonoColorMode(buttonId, true);
}

void PluginUI::valueParamChanged()
{
    btnAllReset->setEnabled(true);
    btnTMirror->setEnabled(btnTRepeat->isChecked());
    const QObject* from = sender();
    if (from != textureMColorUse && from != textureMColorButton)
        return;
    const int amount = textureMColorUse->value();
    const QColor colour = textureMColorButton->color();
    ProcessParams& remembered = processThread.params;
    if (amount == remembered.useColor && colour == remembered.TMColor)
        return;
    const Zenfa::DataStorage::PixelPlane& source = dataUtils.planeB();
    if (source.width() <= 0 || source.height() <= 0) {
        remembered.useColor = amount;
        remembered.TMColor = colour;
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    processThread.progress.reset();
    if (processThread.recolorTexture(amount, colour)) {
        remembered.useColor = amount;
        remembered.TMColor = colour;
        showTextureInPreview(textureImage, dataUtils.planeC());
    }
    QApplication::restoreOverrideCursor();
}

void PluginUI::on_btnAllReset_clicked()
{
    const ProcessParams defaults;
    {
        const QSignalBlocker b1(btnTRepeat), b2(btnTMirror), b3(textureScaleParam), b4(textureAngleParam),
            b5(textureMColorUse), b6(lightShade), b7(textureCurve), b8(miscBright), b9(miscBalance);
        if (btnTextureSelect->isChecked()) {
            btnTRepeat->setChecked(false);
            btnTMirror->setEnabled(btnTRepeat->isChecked());
            textureScaleParam->setDoubleValue(defaults.TScale);
            textureAngleParam->setIntValue(defaults.TRotate);
            textureMColorUse->setIntValue(defaults.useColor);
            lightShade->setValue(QPointF(defaults.Sv_x, defaults.Sv_y));
            textureCurve->setDoubleValue(defaults.ru);
            const Zenfa::DataStorage::PixelPlane& source = dataUtils.planeB();
            if (source.width() > 0 && source.height() > 0) {
                dataUtils.planeC() = source;
                processThread.params.useColor = 0;
                showTextureInPreview(textureImage, dataUtils.planeC());
            }
            textureImage->setScale(100);
            textureImage->setAngle(0);
        }
        miscBright->setDoubleValue(defaults.kIn);
        miscBalance->setDoubleValue(defaults.colorPow);
    }
    btnAllReset->setEnabled(false);
}

void PluginUI::selectMonoColor(QMouseEvent* event)
{
    if (!event || event->button() != Qt::LeftButton)
        return;
    const QColor initial = viewColor->curColor();
    const QColor chosen = monoColorDialog() ? monoColorDialog()(initial, this)
                                            : QColorDialog::getColor(initial, this, QString(), {});
    if (chosen.isValid())
        viewColor->setCurColor(chosen);
}

void PluginUI::storeHostParams(FilterParamRecord& record) const
{
    ProcessParams p;
    getParams(p);
    p.texturePath = textureUrlFromSettings();
    QString error;
    if (!setUiFromParams(record, p, &error))
        qWarning("PluginUI::storeHostParams: %s\n", qUtf8Printable(error));
}

void PluginUI::applyHostParams(const FilterParamRecord& record)
{
    // The record carries no texture mode: the window's own stays.
    ProcessParams p;
    getParams(p);
    setParamsFromUi(record, p);
    takeHostTexture(p.texturePath);
    setParams(p);
}
