/*
 * Checks the log rules and the logger built on them. The first half parses rule texts into LogRule
 * lists, compacts them and looks up levels in this process. The second half runs each scenario
 * through inChild, which forks, captures both output streams and hands back the exit state and the
 * reported facts. The parent then takes log lines apart with afterHeader and splitTags and
 * compares the log file with stderr. Checks belong in the parent, because a failure recorded in
 * the forked child would vanish with it.
 */
#include "frame/Logger.h"

#include "frame/Locations.h"
#include "platform/SystemInfo.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// Rule syntax and compaction: pure functions, tested in this process.

std::string listing(const std::vector<LogRule>& rules)
{
    // Each rule ends with a line break, so an empty list gives an empty text and two rules read
    // "a=debug\nb=info\n".
    std::string text;
    for (const LogRule& rule : rules)
        text += rule.listing().toStdString() + "\n";
    return text;
}

std::vector<LogRule> builtInRules()
{
    // The same two rules that an initialised logger lists when nothing else is configured. Order
    // counts: of the rules that match a category the last one decides, so qt* has to follow the
    // catch-all.
    std::vector<LogRule> rules;
    QString errors;
    parseLogRules("*=critical;qt*=warning", rules, errors);
    return rules;
}

TEST(LogRule, ParsesPatternsAndLevelWords)
{
    struct Case {
        const char* text;
        const char* listed;
        std::uint32_t match;
    };
    // Blanks around the pattern and the level are dropped, including vertical tabs and form feeds.
    // Several words mean one level, and the listing shows only one of them: "true" comes back as
    // debug, and "off", "none" and "false" come back as fatal.
    const Case cases[] = {
        {"lib.kernel=debug", "lib.kernel=debug", LogRule::Exact},
        {" \t\r\n\v\flib.kernel \t= warning\v\f\r\n ", "lib.kernel=warning", LogRule::Exact},
        {"*=info", "*=info", LogRule::Prefix},
        {"lib.*=true", "lib.*=debug", LogRule::Prefix},
        {"qt*=critical", "qt*=critical", LogRule::Prefix},
        {"a=fatal", "a=fatal", LogRule::Exact},
        {"a=off", "a=fatal", LogRule::Exact},
        {"a=none", "a=fatal", LogRule::Exact},
        {"a=false", "a=fatal", LogRule::Exact},
    };
    for (const Case& c : cases) {
        LogRule rule;
        QString errors;
        ASSERT_TRUE(LogRule::parse(c.text, rule, errors)) << c.text;
        EXPECT_EQ(rule.listing().toStdString(), c.listed) << c.text;
        EXPECT_EQ(rule.match, c.match) << c.text;
        EXPECT_TRUE(errors.isEmpty()) << c.text;
    }
    // The star is not stored: "lib.*" keeps the pattern "lib." and the match kind says that it is
    // a prefix.
    LogRule prefix;
    QString errors;
    ASSERT_TRUE(LogRule::parse("lib.*=debug", prefix, errors));
    EXPECT_EQ(prefix.pattern, QByteArray("lib."));
    EXPECT_EQ(prefix.level, std::uint32_t(QtDebugMsg));
}

TEST(LogRule, RejectsMalformedRulesWithTheLoggersMessage)
{
    // A star may stand only at the end of the pattern, there must be exactly one equals sign,
    // neither side may be blank, and the level must be a whole lower-case word: "de" and
    // "criticals" are refused although they resemble valid ones.
    const char* const bad[] = {
        "lib*.dv=debug", "a=b=debug",    "x=verbose",  "=debug", "lib=",          "  = debug", "lib",
        "lib=Debug",     "lib.**=debug", "*lib=debug", "lib=de", "lib=criticals", "lib=info2", "*=",
    };
    for (const char* text : bad) {
        LogRule rule;
        // Preset values show two promises: a failed parse leaves the rule as it was, and its
        // message is appended to the errors already collected.
        rule.pattern = "untouched";
        QString errors = QStringLiteral("earlier.");
        EXPECT_FALSE(LogRule::parse(text, rule, errors)) << text;
        EXPECT_EQ(errors.toStdString(),
                  std::string("earlier.Logger ERROR: LogRule::parse() failed on \"") + text + "\"");
        EXPECT_EQ(rule.pattern, QByteArray("untouched")) << text;
    }
    // A category name is a C string: a pattern with a zero byte names none, and the comparison of
    // names would stop where the compaction's does not.
    for (const QByteArray& text : {QByteArray("lib\0x=debug", 11), QByteArray("lib\0*=debug", 11)}) {
        // The length 11 is given because a QByteArray built from a plain C string would end at the
        // zero byte and the pattern would be just "lib".
        LogRule rule;
        QString errors;
        EXPECT_FALSE(LogRule::parse(text, rule, errors)) << text.toHex().toStdString();
        // Only the start is compared, so how the zero byte appears in the message is left open.
        EXPECT_TRUE(errors.startsWith("Logger ERROR: LogRule::parse() failed on \"lib"));
    }
}

TEST(LogRule, RuleTextsSplitAtSemicolonsAndLineBreaksAndEndAtTheFirstHash)
{
    struct Case {
        const char* text;
        const char* listed;
        const char* errors;
    };
    // Empty pieces between separators are skipped without an error. A malformed rule costs only
    // itself: in "a=debug;x=verbose;b=info" the rules on both sides stay. The messages are joined
    // with nothing between them.
    const Case cases[] = {
        {"a=debug;b=info", "a=debug\nb=info\n", ""},
        {"a=debug\nb=info\n", "a=debug\nb=info\n", ""},
        {";;a=debug;;\n;b=info;", "a=debug\nb=info\n", ""},
        {"a=debug #b=info", "a=debug\n", ""},
        {"  # a=debug", "", ""},
        {"a=debug;x=verbose;b=info", "a=debug\nb=info\n",
         "Logger ERROR: LogRule::parse() failed on \"x=verbose\""},
        {"a=debug;lib*.dv=debug;a=b=debug;=debug;c=warning", "a=debug\nc=warning\n",
         "Logger ERROR: LogRule::parse() failed on \"lib*.dv=debug\""
         "Logger ERROR: LogRule::parse() failed on \"a=b=debug\""
         "Logger ERROR: LogRule::parse() failed on \"=debug\""},
    };
    for (const Case& c : cases) {
        std::vector<LogRule> rules;
        QString errors;
        parseLogRules(c.text, rules, errors);
        EXPECT_EQ(listing(rules), c.listed) << c.text;
        EXPECT_EQ(errors.toStdString(), c.errors) << c.text;
    }
}

TEST(LogRule, CompactionDropsOverriddenRulesThenRepeatedLevels)
{
    struct Case {
        const char* text; // appended to the built-in rules
        const char* listed;
    };
    // Compaction may drop a rule only if no category's level changes. In
    // "*=warning;lib.*=debug;lib.ds=warning" the last rule repeats the first one's level, but
    // without it lib.*=debug would decide for lib.ds, so it has to stay.
    const Case cases[] = {
        {"", "*=critical\nqt*=warning\n"},
        // Nothing covers anything else at another level: all stay.
        {"lib.*=debug;lib.dv=off", "*=critical\nqt*=warning\nlib.*=debug\nlib.dv=fatal\n"},
        // First pass: the later catch-all overrides both built-in rules.
        {"*=info", "*=info\n"},
        // Second pass: the nearest earlier covering rule has the same level.
        {"lib.*=warning;lib.ds=warning", "*=critical\nqt*=warning\nlib.*=warning\n"},
        // The search stops at the nearest covering rule even when a farther one has the same level.
        {"*=warning;lib.*=debug;lib.ds=warning", "*=warning\nlib.*=debug\nlib.ds=warning\n"},
        // A later exact rule overrides an earlier equal one; an exact rule never covers a prefix rule.
        {"a=debug;a=info;lib.*=debug;lib.=warning",
         "*=critical\nqt*=warning\na=info\nlib.*=debug\nlib.=warning\n"},
        // A shorter pattern is never covered by a longer prefix.
        {"lib=debug;lib.*=warning", "*=critical\nqt*=warning\nlib=debug\nlib.*=warning\n"},
        // A rule that names a toolkit category at another level switches it on.
        {"qt.core=info", "*=critical\nqt*=warning\nqt.core=info\n"},
        {"qt.core=warning", "*=critical\nqt*=warning\n"},
    };
    for (const Case& c : cases) {
        std::vector<LogRule> rules = builtInRules();
        QString errors;
        parseLogRules(c.text, rules, errors);
        ASSERT_TRUE(errors.isEmpty()) << c.text;
        compactLogRules(rules);
        EXPECT_EQ(listing(rules), c.listed) << c.text;
    }
}

TEST(LogRule, CompactionKeepsEveryDecision)
{
    // Each text mixes overriding and repeating rules on nested patterns, so that both passes have
    // something to remove.
    const char* const texts[] = {
        "lib.*=debug;lib.dv=off",
        "*=info",
        "lib.*=warning;lib.ds=warning",
        "*=warning;lib.*=debug;lib.ds=warning;lib.*=warning;lib=off;l*=info",
        "a=debug;a*=info;a=warning;ab*=debug;a*=debug;abc=critical;*=off;qt.core=debug",
        "lib.ds*=debug;lib.d*=warning;lib.ds=info;lib.*=critical;lib.ds*=critical",
    };
    // Names at the edges of the patterns: the empty name, "lib" without its dot, "lib." exactly as
    // long as the prefix, and "lib.dsx" one letter longer than a pattern.
    const char* const categories[] = {"",    "a",       "ab",    "abc",    "abcd",    "l",
                                      "lib", "lib.",    "lib.d", "lib.ds", "lib.dsx", "lib.dv",
                                      "qt",  "qt.core", "q",     "default"};
    for (const char* text : texts) {
        std::vector<LogRule> rules = builtInRules();
        QString errors;
        parseLogRules(text, rules, errors);
        ASSERT_TRUE(errors.isEmpty()) << text;
        // The uncompacted list is kept as the reference; comparing decisions instead of listings
        // catches a removal that looks plausible but changes a level.
        std::vector<LogRule> compacted = rules;
        compactLogRules(compacted);
        for (const char* category : categories) {
            // Both start at the same number, so the ASSERT lines matter: without them two failed
            // lookups would count as equal levels. The built-in catch-all gives every category a
            // rule.
            std::uint32_t before = 99, after = 99;
            ASSERT_TRUE(logLevelFor(rules, category, before));
            ASSERT_TRUE(logLevelFor(compacted, category, after));
            EXPECT_EQ(before, after) << text << " / " << category;
        }
    }
}

// The compaction as first written: each pass compares every rule with the rules on one side
// of it. Quadratic, but its meaning is plain; the real one must give the same list.
void compactByPairs(std::vector<LogRule>& rules)
{
    // First pass: a rule goes when any later rule covers it. After an erase the next rule has
    // moved to index i, so i advances only when nothing was removed. With
    // "*=critical;qt*=warning;*=info" both leading rules go at i = 0.
    for (std::size_t i = 0; i < rules.size();) {
        bool overridden = false;
        for (std::size_t j = i + 1; j < rules.size() && !overridden; ++j)
            overridden = rules[j].covers(rules[i]);
        if (overridden)
            rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // Second pass, from the back: an erase moves only rules that were already handled. The loop
    // ends at index 1, as the first rule has nothing before it, and an empty list never enters it.
    for (std::size_t i = rules.size(); i-- > 1;) {
        // Searches backwards for the nearest covering rule and stops there whatever its level is.
        // Going on to a farther one could drop a rule that is needed to undo the nearer one.
        for (std::size_t j = i; j-- > 0;) {
            if (rules[j].covers(rules[i])) {
                if (rules[j].level == rules[i].level)
                    rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
}

TEST(LogRule, CompactionGivesThePairwiseResult)
{
    // Patterns from a two-letter alphabet, so that equal patterns, prefixes of each other and
    // exact and prefix rules of one pattern meet often; levels from a few, so that repeats do.
    std::mt19937 random(20261217);
    const char* const levels[] = {"debug", "warning", "critical"};
    // The generator has a fixed seed and a sequence defined by the standard, so a failing round
    // comes back in the next run.
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int count = 1 + int(random() % 14);
        for (int r = 0; r < count; ++r) {
            std::string pattern;
            // Zero to three letters. Length 0 leaves the empty pattern, which becomes the
            // catch-all below.
            const int length = int(random() % 4);
            for (int k = 0; k < length; ++k)
                pattern += "ab"[random() % 2];
            // An empty pattern has to be a prefix: written as "=debug" it would be rejected, and
            // the check for no errors would fail.
            const bool prefix = pattern.empty() || random() % 2;
            text += pattern + (prefix ? "*" : "") + "=" + levels[random() % 3] + ";";
        }
        std::vector<LogRule> rules;
        QString errors;
        parseLogRules(QByteArray::fromStdString(text), rules, errors);
        ASSERT_TRUE(errors.isEmpty()) << text;
        // Copied before either compaction, since both work in place.
        std::vector<LogRule> expected = rules;
        compactByPairs(expected);
        compactLogRules(rules);
        // Stops at the first difference and prints the rule text, which can then be tried alone.
        ASSERT_EQ(listing(rules), listing(expected)) << text;
    }
}

TEST(LogRule, CompactionOfEqualPatternsOfBothKinds)
{
    struct Case {
        const char* text;
        const char* listed;
    };
    // The last case step by step: "*=debug" overrides b=debug in the first pass. In the second,
    // ab=info stays because its nearest cover a* is at debug, and a*=debug then goes because the
    // catch-all has its level.
    const Case cases[] = {
        // A prefix rule covers the exact rule of its own pattern, not the other way round.
        {"a=debug;a*=info", "a*=info\n"},
        {"a*=info;a=debug", "a*=info\na=debug\n"},
        {"a*=info;a=info", "a*=info\n"},
        // Repeated rules: the last one stays.
        {"a*=info;a*=debug;a*=info", "a*=info\n"},
        {"a=info;a=debug;b=off;a=warning", "b=fatal\na=warning\n"},
        // The catch-all pattern covers everything after the sort too.
        {"b=debug;*=debug;a*=debug;ab=info", "*=debug\nab=info\n"},
    };
    for (const Case& c : cases) {
        // Starts empty, without the built-in rules, so the listings show only what the case itself
        // wrote.
        std::vector<LogRule> rules;
        QString errors;
        parseLogRules(c.text, rules, errors);
        ASSERT_TRUE(errors.isEmpty()) << c.text;
        compactLogRules(rules);
        EXPECT_EQ(listing(rules), c.listed) << c.text;
    }
}

TEST(LogRule, RulesFileSections)
{
    // Covers one of each: a rule before any section, a name in capitals, a comment, a blank line,
    // an unknown section with blanks in its brackets, and a second [common] that adds to the
    // first.
    QByteArray text = "x=debug\n[Common]\na.*=info # why\n\n  [ other ]\nb=debug\n[common]\nc=off;d=on\n";
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QByteArray common, product;
    readLogRulesSections(buffer, common, product);
    // Lines are trimmed, cut at "#" and joined with semicolons, ready for parseLogRules. The
    // reader copies the text without judging it as rules.
    EXPECT_EQ(common, "a.*=info;c=off;d=on;");
    EXPECT_EQ(product, "");
}

// ---------------------------------------------------------------------------------------------
// The logger's process-wide state: every scenario runs in a forked child, with HOME and the XDG
// folders in a temporary folder of its own. The child prints what it sees as "key=value" lines;
// the parent checks them and the files the child left.

class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the six X characters in place, so it needs a buffer it may write to.
        // The created folder is open to its owner only.
        std::string pattern = (fs::temp_directory_path() / "vf-logger-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        if (!made)
            throw std::runtime_error("mkdtemp failed");
        path_ = made;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor. A forked
    // child leaves through exit or _exit, which do not destroy its local objects, so it never
    // deletes the folder the parent still has to read. Pass a TempDir by reference, because a copy
    // would remove the folder too.
    ~TempDir()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// How a child ended and what it left. After an exit, signal stays 0; after a signal, exitCode
// stays -1, so a check for exit code 0 fails for a crash as well.
struct Child {
    pid_t pid = 0;
    int exitCode = -1;
    int signal = 0;
    std::string out;
    std::string err;
    std::map<std::string, std::string> facts; // parsed from out
};

std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty text, which the callers' comparisons then
    // report.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void fact(const std::string& key, const std::string& value)
{
    // The parent splits at the first "=" of a line, so a key must not contain one and a value must
    // not contain a line break; rule listings are therefore sent with "|" in its place. The text
    // may sit in stdout's buffer until the normal exit, so a child that aborts can lose its facts.
    std::printf("%s=%s\n", key.c_str(), value.c_str());
}

// The enabled kinds of a category as four letters: debug, info, warning, critical ("." when off).
std::string kinds(const QLoggingCategory& category)
{
    // A category at level warning gives "..wc" and one that is switched off gives "....".
    std::string k;
    k += category.isDebugEnabled() ? 'd' : '.';
    k += category.isInfoEnabled() ? 'i' : '.';
    k += category.isWarningEnabled() ? 'w' : '.';
    k += category.isCriticalEnabled() ? 'c' : '.';
    return k;
}

std::string hexThreadId()
{
    // The kernel's thread number in lower-case hex without a prefix, the form the log uses for
    // threads other than the initialising one.
    std::ostringstream s;
    s << std::hex << ::gettid();
    return s.str();
}

// Forks, runs body in the child and waits. The fork copies all process state, so the parent must
// not initialise the logger or query Locations itself; otherwise each child would start with that
// state already set.
Child inChild(const TempDir& dir, const std::map<std::string, std::string>& env,
              const std::function<void()>& body)
{
    // Numbers the output files, so several children can share one folder without overwriting each
    // other's text.
    static int runs = 0;
    const std::string tag = std::to_string(++runs);
    const std::string outPath = dir / ("child-out-" + tag + ".txt");
    const std::string errPath = dir / ("child-err-" + tag + ".txt");
    // Text still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Some scenarios abort on purpose; a limit of 0 keeps them from leaving core files.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const std::pair<const char*, const char*> folders[] = {
            {"HOME", "home"},
            {"XDG_CONFIG_HOME", "config"},
            {"XDG_DATA_HOME", "data"},
            {"XDG_STATE_HOME", "state"},
            {"XDG_CACHE_HOME", "cache"},
            {"XDG_DATA_DIRS", "shared"},
            {"XDG_CONFIG_DIRS", "etc"},
        };
        // The order is the rule here: standard folders first, then the inherited rule variables go
        // away, then the caller's settings, which can thus override all of it.
        for (const auto& [name, folder] : folders)
            ::setenv(name, (dir / folder).c_str(), 1);
        ::unsetenv("ZENFA_LOG_RULES");
        ::unsetenv("QT_LOGGING_RULES");
        for (const auto& [name, value] : env)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::umask(022);
        // Both files are opened before either stream is redirected. The fixed umask above makes
        // permission results independent of the shell that started the tests.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0)
            ::_exit(97);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // No exception may leave the child's branch: it would unwind into the copied test runner,
        // which would then go on with the remaining tests in a second process. Exit code 98 marks
        // this case and 97 a failed open.
        try {
            body();
        } catch (...) {
            ::_exit(98);
        }
        // A normal exit, so that the functions registered for it (the logger's shutdown) run.
        std::exit(0);
    }
    Child child;
    child.pid = pid;
    int status = 0;
    // A signal can interrupt the wait; only that error is retried.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        child.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        child.signal = WTERMSIG(status);
    // Read after the child has ended, when its buffers are flushed and the files are complete.
    child.out = readFile(outPath);
    child.err = readFile(errPath);
    std::istringstream lines(child.out);
    for (std::string line; std::getline(lines, line);) {
        // Lines without "=" stay in out only. A later fact with the same key replaces the earlier
        // one.
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            child.facts[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return child;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::size_t count(const std::string& text, const std::string& what)
{
    // Counts matches that do not overlap. The search text must not be empty, or the position would
    // never advance.
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The header block ends with the third line of asterisks; returns what follows it.
std::string afterHeader(const std::string& log)
{
    // A log with fewer than three such lines gives an empty text, so callers check the number of
    // lines before they index into them.
    const std::string stars(40, '*');
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        at = log.find(stars + "\n", at);
        if (at == std::string::npos)
            return {};
        at += stars.size() + 1;
    }
    return log.substr(at);
}

// True when text at "at" reads like pattern, where '9' stands for any digit.
bool shaped(const std::string& text, std::size_t at, const std::string& pattern)
{
    // Checks the length first, so the loop cannot read past the end. Text after the pattern is
    // ignored; a caller that cares about it checks the length too.
    if (text.size() < at + pattern.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = text[at + i];
        if (pattern[i] == '9' ? !std::isdigit(static_cast<unsigned char>(c)) : c != pattern[i])
            return false;
    }
    return true;
}

// Splits a log line into its thread tag and what follows the pid, time and thread tags; false
// when the line does not start with "[pid] [hh:mm:ss] [thread] ".
bool splitTags(const std::string& line, pid_t pid, std::string& thread, std::string& rest)
{
    const std::string pidTag = "[" + std::to_string(pid) + "] ";
    if (line.compare(0, pidTag.size(), pidTag) != 0 || !shaped(line, pidTag.size(), "[99:99:99] ["))
        return false;
    // 12 is the length of "[hh:mm:ss] [". For "[123] [10:11:12] [main] [crt] x" the pid tag takes
    // 6 characters, the thread name starts at 18, its bracket closes at 22 and the rest starts at
    // 24.
    const std::size_t threadAt = pidTag.size() + 12;
    const std::size_t threadEnd = line.find("] ", threadAt);
    if (threadEnd == std::string::npos || threadEnd == threadAt)
        return false;
    // The outputs are set only once all tags are found; after false they keep their earlier
    // values.
    thread = line.substr(threadAt, threadEnd - threadAt);
    rest = line.substr(threadEnd + 2);
    return true;
}

// The line (without its line break) that the thread that initialised logging writes.
::testing::AssertionResult isLine(const std::string& line, pid_t pid, const std::string& thread,
                                  const std::string& expectedRest)
{
    // Returns an AssertionResult instead of a bool, so a failed EXPECT_TRUE prints the offending
    // line.
    std::string tag, rest;
    if (!splitTags(line, pid, tag, rest))
        return ::testing::AssertionFailure() << "no pid, time and thread tags: " << line;
    if (tag != thread || rest != expectedRest)
        return ::testing::AssertionFailure() << "line: " << line;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult isMainLine(const std::string& line, pid_t pid, const std::string& expectedRest)
{
    return isLine(line, pid, "main", expectedRest);
}

// A critical message of the "default" category without a source location.
void critical(const char* text)
{
    // The text goes through "%s", so a percent sign in it is not taken as a format. Critical is on
    // under the built-in rules, which lets scenarios log without setting any.
    QMessageLogger(nullptr, 0, nullptr).critical("%s", text);
}

bool isHex(const std::string& text)
{
    // Refuses the empty string and capitals. "main" fails as well, so this also tells a worker
    // thread's tag from that of the initialising thread.
    return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(Logger, WithoutRulesOnlyCriticalIsOnAndTheToolkitsCategoriesShowWarnings)
{
    TempDir dir;
    const Child c = inChild(dir, {}, [&] {
        static const QLoggingCategory earlier("lib.earlier"); // exists before the filter is installed
        setLogFileName((dir / "main.log").c_str());
        initLogger();
        // A second call must change nothing; the rules expected below appear once.
        initLogger();
        fact("rules", activeLogRules().replace('\n', '|').toStdString());
        fact("kernel", kinds(kernelLog()));
        fact("panels", kinds(panelsLog()));
        fact("earlier", kinds(earlier));
        // Created after the filter is in place, while "earlier" existed before it; both have to
        // end up with the same kinds.
        QLoggingCategory later("lib.later");
        fact("later", kinds(later));
        QLoggingCategory toolkit("qt.core");
        fact("qt", kinds(toolkit));
        fact("default", kinds(*QLoggingCategory::defaultCategory()));
    });
    // Checked before the facts are read, since at() throws for a key that a failed child never
    // printed.
    ASSERT_EQ(c.exitCode, 0) << c.err;
    EXPECT_EQ(c.facts.at("rules"), "*=critical|qt*=warning|");
    EXPECT_EQ(c.facts.at("kernel"), "...c");
    EXPECT_EQ(c.facts.at("panels"), "...c");
    EXPECT_EQ(c.facts.at("earlier"), "...c");
    EXPECT_EQ(c.facts.at("later"), "...c");
    EXPECT_EQ(c.facts.at("qt"), "..wc");
    EXPECT_EQ(c.facts.at("default"), "...c");
    // No message, no file: it opens at the first message only, and the shutdown writes nothing.
    EXPECT_FALSE(fs::exists(dir / "main.log"));
    EXPECT_EQ(c.err, "");
}

// The toolkit's info lines (a line per painted widget, for one) stay out of the log unless a rule
// names their category; its warnings always come through.
TEST(Logger, ToolkitInfoLinesNeedARuleThatNamesThem)
{
    struct Case {
        const char* name;
        const char* environment; // ZENFA_LOG_RULES, or null
        const char* rulesFile;   // the text of "LogRules.txt", or null
        bool paintingInfo;       // the info line of qt.widgets.painting is written
    };
    const Case cases[] = {
        {"no rules", nullptr, nullptr, false},
        {"rules for the program only", "lib.*=debug", "[common]\nlib.kernel=info\n", false},
        {"the environment", "qt.widgets.painting=info", nullptr, true},
        {"the rules file", nullptr, "[vestiform]\nqt.widgets.painting=info\n", true},
        {"a prefix", "qt.widgets.*=debug", nullptr, true},
    };
    // Each case has its own folder and child, so a rules file or log from one cannot influence the
    // next.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TempDir dir;
        std::map<std::string, std::string> env;
        if (k.environment)
            env["ZENFA_LOG_RULES"] = k.environment;
        const Child c = inChild(dir, env, [&] {
            // initLogger reads the rules file, so it has to exist before that call. The temporary
            // stream closes, and so flushes, at the end of its statement.
            if (k.rulesFile) {
                const QString folder = Zenfa::Locations::writable(Zenfa::Locations::Log);
                std::ofstream(Zenfa::joinPath(folder, "LogRules.txt").toStdString()) << k.rulesFile;
            }
            setLogFileName((dir / "main.log").c_str());
            initLogger();
            // Two toolkit categories: the rules in the table name only the first. The second shows
            // that its info line stays hidden while its warning appears under qt*=warning.
            const QLoggingCategory painting("qt.widgets.painting");
            const QLoggingCategory other("qt.qpa.input");
            qCInfo(painting) << "painting info";
            qCInfo(other) << "other info";
            qCWarning(other) << "other warning";
        });
        ASSERT_EQ(c.exitCode, 0) << c.err;
        const std::vector<std::string> errLines = splitLines(c.err);
        // The expected lines are built in the order of the calls, so an extra, lost or swapped
        // line fails.
        std::vector<std::string> expected;
        if (k.paintingInfo)
            expected.push_back("[inf] [qt.widgets.painting] painting info");
        expected.push_back("[wrn] [qt.qpa.input] other warning");
        ASSERT_EQ(errLines.size(), expected.size()) << c.err;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(isMainLine(errLines[i], c.pid, expected[i]));
        EXPECT_EQ(count(readFile(dir / "main.log"), "[inf]"), k.paintingInfo ? 1u : 0u);
    }
}

TEST(Logger, ProductSectionOverridesCommonWhichOverridesTheEnvironment)
{
    TempDir dir;
    // The environment sets all four categories to debug, so any other level seen below must come
    // from the file.
    const Child c =
        inChild(dir, {{"ZENFA_LOG_RULES", "lib.a=debug;lib.b=debug;lib.c=debug;lib.d=debug"}}, [&] {
            const QString folder = Zenfa::Locations::writable(Zenfa::Locations::Log);
            std::ofstream(Zenfa::joinPath(folder, "LogRules.txt").toStdString())
                << "lib.d=off\n" // before any section: ignored
                << "[ Common ]\n"
                << "lib.b=warning\n"
                << "  lib.c=warning ; lib.e=info   # lib.f=debug\n"
                << "[other]\n"
                << "lib.a=off\n"
                << "[ VESTIFORM ]\n"
                << "\n"
                << "   # a comment line\n"
                << "lib.c=info\n"
                << "[vestiform\n" // not a section line: a malformed rule of the product section
                << "[common]\n";
            // lib.c passes through all three sources: debug from the environment, warning from
            // [common], info from the product section. The product section counts last although
            // another [common] line follows it. Section names are compared without regard to
            // capitals or blanks inside the brackets.
            setLogFileName((dir / "main.log").c_str());
            initLogger();
            fact("rules", activeLogRules().replace('\n', '|').toStdString());
            for (const char* name : {"lib.a", "lib.b", "lib.c", "lib.d", "lib.e", "lib.f"})
                fact(name, kinds(QLoggingCategory(name)));
        });
    ASSERT_EQ(c.exitCode, 0) << c.err;
    EXPECT_EQ(c.facts.at("lib.a"), "diwc"); // the environment; section [other] is not read
    EXPECT_EQ(c.facts.at("lib.b"), "..wc"); // common over the environment
    EXPECT_EQ(c.facts.at("lib.c"), ".iwc"); // the product over common
    EXPECT_EQ(c.facts.at("lib.d"), "diwc"); // lines before the first section are not read
    EXPECT_EQ(c.facts.at("lib.e"), ".iwc"); // a line may hold several rules
    EXPECT_EQ(c.facts.at("lib.f"), "...c"); // "#" starts a comment within a line
    // Already compacted: the environment's lib.b and lib.c and the common lib.c have later exact
    // rules and are gone. What remains keeps the order built-in, environment, common, product.
    EXPECT_EQ(c.facts.at("rules"),
              "*=critical|qt*=warning|lib.a=debug|lib.d=debug|lib.b=warning|lib.e=info|lib.c=info|");
    // The collected errors are written as a quoted string, so the quotes inside each message
    // appear with a backslash.
    EXPECT_NE(c.err.find("Errors during Logger initialization: "
                         "\"Logger ERROR: LogRule::parse() failed on \\\"[vestiform\\\"\"\n"),
              std::string::npos)
        << c.err;
}

TEST(Logger, MalformedRulesAreReportedOnceAndTheOthersStay)
{
    TempDir dir;
    const Child c = inChild(
        dir, {{"ZENFA_LOG_RULES", "lib.x=debug;lib*.dv=debug;a=b=debug;x=verbose;=debug;lib.y=warning"}},
        [&] {
            setLogFileName((dir / "main.log").c_str());
            initLogger();
            // The second call must not report the errors again; the single stderr line checked
            // below depends on it.
            initLogger();
            fact("x", kinds(QLoggingCategory("lib.x")));
            fact("y", kinds(QLoggingCategory("lib.y")));
            fact("rules", activeLogRules().replace('\n', '|').toStdString());
        });
    ASSERT_EQ(c.exitCode, 0) << c.err;
    EXPECT_EQ(c.facts.at("x"), "diwc");
    EXPECT_EQ(c.facts.at("y"), "..wc");
    EXPECT_EQ(c.facts.at("rules"), "*=critical|qt*=warning|lib.x=debug|lib.y=warning|");
    // All four failures arrive in one message, in the order of the rules, while lib.x and lib.y
    // around them take effect.
    const std::string message = "[crt] [default] Errors during Logger initialization: \""
                                "Logger ERROR: LogRule::parse() failed on \\\"lib*.dv=debug\\\""
                                "Logger ERROR: LogRule::parse() failed on \\\"a=b=debug\\\""
                                "Logger ERROR: LogRule::parse() failed on \\\"x=verbose\\\""
                                "Logger ERROR: LogRule::parse() failed on \\\"=debug\\\"\"";
    const std::vector<std::string> errLines = splitLines(c.err);
    ASSERT_EQ(errLines.size(), 1u) << c.err;
    EXPECT_TRUE(isMainLine(errLines[0], c.pid, message));
    // The report is the first message, so it opens the log file right after the header.
    const std::vector<std::string> fileLines = splitLines(afterHeader(readFile(dir / "main.log")));
    // Two lines: the error report and the shutdown line.
    ASSERT_EQ(fileLines.size(), 2u);
    EXPECT_EQ(fileLines[0], errLines[0]);
}

TEST(Logger, UnreadableRulesFileIsReportedAndTheEnvironmentRulesStay)
{
    // A folder cannot be read; a FIFO would wait for a writer forever and a device may never end,
    // so neither is read.
    const char* const kinds_[] = {"folder", "fifo", "device"};
    // Each kind puts something other than a regular file at the path where the rules are expected.
    for (const std::string kind : kinds_) {
        TempDir dir;
        const Child c = inChild(dir, {{"ZENFA_LOG_RULES", "lib.x=debug"}}, [&] {
            const QString rules =
                Zenfa::joinPath(Zenfa::Locations::writable(Zenfa::Locations::Log), "LogRules.txt");
            const std::string path = rules.toStdString();
            if (kind == "folder")
                fs::create_directory(path);
            else if (kind == "fifo")
                ::mkfifo(path.c_str(), 0600);
            else
                fs::create_symlink("/dev/zero", path);
            // Reported before initLogger, because the expected message contains the full path,
            // which depends on the child's folders.
            fact("path", path);
            setLogFileName((dir / "main.log").c_str());
            ::alarm(30); // a read that waits ends the child with a signal
            initLogger();
            fact("x", kinds(QLoggingCategory("lib.x")));
            fact("kernel", kinds(kernelLog()));
        });
        // If the alarm fires, SIGALRM ends the child and shows up here as a signal, so a blocked
        // read fails the test instead of hanging it.
        ASSERT_EQ(c.signal, 0) << kind;
        ASSERT_EQ(c.exitCode, 0) << kind << c.err;
        EXPECT_EQ(c.facts.at("x"), "diwc") << kind;
        EXPECT_EQ(c.facts.at("kernel"), "...c") << kind;
        // The message ends with a line break, which the quoted output shows as a backslash and an
        // n. For the link to a device, the path of the link itself is named.
        const std::string message =
            "[crt] [default] Errors during Logger initialization: \"Error opening \\\"" + c.facts.at("path") +
            "\\\"\\n\"";
        ASSERT_EQ(splitLines(c.err).size(), 1u) << kind << c.err;
        EXPECT_TRUE(isMainLine(splitLines(c.err)[0], c.pid, message)) << kind;
    }
}

TEST(Logger, LinesCarryPidTimeThreadKindCategoryAndTheLocationOfCriticalMessages)
{
    TempDir dir;
    const Child c = inChild(dir, {{"ZENFA_LOG_RULES", "*=debug"}}, [&] {
        setLogFileName((dir / "main.log").c_str());
        initLogger();
        // QMessageLogger is used directly to fix the file, line, function and category; the macros
        // would take the location from this source file.
        QMessageLogger("src/a.cpp", 42, "void f()", "lib.kernel").debug("a debug line");
        QMessageLogger("src/a.cpp", 42, "void f()", "lib.kernel").info("an info line");
        QMessageLogger("src/a.cpp", 42, "void f()", "lib.kernel").warning("a warning line");
        QMessageLogger("src/a.cpp", 42, "void f()", "lib.kernel").critical("a critical line");
        QMessageLogger("src/a.cpp", 42, nullptr, "lib.x").critical("file only");
        QMessageLogger(nullptr, 0, "void f()", "lib.x").critical("function only");
        QMessageLogger(nullptr, 0, nullptr, "lib.x").critical("no location");
        // Empty strings count as no location, the same as null pointers.
        QMessageLogger("", 0, "", "lib.x").critical("empty location");
        // The break at the end of the text must not produce a second one; the count of "\n\n"
        // below has to be 0.
        QMessageLogger().critical("ends with a line break\n");
        // Calls the handler itself, past the category filter, with a type value that has no name.
        // The line then shows the number, as "[#7]".
        logMessageHandler(static_cast<QtMsgType>(7), QMessageLogContext("src/a.cpp", 1, "g", "lib.y"),
                          QStringLiteral("odd kind"));
        qCWarning(panelsLog) << "through" << 3 << "categories";
        qCDebug(kernelLog, "formatted %d", 5);
        // Joined before the body returns, so this line comes before the shutdown line and the
        // thread's fact is printed before the exit.
        std::thread([] {
            fact("tid", hexThreadId());
            QMessageLogger(nullptr, 0, nullptr, "lib.t").warning("from another thread");
        }).join();
    });
    ASSERT_EQ(c.exitCode, 0) << c.err;
    const std::string tid = c.facts.at("tid");
    // The first three messages were given a location too, but only the critical ones show it. A
    // part that was not given is left out together with its space: "[src/a.cpp:42]" or "[void
    // f()]".
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"main", "[dbg] [lib.kernel] a debug line"},
        {"main", "[inf] [lib.kernel] an info line"},
        {"main", "[wrn] [lib.kernel] a warning line"},
        {"main", "[crt] [lib.kernel] [src/a.cpp:42 void f()] a critical line"},
        {"main", "[crt] [lib.x] [src/a.cpp:42] file only"},
        {"main", "[crt] [lib.x] [void f()] function only"},
        {"main", "[crt] [lib.x] no location"},
        {"main", "[crt] [lib.x] empty location"},
        {"main", "[crt] [default] ends with a line break"},
        {"main", "[#7] [lib.y] odd kind"},
        {"main", "[wrn] [lib.cmp.panels] through 3 categories"},
        {"main", "[dbg] [lib.kernel] formatted 5"},
        {tid, "[wrn] [lib.t] from another thread"},
    };
    EXPECT_TRUE(isHex(tid)) << tid;
    // Compares with the parent's own thread, whose number cannot be in use twice while the parent
    // runs.
    EXPECT_NE(tid, hexThreadId());
    const std::vector<std::string> errLines = splitLines(c.err);
    const std::vector<std::string> fileLines = splitLines(afterHeader(readFile(dir / "main.log")));
    ASSERT_EQ(errLines.size(), expected.size()) << c.err;
    ASSERT_EQ(fileLines.size(), expected.size() + 1); // and the shutdown line
    // The file must repeat the stderr line exactly, time tag included.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(isLine(errLines[i], c.pid, expected[i].first, expected[i].second));
        EXPECT_EQ(fileLines[i], errLines[i]);
    }
    EXPECT_EQ(fileLines.back(), "[" + std::to_string(c.pid) + "] *** Logger shutdown ***");
    EXPECT_EQ(count(c.err, "\n\n"), 0u);
}

TEST(Logger, FilteredMessagesWriteNothing)
{
    TempDir dir;
    const Child c = inChild(dir, {{"ZENFA_LOG_RULES", "lib.kernel=warning;lib.cmp.*=off"}}, [&] {
        setLogFileName((dir / "main.log").c_str());
        initLogger();
        qCDebug(kernelLog) << "hidden debug";
        qCInfo(kernelLog) << "hidden info";
        // Even critical is off here, because "off" sets the level to fatal. The two
        // default-category messages below it fall to the built-in *=critical instead.
        qCCritical(panelsLog) << "hidden critical";
        qDebug() << "hidden default debug";
        qWarning() << "hidden default warning";
    });
    ASSERT_EQ(c.exitCode, 0) << c.err;
    EXPECT_EQ(c.err, "");
    EXPECT_FALSE(fs::exists(dir / "main.log"));
}

TEST(Logger, HeaderDescribesTheProcessAndListsTheActiveRules)
{
    TempDir dir;
    const Child c = inChild(dir, {{"ZENFA_LOG_RULES", "lib.*=debug;lib.dv=off"}}, [&] {
        // Set before the first message, because that is when the header with the version is
        // written.
        QCoreApplication::setApplicationVersion("1.2.3");
        setLogFileName((dir / "main.log").c_str());
        initLogger();
        // Asks the platform functions the header's text is compared with, so the test holds on any
        // processor. The features are added only when they can be read.
        std::string cpu;
        Zenfa::Platform::processorBrand(cpu);
        std::string features;
        if (Zenfa::Platform::processorFeatures(features))
            cpu += " Features: " + features;
        fact("cpu", cpu);
        fact("exe", fs::canonical("/proc/self/exe").string());
        fact("os", QSysInfo::prettyProductName().toStdString());
        fact("tid", hexThreadId());
        // The message is needed: without one, no file and no header would be written.
        critical("first");
    });
    ASSERT_EQ(c.exitCode, 0) << c.err;
    const std::string stars(40, '*');
    const std::string log = readFile(dir / "main.log");
    const std::vector<std::string> lines = splitLines(log);
    // Makes the fixed indexes up to 15 below valid.
    ASSERT_GE(lines.size(), 16u) << log;
    EXPECT_EQ(lines[0], stars);
    // "Started  : " has 11 characters and the date with the time 19, together 30. The length is
    // checked here because shaped would accept extra text after the time.
    EXPECT_EQ(lines[1].size(), 30u) << lines[1];
    EXPECT_TRUE(shaped(lines[1], 0, "Started  : 9999-99-99 99:99:99")) << lines[1];
    EXPECT_EQ(lines[2], "Process  : " + c.facts.at("exe"));
    EXPECT_EQ(lines[3], "Version  : 1.2.3 / 9.0.911.25358 plugin (64bit)");
    EXPECT_EQ(lines[4], "OS       : " + c.facts.at("os"));
    EXPECT_EQ(lines[5], "CPU      : " + c.facts.at("cpu"));
    EXPECT_EQ(lines[6], "PID      : " + std::to_string(c.pid));
    EXPECT_EQ(lines[7], "Thread ID: " + c.facts.at("tid") + " - main");
    EXPECT_EQ(lines[8], stars);
    EXPECT_EQ(lines[9], "Active Log Rules:");
    EXPECT_EQ(lines[10], "*=critical");
    EXPECT_EQ(lines[11], "qt*=warning");
    EXPECT_EQ(lines[12], "lib.*=debug");
    // Written as "off" in the environment; the header lists the level under its one canonical
    // name.
    EXPECT_EQ(lines[13], "lib.dv=fatal");
    EXPECT_EQ(lines[14], stars);
    EXPECT_TRUE(isMainLine(lines[15], c.pid, "[crt] [default] first"));
    // rfind with position 0 matches only at the very start, so blank lines before the header would
    // fail.
    EXPECT_EQ(log.rfind(stars + "\n", 0), 0u); // a new file starts with the header itself
}

// The log file continues when it changed within the last day and starts anew when older. A file
// the logger creates is its owner's only; an existing file keeps its permissions.
TEST(Logger, LogFileAppendsWithinADayAndRestartsWhenOlder)
{
    struct Case {
        const char* name;
        bool exists;
        long ageSeconds; // negative: modified in the future
        mode_t mode;     // of the existing file
        mode_t umask;
        bool appends;
        mode_t expectedMode;
    };
    const long hour = 3600;
    // 23 and 25 hours lie on either side of the one-day limit. A time in the future counts as
    // recent. The umask values show that a new file gets 0600 with any of them, while an existing
    // one keeps even 0666.
    const Case cases[] = {
        {"absent", false, 0, 0, 022, false, 0600},
        {"absent, no umask", false, 0, 0, 0, false, 0600},
        {"absent, strict umask", false, 0, 0, 077, false, 0600},
        {"an hour old", true, hour, 0644, 022, true, 0644},
        {"23 hours old", true, 23 * hour, 0640, 022, true, 0640},
        {"modified in the future", true, -hour, 0600, 022, true, 0600},
        {"25 hours old", true, 25 * hour, 0644, 022, false, 0644},
        {"ten days old", true, 240 * hour, 0600, 0, false, 0600},
        {"old and open to all", true, 48 * hour, 0666, 0, false, 0666},
    };
    const std::string stars(40, '*');
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TempDir dir;
        const std::string path = dir / "main.log";
        const std::string old = "an earlier run's line\n";
        if (k.exists) {
            std::ofstream(path) << old;
            ASSERT_EQ(::chmod(path.c_str(), k.mode), 0);
            // Entry 0 is the access time and entry 1 the modification time; only the latter is
            // moved. Subtracting a negative age puts it in the future: minus -3600 is an hour
            // ahead.
            timeval times[2];
            ::gettimeofday(&times[0], nullptr);
            times[1] = times[0];
            times[1].tv_sec -= k.ageSeconds;
            // Comes after the writing stream has closed, as a later write would set the
            // modification time back to now.
            ASSERT_EQ(::utimes(path.c_str(), times), 0);
        }
        const Child c = inChild(dir, {}, [&] {
            ::umask(k.umask);
            setLogFileName(path.c_str());
            initLogger();
            critical("this run");
        });
        ASSERT_EQ(c.exitCode, 0) << c.err;
        const std::string log = readFile(path);
        // A continued file keeps its old text, followed by three blank lines and a new header. A
        // restarted one begins with the header, so the old line must be gone.
        const std::string start = k.appends ? old + "\n\n\n" + stars + "\n" : stars + "\n";
        EXPECT_EQ(log.substr(0, start.size()), start) << log;
        EXPECT_EQ(count(log, "Started  : "), 1u);
        EXPECT_EQ(count(log, "this run\n"), 1u);
        const std::string shutdown = "[" + std::to_string(c.pid) + "] *** Logger shutdown ***\n";
        // The min keeps the start position from wrapping below zero when the log is shorter than
        // the expected line; substr would then throw.
        EXPECT_EQ(log.substr(log.size() - std::min(log.size(), shutdown.size())), shutdown);
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, k.expectedMode);
    }
}

TEST(Logger, UnopenableLogFileIsReportedOnceAndLinesStillReachStderr)
{
    struct Case {
        const char* name;
        bool nullName;
        // A plain function pointer is enough as the lambdas capture nothing. The path is computed
        // per case because each case has its own folder.
        std::string (*path)(const TempDir&);
    };
    const Case cases[] = {
        {"missing folder", false, [](const TempDir& d) { return d / "no-such-folder/main.log"; }},
        {"a folder", false, [](const TempDir& d) { return d.path(); }},
        {"no name", true, [](const TempDir&) { return std::string(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TempDir dir;
        const std::string path = k.path(dir);
        const Child c = inChild(dir, {}, [&] {
            // The null name is passed as a real null pointer, while path stays empty; the expected
            // report then ends right after "can't open ".
            setLogFileName(k.nullName ? nullptr : path.c_str());
            initLogger();
            critical("first");
            critical("second");
            fact("alive", "yes");
        });
        ASSERT_EQ(c.exitCode, 0) << c.err;
        EXPECT_EQ(c.facts.at("alive"), "yes");
        const std::vector<std::string> lines = splitLines(c.err);
        // One report and two messages: the second message must not report the failure again.
        ASSERT_EQ(lines.size(), 3u) << c.err;
        EXPECT_EQ(lines[0], "*** initLogFile() FAILED: can't open " + path);
        EXPECT_TRUE(isMainLine(lines[1], c.pid, "[crt] [default] first"));
        EXPECT_TRUE(isMainLine(lines[2], c.pid, "[crt] [default] second"));
    }
}

TEST(Logger, DefaultLogFileIsInTheWritableLogFolderAndARenameAfterOpeningIsIgnored)
{
    TempDir dir;
    const Child c = inChild(dir, {}, [&] {
        // No file name is set before, so the default one applies. The first message opens the
        // file, which makes the later setLogFileName come too late.
        initLogger();
        critical("first");
        setLogFileName((dir / "other.log").c_str());
        critical("second");
        fact("folder", Zenfa::Locations::writable(Zenfa::Locations::Log).toStdString());
    });
    ASSERT_EQ(c.exitCode, 0) << c.err;
    const std::string folder = c.facts.at("folder");
    // Makes sure the default folder is inside the temporary one before reading from it, so the
    // test cannot pick up a real user's log.
    ASSERT_EQ(folder.rfind(dir.path() + "/", 0), 0u) << folder;
    const std::string log = readFile(folder + "/ZENFA.log");
    const std::vector<std::string> lines = splitLines(afterHeader(log));
    // Both messages and the shutdown line, all in the file that was opened first.
    ASSERT_EQ(lines.size(), 3u) << log;
    EXPECT_NE(lines[0].find("first"), std::string::npos);
    EXPECT_NE(lines[1].find("second"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "other.log"));
}

TEST(Logger, MessagesAfterShutdownReachStderrButDoNotReopenTheFile)
{
    TempDir dir;
    const Child c = inChild(dir, {}, [&] {
        setLogFileName((dir / "main.log").c_str());
        initLogger();
        critical("before");
        // Called by hand here, and the function registered for the exit runs later as well; the
        // file must still hold only one shutdown line.
        shutdownLogger();
        critical("after");
    });
    ASSERT_EQ(c.exitCode, 0) << c.err;
    const std::string log = readFile(dir / "main.log");
    // One header shows that the message after the shutdown did not open the file a second time.
    EXPECT_EQ(count(log, "Started  : "), 1u) << log;
    const std::vector<std::string> lines = splitLines(afterHeader(log));
    ASSERT_EQ(lines.size(), 2u) << log;
    EXPECT_TRUE(isMainLine(lines[0], c.pid, "[crt] [default] before"));
    EXPECT_EQ(lines[1], "[" + std::to_string(c.pid) + "] *** Logger shutdown ***");
    const std::vector<std::string> errLines = splitLines(c.err);
    ASSERT_EQ(errLines.size(), 2u) << c.err;
    EXPECT_TRUE(isMainLine(errLines[1], c.pid, "[crt] [default] after"));
}

TEST(Logger, FatalMessageShowsItsLocationAndEndsTheProcess)
{
    TempDir dir;
    const Child c = inChild(dir, {}, [&] {
        setLogFileName((dir / "main.log").c_str());
        initLogger();
        // fatal writes its line and then aborts, so nothing after this call would run.
        QMessageLogger("src/f.cpp", 7, "void g()", "lib.kernel").fatal("cannot go on");
    });
    EXPECT_EQ(c.signal, SIGABRT) << c.err;
    const std::string expected = "[fatal] [lib.kernel] [src/f.cpp:7 void g()] cannot go on";
    const std::vector<std::string> lines = splitLines(afterHeader(readFile(dir / "main.log")));
    // The line is in the file even though abort flushes no stream buffers, so it must have been
    // written out before the process ended.
    ASSERT_EQ(lines.size(), 1u); // no shutdown line: the process ends without its exit functions
    EXPECT_TRUE(isMainLine(lines[0], c.pid, expected));
    EXPECT_NE(c.err.find(lines[0] + "\n"), std::string::npos) << c.err;
}

TEST(Logger, LinesFromManyThreadsNeverInterleave)
{
    TempDir dir;
    constexpr int kThreads = 6;
    constexpr int kLines = 150;
    const Child c = inChild(dir, {{"ZENFA_LOG_RULES", "lib.*=debug"}}, [&] {
        setLogFileName((dir / "main.log").c_str());
        initLogger();
        // Holds the workers back until all are created, so that they really log at the same time
        // instead of one after the other.
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t, &go] {
                while (!go.load())
                    std::this_thread::yield();
                // Thread 0 pads with 200 times "a", thread 1 with "b" and so on; a foreign piece
                // inside a line shows up as a wrong letter.
                const std::string padding(200, char('a' + t));
                for (int i = 0; i < kLines; ++i)
                    qCDebug(kernelLog, "thread %d line %d %s", t, i, padding.c_str());
            });
        }
        go = true;
        for (std::thread& thread : threads)
            thread.join();
    });
    ASSERT_EQ(c.exitCode, 0);
    // Every line whole: its tags, then one thread's text with that thread's own padding.
    std::map<int, int> perThread;
    // Also counts the line for its thread as a side effect, so the counts have to be compared
    // before the stderr lines go through it too.
    const auto check = [&](const std::string& line) {
        std::string thread, rest;
        if (!splitTags(line, c.pid, thread, rest) || !isHex(thread))
            return false;
        int t = -1, i = -1, used = 0;
        // %n stores how many characters were read and does not add to the result, hence the
        // comparison with 2. The offset then points at the first padding letter.
        if (std::sscanf(rest.c_str(), "[dbg] [lib.kernel] thread %d line %d %n", &t, &i, &used) != 2 ||
            t < 0 || t >= kThreads)
            return false;
        ++perThread[t];
        return rest.substr(static_cast<std::size_t>(used)) == std::string(200, char('a' + t));
    };
    const std::vector<std::string> lines = splitLines(afterHeader(readFile(dir / "main.log")));
    // 6 threads with 150 lines each, plus the shutdown line: 901.
    ASSERT_EQ(lines.size(), std::size_t(kThreads * kLines + 1));
    // Leaves out the last line, the shutdown line, which has no time or thread tag.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        ASSERT_TRUE(check(lines[i])) << lines[i];
    ASSERT_EQ(perThread.size(), std::size_t(kThreads));
    // The counts still hold the log file's lines only; each thread must have all 150.
    for (const auto& [t, n] : perThread)
        EXPECT_EQ(n, kLines) << t;
    // stderr gets no header and no shutdown line, so exactly 900 lines are expected, each checked
    // the same way.
    const std::vector<std::string> errLines = splitLines(c.err);
    ASSERT_EQ(errLines.size(), std::size_t(kThreads * kLines));
    for (const std::string& l : errLines)
        ASSERT_TRUE(check(l)) << l;
}

} // namespace
