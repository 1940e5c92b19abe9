/*
 * Checks how 32-bit codes become text keys and back, how typed values are added to a ParamTree,
 * and how text is stored in fixed-size character fields. The tree part joins the first two: an
 * item carries its encoded key under "n", and a reader decodes that to find out which item it has.
 * Text fields are independent of the tree and use a "base64:" prefix to tell encoded content from
 * plain content.
 */
#include "frame/ParamTree.h"

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using namespace Zenfa;

TEST(ParamTree, KeysEncodeAsTextOrHex)
{
    // The first character is the highest byte. A code stays text while its four bytes are in the
    // printable range or 0x7F; one byte such as 0x1F or 0x80 turns the whole key into hex, so 'a',
    // 'b', 0x1F, 'c' becomes 0x61621F63.
    struct Case {
        std::uint32_t code;
        const char* text;
    } cases[] = {
        {fourCC('l', 'o', 'n', 'g'), "long"},
        {fourCC('k', 'Z', 'S', 'c'), "kZSc"},
        {1, "0x00000001"},
        {0x80414243u, "0x80414243"},
        {fourCC('a', 'b', 'c', '\x7f'), "abc\x7f"},
        {fourCC('a', 'b', '\x1f', 'c'), "0x61621F63"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeKey(c.code), c.text);
        EXPECT_EQ(decodeKey(c.text), c.code) << c.text;
    }
}

TEST(ParamTree, MalformedKeysDecodeToZero)
{
    // 'l', 'o', 'n', 'g' are 6C, 6F, 6E, 67, so the text and the hex spelling name the same
    // number.
    EXPECT_EQ(decodeKey("long"), 1819242087u);
    EXPECT_EQ(decodeKey("0x6C6F6E67"), 1819242087u);
    EXPECT_EQ(decodeKey("0x12"), fourCC('0', 'x', '1', '2')); // four characters are a code
    // Fewer than eight hex digits are accepted, provided the whole key is not four characters
    // long.
    EXPECT_EQ(decodeKey("0x1A2B"), 0x1A2Bu);
    for (const char* bad : {"lon", "longs", "", "0xzzz", "0x"})
        EXPECT_EQ(decodeKey(bad), 0u) << bad;
}

TEST(ParamTree, ItemsAreWrittenInOrderAsInfoText)
{
    ParamTree tree;
    putIntegerParam(tree, fourCC('k', 'Z', 'S', 'c'), 5);
    putBooleanParam(tree, fourCC('k', 'B', 'o', 'o'), true);
    putTextParam(tree, fourCC('k', 'T', 'x', 't'), "a b");
    std::ostringstream out;
    boost::property_tree::write_info(out, tree);
    // The items share the name "z"; a property tree permits duplicate names and keeps them in
    // insertion order. The value "a b" is quoted because of its space.
    EXPECT_EQ(out.str(), "z\n{\n    v 5\n    n kZSc\n    t long\n    f 0\n}\n"
                         "z\n{\n    v true\n    n kBoo\n    t bool\n    f 0\n}\n"
                         "z\n{\n    v \"a b\"\n    n kTxt\n    t TEXT\n    f 0\n}\n");

    // Readers dispatch on the decoded key of each "z" child.
    std::vector<std::uint32_t> keys;
    for (const auto& child : tree)
        keys.push_back(decodeKey(child.second.get<std::string>("n")));
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{fourCC('k', 'Z', 'S', 'c'), fourCC('k', 'B', 'o', 'o'),
                                                fourCC('k', 'T', 'x', 't')}));
}

TEST(ParamTree, TextFieldsRoundTrip)
{
    const QString texts[] = {QString(), QStringLiteral("zipframe://Wood/oak.jpg"),
                             QString::fromUtf8("osfile:///home/j\xC3\xBCrgen/Texturen/\xE6\x9C\xA8.png")};
    for (const QString& text : texts) {
        char field[1024];
        // With no zero byte left in the buffer, the read with length -1 below ends correctly only
        // if the encoder wrote its own terminator.
        std::memset(field, 'x', sizeof field);
        ASSERT_TRUE(encodeTextField(field, text, sizeof field));
        EXPECT_EQ(std::strncmp(field, "base64:", 7), 0);
        EXPECT_EQ(decodeTextField(field, -1), text);
        // A length larger than the text is fine: reading stops at the terminator.
        EXPECT_EQ(decodeTextField(field, sizeof field), text);
    }
    char empty[16];
    ASSERT_TRUE(encodeTextField(empty, QString(), sizeof empty));
    EXPECT_STREQ(empty, "base64:");
}

TEST(ParamTree, PlainAndEmptyFieldsDecode)
{
    // Without the prefix the content is taken literally.
    EXPECT_EQ(decodeTextField("plain/path.png", -1), QStringLiteral("plain/path.png"));
    EXPECT_EQ(decodeTextField("", -1), QString());
    // A bounded read never runs past length even without a terminator.
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(decodeTextField(unterminated, 4), QStringLiteral("abcd"));
}

TEST(ParamTree, TextThatDoesNotFitIsRefusedNotCut)
{
    char field[16];
    std::memset(field, 'x', sizeof field);
    // "base64:" + 8 Base64 characters + zero = 16 bytes fits; one more input byte does not.
    EXPECT_TRUE(encodeTextField(field, QStringLiteral("abcdef"), sizeof field));
    EXPECT_EQ(decodeTextField(field, -1), QStringLiteral("abcdef"));
    EXPECT_FALSE(encodeTextField(field, QStringLiteral("abcdefg"), sizeof field));
    // A refused write also clears the field, so the earlier "abcdef" cannot be mistaken for the
    // new text.
    EXPECT_EQ(decodeTextField(field, -1), QString());
    // A size of zero has no room even for the terminator.
    EXPECT_FALSE(encodeTextField(field, QStringLiteral("a"), 0));
}
