/*
 * Checks a prefix index over settings keys against a plain scan that asks Qt for a prefix match on
 * every key. The first test fills one index with keys chosen for awkward case folding, then
 * queries it with a table of prefixes. keysUnder ignores case and returns what follows the prefix,
 * while hasKeyWithPrefix takes case into account. The second test covers repeated inserts, erase
 * and clear, again with keys that differ in case alone.
 */
#include "frame/SettingsKeyIndex.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

using namespace Zenfa;

namespace {

// What a listing must give: the toolkit's own case-insensitive prefix test over every key, in
// code-unit order.
QStringList expectedUnder(QStringList keys, const QString& prefix)
{
    // The order is that of the whole keys, not of the remainders returned. For "k/" the matches
    // are "K/", "K/upper", "k/plain" and the Kelvin key, so the result is "", "upper", "plain",
    // "kelvin".
    keys.sort();
    QStringList result;
    for (const QString& key : keys) {
        // The cut counts UTF-16 units, which works because a matched prefix is as long in the key
        // as in the argument: U+10400 and U+10428 both take two units.
        if (key.startsWith(prefix, Qt::CaseInsensitive))
            result << key.mid(prefix.size());
    }
    return result;
}

QString text(const char16_t* s)
{
    // Without a length fromUtf16 reads up to the first zero unit, so these literals cannot hold
    // U+0000.
    return QString::fromUtf16(reinterpret_cast<const ushort*>(s));
}

} // namespace

// Letters whose case-insensitive twins are not their ASCII case pair (the Kelvin sign and "k", the
// long s and "s", the three sigmas), letters outside the basic plane, lone surrogates and "ss"
// beside the sharp s, which the toolkit does not fold to "ss"; ASCII runs that end in such letters
// and ASCII next to the letters either side of A-Z; surrogate pairs whose high halves agree.
TEST(SettingsKeyIndexTest, PrefixListingsMatchTheToolkitsCaseInsensitiveTest)
{
    const QStringList keys = {"k/plain",
                              "K/upper",
                              text(u"\u212A/kelvin"),
                              "kk/longer",
                              "s/x",
                              "S/y",
                              text(u"\u017F/long"),
                              text(u"\u03A3/capital"),
                              text(u"\u03C3/small"),
                              text(u"\u03C2/final"),
                              text(u"\U00010400/deseret"),
                              text(u"x\U00010400/pair"),
                              text(u"x\U00010401/next"),
                              text(u"\U00010428/deseret-small"),
                              text(u"\U00010401/other"),
                              text(u"\u00DF/sharp"),
                              "SS/double",
                              "ss/double",
                              text(u"\xD801/lone-high"),
                              text(u"\xDC00/lone-low"),
                              text(u"\u00C4/a"),
                              text(u"\u00E4/b"),
                              "k",
                              "K/",
                              "top",
                              text(u"a\u212A/mixed"),
                              "aK/ascii",
                              text(u"A\u212A\u212A/two"),
                              "ak\x7f/del",
                              "ak[/bracket",
                              "AK@/at"};
    SettingsKeyIndex index;
    for (const QString& key : keys)
        index.insert(key);
    const QString prefixes[] = {"k/",
                                "K/",
                                text(u"\u212A/"),
                                "k",
                                "s/",
                                text(u"\u017F/"),
                                text(u"\u03C3/"),
                                text(u"\u03A3"),
                                text(u"\U00010400/"),
                                text(u"\U00010428"),
                                text(u"x\U00010428/"),
                                text(u"X\U00010428"),
                                text(u"\xD801"),
                                text(u"\u00DF/"),
                                "ss/",
                                text(u"\u00E4/"),
                                "t",
                                "top",
                                "topx",
                                "x",
                                "/",
                                "ak/",
                                "AK/",
                                text(u"a\u212A"),
                                "akk",
                                "ak[",
                                "ak{",
                                "ak@",
                                "ak`"};
    for (const QString& prefix : prefixes) {
        EXPECT_EQ(index.keysUnder(prefix), expectedUnder(keys, prefix)) << qPrintable(prefix);
        // The expected answer comes from startsWith with its default, case-sensitive comparison.
        // "t" is true because of "top", "topx" is false, and "X" followed by U+10428 is false
        // although keysUnder finds two keys for it.
        bool exact = false;
        for (const QString& key : keys)
            exact = exact || key.startsWith(prefix);
        EXPECT_EQ(index.hasKeyWithPrefix(prefix), exact) << qPrintable(prefix);
    }
}

TEST(SettingsKeyIndexTest, EraseAndClearLeaveTheOtherCaseVariants)
{
    SettingsKeyIndex index;
    // "a/x" goes in twice and is listed once. The three keys sort as "A/x", "a/X", "a/x", which
    // gives the remainders "x", "X", "x".
    for (const char* key : {"a/x", "A/x", "a/X", "a/x"})
        index.insert(key);
    EXPECT_EQ(index.keysUnder("a/"), (QStringList{"x", "X", "x"}));
    // One erase is enough for a key inserted twice, and it matches case exactly, so "A/x" and
    // "a/X" stay.
    index.erase("a/x");
    EXPECT_EQ(index.keysUnder("A/"), (QStringList{"x", "X"}));
    EXPECT_FALSE(index.hasKeyWithPrefix("a/x"));
    EXPECT_TRUE(index.hasKeyWithPrefix("A/x"));
    // Erasing a key that was never inserted is allowed and needs no check by the caller.
    index.erase("missing");
    index.clear();
    EXPECT_TRUE(index.keysUnder("a/").isEmpty());
    EXPECT_FALSE(index.hasKeyWithPrefix("a"));
}
