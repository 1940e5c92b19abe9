#include "styles/PainterSaveCounter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace Style = Zenfa::Style;

namespace {

// Three saves on top of the painter's own state, each level marked by its pen width.
void saveThreeLevels(QPainter& p)
{
    p.setPen(QPen(Qt::black, 10));
    for (int width : {1, 2, 3}) {
        p.save();
        p.setPen(QPen(Qt::black, width));
    }
}

} // namespace

TEST(PainterSaveCounterTest, RestoresAsOftenAsCounted)
{
    struct Case {
        int count;
        int widthAfter;
    };
    for (const Case& c : {Case{0, 3}, Case{-4, 3}, Case{1, 2}, Case{2, 1}, Case{3, 10}}) {
        SCOPED_TRACE(c.count);
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        saveThreeLevels(p);
        {
            Style::PainterSaveCounter guard(&p);
            guard.setCount(c.count);
            EXPECT_EQ(guard.count(), c.count);
        }
        EXPECT_EQ(p.pen().width(), c.widthAfter);
        // Balance what the guard left, so the painter ends cleanly.
        for (int left = 3 - std::max(0, c.count); left > 0; --left)
            p.restore();
    }
}

TEST(PainterSaveCounterTest, RestoresWhenAnExceptionPasses)
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    saveThreeLevels(p);
    try {
        Style::PainterSaveCounter guard(&p, 3);
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(p.pen().width(), 10);

    // Without a painter there is nothing to restore.
    {
        Style::PainterSaveCounter nothing(nullptr, 5);
    }
}
