/*
 * Builds a pattern of family and language, lets fontconfig match it and copies out the name of the
 * winning family.
 */
#include "platform/FontFamilies.h"

#include <QByteArray>

#include <fontconfig/fontconfig.h>

namespace Zenfa::Platform {

QString latinFontFamily(const QString& family)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return QString();
    const QByteArray name = family.toUtf8();
    if (!name.isEmpty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    // Given a language, the default substitution adds none of the locale's.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("en"));
    // Both substitutions must come before the match, as they apply the configuration's rules and
    // fill in values the pattern lacks.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return QString();
    QString resolved;
    FcChar8* value = nullptr;
    // The string belongs to match, so it is copied before match is destroyed.
    if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch && value)
        resolved = QString::fromUtf8(reinterpret_cast<const char*>(value));
    FcPatternDestroy(match);
    return resolved;
}

} // namespace Zenfa::Platform
