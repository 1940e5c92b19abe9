#pragma once
// Text and text-on-path layers as the readers fill them, for the model's tests and the
// workspace's: a rich-text holder at a resolution, a text-on-path holder ready to paint, and a
// plane's alpha bytes.

#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "pixels/ColorExchange.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/TextFonts.h"

#include <QColor>
#include <QFont>
#include <QTextDocument>

#include <cstdint>
#include <vector>

namespace texttest {

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;

inline constexpr ChannelSet kRgba =
    channelBit(ChannelRed) | channelBit(ChannelGreen) | channelBit(ChannelBlue) | channelBit(ChannelAlpha);

inline const char* const kHtml =
    "<p>Vestiform <b>bold</b> <i>italic</i> <span style=\"color:#c03010\">red</span> "
    "and <span style=\"color:#2060e0\">blue</span> words.</p><p>A second paragraph.</p>";

// A holder as a reader fills one: resolution, default font, text, and a plane of size 0 in the
// document's format.
inline TextLayer::DataHandle makeHolder(const QString& html, double dpi = 96.0, int pointSize = 12,
                                        ChannelSet channels = kRgba, int type = TypeU8,
                                        double textWidth = -1.0)
{
    vftest::textApplication();
    TextLayer::DataHandle data(new TextLayer::sDataHolder);
    data->SetDPI(dpi, dpi);
    data->TextDocument->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), pointSize));
    if (textWidth > 0)
        data->TextDocument->setTextWidth(textWidth);
    data->TextDocument->setHtml(html);
    data->Plane = PixelPlane(channels, type, ISize(0, 0), PixelPlane::ProfilePtr());
    return data;
}

using Holder = TextOnPathLayer::sDataHolder;

inline Holder::ptr_t holder(const QString& text, int points = 30)
{
    vftest::textApplication();
    Holder::ptr_t h(new Holder);
    h->Text = text;
    h->FontFamily = QStringLiteral("DejaVu Sans");
    h->FontPointSize = points;
    return h;
}

inline Holder::ptr_t paintable(const QString& text, int points = 30)
{
    Holder::ptr_t h = holder(text, points);
    h->Plane = PixelPlane(kRgba, TypeU8, ISize(0, 0), PixelPlane::ProfilePtr());
    h->Style.FillColor = ColorExchange(QColor(200, 40, 10));
    return h;
}

inline std::vector<uint8_t> alphaOf(const PixelPlane& plane, const IRect& rect)
{
    std::vector<uint8_t> out(std::size_t(rect.width()) * std::size_t(rect.height()));
    getData(*plane.channel(ChannelAlpha), rect, out.data(), unsigned(rect.width()), 1);
    return out;
}

} // namespace texttest
