#include "frame/Logger.h"

#include "config/ProductInfo.h"
#include "frame/Locations.h"
#include "frame/NativeApplication.h"
#include "frame/SpinLock.h"
#include "platform/SystemInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QSysInfo>
#include <QTime>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const QByteArray kStars(40, '*');
constexpr std::uint32_t kDebug = QtDebugMsg;
constexpr std::uint32_t kWarning = QtWarningMsg;
constexpr std::uint32_t kCritical = QtCriticalMsg;
constexpr std::uint32_t kFatal = QtFatalMsg;
constexpr std::uint32_t kInfo = QtInfoMsg;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

QByteArray trimmed(const QByteArray& text)
{
    int begin = 0;
    int end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool levelFromWord(const QByteArray& word, std::uint32_t& level)
{
    if (word.size() < 3 || word.size() > 8)
        return false;
    if (word == "debug" || word == "true")
        level = kDebug;
    else if (word == "warning")
        level = kWarning;
    else if (word == "critical")
        level = kCritical;
    else if (word == "fatal" || word == "off" || word == "none" || word == "false")
        level = kFatal;
    else if (word == "info")
        level = kInfo;
    else
        return false;
    return true;
}

const char* levelWord(std::uint32_t level)
{
    switch (level) {
    case kDebug:
        return "debug";
    case kWarning:
        return "warning";
    case kCritical:
        return "critical";
    case kFatal:
        return "fatal";
    case kInfo:
        return "info";
    default:
        return "<error>";
    }
}

pid_t currentThreadId()
{
    return gettid();
}

QString hexId(pid_t id)
{
    return QString::number(static_cast<qulonglong>(id), 16);
}

// Process-wide state. It is created on first use and never destroyed: the toolkit may call the
// handler and the filter while the static objects of other files are being destroyed, after any
// destructor of ours would have run.
struct LoggerState {
    QString pidTag;
    QByteArray header;
    QString fileName;
    bool fileNameSet = false;
    QString initErrors;
    std::vector<LogRule> rules;
    bool initialised = false;
    QLoggingCategory::CategoryFilter previousFilter = nullptr;
    bool deviceCreated = false; // the open is tried once; a failed device stays and is not retried
    int fd = -1;
    bool shutDown = false;
    pid_t mainThreadId = 0;
    Zenfa::SpinLock lineLock;

    LoggerState()
    {
        LogRule all;
        all.match = LogRule::Prefix;
        all.level = kCritical;
        rules.push_back(all);
        // The toolkit's categories pass from warnings up: at info level some of them (the
        // widget painting one, among others) write a line per event and drown the program's own
        // lines. A rule that names a "qt" category still switches it on.
        LogRule toolkit;
        toolkit.pattern = "qt";
        toolkit.match = LogRule::Prefix;
        toolkit.level = kWarning;
        rules.push_back(toolkit);
    }
};

LoggerState& state()
{
    static LoggerState* s = new LoggerState;
    return *s;
}

// Built before main, so that shutdownLogger is registered for exit once the state exists.
const bool kShutdownRegistered = (state(), std::atexit(shutdownLogger) == 0);

void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Opens path for reading only when it names a regular file: reading a FIFO or a device named
// like the rules file would wait forever for a writer. O_NONBLOCK keeps the open itself from
// waiting and has no effect on a regular file's reads.
bool openRegularFile(const QString& path, QFile& file)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

// The rule texts of the sections "common" and of the product in the rules file, each rule line
// followed by ";".
void readRulesFile(QByteArray& common, QByteArray& product, QString& errors)
{
    const QString path = Zenfa::Locations::find(Zenfa::Locations::Log, QStringLiteral("LogRules.txt"));
    if (path.isEmpty())
        return;
    QFile file;
    if (!openRegularFile(path, file)) {
        errors += QStringLiteral("Error opening \"") + path + QStringLiteral("\"\n");
        return;
    }
    readLogRulesSections(file, common, product);
}

QString executablePath()
{
    char raw[PATH_MAX + 1];
    const ssize_t n = ::readlink("/proc/self/exe", raw, PATH_MAX);
    if (n <= 0)
        return QCoreApplication::applicationFilePath();
    raw[n] = '\0';
    char resolved[PATH_MAX + 1];
    if (::realpath(raw, resolved))
        return QString::fromLocal8Bit(resolved);
    return QString::fromLocal8Bit(raw);
}

QByteArray buildHeader(const LoggerState& s)
{
    QString cpu;
    std::string brand;
    if (Zenfa::Platform::processorBrand(brand))
        cpu = QString::fromStdString(brand);
    std::string features;
    if (Zenfa::Platform::processorFeatures(features))
        cpu += QStringLiteral(" Features: ") + QString::fromStdString(features);

    QString h;
    h += QLatin1String(kStars) + QLatin1Char('\n');
    h += QStringLiteral("Started  : ") +
         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('\n');
    h += QStringLiteral("Process  : ") + executablePath() + QLatin1Char('\n');
    h += QStringLiteral("Version  : ") + QCoreApplication::applicationVersion() + QStringLiteral(" / ") +
         versionText() + QLatin1Char('\n');
    h += QStringLiteral("OS       : ") + QSysInfo::prettyProductName() + QLatin1Char('\n');
    h += QStringLiteral("CPU      : ") + cpu + QLatin1Char('\n');
    h += QStringLiteral("PID      : ") + s.pidTag + QLatin1Char('\n');
    h += QStringLiteral("Thread ID: ") + hexId(currentThreadId()) + QStringLiteral(" - main\n");
    h += QLatin1String(kStars) + QLatin1Char('\n');
    h += QStringLiteral("Active Log Rules:\n") + activeLogRules();
    h += QLatin1String(kStars) + QLatin1Char('\n');
    return h.toUtf8();
}

// Opens the log file once. A file changed within the last day is continued after three empty
// lines; an older one starts anew. A new file is readable by its owner only, and an existing
// file keeps the permissions it has.
void initLogFile(LoggerState& s)
{
    s.deviceCreated = true;
    const QByteArray name = QFile::encodeName(s.fileName);
    struct stat st;
    const bool existed = !name.isEmpty() && ::stat(name.constData(), &st) == 0;
    const bool append = existed && st.st_mtime >= std::time(nullptr) - 24 * 60 * 60;

    int fd = -1;
    if (!name.isEmpty()) {
        if (!existed) {
            fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0)
                ::fchmod(fd, 0600); // exactly the owner's read and write, whatever the umask
            else if (errno == EEXIST)
                fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        } else {
            fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | (append ? 0 : O_TRUNC));
        }
    }
    s.fd = fd;
    if (fd < 0) {
        const QByteArray message = "*** initLogFile() FAILED: can't open " + s.fileName.toUtf8();
        systemLogWrite(message.constData());
        std::fprintf(stderr, "%s\n", message.constData());
        std::fflush(stderr);
        return;
    }
    if (append)
        writeAll(fd, "\n\n\n", 3);
    writeAll(fd, s.header.constData(), static_cast<std::size_t>(s.header.size()));
}

QString composeLine(const LoggerState& s, QtMsgType kind, const QMessageLogContext& context,
                    const QString& text)
{
    QString line;
    line.reserve(1024);
    line += s.pidTag;
    line += QTime::currentTime().toString(QStringLiteral("[hh:mm:ss] "));
    const pid_t thread = currentThreadId();
    line += QLatin1Char('[') + (thread == s.mainThreadId ? QStringLiteral("main") : hexId(thread)) +
            QStringLiteral("] ");
    switch (kind) {
    case QtDebugMsg:
        line += QStringLiteral("[dbg] [");
        break;
    case QtInfoMsg:
        line += QStringLiteral("[inf] [");
        break;
    case QtWarningMsg:
        line += QStringLiteral("[wrn] [");
        break;
    case QtCriticalMsg:
        line += QStringLiteral("[crt] [");
        break;
    case QtFatalMsg:
        line += QStringLiteral("[fatal] [");
        break;
    default:
        line += QStringLiteral("[#%1] [").arg(static_cast<int>(kind));
        break;
    }
    // A logger built without a context (QMessageLogger's default) names no category: those
    // messages belong to the toolkit's "default" category, as the filter treats them.
    line += QString::fromUtf8(context.category ? context.category : "default") + QStringLiteral("] ");
    const bool hasFile = context.file && *context.file;
    const bool hasFunction = context.function && *context.function;
    if ((kind == QtCriticalMsg || kind == QtFatalMsg) && (hasFile || hasFunction)) {
        line += QLatin1Char('[');
        if (hasFile)
            line += QString::fromUtf8(context.file) + QLatin1Char(':') + QString::number(context.line);
        if (hasFile && hasFunction)
            line += QLatin1Char(' ');
        if (hasFunction)
            line += QString::fromUtf8(context.function);
        line += QStringLiteral("] ");
    }
    line += text;
    if (!line.endsWith(QLatin1Char('\n')))
        line += QLatin1Char('\n');
    return line;
}

} // namespace

bool LogRule::parse(const QByteArray& text, LogRule& out, QString& errors)
{
    const auto fail = [&] {
        errors += QStringLiteral("Logger ERROR: LogRule::parse() failed on \"") + QString::fromUtf8(text) +
                  QLatin1Char('"');
        return false;
    };
    const int equals = text.indexOf('=');
    if (equals < 0 || text.indexOf('=', equals + 1) >= 0)
        return fail();
    const QByteArray pattern = trimmed(text.left(equals));
    const QByteArray word = trimmed(text.mid(equals + 1));
    // Category names are C strings: a pattern with a zero byte would match as if it ended there.
    if (pattern.isEmpty() || word.isEmpty() || pattern.contains('\0'))
        return fail();
    std::uint32_t level = 0;
    if (!levelFromWord(word, level))
        return fail();
    const int star = pattern.indexOf('*');
    if (star >= 0 && star != pattern.size() - 1)
        return fail();
    out.level = level;
    out.match = star >= 0 ? Prefix : Exact;
    out.pattern = star >= 0 ? pattern.left(star) : pattern;
    return true;
}

bool LogRule::covers(const LogRule& other) const
{
    if (other.pattern.size() < pattern.size())
        return false;
    if (match == Prefix)
        return other.pattern.startsWith(pattern);
    return other.match == Exact && other.pattern == pattern;
}

bool LogRule::matches(const char* category) const
{
    const char* name = category ? category : "";
    if (match == Prefix)
        return pattern.isEmpty() || qstrncmp(name, pattern.constData(), uint(pattern.size())) == 0;
    return pattern == name;
}

QString LogRule::listing() const
{
    return QString::fromUtf8(pattern) + (match == Prefix ? QStringLiteral("*") : QString()) +
           QLatin1Char('=') + QLatin1String(levelWord(level));
}

void parseLogRules(const QByteArray& text, std::vector<LogRule>& rules, QString& errors)
{
    QByteArray usable = text;
    const int comment = usable.indexOf('#');
    if (comment >= 0)
        usable.truncate(comment);
    usable = trimmed(usable);
    int start = 0;
    while (start <= usable.size()) {
        int end = start;
        while (end < usable.size() && usable.at(end) != ';' && usable.at(end) != '\n')
            ++end;
        const QByteArray part = usable.mid(start, end - start);
        if (!part.isEmpty()) {
            LogRule rule;
            if (LogRule::parse(part, rule, errors))
                rules.push_back(rule);
        }
        start = end + 1;
    }
}

void readLogRulesSections(QIODevice& device, QByteArray& common, QByteArray& product)
{
    QString productSection;
    for (const QChar c : productName())
        if (!c.isSpace())
            productSection += c.toLower();
    QString section;
    while (!device.atEnd()) {
        QString line = QString::fromUtf8(device.readLine());
        const int comment = line.indexOf(QLatin1Char('#'));
        if (comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        if (section == QLatin1String("common"))
            common += line.toUtf8() + ';';
        else if (!section.isEmpty() && section == productSection)
            product += line.toUtf8() + ';';
    }
}

namespace {

// For every rule, the largest index of another rule that covers it, or -1.
//
// The rules covering a rule are the prefix rules whose pattern starts its pattern, and for an
// exact rule the exact rules of the same pattern. With the distinct patterns in sorted order,
// the prefix patterns that start the current pattern are exactly a stack kept along the walk
// (each entry starts the one above it), so one sort and one walk find every answer; each entry
// carries the largest index of its own rules and of those below it.
std::vector<std::ptrdiff_t> lastCoveringRules(const std::vector<LogRule>& rules)
{
    const auto text = [&](std::size_t i) {
        return std::string_view(rules[i].pattern.constData(), std::size_t(rules[i].pattern.size()));
    };
    std::vector<std::size_t> order(rules.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return text(a) < text(b); });

    // The two largest indices of one pattern's rules of one kind, so that a rule can be left out
    // of its own answer.
    struct TopTwo {
        std::ptrdiff_t first = -1, second = -1;
        void add(std::ptrdiff_t i)
        {
            if (i > first)
                second = first, first = i;
            else if (i > second)
                second = i;
        }
        std::ptrdiff_t without(std::ptrdiff_t i) const { return first == i ? second : first; }
    };
    struct Entry {
        std::string_view pattern;
        std::ptrdiff_t last; // over this pattern's prefix rules and every entry below
    };
    std::vector<Entry> chain;
    std::vector<std::ptrdiff_t> result(rules.size(), -1);
    for (std::size_t g = 0; g < order.size();) {
        const std::string_view pattern = text(order[g]);
        std::size_t end = g;
        TopTwo prefix, exact;
        for (; end < order.size() && text(order[end]) == pattern; ++end)
            (rules[order[end]].match == LogRule::Prefix ? prefix : exact).add(std::ptrdiff_t(order[end]));
        while (!chain.empty() && pattern.substr(0, chain.back().pattern.size()) != chain.back().pattern)
            chain.pop_back();
        const std::ptrdiff_t shorter = chain.empty() ? -1 : chain.back().last;
        for (std::size_t k = g; k < end; ++k) {
            const auto i = std::ptrdiff_t(order[k]);
            result[order[k]] = rules[order[k]].match == LogRule::Prefix
                                   ? std::max(shorter, prefix.without(i))
                                   : std::max({shorter, prefix.first, exact.without(i)});
        }
        if (prefix.first >= 0)
            chain.push_back({pattern, std::max(shorter, prefix.first)});
        g = end;
    }
    return result;
}

} // namespace

void compactLogRules(std::vector<LogRule>& rules)
{
    // A rule that a later rule covers never decides anything: the later one overrides it.
    std::vector<std::ptrdiff_t> cover = lastCoveringRules(rules);
    std::vector<LogRule> kept;
    kept.reserve(rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (cover[i] <= std::ptrdiff_t(i))
            kept.push_back(std::move(rules[i]));
    // A rule that repeats the level of the nearest earlier rule covering it changes nothing. No
    // kept rule is covered by a later one, so the last rule covering it is the nearest earlier
    // one; and the rules this pass drops do not change that rule for the others.
    cover = lastCoveringRules(kept);
    rules.clear();
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (cover[i] < 0 || kept[std::size_t(cover[i])].level != kept[i].level)
            rules.push_back(std::move(kept[i]));
}

bool logLevelFor(const std::vector<LogRule>& rules, const char* category, std::uint32_t& level)
{
    bool matched = false;
    for (const LogRule& rule : rules) {
        if (rule.matches(category)) {
            level = rule.level;
            matched = true;
        }
    }
    return matched;
}

void setLogFileName(const char* path)
{
    LoggerState& s = state();
    s.fileName = path ? QString::fromUtf8(path) : QString();
    s.fileNameSet = true;
}

void initLogger()
{
    LoggerState& s = state();
    if (s.initialised)
        return;
    s.initialised = true;

    // The default name is computed here rather than before main, so that merely loading the
    // program creates no folder and a caller can still choose the user's folders first.
    if (!s.fileNameSet) {
        try {
            s.fileName = Zenfa::joinPath(Zenfa::Locations::writable(Zenfa::Locations::Log),
                                         QStringLiteral("ZENFA.log"));
        } catch (...) {
            s.fileName.clear();
        }
        s.fileNameSet = true;
    }

    QByteArray common;
    QByteArray product;
    try {
        readRulesFile(common, product, s.initErrors);
    } catch (...) {
    }
    for (const QByteArray& text : {qgetenv("ZENFA_LOG_RULES"), common, product})
        if (!text.isEmpty())
            parseLogRules(text, s.rules, s.initErrors);
    compactLogRules(s.rules);

    s.previousFilter = QLoggingCategory::installFilter(logCategoryFilter);

    s.pidTag = QString::number(static_cast<qint64>(::getpid()));
    s.header = buildHeader(s);
    s.mainThreadId = currentThreadId();
    s.pidTag = QLatin1Char('[') + s.pidTag + QStringLiteral("] ");

    qInstallMessageHandler(logMessageHandler);

    if (!s.initErrors.isEmpty()) {
        const QString errors = s.initErrors;
        s.initErrors.clear();
        QMessageLogger(nullptr, 0, nullptr, "default").critical(*QLoggingCategory::defaultCategory())
            << "Errors during Logger initialization:" << errors;
    }
}

void shutdownLogger()
{
    LoggerState& s = state();
    s.shutDown = true;
    if (!s.deviceCreated)
        return;
    if (s.fd >= 0) {
        const QByteArray line = s.pidTag.toLatin1() + "*** Logger shutdown ***\n";
        writeAll(s.fd, line.constData(), static_cast<std::size_t>(line.size()));
        ::close(s.fd);
        s.fd = -1;
    }
    s.deviceCreated = false;
}

void logMessageHandler(QtMsgType kind, const QMessageLogContext& context, const QString& text)
{
    LoggerState& s = state();
    std::lock_guard<Zenfa::SpinLock> lock(s.lineLock);
    // Messages that arrive while the program exits, after the file was closed, still reach the
    // other two outputs but do not open the file again.
    if (!s.deviceCreated && !s.shutDown)
        initLogFile(s);
    const QByteArray line = composeLine(s, kind, context, text).toUtf8();
    systemLogWrite(line.constData());
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    if (s.fd >= 0)
        writeAll(s.fd, line.constData(), static_cast<std::size_t>(line.size()));
}

void logCategoryFilter(QLoggingCategory* category)
{
    const LoggerState& s = state();
    std::uint32_t level = 0;
    if (s.rules.empty() || !logLevelFor(s.rules, category->categoryName(), level)) {
        if (s.previousFilter)
            s.previousFilter(category);
        return;
    }
    category->setEnabled(QtDebugMsg, level == kDebug);
    category->setEnabled(QtInfoMsg, level == kDebug || level == kInfo);
    category->setEnabled(QtWarningMsg, level == kDebug || level == kInfo || level == kWarning);
    category->setEnabled(QtCriticalMsg, level != kFatal);
}

QString activeLogRules()
{
    QString text;
    for (const LogRule& rule : state().rules)
        text += rule.listing() + QLatin1Char('\n');
    return text;
}

const QLoggingCategory& kernelLog()
{
    static const QLoggingCategory category("lib.kernel");
    return category;
}

const QLoggingCategory& panelsLog()
{
    static const QLoggingCategory category("lib.cmp.panels");
    return category;
}
