#!/usr/bin/env python3
"""Writes each style folder's files beside itself: the two palette files, the progress-bar skins
and, for the classic ZenfaStyle and DarkStyle folders, the state icons of the standard pixmaps.

  <Style>/Standard.palette   the toolkit palette: 19 roles, three colour groups each
  <Style>/Extended.palette   the custom colour roles (all 117 for the modern styles, plus the
                             "TabTextColor" name the reader skips; the classic styles set only
                             their own subset of roles, the rest falls back in the code)
  <Style>/skin/progress_bar_{left,right,bar,no_bar}.png
  <Style>/std/<name>.png, <name>-hover.png   (ZenfaStyle, DarkStyle)
  <Style>/skin/checkbox-*.svg, radiobutton-*.svg   (ZenfaStyle, DarkStyle, MidStyle: 12 and 8 states)
  <Style>/skin/toolbar-handle.png   an indexed grip whose entries 1 to 3 the style recolours
  <Style>/skin/toolbar-handle-simple.png   the splitters' and tool bars' grip, recoloured alike
  <Style>/skin/statusbar-resizeico.png, -hover.png, -clicked.png, -disabled.png
  <Style>/components/arrow_down-normal.svg, -checked.svg, -disabled.svg   (ModernStyle, ModernGray)
  OldStyle/skin/*.png        the legacy skinned style's slider and progress-bar pieces
  <Style>/{topbar,tools,select,splitmodes}/<name>-{normal,checked}[-hovered|-clicked].svg
                             the product window's button icons, in every style folder but OldStyle;
                             likewise DocumentFilters/ (the shapes layer's panel), Docking/ and png/
                             (the roll-up panels and bar), components/ (the gradient library, the undo history) and
                             skin/palette-button-*, skin/top-icon-* (navigator, dialog title bars)

ModernGray's standard palette and its telling custom values are fixed by the look of the program;
every other value is derived from a few base colours per style, so that each style is one
coherent look. Run it from any folder; the output is committed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from pngfile import write_indexed as indexed_png, write_rgba as png  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

ROLES = """ToolButtonHighlight MenuItemHighlight Button1 Button2 Splitter1 ChartPen ChartGrid Layers1 Layers2
Layers3 ColorComponent1 RangeGradientSlider1 RangeGradientSlider2 ColorWidget2Pen ColorPalette1 ColorPalette2
ColorPaletteDelimiter ColorPaletteInnerFrame ColorPaletteGradient0 ColorPaletteGradient1 ColorPaletteGradient2
ColorBasketDark ColorBasketLight ColorBasketSelected ColorBasketNormal ColorButton1 ColorButton2 ColorButton3
ColorButton4 ColorButton5 ComponentDark ComponentLight ViewportTilteScheme ZipViewUiBase ZipViewUiHighlight
ZipViewUiText OverlayEdge OverlayTransparent SwatchesLine HintText HintBackground SepartingLines
TabLineHighlight TabLineShadow TabShadow TabBorder WindowTitle WindowBorder RulersBackground RulersMarks
RulersMouseMark NavigatorTicks RollupHeaderColor IndicatorArrowBase IndicatorArrowShadow
IndicatorArrowHidhlight IndicatorArrowDisabled SliderFrame SliderArrow TopBarBackground ProgressBarBackground
ProgressBarItem ShowCaseCheckedItem WindowBase WindowAlternateBase ViewportBackground DualSliderMiddleArea
ViewportSplitterLine ViewportSplitterLineDisabled ActiveTabHeaderColor TabSelectedTextColor ButtonNormalColor
ButtonHoveredColor ButtonClickedColor ButtonCheckedColor ButtonDisabledColor TooLButtonBorder
RollupHeaderTextColor RollupTableInnerBorderColor DockingUnderTabTitleLineColor DockingWindowBorderColor
DockingFilterFooterSeparatorColor SpinBoxBackgroundColor ScrollAreaDelimeter ShadowEffectColor
ComboBoxFrameColor NavigatorImageFrameColor SliderHandleColor SliderLeftColor SpinBoxFrameColor
RGBSliderHandleColor BrushPresetHoveredColor NewDockPresetClickedColor NewDockPresetHoveredColor
NewDockPresetCheskedColor HistoryDefaultColor FileInfoDefaultColor FileInfoAlternativeColor
BrushPresetUncheckedColor SliderHandleFrameColor ImageWindowCentralWidgetColor MenuAndComboboxSplittersColor
FloatingDockFrameColor DoubleSliderHandsArea SliderDisableHandleFrameColor SliderDisableHandleColor
PicturePresetComboBackSelectColor PicturePresetComboBackHoverColor PicturePresetComboFrameNormalColor
PicturePresetComboFrameSelectColor NotificationsNewsItemBackgroundColor ProductModeHoveredColor
ProductModeSelectedColor ProductModeActiveColor OnKeyBoardFocusColor HighLightDecorationColor
ScrollSliderColor""".split()
assert len(ROLES) == 117

STANDARD_ROLES = ["WindowText", "Button", "Light", "Midlight", "Dark", "Mid", "Text", "BrightText",
                  "ButtonText", "Base", "Window", "Shadow", "Highlight", "HighlightedText", "Link",
                  "LinkVisited", "AlternateBase", "ToolTipBase", "ToolTipText"]


def spans(text):
    """'1-2,5' -> [1, 2, 5]"""
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out.extend(range(int(a), int(b or a) + 1))
    return out


ALL = list(range(1, 118))
# The roles each classic style's file sets; every other role takes the caller's fallback.
CLASSIC_ROLES = {
    "ZenfaStyle": spans("1-2,5-65,67-71,78-82,84,87,91,93-98,111"),
    "DarkStyle": spans("1-71,78-82,84,87,91,93-95,97-98,111"),
    "MidStyle": spans("1-65,67-71,78-82,84,87,91,93-98,111"),
}


def grey(v, a=255):
    return (v, v, v, a)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3)) + (255,)


# Base colours of each look: window, darker frame, lighter face, text, accent (selection, focus),
# link colour and tooltip.
LOOKS = {
    "ModernGray": dict(window=grey(74), dark=grey(41), light=grey(96), text=grey(220), accent=(52, 158, 217, 255),
                       link=(100, 144, 177, 255)),
    "ModernStyle": dict(window=grey(214), dark=grey(150), light=grey(240), text=grey(30), accent=(40, 120, 200, 255),
                        link=(30, 90, 170, 255)),
    "ZenfaStyle": dict(window=grey(200), dark=grey(128), light=grey(236), text=grey(16), accent=(56, 112, 184, 255),
                       link=(20, 70, 160, 255)),
    "DarkStyle": dict(window=grey(56), dark=grey(30), light=grey(84), text=grey(230), accent=(230, 140, 30, 255),
                      link=(120, 170, 220, 255)),
    "MidStyle": dict(window=grey(128), dark=grey(88), light=grey(160), text=grey(12), accent=(60, 110, 170, 255),
                     link=(30, 60, 140, 255)),
}

# ModernGray's standard palette (active, inactive, disabled), as the program's default look has it.
MODERN_GRAY_STANDARD = {
    "WindowText": (220, 220, 105), "Text": (220, 220, 105), "ButtonText": (220, 220, 105),
    "Button": (74, 74, 66), "Light": (96, 96, 96), "Midlight": (96, 96, 96), "Base": (96, 96, 96),
    "Dark": (41, 41, 41), "Mid": (52, 52, 52), "Highlight": (52, 52, 52), "BrightText": (255, 255, 52),
    "Window": (74, 74, 74), "Shadow": (102, 102, 102), "HighlightedText": (255, 255, 255),
    "Link": ((100, 144, 177),) * 3, "LinkVisited": ((100, 144, 177),) * 3, "AlternateBase": (52, 90, 90),
    "ToolTipBase": ((255, 255, 220),) * 3, "ToolTipText": (24, 24, 53),
}

# ModernGray's telling custom values.
MODERN_GRAY_CUSTOM = {
    "ToolButtonHighlight": grey(52), "MenuItemHighlight": grey(52), "Splitter1": (74, 74, 74, 74),
    "ColorPalette1": (0, 0, 0, 100), "ViewportTilteScheme": (255, 255, 255, 160), "OverlayEdge": (255, 160, 0, 255),
    "OverlayTransparent": (255, 160, 0, 100), "ShadowEffectColor": (0, 0, 0, 128), "ColorBasketNormal": (0, 0, 0, 0),
    "OnKeyBoardFocusColor": (52, 158, 217, 255), "FloatingDockFrameColor": grey(108), "TabLineHighlight": grey(96),
    "ScrollSliderColor": grey(144),
}
# Written with three numbers in the file (alpha 255 by the reader's rule).
THREE_NUMBERS = {"TabLineHighlight"}


def standard_palette(style):
    if style == "ModernGray":
        table = {}
        for role, groups in MODERN_GRAY_STANDARD.items():
            table[role] = [g if isinstance(g, tuple) else (g, g, g) for g in groups]
        return table
    L = LOOKS[style]
    w, d, li, t, acc = L["window"], L["dark"], L["light"], L["text"], L["accent"]
    dis = mix(t, w, 0.55)
    base = mix(li, w, 0.3) if style != "DarkStyle" else mix(d, w, 0.5)
    active = {
        "WindowText": t, "Button": w, "Light": li, "Midlight": mix(li, w, 0.5), "Dark": d, "Mid": mix(d, w, 0.5),
        "Text": t, "BrightText": (255, 255, 255, 255), "ButtonText": t, "Base": base, "Window": w,
        "Shadow": mix(d, (0, 0, 0), 0.5), "Highlight": acc, "HighlightedText": (255, 255, 255, 255),
        "Link": L["link"], "LinkVisited": mix(L["link"], (128, 0, 128), 0.4), "AlternateBase": mix(base, d, 0.12),
        "ToolTipBase": (255, 255, 220, 255), "ToolTipText": grey(24),
    }
    table = {}
    for role in STANDARD_ROLES:
        a = active[role][:3]
        disabled = dis[:3] if role in ("WindowText", "Text", "ButtonText") else a
        if role == "Highlight":
            disabled = mix(acc, w, 0.6)[:3]
        table[role] = [a, a, disabled]
    return table


def custom_value(style, role):
    """One custom role's colour in the style's look, chosen by what the role's name says it is."""
    L = LOOKS[style]
    w, d, li, t, acc = L["window"], L["dark"], L["light"], L["text"], L["accent"]
    n = role
    if n in ("ColorPalette1", "ColorBasketDark", "ComponentDark", "IndicatorArrowShadow"):
        return (0, 0, 0, 100)
    if n in ("ColorPalette2", "ColorBasketLight", "ComponentLight", "IndicatorArrowHidhlight"):
        return (255, 255, 255, 155)
    if n == "ColorBasketNormal":
        return (0, 0, 0, 0)
    if n in ("ColorPaletteGradient0",):
        return grey(119)
    if n in ("ColorPaletteGradient1",):
        return grey(185)
    if n in ("ColorPaletteGradient2",):
        return grey(255)
    if n == "ColorPaletteInnerFrame":
        return grey(217)
    if n in ("OverlayEdge",):
        return (255, 160, 0, 255)
    if n in ("OverlayTransparent",):
        return (255, 160, 0, 100)
    if n == "ShadowEffectColor":
        return (0, 0, 0, 128)
    if n == "ViewportTilteScheme":
        return (255, 255, 255, 160)
    # The hint panes: white text on a middle grey, near the colours the window falls back to, so that
    # the start hint's white heading reads in every style.
    if n in ("HintBackground",):
        return grey(120)
    if n in ("HintText",):
        return grey(255)
    if n == "Splitter1":
        return w[:3] + (74,)
    if "Disable" in n:
        return mix(w, t, 0.25)
    if "Text" in n or n in ("WindowTitle", "RulersMarks", "NavigatorTicks", "ChartPen", "SliderArrow",
                            "IndicatorArrowBase"):
        return t
    if any(k in n for k in ("Highlight", "Selected", "Select", "Checked", "Chesked", "Active", "Focus",
                            "MouseMark", "Clicked", "ProgressBarItem", "ShowCase")):
        return acc if "Highlight" not in n or n == "HighLightDecorationColor" else mix(w, d, 0.5)
    if "Hover" in n:
        return mix(w, li, 0.6)
    if any(k in n for k in ("Border", "Frame", "Line", "Delimiter", "Delimeter", "Splitter", "Grid", "Pen",
                            "Shadow", "Separ", "Edge")):
        return mix(d, w, 0.3)
    if any(k in n for k in ("Background", "Base", "Viewport", "Central", "Layers", "Gradient", "TopBar")):
        return mix(d, w, 0.6)
    if any(k in n for k in ("Light", "Handle", "Slider", "Button", "Component", "Area", "Scroll")):
        return mix(w, li, 0.5)
    return w


def extended_palette(style):
    roles = ALL if style.startswith("Modern") else CLASSIC_ROLES[style]
    entries = []
    for i in roles:
        name = ROLES[i - 1]
        value = custom_value(style, name)
        if style == "ModernGray" and name in MODERN_GRAY_CUSTOM:
            value = MODERN_GRAY_CUSTOM[name]
        entries.append((name, value))
    return entries


def colour_text(c, three=False):
    return ";".join(str(v) for v in (c[:3] if three else c))


def write_palettes(style):
    folder = os.path.join(HERE, style)
    os.makedirs(folder, exist_ok=True)
    table = standard_palette(style)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<!DOCTYPE palette>", '<palette version="1.0">']
    for role in STANDARD_ROLES:
        a, i, d = table[role]
        lines.append('    <color name="%s" active="%s;" inactive="%s;" disabled="%s;"/>' % (
            role, colour_text(a, True), colour_text(i, True), colour_text(d, True)))
    lines.append("</palette>")
    with open(os.path.join(folder, "Standard.palette"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")

    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<!DOCTYPE palette>", '<palette version="1.0">']
    for name, value in extended_palette(style):
        three = value[3] == 255 and (name in THREE_NUMBERS or style != "ModernGray")
        lines.append('    <color name="%s" active="%s"/>' % (name, colour_text(value, three)))
    if style.startswith("Modern"):
        # Not a role: the tab text takes the palette's text colour; the reader skips the name.
        lines.append('    <color name="TabTextColor" active="%s"/>' % colour_text(LOOKS[style]["text"]))
    lines.append("</palette>")
    with open(os.path.join(folder, "Extended.palette"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def write_progress_skins(style):
    """A groove 12 pixels high with rounded 3-pixel caps, and a fill with a soft top light."""
    L = LOOKS[style]
    height = 12
    groove = mix(L["dark"], L["window"], 0.35)
    edge = mix(L["dark"], (0, 0, 0), 0.2)
    fill = L["accent"]

    def column(inner, rim, row_light):
        col = []
        for y in range(height):
            if y in (0, height - 1):
                col.append(rim)
            else:
                col.append(mix(inner, (255, 255, 255), row_light * max(0.0, 0.5 - y / height)))
        return col

    def cap(left):
        pixels = [[(0, 0, 0, 0)] * 3 for _ in range(height)]
        for x in range(3):
            outer = x == 0 if left else x == 2
            for y in range(height):
                corner = outer and y in (0, 1, height - 2, height - 1)
                if corner:
                    continue
                pixels[y][x] = edge if outer or y in (0, height - 1) else groove
        return pixels

    base = os.path.join(HERE, style, "skin")
    png(os.path.join(base, "progress_bar_left.png"), cap(True))
    png(os.path.join(base, "progress_bar_right.png"), cap(False))
    groove_col = column(groove, edge, 0.0)
    png(os.path.join(base, "progress_bar_no_bar.png"), [[groove_col[y]] * 4 for y in range(height)])
    fill_col = column(fill, mix(fill, (0, 0, 0), 0.3), 0.8)
    png(os.path.join(base, "progress_bar_bar.png"), [[fill_col[y]] * 4 for y in range(height)])


def glyph_canvas(size=32):
    return [[(0, 0, 0, 0)] * size for _ in range(size)]


def disc(pixels, cx, cy, r, colour):
    for y in range(len(pixels)):
        for x in range(len(pixels)):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                pixels[y][x] = colour


def rect(pixels, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(len(pixels), y1 + 1)):
        for x in range(max(0, x0), min(len(pixels), x1 + 1)):
            pixels[y][x] = colour


def triangle(pixels, tip, left, right, colour):
    (ax, ay), (bx, by), (cx, cy) = tip, left, right
    for y in range(len(pixels)):
        for x in range(len(pixels)):
            px, py = x + 0.5, y + 0.5
            d1 = (px - bx) * (ay - by) - (ax - bx) * (py - by)
            d2 = (px - cx) * (by - cy) - (bx - cx) * (py - cy)
            d3 = (px - ax) * (cy - ay) - (cx - ax) * (py - ay)
            neg = d1 < 0 or d2 < 0 or d3 < 0
            pos = d1 > 0 or d2 > 0 or d3 > 0
            if not (neg and pos):
                pixels[y][x] = colour


def standard_icon(name, ink, face):
    """32 x 32 glyphs of the standard pixmaps in the style's ink."""
    p = glyph_canvas()
    white = (255, 255, 255, 255)
    if name.startswith("MessageBox"):
        colour = {"Information": (40, 110, 200, 255), "Warning": (230, 170, 20, 255),
                  "Critical": (200, 40, 40, 255), "Question": (60, 140, 60, 255)}[name[len("MessageBox"):]]
        if name == "MessageBoxWarning":
            triangle(p, (16, 2), (1, 30), (31, 30), colour)
            rect(p, 15, 11, 16, 22, white)
            rect(p, 15, 25, 16, 26, white)
        else:
            disc(p, 16, 16, 15, colour)
            if name == "MessageBoxInformation":
                rect(p, 15, 7, 16, 9, white)
                rect(p, 15, 13, 16, 25, white)
            elif name == "MessageBoxCritical":
                for i in range(9, 23):
                    rect(p, i, i, i + 1, i, white)
                    rect(p, 31 - i - 1, i, 31 - i, i, white)
            else:
                rect(p, 12, 7, 20, 8, white)
                rect(p, 19, 9, 20, 14, white)
                rect(p, 15, 14, 18, 15, white)
                rect(p, 15, 16, 16, 19, white)
                rect(p, 15, 23, 16, 25, white)
        return p
    if name in ("arrow_back", "arrow_forward", "to_parent"):
        if name == "arrow_back":
            triangle(p, (4, 16), (16, 5), (16, 27), ink)
            rect(p, 15, 12, 28, 19, ink)
        elif name == "arrow_forward":
            triangle(p, (28, 16), (16, 5), (16, 27), ink)
            rect(p, 4, 12, 17, 19, ink)
        else:
            triangle(p, (16, 3), (5, 15), (27, 15), ink)
            rect(p, 12, 14, 19, 28, ink)
        return p
    if name == "new_folder":
        rect(p, 3, 8, 13, 11, ink)
        rect(p, 3, 11, 28, 27, ink)
        rect(p, 5, 13, 26, 25, face)
        rect(p, 15, 15, 16, 23, ink)
        rect(p, 11, 18, 20, 19, ink)
        return p
    if name == "view_detail":
        for row in range(4):
            y = 5 + row * 6
            rect(p, 4, y, 7, y + 3, ink)
            rect(p, 10, y + 1, 28, y + 2, ink)
        return p
    if name == "view_thumb":
        for gy in range(2):
            for gx in range(2):
                rect(p, 4 + gx * 13, 4 + gy * 13, 14 + gx * 13, 14 + gy * 13, ink)
        return p
    if name == "view_list":
        for row in range(4):
            y = 5 + row * 6
            rect(p, 4, y + 1, 28, y + 2, ink)
        return p
    raise ValueError(name)


STANDARD_ICONS = ["MessageBoxInformation", "MessageBoxWarning", "MessageBoxCritical", "MessageBoxQuestion",
                  "to_parent", "new_folder", "view_detail", "view_thumb", "view_list", "arrow_back",
                  "arrow_forward"]


def lighter(pixels, amount):
    return [[(mix(px, (255, 255, 255), amount)[:3] + (px[3],)) if px[3] else px for px in row] for row in pixels]


def write_standard_icons(style):
    L = LOOKS[style]
    for name in STANDARD_ICONS:
        icon = standard_icon(name, L["text"], L["window"])
        base = os.path.join(HERE, style, "std", name)
        png(base + ".png", icon)
        png(base + "-hover.png", lighter(icon, 0.3))


# The legacy skinned style's images, under ":/OldStyle/skin/". The bands and the bar are stretched
# by their users, so they are narrow; the handle and the caps are drawn unscaled.
OLD_CLEAR = (0, 0, 0, 0)


def band(width, height, top, bottom, edge):
    """A vertical gradient from top to bottom with a one-pixel edge line above and below."""
    rows = []
    for y in range(height):
        if y in (0, height - 1):
            rows.append([edge] * width)
            continue
        t = (y - 1) / max(1, height - 3)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
        rows.append([colour] * width)
    return rows


def cap(width, height, fill, edge, left):
    """A groove end: rounded on its outer side, transparent at the two outer corners."""
    rows = band(width, height, fill, fill, edge)
    outer = 0 if left else width - 1
    rows[0][outer] = OLD_CLEAR
    rows[height - 1][outer] = OLD_CLEAR
    for y in range(1, height - 1):
        rows[y][outer] = edge
    return rows


def handle(width, height):
    """A raised knob: light face, dark outline, a grip line down the middle."""
    outline = (70, 70, 70, 255)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            corner = (x in (0, width - 1)) and (y in (0, height - 1))
            if corner:
                row.append(OLD_CLEAR)
            elif x in (0, width - 1) or y in (0, height - 1):
                row.append(outline)
            elif x == width // 2:
                row.append((120, 120, 120, 255))
            else:
                shade = round(235 - 50 * y / (height - 1))
                row.append((shade, shade, shade, 255))
        rows.append(row)
    return rows


GROOVE = 6
BLUE_TOP, BLUE_BOTTOM, BLUE_EDGE = (90, 150, 235), (40, 95, 200), (25, 60, 140, 255)
GREY_TOP, GREY_BOTTOM, GREY_EDGE = (205, 205, 205), (165, 165, 165), (110, 110, 110, 255)


def write_oldstyle_skins():
    skin = os.path.join(HERE, "OldStyle", "skin")
    png(os.path.join(skin, "slider_brush.png"), handle(11, 18))
    png(os.path.join(skin, "slider_blue_brush.png"), band(1, GROOVE, BLUE_TOP, BLUE_BOTTOM, BLUE_EDGE))
    png(os.path.join(skin, "slider_grey_brush.png"), band(1, GROOVE, GREY_TOP, GREY_BOTTOM, GREY_EDGE))
    png(os.path.join(skin, "slider_left_brush.png"), cap(2, GROOVE, BLUE_TOP, BLUE_EDGE, True))
    png(os.path.join(skin, "slider_right_brush.png"), cap(2, GROOVE, GREY_TOP, GREY_EDGE, False))
    png(os.path.join(skin, "progress_bar_left.png"), cap(3, 12, GREY_TOP, GREY_EDGE, True))
    png(os.path.join(skin, "progress_bar_right.png"), cap(3, 12, GREY_TOP, GREY_EDGE, False))
    png(os.path.join(skin, "progress_bar_bar.png"), band(1, 12, BLUE_TOP, BLUE_BOTTOM, BLUE_EDGE))
    png(os.path.join(skin, "progress_bar_no_bar.png"), band(1, 12, GREY_TOP, GREY_BOTTOM, GREY_EDGE))


def hexcolour(c):
    return "#%02x%02x%02x" % tuple(c[:3])


CHECK_STATES = [("", "face"), ("-hovered", "hover"), ("-clicked", "press"), ("-disabled", "off")]


def indicator_colours(style, look):
    """Frame, face and mark colours of one indicator state in the style's look."""
    L = LOOKS[style]
    w, d, li, t, acc = L["window"], L["dark"], L["light"], L["text"], L["accent"]
    face = mix(li, (255, 255, 255), 0.5) if style != "DarkStyle" else mix(d, w, 0.4)
    frame = mix(d, w, 0.2)
    mark = t
    if look == "hover":
        frame = acc
    elif look == "press":
        face = mix(face, d, 0.35)
        frame = acc
    elif look == "off":
        face = mix(face, w, 0.6)
        frame = mix(frame, w, 0.55)
        mark = mix(t, w, 0.6)
    return hexcolour(frame), hexcolour(face), hexcolour(mark)


def checkbox_svg(style, kind, look):
    """13 x 13: a square box; a tick when checked, a bar when partly checked."""
    frame, face, mark = indicator_colours(style, look)
    body = ['<rect x="0.5" y="0.5" width="12" height="12" fill="%s" stroke="%s" stroke-width="1"/>' % (face, frame)]
    if kind == "checked":
        body.append('<path d="M3 6.5 L5.5 9 L10 3.5" fill="none" stroke="%s" stroke-width="1.8"/>' % mark)
    elif kind == "partial":
        body.append('<rect x="3" y="5.5" width="7" height="2" fill="%s"/>' % mark)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="13" height="13" viewBox="0 0 13 13">%s</svg>\n'
            % "".join(body))


def radiobutton_svg(style, kind, look):
    """13 x 13: a ring; a dot when checked."""
    frame, face, mark = indicator_colours(style, look)
    body = ['<circle cx="6.5" cy="6.5" r="6" fill="%s" stroke="%s" stroke-width="1"/>' % (face, frame)]
    if kind == "checked":
        body.append('<circle cx="6.5" cy="6.5" r="2.75" fill="%s"/>' % mark)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="13" height="13" viewBox="0 0 13 13">%s</svg>\n'
            % "".join(body))


def write_indicator_skins(style):
    skin = os.path.join(HERE, style, "skin")
    os.makedirs(skin, exist_ok=True)
    for kind in ("normal", "checked", "partial"):
        for suffix, look in CHECK_STATES:
            name = "checkbox-%s%s.svg" % (kind, suffix) if kind != "normal" or suffix else "checkbox-normal.svg"
            with open(os.path.join(skin, name), "w", encoding="utf-8", newline="\n") as f:
                f.write(checkbox_svg(style, kind, look))
    for kind in ("normal", "checked"):
        for suffix, look in CHECK_STATES:
            with open(os.path.join(skin, "radiobutton-%s%s.svg" % (kind, suffix)), "w", encoding="utf-8",
                      newline="\n") as f:
                f.write(radiobutton_svg(style, kind, look))

    # The grip: a 4 x 3 cell with a dark dot, its mid-tone rim and a light catch; the style replaces
    # entries 1 to 3 with colours of its palette, so the colours here only show what each entry is.
    L = LOOKS[style]
    indexed_png(os.path.join(skin, "toolbar-handle.png"),
                [[1, 2, 0, 0], [2, 3, 0, 0], [0, 0, 0, 0]],
                [(0, 0, 0), L["dark"], mix(L["dark"], L["light"], 0.5), L["light"]])

    # The plain grip: one 2 x 2 dot, repeated with two pixels between the copies.
    indexed_png(os.path.join(skin, "toolbar-handle-simple.png"),
                [[1, 2], [2, 3]],
                [(0, 0, 0), L["dark"], mix(L["dark"], L["light"], 0.5), L["light"]])

    # The size grip: three diagonal rows of dots in the bottom right corner, 13 x 18 (the style
    # takes 5 off the height). Hovered it darkens, pressed it darkens more, disabled it fades
    # into the window.
    clear = (0, 0, 0, 0)
    light = L["light"]
    for suffix, dark in (("", mix(L["dark"], L["window"], 0.2)), ("-hover", L["dark"]),
                         ("-clicked", mix(L["dark"], (0, 0, 0), 0.4)),
                         ("-disabled", mix(L["dark"], L["window"], 0.7))):
        grip = [[clear] * 13 for _ in range(18)]
        for i in range(3):
            for j in range(3 - i):
                x, y = 10 - 4 * i, 15 - 4 * j
                grip[y][x] = dark
                grip[y + 1][x + 1] = light
        png(os.path.join(skin, "statusbar-resizeico%s.png" % suffix), grip)


def write_arrow_skins(style):
    """The drop-down arrows of the modern family: a 10 x 6 downward wedge. ModernGray's style
    lightens them by half again when it draws them, so its ink starts darker than its text."""
    L = LOOKS[style]
    w, t, acc = L["window"], L["text"], L["accent"]
    normal = mix(t, w, 0.4) if style == "ModernGray" else mix(t, w, 0.2)
    looks = {"normal": normal, "checked": acc, "disabled": mix(t, w, 0.65)}
    folder = os.path.join(HERE, style, "components")
    os.makedirs(folder, exist_ok=True)
    for name, colour in looks.items():
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="10" height="6" viewBox="0 0 10 6">'
               '<path d="M0 0 L10 0 L5 6 Z" fill="%s"/></svg>\n' % hexcolour(colour))
        with open(os.path.join(folder, "arrow_down-%s.svg" % name), "w", encoding="utf-8", newline="\n") as f:
            f.write(svg)


# The product window's button icons: line drawings on a 24-unit grid, rendered at the size each
# group of buttons shows (the tool column 24, the top bar 18, the panels' small buttons 16). "I" is
# the state's ink, "F" a faint wash of it for filled areas; the backgrounds of the split panel
# keep their own colours.
def gear(cx, cy):
    import math
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        teeth.append("M%.2f %.2fL%.2f %.2f" % (cx + 6 * math.cos(a), cy + 6 * math.sin(a),
                                               cx + 9 * math.cos(a), cy + 9 * math.sin(a)))
    return ['<path d="%s" stroke="I" stroke-width="3" stroke-linecap="butt" fill="none"/>' % "".join(teeth),
            '<circle cx="%d" cy="%d" r="6" fill="F" stroke="I" stroke-width="2"/>' % (cx, cy),
            '<circle cx="%d" cy="%d" r="2.2" fill="none" stroke="I" stroke-width="1.6"/>' % (cx, cy)]


LINE = 'fill="none" stroke="I" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"'
DASH = 'fill="F" stroke="I" stroke-width="1.6" stroke-dasharray="3 2"'
SOLID = 'fill="I" stroke="none"'


def p(d, attrs=LINE):
    return '<path d="%s" %s/>' % (d, attrs)


def dashed(d, pattern):
    return p(d, 'fill="none" stroke="I" stroke-width="3" stroke-dasharray="%s"' % pattern)


def eyedropper(tone):
    # A pipette from the bottom left to its bulb at the top right, its tube filled with the tone
    # it picks.
    return [p("M4 20l1-4 8.5-8.5 3 3L8 19z", 'fill="%s" stroke="I" stroke-width="1.6" stroke-linejoin="round"' % tone),
            p("M12.5 6.5l3-3a2.1 2.1 0 0 1 3 0l2 2a2.1 2.1 0 0 1 0 3l-3 3z", SOLID)]


def capped(cap):
    return [p("M2 12h12", 'fill="none" stroke="I" stroke-opacity="0.45" stroke-width="10" stroke-linecap="%s"' % cap),
            p("M14 3v18", LINE.replace('"2"', '"1.5"'))]


def joined(join):
    return p("M5 21V6h16", 'fill="none" stroke="I" stroke-width="7" stroke-linejoin="%s" stroke-linecap="butt"' % join)


BUTTON_ICONS = {
    # The top bar.
    "topbar/click_me": (18, ['<circle cx="12" cy="12" r="9" %s/>' % LINE,
                             '<ellipse cx="12" cy="12" rx="4" ry="9" %s/>' % LINE.replace('"2"', '"1.5"'),
                             p("M3.5 9h17M3.5 15h17", LINE.replace('"2"', '"1.5"'))]),
    "topbar/open": (18, [p("M3 19V5h6l2 2h8v3"), p("M3 19l3.5-9H22l-3.5 9z",
                                                    'fill="F" stroke="I" stroke-width="2" stroke-linejoin="round"')]),
    "topbar/save": (18, [p("M4 4h13l3 3v13H4z", 'fill="F" stroke="I" stroke-width="2" stroke-linejoin="round"'),
                         p("M8 4v5h7V4"), p("M7 20v-6h10v6")]),
    "topbar/print": (18, [p("M7 9V3h10v6"), p("M7 17H4V9h16v8h-3"),
                          p("M7 13h10v8H7z", 'fill="F" stroke="I" stroke-width="2" stroke-linejoin="round"')]),
    "topbar/load_outlines": (18, [p("M4 13c0-3 4-4 8-4s8 1 8 4-4 8-8 8-8-5-8-8z", DASH),
                                  p("M12 2v11"), p("M8.5 9.5L12 13l3.5-3.5")]),
    "topbar/save_outlines": (18, [p("M4 13c0-3 4-4 8-4s8 1 8 4-4 8-8 8-8-5-8-8z", DASH),
                                  p("M12 14V2"), p("M8.5 5.5L12 2l3.5 3.5")]),
    "topbar/undo": (18, [p("M5 9h10a5 5 0 0 1 0 10h-6"), p("M9 5L5 9l4 4")]),
    "topbar/redo": (18, [p("M19 9H9a5 5 0 0 0 0 10h6"), p("M15 5l4 4-4 4")]),
    "topbar/run": (18, [p("M7 4l13 8-13 8z", 'fill="I" stroke="I" stroke-width="1.5" stroke-linejoin="round"')]),
    "topbar/ok": (18, [p("M4 12.5l5 5L20 6", LINE.replace('"2"', '"3"'))]),
    "topbar/help": (18, ['<circle cx="12" cy="12" r="9.5" %s/>' % LINE,
                         p("M9 9.5a3 3 0 1 1 4.2 2.7c-.9.5-1.2 1.1-1.2 2v.8"),
                         '<circle cx="12" cy="17.6" r="1.3" %s/>' % SOLID]),
    "topbar/settings": (18, gear(12, 12)),
    # The news button: a bell, drawn in the accent while there is unseen news.
    "topbar/notifications": (18, [p("M6 16.5V11a6 6 0 0 1 12 0v5.5l2 2.5H4z",
                                    'fill="F" stroke="I" stroke-width="2" stroke-linejoin="round"'),
                                  p("M10 21.5a2.2 2.2 0 0 0 4 0"), '<circle cx="12" cy="3.6" r="1.4" %s/>' % SOLID]),
    # The tools column.
    "tools/rectangle_selection": (24, [p("M4 6h16v12H4z", DASH)]),
    "tools/ellipse_selection": (24, ['<ellipse cx="12" cy="12" rx="9" ry="6.5" %s/>' % DASH]),
    "tools/freelines_selection": (24, [p("M7 15.5C3 13 3 6 11 5.5s11 3 9 7.5-9 4.5-13 2.5", DASH),
                                       p("M7 15.5c-1.5 1.5-1 4 1.5 5")]),
    "tools/polylines_selection": (24, [p("M4 18L6 5l8 4 6-4-1 13z", DASH)] +
                                  ['<rect x="%g" y="%g" width="3" height="3" %s/>' % (x - 1.5, y - 1.5, SOLID)
                                   for x, y in ((4, 18), (6, 5), (14, 9), (20, 5), (19, 18))]),
    "tools/smart_brush": (24, ['<circle cx="9" cy="15" r="6" %s/>' % DASH,
                               p("M13 11l7-7", LINE.replace('"2"', '"3"')),
                               '<circle cx="9" cy="15" r="1.5" %s/>' % SOLID]),
    "tools/erase": (24, [p("M10 20l-6-6 9-9 7 7-8 8z", 'fill="F" stroke="I" stroke-width="2" stroke-linejoin="round"'),
                         p("M8.5 9.5l6 6"), p("M10 20h10")]),
    "tools/history_brush": (24, [p("M20 4l-7.5 7.5", LINE.replace('"2"', '"3"')),
                                 p("M12 12c-2-1-4.5 0-5 2.5-.3 1.8-1.5 3.5-3.5 4.5 4 1.5 8.5.5 9.5-3 .4-1.5 0-3-1-4z",
                                   'fill="I" stroke="none"'),
                                 p("M11 3.5A6.5 6.5 0 0 0 3.5 11", LINE.replace('"2"', '"1.6"')),
                                 p("M1.5 8.5l2 2.7 2.6-2.2", LINE.replace('"2"', '"1.6"'))]),
    "tools/smudge": (24, [p("M11 13l6.5-6.5a2.1 2.1 0 0 1 3 3L14 16c-1.5 1.5-4 1-4.5-.5s-.5-1.5 1.5-2.5z",
                            'fill="F" stroke="I" stroke-width="2" stroke-linejoin="round"'),
                          p("M2.5 19c2-2 4 0 6-2s4 0 6-1.5"), p("M3 22c2-1.5 3.5 0 5.5-1.5")]),
    "tools/hand": (24, [p("M8 13V6a1.5 1.5 0 0 1 3 0v5M11 11V4.5a1.5 1.5 0 0 1 3 0V11M14 11V5.5a1.5 1.5 0 0 1 3 0V12"
                          "M17 12V8.5a1.5 1.5 0 0 1 3 0V15c0 4-3 7-7 7h-1c-3 0-4.5-1.5-6-4l-2.5-4.5a1.5 1.5 0 0 1 "
                          "2.5-1.5L8 13", 'fill="F" stroke="I" stroke-width="1.6" stroke-linecap="round" '
                          'stroke-linejoin="round"')]),
    "tools/zoom": (24, ['<circle cx="10" cy="10" r="6.5" fill="F" stroke="I" stroke-width="2"/>',
                        p("M15 15l6 6", LINE.replace('"2"', '"3.2"')), p("M7 10h6M10 7v6", LINE.replace('"2"', '"1.6"'))]),
    # The texture library's rescan button: a turn arrow around the frame it looks at again.
    "tools/rotate_crop": (18, [p("M8 8h8v8H8z", 'fill="F" stroke="I" stroke-width="1.5"'),
                               p("M20 12a8 8 0 1 1-2.3-5.7"), p("M18.5 2.5v4.5H14")]),
    # The selection modes and the selection menu of the tool panels.
    "tools/new_select": (16, [p("M5 5h14v14H5z", 'fill="F" stroke="I" stroke-width="2"')]),
    "tools/add_select": (16, [p("M3 3h11v7h7v11H10v-7H3z", 'fill="F" stroke="I" stroke-width="2" stroke-linejoin="round"'),
                              p("M10 10h4v4", 'fill="none" stroke="I" stroke-width="1" stroke-dasharray="1.5 1.5"')]),
    "tools/sub_select": (16, [p("M3 3h11v7h-4v4H3z", 'fill="F" stroke="I" stroke-width="2" stroke-linejoin="round"'),
                              p("M10 10h11v11H10z", 'fill="none" stroke="I" stroke-width="1.4" stroke-dasharray="2 1.5"')]),
    "tools/and_select": (16, [p("M3 3h11v11H3zM10 10h11v11H10z", 'fill="none" stroke="I" stroke-width="1.4"'),
                              p("M10 10h4v4h-4z", SOLID)]),
    "select/select_apply": (16, [p("M3 3h14v14H3z", DASH), p("M14 17h8l-4 5z", SOLID)]),
    # The split panel.
    "splitmodes/split_tabs": (16, [p("M3 8h18v12H3zM3 8V4h8v4", LINE)]),
    "splitmodes/split_vert1": (16, [p("M3 4h18v16H3z", LINE), p("M12 4h9v16h-9z", 'fill="F" stroke="none"'),
                                    p("M12 2v20")]),
    "splitmodes/split_vert2": (16, [p("M2 4h8.5v16H2zM13.5 4H22v16h-8.5z", LINE),
                                    p("M13.5 4H22v16h-8.5z", 'fill="F" stroke="none"')]),
    "splitmodes/split_hor1": (16, [p("M4 3h16v18H4z", LINE), p("M4 12h16v9H4z", 'fill="F" stroke="none"'),
                                   p("M2 12h20")]),
    "splitmodes/split_hor2": (16, [p("M4 2h16v8.5H4zM4 13.5h16V22H4z", LINE),
                                   p("M4 13.5h16V22H4z", 'fill="F" stroke="none"')]),
    "splitmodes/split_back_white": (16, [p("M4 4h16v16H4z", 'fill="#ffffff" stroke="I" stroke-width="1.5"')]),
    "splitmodes/split_back_gray": (16, [p("M4 4h16v16H4z", 'fill="#808080" stroke="I" stroke-width="1.5"')]),
    "splitmodes/split_back_black": (16, [p("M4 4h16v16H4z", 'fill="#000000" stroke="I" stroke-width="1.5"')]),
    "splitmodes/split_back_custom": (16, [p("M4 4h8v8H4z", 'fill="#e04040"'), p("M12 4h8v8h-8z", 'fill="#40b040"'),
                                          p("M4 12h8v8H4z", 'fill="#4070e0"'), p("M12 12h8v8h-8z", 'fill="#e0c030"'),
                                          p("M4 4h16v16H4z", 'fill="none" stroke="I" stroke-width="1.5"')]),
    "splitmodes/split_swap": (16, [p("M4 8h15M15 4l4 4-4 4"), p("M20 16H5M9 12l-4 4 4 4")]),
    # The shapes layer's property panel: fill and stroke modes, gradient kinds, dash patterns, caps
    # and joins. The gradients are bands of the ink at falling opacity.
    "DocumentFilters/select_no_color_mode": (16, [p("M4 4h16v16H4z"), p("M4 20L20 4")]),
    "DocumentFilters/select_solid_mode": (16, [p("M4 4h16v16H4z", 'fill="I" stroke="I" stroke-width="2" '
                                                                  'stroke-linejoin="round"')]),
    "DocumentFilters/select_gradient_mode": (16, [p("M4 4h4v16H4z", 'fill="I" fill-opacity="0.9"'),
                                                  p("M8 4h4v16H8z", 'fill="I" fill-opacity="0.6"'),
                                                  p("M12 4h4v16h-4z", 'fill="I" fill-opacity="0.35"'),
                                                  p("M16 4h4v16h-4z", 'fill="I" fill-opacity="0.15"'),
                                                  p("M4 4h16v16H4z")]),
    "DocumentFilters/Gradient/gradient_linear": (16, [p("M3 3h%dv18H3z" % w, 'fill="I" fill-opacity="0.25"')
                                                      for w in (4, 8, 12, 16)] + [p("M3 3h18v18H3z")]),
    "DocumentFilters/Gradient/gradient_radial": (16, ['<circle cx="12" cy="12" r="%g" fill="I" fill-opacity="0.25"/>'
                                                      % r for r in (9.5, 7, 4.5, 2)] +
                                                 ['<circle cx="12" cy="12" r="9.5" %s/>' % LINE]),
    "DocumentFilters/Gradient/gradient_angle": (16, [p("M12 12V2.5A9.5 9.5 0 0 1 21.5 12z", 'fill="I" fill-opacity="0.9"'),
                                                     p("M12 12h9.5A9.5 9.5 0 0 1 12 21.5z", 'fill="I" fill-opacity="0.6"'),
                                                     p("M12 12v9.5A9.5 9.5 0 0 1 2.5 12z", 'fill="I" fill-opacity="0.35"'),
                                                     p("M12 12H2.5A9.5 9.5 0 0 1 12 2.5z", 'fill="I" fill-opacity="0.1"'),
                                                     '<circle cx="12" cy="12" r="9.5" %s/>' % LINE]),
    "DocumentFilters/Gradient/gradient_reflected": (16, [p("M10 3h4v18h-4z", 'fill="I" fill-opacity="0.9"'),
                                                         p("M6 3h4v18H6zM14 3h4v18h-4z", 'fill="I" fill-opacity="0.5"'),
                                                         p("M3 3h3v18H3zM18 3h3v18h-3z", 'fill="I" fill-opacity="0.15"'),
                                                         p("M3 3h18v18H3z")]),
    "DocumentFilters/Gradient/gradient_diamond": (16, [p("M12 %gL%g 12 12 %gL%g 12z" % (12 - r, 12 + r, 12 + r, 12 - r),
                                                         'fill="I" fill-opacity="0.25"') for r in (10, 7, 4, 1.5)] +
                                                  [p("M12 2l10 10-10 10L2 12z")]),
    "DocumentFilters/Gradient/reverse_gradient": (16, [p("M3 8h16M15 4l4 4-4 4"), p("M21 16H5M9 12l-4 4 4 4")]),
    "DocumentFilters/stroke_line": (16, [p("M2 12h20", LINE.replace('"2"', '"3"'))]),
    "DocumentFilters/stroke_dash": (16, [dashed("M2 12h20", "6 3")]),
    "DocumentFilters/stroke_dot": (16, [dashed("M2 12h20", "3 3")]),
    "DocumentFilters/stroke_dash_dot": (16, [dashed("M1 12h22", "6 3 3 3")]),
    "DocumentFilters/stroke_dash_dot_dot": (16, [dashed("M1 12h22", "5 2 2 2 2 2")]),
    # Caps: a wide stroke ending at the guide (flat), past it (square) or rounded past it.
    "DocumentFilters/flat_cap": (16, capped("butt")),
    "DocumentFilters/square_cap": (16, capped("square")),
    "DocumentFilters/round_cap": (16, capped("round")),
    "DocumentFilters/miter_join": (16, [joined("miter")]),
    "DocumentFilters/bevel_join": (16, [joined("bevel")]),
    "DocumentFilters/round_join": (16, [joined("round")]),
    # The roll-up panels' expander and menu, and the roll-up bar's side arrows.
    "Docking/expander": (12, [p("M6 9l6 6 6-6", LINE.replace('"2"', '"3"'))]),
    "Docking/menu_c": (12, [p("M4 6h16M4 12h16M4 18h16", LINE.replace('"2"', '"3"'))]),
    "png/expand_to_left": (10, [p("M15 5l-7 7 7 7", LINE.replace('"2"', '"3.5"'))]),
    "png/expand_to_right": (10, [p("M9 5l7 7-7 7", LINE.replace('"2"', '"3.5"'))]),
    "png/expand_to_top": (10, [p("M5 15l7-7 7 7", LINE.replace('"2"', '"3.5"'))]),
    "png/expand_to_bottom": (10, [p("M5 9l7 7 7-7", LINE.replace('"2"', '"3.5"'))]),
    # The gradient library's buttons.
    "components/add": (16, [p("M12 4v16M4 12h16", LINE.replace('"2"', '"2.5"'))]),
    "components/delete": (16, [p("M5 7h14M10 7V4h4v3"), p("M7 7l1 14h8l1-14", 'fill="F" stroke="I" stroke-width="2" '
                                                                              'stroke-linejoin="round"'),
                               p("M10.5 11v6M13.5 11v6", LINE.replace('"2"', '"1.5"'))]),
    "components/load": (16, [p("M3 20V6h6l2 2h10v12z", 'fill="F" stroke="I" stroke-width="2" stroke-linejoin="round"'),
                             p("M12 10v7M9 14l3 3 3-3")]),
    # The preset bar's button while a new preset's name is typed: stop saving it.
    "components/cancel": (16, ['<circle cx="12" cy="12" r="9" fill="F" stroke="I" stroke-width="2"/>',
                               p("M8.5 8.5l7 7M15.5 8.5l-7 7")]),
    # The levels and curves panels' black, gray and white point eyedroppers.
    "DocumentFilters/black-eyedropper": (16, eyedropper("#000000")),
    "DocumentFilters/gray-eyedropper": (16, eyedropper("#808080")),
    "DocumentFilters/white-eyedropper": (16, eyedropper("#ffffff")),
    # The undo history's checkpoints: a flag on its pole.
    "components/checkpoint": (16, [p("M6 21V3"), p("M6 4h12l-3 4 3 4H6", 'fill="F" stroke="I" stroke-width="2" '
                                                                        'stroke-linejoin="round"')]),
    # The navigator's zoom buttons.
    "skin/palette-button-minus": (14, [p("M5 12h14", LINE.replace('"2"', '"3"'))]),
    "skin/palette-button-plus": (14, [p("M12 5v14M5 12h14", LINE.replace('"2"', '"3"'))]),
    # The title bar buttons of the frameless dialogs.
    "skin/top-icon-closew": (16, [p("M6 6l12 12M18 6L6 18", LINE.replace('"2"', '"2.5"'))]),
    "skin/top-icon-maxw": (16, [p("M5 5h14v14H5z"), p("M5 6h14", LINE.replace('"2"', '"3"'))]),
    "skin/top-icon-minw": (16, [p("M5 18h14", LINE.replace('"2"', '"3"'))]),
    "skin/top-icon-restoresize": (16, [p("M8 4h12v12"), p("M4 8h12v12H4z")]),
}
# The gradient library saves with the top bar's disk, at the panels' size.
BUTTON_ICONS["components/save"] = (16, BUTTON_ICONS["topbar/save"][1])

# Each state's ink: the normal ink, brighter (or darker on light looks) when hovered, the accent
# when checked; the disabled images are the normal and checked ones at a quarter opacity, made
# by the icon engine.
ICON_STATES = ["normal", "normal-hovered", "normal-clicked", "checked", "checked-hovered", "checked-clicked"]


def icon_inks(style):
    L = LOOKS[style]
    t, w, acc = L["text"], L["window"], L["accent"]
    dark_look = sum(w[:3]) < 3 * 128
    far = (255, 255, 255, 255) if dark_look else (0, 0, 0, 255)
    ink = mix(t, w, 0.15)
    return {
        "normal": ink,
        "normal-hovered": mix(ink, far, 0.6),
        "normal-clicked": mix(ink, acc, 0.5),
        "checked": acc,
        "checked-hovered": mix(acc, far, 0.3),
        "checked-clicked": mix(acc, (0, 0, 0, 255), 0.25),
    }


def icon_svg(size, body, ink):
    text = "".join(body).replace('"I"', '"%s"' % hexcolour(ink))
    text = text.replace('fill="F"', 'fill="%s" fill-opacity="0.3"' % hexcolour(ink))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 24 24">%s</svg>\n'
            % (size, size, text))


def write_button_icons(style):
    inks = icon_inks(style)
    for prefix, (size, body) in BUTTON_ICONS.items():
        base = os.path.join(HERE, style, *prefix.split("/"))
        os.makedirs(os.path.dirname(base), exist_ok=True)
        for state in ICON_STATES:
            with open("%s-%s.svg" % (base, state), "w", encoding="utf-8", newline="\n") as f:
                f.write(icon_svg(size, body, inks[state]))


QRC_HEADER = "<RCC>\n"


def write_qrc():
    """The bundle: every style folder under ":/Styles/<name>/", the shared folder pixmaps in each."""
    out = [QRC_HEADER.rstrip("\n")]
    for style in ("ZenfaStyle", "DarkStyle", "MidStyle", "ModernStyle", "ModernGray"):
        out.append('  <qresource prefix="/Styles/%s">' % style)
        if style in ("ZenfaStyle", "ModernStyle", "ModernGray"):
            for pix in ("zip_folder_normal_bw.png", "zip_folder_open_bw.png"):
                out.append('    <file alias="skin/%s">%s</file>' % (pix, pix))
        folder = os.path.join(HERE, style)
        for root, _, files in sorted(os.walk(folder)):
            for f in sorted(files):
                rel = os.path.relpath(os.path.join(root, f), folder).replace(os.sep, "/")
                out.append('    <file alias="%s">%s/%s</file>' % (rel, style, rel))
        out.append("  </qresource>")
    out.append('  <qresource prefix="/OldStyle">')
    folder = os.path.join(HERE, "OldStyle")
    for root, _, files in sorted(os.walk(folder)):
        for f in sorted(files):
            rel = os.path.relpath(os.path.join(root, f), folder).replace(os.sep, "/")
            out.append('    <file alias="%s">OldStyle/%s</file>' % (rel, rel))
    out.append("  </qresource>")
    out.append("</RCC>")
    with open(os.path.join(HERE, "styles.qrc"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def main():
    for style in LOOKS:
        write_palettes(style)
        write_progress_skins(style)
    for style in ("ZenfaStyle", "DarkStyle"):
        write_standard_icons(style)
    for style in ("ZenfaStyle", "DarkStyle", "MidStyle"):
        write_indicator_skins(style)
    for style in ("ModernStyle", "ModernGray"):
        write_arrow_skins(style)
    for style in ("ZenfaStyle", "DarkStyle", "MidStyle", "ModernStyle", "ModernGray"):
        write_button_icons(style)
    write_oldstyle_skins()
    write_qrc()


if __name__ == "__main__":
    main()
