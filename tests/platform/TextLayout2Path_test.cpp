// Glyph outlines of a line of DejaVu Sans against the toolkit's own outline of the same text.

#include "platform/TextLayout2Path.h"
#include "support/TextFonts.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QTextLayout>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using Zenfa::sGlyphPath;
using Entries = std::vector<std::pair<unsigned, sGlyphPath>>;

QFont dejaVu(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    // addText places glyphs on the font's design advances; a hinted layout rounds them and drifts
    // by a pixel over a line.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// One line of text laid out as the text-on-path layout does it: no wrapping, width 16000.
struct Line {
    explicit Line(const QString& text, const QFont& font) : layout(text, font)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(16000.0);
        layout.endLayout();
    }
    QTextLayout layout;
};

bool anyContains(const Entries& entries, const QPointF& p)
{
    for (const auto& e : entries)
        if (e.second.Path.contains(p))
            return true;
    return false;
}

TEST(TextLayout2Path, OneOutlinePerGlyphInLineOrderCoveringTheToolkitsOutline)
{
    vftest::textApplication();
    const QFont font = dejaVu(40);
    ASSERT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
    const QString text = QStringLiteral("Vestiform, wavy glyphs: Qgj 42!");
    Line line(text, font);
    Entries entries;
    Zenfa::TextLayout2Path(&line.layout, QPointF(0, 0), QRectF(), entries);

    ASSERT_EQ(int(entries.size()), text.size()) << "DejaVu Sans has one glyph per Latin letter here";
    const double baseline = line.layout.lineAt(0).ascent();
    double lastLeft = -1.0;
    for (int i = 0; i < int(entries.size()); ++i) {
        const sGlyphPath& g = entries[std::size_t(i)].second;
        EXPECT_DOUBLE_EQ(g.Baseline, baseline) << i;
        if (text[i] == QLatin1Char(' ')) {
            EXPECT_TRUE(g.Path.isEmpty()) << "a space has no outline";
            continue;
        }
        ASSERT_FALSE(g.Path.isEmpty()) << i;
        EXPECT_GT(g.Path.boundingRect().left(), lastLeft) << "line order at " << i;
        lastLeft = g.Path.boundingRect().left();
    }

    // The union of the outlines against addText of the same text and font on the same baseline,
    // sampled on a quarter-pixel grid. A sample may differ only within 0.05 pixels of the
    // toolkit's outline (measured: no differing sample at all).
    QPainterPath reference;
    reference.addText(QPointF(0, baseline), font, text);
    const QRectF box = reference.boundingRect().adjusted(-2, -2, 2, 2);

    const double near = 0.05;
    int differing = 0, unexplained = 0, covered = 0;
    for (double y = box.top(); y < box.bottom(); y += 0.25) {
        for (double x = box.left(); x < box.right(); x += 0.25) {
            const QPointF p(x + 0.125, y + 0.125);
            const bool want = reference.contains(p);
            covered += want;
            if (anyContains(entries, p) == want)
                continue;
            ++differing;
            bool edge = false;
            for (int k = 0; k < 8 && !edge; ++k) {
                const double a = k * M_PI / 4;
                edge = reference.contains(p + QPointF(near * std::cos(a), near * std::sin(a))) != want;
            }
            unexplained += !edge;
        }
    }
    EXPECT_GT(covered, 2000);
    EXPECT_EQ(unexplained, 0) << differing << " samples differ";
}

TEST(TextLayout2Path, OriginClipAndEmptyLayouts)
{
    vftest::textApplication();
    Line line(QStringLiteral("ab c"), dejaVu(30));
    Entries plain, moved, clipped, none;
    Zenfa::TextLayout2Path(&line.layout, QPointF(0, 0), QRectF(), plain);
    Zenfa::TextLayout2Path(&line.layout, QPointF(100, -7), QRectF(), moved);
    ASSERT_EQ(plain.size(), 4u);
    ASSERT_EQ(moved.size(), 4u);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(moved[i].second.Path, plain[i].second.Path.translated(100, -7)) << i;
        EXPECT_DOUBLE_EQ(moved[i].second.Baseline, plain[i].second.Baseline - 7) << i;
    }

    // A clip over the second glyph keeps it alone.
    const QRectF second = plain[1].second.Path.boundingRect();
    Zenfa::TextLayout2Path(&line.layout, QPointF(0, 0), second.adjusted(1, 1, -1, -1), clipped);
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_EQ(clipped[0].second.Path, plain[1].second.Path);

    Zenfa::TextLayout2Path(nullptr, QPointF(), QRectF(), none);
    QTextLayout unlaid(QStringLiteral("never laid out"), dejaVu(20));
    Zenfa::TextLayout2Path(&unlaid, QPointF(), QRectF(), none);
    EXPECT_TRUE(none.empty());

    // Appends: what out holds stays.
    Zenfa::TextLayout2Path(&line.layout, QPointF(0, 0), QRectF(), plain);
    EXPECT_EQ(plain.size(), 8u);
}

} // namespace
