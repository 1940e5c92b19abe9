/*
 * Reads style sheet text through StyleTokenizer and ReadStyleRules, writes the resulting rules
 * back as one compact string and compares that with the expected text. The same path is run over a
 * memory source and over a range of an open device.
 */
#include "formats/svg/StyleSheet.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace Zenfa::Document::FileFormat;

namespace {

QByteArray rulesOf(DataSource& source)
{
    std::vector<StyleRule> rules;
    StyleTokenizer tokenizer(&source);
    ReadStyleRules(rules, tokenizer);
    QByteArray out;
    for (const StyleRule& rule : rules) {
        out += (out.isEmpty() ? "" : "|") + rule.selector + "{";
        for (size_t i = 0; i < rule.declarations.size(); ++i)
            out += (i ? ";" : "") + rule.declarations[i].name + ":" + rule.declarations[i].value;
        out += "}";
    }
    return out;
}

} // namespace

// A comma or a blank between selectors makes separate rules with the same declarations. Rules
// without a usable declaration are left out. Input that cannot be read ends the sheet, and the
// rules before it are kept: the 50% in b loses b and c but not a.
TEST(SvgStyleSheet, Rules)
{
    const struct {
        const char* sheet;
        const char* rules;
    } cases[] = {
        {"rect, circle { fill: red; stroke: blue }",
         "rect{fill:red;stroke:blue}|circle{fill:red;stroke:blue}"},
        {"g rect{fill:red}", "g{fill:red}|rect{fill:red}"},
        {".a #b *{stroke-width:2}", ".a{stroke-width:2}|#b{stroke-width:2}|*{stroke-width:2}"},
        {"rect{fill:rgb(10, 20, 30)}", "rect{fill:rgb(10,20,30)}"},
        {"rect{font-family:  'Deja   Vu'  , serif ;}", "rect{font-family:'Deja Vu',serif}"},
        {"rect{fill:red", ""},
        {"rect{fill:;stroke:blue}", "rect{stroke:blue}"},
        {"rect{fill}", ""},
        {"rect{}circle{fill:red}", "circle{fill:red}"},
        {"a{fill:red}b{opacity:50%}c{fill:blue}", "a{fill:red}"},
        {"a{fill:red !important}b{fill:blue}", ""},
        {"a>b{fill:red}", ""},
        {"a/b{fill:red}", ""},
        {"@media{fill:red}", "@media{fill:red}"},
        {"a{url:url(#x)}", "a{url:url(#x)}"},
        {"", ""},
    };
    for (const auto& c : cases) {
        DataSourceMem source(c.sheet);
        EXPECT_EQ(rulesOf(source), QByteArray(c.rules)) << c.sheet;
    }
}

// The range is 14 bytes from offset 2, exactly "rect{fill:red}". The source must report its end
// there although the buffer goes on with another rule.
TEST(SvgStyleSheet, FileRangeStopsAtItsEnd)
{
    QByteArray bytes("xxrect{fill:red}circle{fill:blue}");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(2);
    DataSourceFile source(&buffer, 2, 14);
    EXPECT_EQ(rulesOf(source), QByteArray("rect{fill:red}"));
    EXPECT_TRUE(source.AtEnd());
    uint8_t byte = 0;
    EXPECT_FALSE(source.GetChar(byte));
}
