/*
 * Turns palette XML into colours: one shared loop walks the stream and hands every "color" element
 * to a reader for standard or custom roles. That reader resolves the name to a role number, parses
 * the channel lists and writes to the palette only once the whole entry has proved good. Changes
 * collect in a copy of the base palette, so a syntax error late in the stream can still discard
 * them all. Lookups later tell a role that was set from an absent one by its presence in the map.
 */
#include "styles/PaletteFiles.h"

#include "styles/CustomColorRole.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

#include <stdexcept>

namespace Zenfa::Style {

namespace {

// In role order: index i names role i + 1.
const char* const customRoleNames[] = {
    "ToolButtonHighlight",
    "MenuItemHighlight",
    "Button1",
    "Button2",
    "Splitter1",
    "ChartPen",
    "ChartGrid",
    "Layers1",
    "Layers2",
    "Layers3",
    "ColorComponent1",
    "RangeGradientSlider1",
    "RangeGradientSlider2",
    "ColorWidget2Pen",
    "ColorPalette1",
    "ColorPalette2",
    "ColorPaletteDelimiter",
    "ColorPaletteInnerFrame",
    "ColorPaletteGradient0",
    "ColorPaletteGradient1",
    "ColorPaletteGradient2",
    "ColorBasketDark",
    "ColorBasketLight",
    "ColorBasketSelected",
    "ColorBasketNormal",
    "ColorButton1",
    "ColorButton2",
    "ColorButton3",
    "ColorButton4",
    "ColorButton5",
    "ComponentDark",
    "ComponentLight",
    "ViewportTilteScheme",
    "ZipViewUiBase",
    "ZipViewUiHighlight",
    "ZipViewUiText",
    "OverlayEdge",
    "OverlayTransparent",
    "SwatchesLine",
    "HintText",
    "HintBackground",
    "SepartingLines",
    "TabLineHighlight",
    "TabLineShadow",
    "TabShadow",
    "TabBorder",
    "WindowTitle",
    "WindowBorder",
    "RulersBackground",
    "RulersMarks",
    "RulersMouseMark",
    "NavigatorTicks",
    "RollupHeaderColor",
    "IndicatorArrowBase",
    "IndicatorArrowShadow",
    "IndicatorArrowHidhlight",
    "IndicatorArrowDisabled",
    "SliderFrame",
    "SliderArrow",
    "TopBarBackground",
    "ProgressBarBackground",
    "ProgressBarItem",
    "ShowCaseCheckedItem",
    "WindowBase",
    "WindowAlternateBase",
    "ViewportBackground",
    "DualSliderMiddleArea",
    "ViewportSplitterLine",
    "ViewportSplitterLineDisabled",
    "ActiveTabHeaderColor",
    "TabSelectedTextColor",
    "ButtonNormalColor",
    "ButtonHoveredColor",
    "ButtonClickedColor",
    "ButtonCheckedColor",
    "ButtonDisabledColor",
    "TooLButtonBorder",
    "RollupHeaderTextColor",
    "RollupTableInnerBorderColor",
    "DockingUnderTabTitleLineColor",
    "DockingWindowBorderColor",
    "DockingFilterFooterSeparatorColor",
    "SpinBoxBackgroundColor",
    "ScrollAreaDelimeter",
    "ShadowEffectColor",
    "ComboBoxFrameColor",
    "NavigatorImageFrameColor",
    "SliderHandleColor",
    "SliderLeftColor",
    "SpinBoxFrameColor",
    "RGBSliderHandleColor",
    "BrushPresetHoveredColor",
    "NewDockPresetClickedColor",
    "NewDockPresetHoveredColor",
    "NewDockPresetCheskedColor",
    "HistoryDefaultColor",
    "FileInfoDefaultColor",
    "FileInfoAlternativeColor",
    "BrushPresetUncheckedColor",
    "SliderHandleFrameColor",
    "ImageWindowCentralWidgetColor",
    "MenuAndComboboxSplittersColor",
    "FloatingDockFrameColor",
    "DoubleSliderHandsArea",
    "SliderDisableHandleFrameColor",
    "SliderDisableHandleColor",
    "PicturePresetComboBackSelectColor",
    "PicturePresetComboBackHoverColor",
    "PicturePresetComboFrameNormalColor",
    "PicturePresetComboFrameSelectColor",
    "NotificationsNewsItemBackgroundColor",
    "ProductModeHoveredColor",
    "ProductModeSelectedColor",
    "ProductModeActiveColor",
    "OnKeyBoardFocusColor",
    "HighLightDecorationColor",
    "ScrollSliderColor",
};
// Ties the table's length to the role count, so a name added or removed on one side alone stops
// the build. Two swapped names would still compile and send colours to the wrong roles.
static_assert(sizeof(customRoleNames) / sizeof(customRoleNames[0]) == CustomColorRoleCount);

struct StandardName {
    const char* name;
    QPalette::ColorRole role;
};

// Names outside this table, such as "NoRole" or "PlaceholderText", resolve to -1, and their
// entries are skipped.
const StandardName standardNames[] = {
    {"WindowText", QPalette::WindowText},
    {"Button", QPalette::Button},
    {"Light", QPalette::Light},
    {"Midlight", QPalette::Midlight},
    {"Dark", QPalette::Dark},
    {"Mid", QPalette::Mid},
    {"Text", QPalette::Text},
    {"BrightText", QPalette::BrightText},
    {"ButtonText", QPalette::ButtonText},
    {"Base", QPalette::Base},
    {"Window", QPalette::Window},
    {"Shadow", QPalette::Shadow},
    {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText},
    {"Link", QPalette::Link},
    {"LinkVisited", QPalette::LinkVisited},
    {"AlternateBase", QPalette::AlternateBase},
    {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText},
};

// The value's parts as channel values; false when a part is not a decimal 0..255 (signs,
// hexadecimal and out-of-range numbers included), so that nothing wraps into a colour. White space
// around a part is allowed, as the toolkit's number parsing allows it.
bool parseChannels(const QStringRef& text, QVector<int>& out)
{
    // Cleared first so that a caller can reuse one vector. After a false return it may still hold
    // the parts read before the bad one.
    out.clear();
    const QVector<QStringRef> parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QStringRef& raw : parts) {
        // Empty parts are already gone after the split; this also drops parts of white space
        // alone, so "12; ;30;" gives 12 and 30.
        const QStringRef part = raw.trimmed();
        if (part.isEmpty())
            continue;
        int value = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            // The limit is tested after every digit, so value never exceeds 2559 and a long run of
            // digits cannot overflow. "1234" passes 1, 12 and 123 and fails at 1234, while leading
            // zeros are harmless: "007" gives 7.
            value = value * 10 + (c.unicode() - '0');
            if (value > 255)
                return false;
        }
        out.append(value);
    }
    // Text without any part, as from a missing attribute, is also a success with no channels, so
    // callers must check the count themselves.
    return true;
}

// Shared by both palette kinds. The apply function gets the reader standing on the start element
// and must not advance it, or elements nested inside would be missed.
template <class Palette, class Apply>
Palette readPalette(QXmlStreamReader& xml, const Palette& base, Apply apply)
{
    Palette result = base;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // Checked only when a declaration appears; a document without one is accepted. The
            // declaration comes before the root element, so the exception leaves before any colour
            // is applied.
            if (xml.dtdName() != QLatin1String("palette"))
                throw std::runtime_error("Type of document is not a palette");
            break;
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("color"))
                apply(xml, result);
            break;
        case QXmlStreamReader::Invalid:
            // Malformed or truncated input ends here, and the entries already applied to result
            // are dropped with it.
            return base;
        default:
            break;
        }
    }
    return result;
}

} // namespace

int customRoleByName(const QString& name)
{
    // Built once on the first call and kept for the rest of the run. The shift by one leaves 0 to
    // "None": "ToolButtonHighlight" at index 0 becomes 1 and "Button1" at index 2 becomes 3.
    static const QHash<QString, int> roles = [] {
        QHash<QString, int> map;
        map.insert(QStringLiteral("None"), None);
        for (int i = 0; i < CustomColorRoleCount; ++i)
            map.insert(QLatin1String(customRoleNames[i]), i + 1);
        return map;
    }();
    return roles.value(name, -1);
}

int standardRoleByName(const QString& name)
{
    for (const StandardName& entry : standardNames) {
        if (name == QLatin1String(entry.name))
            return entry.role;
    }
    // The failure value has to be negative, because QPalette::WindowText is itself 0. Callers
    // therefore test for less than 0 here, not for 0 or less as with custom roles.
    return -1;
}

void readStandardColor(QXmlStreamReader& xml, QPalette& palette)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const int role = standardRoleByName(attributes.value(QLatin1String("name")).trimmed().toString());
    if (role < 0)
        return;
    static const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
    static const char* const groupNames[] = {"active", "inactive", "disabled"};
    // The three groups are gathered here and written only after all have parsed, so a bad
    // "disabled" value cannot leave a role with new active and old disabled colours.
    QColor colours[3];
    QVector<int> channels;
    for (int g = 0; g < 3; ++g) {
        if (!attributes.hasAttribute(QLatin1String(groupNames[g])))
            return;
        if (!parseChannels(attributes.value(QLatin1String(groupNames[g])), channels) || channels.size() < 3)
            return;
        // Numbers after the third are ignored, so "10;20;30;0" still gives an opaque colour.
        colours[g] = QColor(channels[0], channels[1], channels[2]);
    }
    for (int g = 0; g < 3; ++g)
        palette.setBrush(groups[g], QPalette::ColorRole(role), QBrush(colours[g]));
}

void readCustomColor(QXmlStreamReader& xml, ExtendedPalette& palette)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const int role = customRoleByName(attributes.value(QLatin1String("name")).trimmed().toString());
    // Drops "None" (0) together with unknown names (-1), so key 0 never enters the map from a
    // file.
    if (role <= 0)
        return;
    QVector<int> channels;
    if (!parseChannels(attributes.value(QLatin1String("active")), channels))
        return;
    // The count must be exactly three or four; five numbers leave the role as it was. The alpha
    // comes last: "255;128;0;64" stores alpha 64, and "255;128;0" stores 255.
    if (channels.size() == 4)
        palette[role] = qRgba(channels[0], channels[1], channels[2], channels[3]);
    else if (channels.size() == 3)
        palette[role] = qRgb(channels[0], channels[1], channels[2]);
}

QPalette readStandardPalette(QXmlStreamReader& xml, const QPalette& base)
{
    return readPalette(xml, base, readStandardColor);
}

ExtendedPalette readExtendedPalette(QXmlStreamReader& xml, const ExtendedPalette& base)
{
    return readPalette(xml, base, readCustomColor);
}

QColor lookupCustomColor(const ExtendedPalette& palette, int role, const QColor& fallback)
{
    // Presence decides, not the value: a role stored as fully transparent black is found and
    // returned, not replaced by the fallback.
    const auto found = palette.find(role);
    if (found == palette.end())
        return fallback;
    // fromRgba keeps the stored alpha; the QColor constructor that takes a QRgb would make the
    // colour opaque.
    return QColor::fromRgba(found->second);
}

} // namespace Zenfa::Style
