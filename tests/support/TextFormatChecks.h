#pragma once
// The character format a text layer's file keeps, compared between a text written and the text
// read back: face, point size, weight, italic, decoration, capitals, vertical alignment and
// colour.

#include <QColor>
#include <QFont>
#include <QTextCharFormat>

#include <gtest/gtest.h>

#include <string>

namespace vftest {

inline void expectSameCharacterFormat(const QTextCharFormat& got, const QTextCharFormat& want,
                                      const std::string& context)
{
    EXPECT_EQ(got.font().family().toStdString(), want.font().family().toStdString()) << context;
    EXPECT_NEAR(got.font().pointSizeF(), want.font().pointSizeF(), 1e-3) << context;
    EXPECT_EQ(got.font().bold(), want.font().bold()) << context;
    EXPECT_EQ(got.font().italic(), want.font().italic()) << context;
    EXPECT_EQ(got.fontUnderline(), want.fontUnderline()) << context;
    EXPECT_EQ(got.fontStrikeOut(), want.fontStrikeOut()) << context;
    EXPECT_EQ(got.fontCapitalization(), want.fontCapitalization()) << context;
    EXPECT_EQ(got.verticalAlignment(), want.verticalAlignment()) << context;
    EXPECT_EQ(QColor(got.foreground().color()).rgba(), QColor(want.foreground().color()).rgba()) << context;
}

} // namespace vftest
