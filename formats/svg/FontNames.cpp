/*
 * Translates between Qt fonts and PostScript names in both directions. Going to a name, the
 * installed face is asked first and a name is put together from family, weight and style only when
 * that gives nothing. Going to a font, the installed families are searched for a face with exactly
 * the wanted name, and if none has it the name is taken apart into words. The weight numbers are
 * those of Qt's 0 to 99 scale, where 50 is normal and 75 is bold.
 */
#include "formats/svg/FontNames.h"

#include "platform/FontFaces.h"

#include <QFontDatabase>

namespace Zenfa::Document::FileFormat {

namespace {

struct WeightName {
    const char* word;
    int weight;
};

// Longer words before the words they contain: the first word found wins.
const WeightName kWeightNames[] = {{"Thin", 0},    {"ExtraLight", 12}, {"Light", 25},    {"Normal", 50},
                                   {"Medium", 57}, {"DemiBold", 63},   {"SemiBold", 63}, {"ExtraBold", 81},
                                   {"Bold", 75},   {"Black", 87}};

QString weightWord(int weight)
{
    // The tests run from heavy to light, so a weight between two steps takes the lower word: 70
    // gives "SemiBold". A negative weight gives an empty word.
    if (weight >= 87)
        return QStringLiteral("Black");
    if (weight >= 75)
        return QStringLiteral("Bold");
    if (weight >= 63)
        return QStringLiteral("SemiBold");
    if (weight >= 57)
        return QStringLiteral("Medium");
    if (weight >= 50)
        return QStringLiteral("Normal");
    if (weight >= 25)
        return QStringLiteral("Light");
    if (weight >= 12)
        return QStringLiteral("ExtraLight");
    if (weight >= 0)
        return QStringLiteral("Thin");
    return {};
}

QString builtName(const QFont& font)
{
    QString name = font.family();
    name.remove(QLatin1Char(' '));
    const bool italic = font.style() != QFont::StyleNormal;
    // Normal weight has no word of its own: "Open Sans" gives "OpenSans", or "OpenSans-Italic"
    // when slanted, while bold italic gives "OpenSans-BoldItalic".
    if (font.weight() == 50)
        return italic ? name + QStringLiteral("-Italic") : name;
    return name + QLatin1Char('-') + weightWord(font.weight()) +
           (italic ? QStringLiteral("Italic") : QString());
}

QFontDatabase& fontDatabase()
{
    // Created on the first call, since Qt's font database needs the application object, and never
    // deleted, so no destructor runs at exit.
    static QFontDatabase* database = new QFontDatabase();
    return *database;
}

bool isCapital(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c.category() == QChar::Letter_Uppercase;
}

// Strips the style words first, so that what remains is the family. "TimesNewRomanPS-BoldMT" loses
// the hyphen and "Bold" (weight 75), and the leftover "TimesNewRomanPSMT" becomes "Times New
// Roman".
QFont builtFont(QString text)
{
    text.remove(QLatin1Char('-'));
    // "Regular" must come before "Reg", or "ular" would stay behind in the family.
    for (const char* word : {"Regular", "Reg"}) {
        const int at = text.indexOf(QLatin1String(word));
        if (at >= 0)
            text.remove(at, int(qstrlen(word)));
    }
    int weight = 50;
    for (const WeightName& w : kWeightNames) {
        const int at = text.indexOf(QLatin1String(w.word));
        if (at >= 0) {
            text.remove(at, int(qstrlen(w.word)));
            weight = w.weight;
            break;
        }
    }
    bool italic = false;
    const int at = text.indexOf(QLatin1String("Italic"));
    if (at >= 0) {
        text.remove(at, 6);
        italic = true;
    }
    QString family = text.left(1);
    for (int i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!isCapital(c)) {
            family += c;
            continue;
        }
        const bool last = i + 1 == text.size();
        // A capital starts a new word only when a non-capital follows. Other capitals after the
        // first character are left out, which drops a trailing "PSMT".
        if (last || isCapital(text[i + 1]))
            continue;
        family += QLatin1Char(' ');
        family += c;
    }
    QFont font(family);
    font.setWeight(weight);
    font.setItalic(italic);
    return font;
}

} // namespace

void PostScriptNameOf(const QFont& font, QString& name, uint32_t* flags)
{
    bool bold = font.weight() >= 58;
    bool italic = font.style() != QFont::StyleNormal;
    QRawFont face;
    if (Zenfa::FindFontFace(font.family(), face)) {
        QString faceName;
        if (Zenfa::FontPostScriptName(face, faceName))
            name = faceName;
        uint8_t style = 0;
        if (flags && Zenfa::FontHeadByte(face, 45, style)) {
            // The face's own style bits cancel the request, bit 0 for bold and bit 1 for italic.
            // The result uses the opposite order: bold is 2 and italic is 1. With no face found,
            // the request stands as asked.
            bold = bold && !(style & 1);
            italic = italic && !(style & 2);
        }
    }
    if (name.isEmpty())
        name = builtName(font);
    if (flags)
        *flags = (bold ? 2u : 0u) | (italic ? 1u : 0u);
}

QFont FontFromPostScriptName(const QString& name)
{
    const QString stem = name.section(QLatin1Char('-'), 0, 0);
    const int third = stem.size() / 3;
    // A cheap filter before faces are opened: a third of the stem, or four characters if that
    // third is under five. "TimesNewRomanPSMT" has 17 characters and gives "Times"; "OpenSans"
    // gives "Open".
    const QString key = stem.left(third >= 5 ? third : 4);
    QFontDatabase& database = fontDatabase();
    for (const QString& family : database.families()) {
        if (!family.contains(key, Qt::CaseSensitive))
            continue;
        for (const QString& style : database.styles(family)) {
            const QList<int> sizes = database.pointSizes(family, style);
            if (sizes.isEmpty())
                continue;
            // The face of this style itself: the family's lookup alone would give every style of a
            // family the name of one face, and the first style listed would win.
            const QFont font = database.font(family, style, sizes.first());
            QRawFont face;
            QString faceName;
            if (!Zenfa::FontFaceOf(font, face) || !Zenfa::FontPostScriptName(face, faceName))
                PostScriptNameOf(font, faceName, nullptr);
            if (faceName == name)
                return font;
        }
    }
    return builtFont(name);
}

} // namespace Zenfa::Document::FileFormat
