#pragma once
// The program's logger. Everything logs through the toolkit's categories and message kinds; the
// logger decides per category which kinds are enabled (built-in rules: critical for every
// category, warning for the toolkit's "qt" ones; then "ZENFA_LOG_RULES", then the "common" and
// the product's own section of "LogRules.txt", later rules winning) and
// writes every message as one tagged line to the system log, the standard error stream and the
// main log file. The log file opens at the first message and starts with a header block that
// describes the process.
//
// The logger is process-wide state behind free functions; nobody holds a logger object.

#include <QByteArray>
#include <QIODevice>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <vector>

// One rule: a category pattern and the least severe message kind it lets through.
struct LogRule {
    enum Match : std::uint32_t { Exact = 0, Prefix = 1 };

    QByteArray pattern; // the category name, or its prefix for Prefix rules; never an asterisk
    std::uint32_t level = QtCriticalMsg; // a QtMsgType code: 0 debug, 1 warning, 2 critical,
                                         // 3 fatal (nothing enabled), 4 info
    std::uint32_t match = Exact;

    // Parses "pattern=level" with blanks around either side. On failure appends
    // "Logger ERROR: LogRule::parse() failed on \"<text>\"" to errors and leaves out unchanged.
    static bool parse(const QByteArray& text, LogRule& out, QString& errors);

    // True when this rule matches every category that other matches: placed after other it
    // overrides other entirely, and placed before it with the same level it makes other redundant.
    bool covers(const LogRule& other) const;
    bool matches(const char* category) const;
    // "pattern=level" as the header lists it ("lib.*=debug").
    QString listing() const;
};

// Splits one rule text (rules separated by ";" or line breaks, "#" starting a comment) and
// appends each parsed rule to rules; bad rules go to errors.
void parseLogRules(const QByteArray& text, std::vector<LogRule>& rules, QString& errors);
// Reads the text of a rules file: the rule lines of its "common" section and of the product's
// own section (its name lower-cased without blanks), each followed by ";". "#" starts a comment.
void readLogRulesSections(QIODevice& device, QByteArray& common, QByteArray& product);
// Drops the rules that cannot change any decision of the filter, keeping the decisions the same.
void compactLogRules(std::vector<LogRule>& rules);
// The level of the last rule that matches category; false when none does.
bool logLevelFor(const std::vector<LogRule>& rules, const char* category, std::uint32_t& level);

// The log file name; a null path gives an empty name. Without a call the file is "ZENFA.log" in
// the writable Log folder. Has no effect once the file is open.
void setLogFileName(const char* path);
// Reads and installs the rules, prepares the header and installs the message handler. Only the
// first call in a process does anything; it must run before other threads log.
void initLogger();
// Writes the closing line to the log file and closes it; registered to run at process exit.
void shutdownLogger();

// The handler and the category filter installed in the toolkit.
void logMessageHandler(QtMsgType kind, const QMessageLogContext& context, const QString& text);
void logCategoryFilter(QLoggingCategory* category);

// The installed rule list as the header's "Active Log Rules:" block lists it, one rule per line.
QString activeLogRules();

const QLoggingCategory& kernelLog();
const QLoggingCategory& panelsLog();
