#include "application/Languages.h"

#include "application/ZenfaApplication.h"
#include "frame/Locations.h"
#include "frame/Logger.h"

#include <QComboBox>
#include <QFile>
#include <QLibraryInfo>
#include <QSettings>

#include <cstdlib>
#include <mutex>

namespace Zenfa {

const LanguageEntry kLanguageTable[] = {
    {"en", "English"},   {"de", "Deutsch"}, {"fr", "Français"}, {"es", "Español"}, {"it", "Italiano"},
    {"pt", "Português"}, {"jp", "日本語"},  {"cn", "简体中文"}, {"ru", "Русский"},
};
const std::size_t kLanguageCount = sizeof(kLanguageTable) / sizeof(kLanguageTable[0]);

QString defaultAvailableLanguages()
{
    // "cn" has no product translation, so it is not offered unless a language list names it.
    return QStringLiteral("en de fr es ru it pt jp");
}

namespace {

// The last code found in a well-formed system language; a later entry of another form repeats it.
std::mutex systemCodeLock;
char systemCode[3] = {'e', 'n', '\0'};

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// The user's first preferred language as the system gives it: the first entry of the
// colon-separated LANGUAGE list, else the message locale, else the general locale.
QByteArray preferredLanguage()
{
    struct Source {
        const char* variable;
        bool list;
    };
    for (const Source& source :
         {Source{"LANGUAGE", true}, Source{"LC_MESSAGES", false}, Source{"LANG", false}}) {
        const char* value = std::getenv(source.variable);
        if (!value || !*value)
            continue;
        QByteArray entry(value);
        const int colon = entry.indexOf(':');
        if (source.list && colon >= 0)
            entry.truncate(colon);
        return entry;
    }
    return QByteArray();
}

// The program's code for a system language and region, where the two differ.
void programCode(char code[2], const QByteArray& region)
{
    if (code[0] == 'j' && code[1] == 'a') {
        code[1] = 'p';
    } else if (code[0] == 'z' && code[1] == 'h' && region != "TW" && region != "HK" && region != "MO") {
        // "cn" is simplified Chinese; the traditional script's regions keep the system's code.
        code[0] = 'c';
        code[1] = 'n';
    }
}

} // namespace

QString systemLanguageCode()
{
    const QByteArray entry = preferredLanguage();
    // "xx", optionally followed by "_YY", then optionally by ".codeset" or "@modifier".
    const bool language = entry.size() >= 2 && isLower(entry[0]) && isLower(entry[1]);
    const bool region =
        language && entry.size() >= 5 && entry[2] == '_' && isUpper(entry[3]) && isUpper(entry[4]);
    const bool bare = language && (entry.size() == 2 || entry[2] == '.' || entry[2] == '@');
    std::lock_guard<std::mutex> lock(systemCodeLock);
    if (region || bare) {
        systemCode[0] = entry[0];
        systemCode[1] = entry[1];
        programCode(systemCode, region ? entry.mid(3, 2) : QByteArray());
    }
    return QString::fromLatin1(systemCode, 2);
}

QString resolveLanguageCode(const QString& requested, const QString& forced, const QString& available)
{
    QString code = forced.isEmpty() ? requested.toLower() : forced;
    // Older versions stored the language as a number.
    if (code.size() == 1 && code[0] >= QLatin1Char('0') && code[0] <= QLatin1Char('9')) {
        static const char* const numbered[10] = {"en", "de", "fr", "es", "ru", "it", "pt", "jp", "en", "en"};
        code = QLatin1String(numbered[code[0].unicode() - '0']);
    }
    if (code == QLatin1String("sp"))
        code = QStringLiteral("es");
    // A plain substring test, as the language list has always been read.
    if (!available.contains(code))
        code = QStringLiteral("en");
    return code;
}

QStringList toolkitTranslationFiles(const QString& code)
{
    QStringList files{QStringLiteral("qt_") + code + QStringLiteral(".qm")};
    if (code == QLatin1String("jp"))
        files << QStringLiteral("qt_ja.qm");
    else if (code == QLatin1String("pt"))
        files << QStringLiteral("qt_pt_BR.qm") << QStringLiteral("qt_pt_PT.qm");
    else if (code == QLatin1String("cn"))
        files << QStringLiteral("qt_zh_CN.qm");
    return files;
}

QString libraryTranslationPath(const QString& code)
{
    return QStringLiteral(":/translate/Translations/zenfalib_") + code + QStringLiteral(".qm");
}

QString productTranslationPath(const QString& productName, const QString& code)
{
    QString base = productName.toLower();
    base.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral(":/translate/Translations/") + base + QLatin1Char('_') + code +
           QStringLiteral(".qm");
}

} // namespace Zenfa

namespace {

// The settings key of the last chosen language.
const QLatin1String kLangNoKey("LangNo");

void logTranslationLoad(bool loaded, const QString& code, const QString& name)
{
    // English needs no files, so a missing one is normal.
    if (loaded || code == QLatin1String("en"))
        qCDebug(kernelLog).nospace() << "Loaded translation: " << name;
    else
        qCWarning(kernelLog).nospace() << "Error loading translation: " << name;
}

} // namespace

void ZenfaApplication::setupLanguages()
{
    const QSettings system(QSettings::SystemScope, Zenfa::makerName(), product);
    forced = system.value(QStringLiteral("ForceLang"), QString()).toString().toLower();
    if (!forced.isEmpty()) {
        available = forced;
        return;
    }
    QFile list(QStringLiteral(":/translate/Translations/lang.txt"));
    if (list.exists() && list.open(QIODevice::ReadOnly)) {
        QByteArray bytes = list.readAll();
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        const QString text = QString::fromLatin1(bytes);
        if (!text.isEmpty())
            available = text;
    }
}

void ZenfaApplication::switchLanguage(const QString& requested)
{
    if (requested == language)
        return;
    const QString code = Zenfa::resolveLanguageCode(requested, forced, available);

    // The toolkit's own file under the program's code comes first, then its locale names; a miss
    // is logged under the last name tried.
    const QString toolkitFolder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    const QStringList toolkitFiles = Zenfa::toolkitTranslationFiles(code);
    bool toolkitLoaded = false;
    QString toolkitFile;
    for (const QString& file : toolkitFiles) {
        toolkitFile = file;
        toolkitLoaded = toolkitTranslator.load(file, toolkitFolder);
        if (toolkitLoaded)
            break;
    }
    logTranslationLoad(toolkitLoaded, code, toolkitFile);
    const QString libraryPath = Zenfa::libraryTranslationPath(code);
    logTranslationLoad(libraryTranslator.load(libraryPath), code, libraryPath);
    const QString productPath = Zenfa::productTranslationPath(product, code);
    logTranslationLoad(productTranslator.load(productPath), code, productPath);

    backend->setValue(kLangNoKey, code);
    language = code;
    emit languageChanged(code);
}

void ZenfaApplication::fillLanguageBox(QComboBox* box) const
{
    if (!box)
        return;
    box->clear();
    box->setIconSize(QSize(0, 0));
    int selected = -1;
    for (std::size_t i = 0; i < Zenfa::kLanguageCount; ++i) {
        const QString code = QLatin1String(Zenfa::kLanguageTable[i].code);
        if (!available.contains(code))
            continue;
        box->addItem(QString::fromUtf8(Zenfa::kLanguageTable[i].displayName), code);
        if (code == language)
            selected = box->count() - 1;
    }
    box->setCurrentIndex(selected);
}
