/*
 * Checks the trace log, the error report, the assertion macro, the four-character code conversions
 * and the copying of length-prefixed texts. Cases that need the switch on, or that end in an
 * abort, start this same program again for one RpcTraceChild case, pass it the log path in
 * VFTEST_TRACE_PATH and then read the file it wrote. The other cases call the functions directly
 * with the switch off. The log paths are state of the whole process and outlast a case, so each
 * case that writes in-process sets or clears them first.
 */
#include "hostbridge/RpcTrace.h"
#include "platform/Bundle.h"
#include "support/SelfProcess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The switch is read once per process: the cases of this program that run in-process see it off,
// whatever the developer's environment holds; children get the value their parent chose.
const bool gEnvironmentPrepared = [] {
    // Runs while the program's globals are initialized, before any test body can make the trace
    // code read the switch. A child is left alone, or it would lose the value under test.
    if (!vftest::inSelfChild())
        unsetenv("ZENFA_RPC_LOG");
    // Lets Qt run without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
}();

const char* const kNoPathWarning = "!!! Log file for thunk is not set !!!\n";
// Compared byte for byte, tabs included, with what product_version_info() reads from the plug-in
// bundle, so it has to change together with the bundle's values.
const std::string kProductLines = "[M] Product: \tvestiform\nVersion: \t\t9.0.911.25358\n";

// A missing file gives nullopt and an empty one an empty string, so a case can tell that a log was
// never created.
std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string tracePathIn(const QTemporaryDir& dir)
{
    // The blank in the name makes the cases cover paths with spaces.
    return dir.filePath(QStringLiteral("rpc trace.log")).toStdString();
}

// The path a child writes its trace to; unset means no path at all.
void setChildTracePath()
{
    // Without the variable both paths are null, which is the state that leads to the warning.
    const char* path = std::getenv("VFTEST_TRACE_PATH");
    set_rpc_log_files(path, path ? "main.log" : nullptr);
}

// ---- Cases that only run as children of the cases below -------------------------------------

TEST(RpcTraceChild, TraceOneLine)
{
    // In an ordinary run of the whole program the case ends here; the skip also returns from the
    // body.
    if (!vftest::inSelfChild())
        GTEST_SKIP() << "runs as a child";
    setChildTracePath();
    rpc_trace("probe %d\n", 7);
}

TEST(RpcTraceChild, UnexpectedCodeText)
{
    if (!vftest::inSelfChild())
        GTEST_SKIP() << "runs as a child";
    setChildTracePath();
    // A failed expectation in a child reaches the parent through the exit status, which the parent
    // checks with shellStatus().
    EXPECT_EQ(code_from_string("abc"), 0u);
}

TEST(RpcTraceChild, ShowRpcError)
{
    if (!vftest::inSelfChild())
        GTEST_SKIP() << "runs as a child";
    setChildTracePath();
    rpc_report_error("Lost the pad: %s", "gone");
}

TEST(RpcTraceChild, FailedAssertion)
{
    if (!vftest::inSelfChild())
        GTEST_SKIP() << "runs as a child";
    setChildTracePath();
    // volatile keeps the compiler from working out the comparison beforehand.
    volatile int count = 2;
    // The condition's text ends up in the trace line, and FailedAssertionWritesTheLineAndAborts
    // looks for it literally.
    RPC_ASSERT(count == 3);
    // Written whatever the switch says, so the line would be in the file if the assertion ever
    // returned.
    rpc_trace_always("after the assertion\n");
}

// ---- The enable switch ------------------------------------------------------------------------

TEST(RpcTrace, SwitchValuesDecideWhetherLinesAreWritten)
{
    struct Case {
        std::optional<std::string> value; // nullopt: unset
        bool enabled;
    };
    // Upper and lower case count the same. After an o the second letter decides: "Of" already
    // switches the trace off, while "Oxygen" leaves it on. An unset variable means off.
    const std::vector<Case> cases = {
        {"ON", true},     {"on", true},   {"yes", true},  {"1", true},   {"", true},
        {"Oxygen", true}, {"OFF", false}, {"off", false}, {"Of", false}, {"of", false},
        {"no", false},    {"No", false},  {"n", false},   {"0", false},  {std::nullopt, false},
    };
    // Every value needs a child of its own, because a process keeps the first value it has read.
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string path = tracePathIn(dir);
        vftest::ChildOptions options;
        options.setEnv["VFTEST_TRACE_PATH"] = path;
        if (c.value)
            options.setEnv["ZENFA_RPC_LOG"] = *c.value;
        else
            options.unsetEnv.push_back("ZENFA_RPC_LOG");
        const auto r = vftest::runSelfCase("RpcTraceChild.TraceOneLine", options);
        const std::string label = c.value ? "'" + *c.value + "'" : "unset";
        ASSERT_EQ(r.shellStatus(), 0) << label << "\n" << r.out << r.err;
        const auto content = readFile(path);
        // When the switch is off there must be no file at all; an empty one would fail too.
        if (c.enabled)
            EXPECT_EQ(content.value_or("<no file>"), "[S]: probe 7\n") << label;
        else
            EXPECT_FALSE(content) << label << " wrote " << *content;
    }
}

// The switch is looked at before the path: when it is off, even the warning about the missing path
// stays away.
TEST(RpcTrace, ConditionalLineWithoutPathWarnsOnlyWhenEnabled)
{
    vftest::ChildOptions on;
    on.setEnv["ZENFA_RPC_LOG"] = "ON";
    on.unsetEnv.push_back("VFTEST_TRACE_PATH");
    const auto enabled = vftest::runSelfCase("RpcTraceChild.TraceOneLine", on);
    ASSERT_EQ(enabled.shellStatus(), 0) << enabled.err;
    EXPECT_NE(enabled.err.find(kNoPathWarning), std::string::npos) << enabled.err;

    vftest::ChildOptions off;
    off.setEnv["ZENFA_RPC_LOG"] = "OFF";
    off.unsetEnv.push_back("VFTEST_TRACE_PATH");
    const auto disabled = vftest::runSelfCase("RpcTraceChild.TraceOneLine", off);
    ASSERT_EQ(disabled.shellStatus(), 0) << disabled.err;
    EXPECT_EQ(disabled.err.find("!!!"), std::string::npos) << disabled.err;
}

// ---- Unconditional lines ----------------------------------------------------------------------

TEST(RpcTrace, UnconditionalLinesAppendWhileTheSwitchIsOff)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = tracePathIn(dir);
    set_rpc_log_files(path.c_str(), "main.log");

    // The path is valid here, so only the switch keeps the file from being created.
    rpc_trace("not written %d\n", 1);
    EXPECT_FALSE(readFile(path));

    rpc_trace_always("first %s\n", "line");
    rpc_trace("not written %d\n", 2);
    rpc_trace_always("second %d\n", 2);
    // The lines come out in the order of the calls, and the conditional one between them leaves no
    // trace.
    EXPECT_EQ(readFile(path).value_or("<no file>"), "[S]: first line\n[S]: second 2\n");

    struct stat st {};
    // A log that the trace code creates can be read and written by its owner only.
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(RpcTrace, ExistingLogKeepsItsContentAndPermissions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = tracePathIn(dir);
    {
        // The block closes the stream, so its text is on disk before the trace code appends.
        std::ofstream out(path);
        out << "earlier\n";
    }
    // A mode other than the 0600 of a new log, so a reset of the permissions on opening would be
    // noticed.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    set_rpc_log_files(path.c_str(), nullptr);
    rpc_trace_always("later\n");
    EXPECT_EQ(readFile(path).value_or("<no file>"), "earlier\n[S]: later\n");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(RpcTrace, LongLinesAreCutTo4095Characters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = tracePathIn(dir);
    set_rpc_log_files(path.c_str(), nullptr);
    // The tag takes 5 characters, so 4090 of the 5000 fit into 4095. The cut also takes the line's
    // newline.
    const std::string longText(5000, 'x');
    rpc_trace_always("%s\n", longText.c_str());
    const std::string content = readFile(path).value_or("");
    ASSERT_EQ(content.size(), 4095u);
    EXPECT_EQ(content, "[S]: " + std::string(4090, 'x'));
}

TEST(RpcTrace, ReplacedPathsTakeEffectAndNullClears)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string first = dir.filePath("first.log").toStdString();
    const std::string second = dir.filePath("second.log").toStdString();
    set_rpc_log_files(first.c_str(), nullptr);
    rpc_trace_always("one\n");
    // The next line must go to the new file, and the first file must not grow.
    set_rpc_log_files(second.c_str(), nullptr);
    rpc_trace_always("two\n");
    EXPECT_EQ(readFile(first).value_or(""), "[S]: one\n");
    EXPECT_EQ(readFile(second).value_or(""), "[S]: two\n");

    // Without a path even an unconditional line is not written anywhere; stderr gets the warning
    // in its place, and the file used before stays as it is.
    set_rpc_log_files(nullptr, nullptr);
    CaptureStderr();
    rpc_trace_always("three\n");
    EXPECT_EQ(GetCapturedStderr(), kNoPathWarning);
    EXPECT_EQ(readFile(second).value_or(""), "[S]: two\n");
}

TEST(RpcTrace, LogThatCannotBeOpenedLosesTheLineQuietly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder does not exist, and the trace code does not create it.
    const std::string path = dir.filePath("missing folder/trace.log").toStdString();
    set_rpc_log_files(path.c_str(), nullptr);
    CaptureStderr();
    rpc_trace_always("lost\n");
    // Unlike a path that was never set, a path that cannot be opened gives no warning.
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_FALSE(readFile(path));
}

TEST(RpcTrace, FailedAssertionWritesTheLineAndAborts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = tracePathIn(dir);
    vftest::ChildOptions options;
    options.setEnv["VFTEST_TRACE_PATH"] = path;
    // The assertion line has to appear even with the switch off.
    options.setEnv["ZENFA_RPC_LOG"] = "OFF";
    const auto r = vftest::runSelfCase("RpcTraceChild.FailedAssertion", options);
    EXPECT_EQ(r.signal, SIGABRT) << r.shellStatus() << r.err;
    const std::string content = readFile(path).value_or("");
    // RPC_ASSERT is expanded in this source file, so __FILE__ is the same text here. The line
    // number after the colon is not compared, so edits above the assertion do not break the case.
    const std::string expectedStart = std::string("[S]: ASSERTION FAILED: ") + __FILE__ + ":";
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(content.rfind(expectedStart, 0), 0u) << content;
    // TestBody is the name that GoogleTest gives to the function made from a TEST block.
    const std::string expectedEnd = ", TestBody: count == 3\n";
    // Stops the case if the content is shorter than the ending, as the subtraction below would
    // wrap around.
    ASSERT_GE(content.size(), expectedEnd.size()) << content;
    EXPECT_EQ(content.substr(content.size() - expectedEnd.size()), expectedEnd) << content;
    EXPECT_EQ(content.find("after the assertion"), std::string::npos);
}

// ---- Error reports ----------------------------------------------------------------------------

TEST(RpcTrace, ErrorReportWritesProductLinesAndMessageAndShowsTheAlert)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = tracePathIn(dir);
    set_rpc_log_files(path.c_str(), "main.log");
    // The alert's text is expected on stderr, where the case can capture it.
    CaptureStderr();
    rpc_report_error("Disk full: %d", 42);
    const std::string err = GetCapturedStderr();
    // Written whatever the switch says, and without the line tag.
    EXPECT_EQ(readFile(path).value_or("<no file>"), kProductLines + "\nDisk full: 42\n");
    EXPECT_NE(err.find("RPC Error"), std::string::npos) << err;
    EXPECT_NE(err.find("vestiform"), std::string::npos) << err;
    EXPECT_NE(err.find("Disk full: 42\n"), std::string::npos) << err;
}

TEST(RpcTrace, ErrorReportIsCutToFitItsBuffer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = tracePathIn(dir);
    set_rpc_log_files(path.c_str(), nullptr);
    // The report is cut to 4095 characters like a trace line, but it keeps its final newline: the
    // message gives way, not the line end.
    const std::string longText(10000, 'e');
    CaptureStderr();
    rpc_report_error("%s", longText.c_str());
    // The text is not needed, but the capture has to end: GoogleTest allows only one capture of
    // stderr at a time.
    GetCapturedStderr();
    const std::string content = readFile(path).value_or("");
    ASSERT_EQ(content.size(), 4095u);
    EXPECT_EQ(content.rfind(kProductLines + "\neee", 0), 0u);
    EXPECT_EQ(content.back(), '\n');
}

TEST(RpcTrace, ErrorReportWithoutPathWarnsAndStillShowsTheAlert)
{
    // Clears whatever path an earlier case has left behind.
    set_rpc_log_files(nullptr, nullptr);
    CaptureStderr();
    rpc_report_error("No pad");
    const std::string err = GetCapturedStderr();
    EXPECT_NE(err.find(kNoPathWarning), std::string::npos) << err;
    EXPECT_NE(err.find("RPC Error"), std::string::npos) << err;
    EXPECT_NE(err.find("No pad"), std::string::npos) << err;
}

// The line about showing the text is a conditional trace line: it has the tag, follows the report,
// and appears only with the switch on. With the switch off, the log holds the report alone.
TEST(RpcTrace, ErrorReportTracesTheShowLineWhenEnabled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = tracePathIn(dir);
    vftest::ChildOptions options;
    options.setEnv["VFTEST_TRACE_PATH"] = path;
    options.setEnv["ZENFA_RPC_LOG"] = "1";
    const auto r = vftest::runSelfCase("RpcTraceChild.ShowRpcError", options);
    ASSERT_EQ(r.shellStatus(), 0) << r.err;
    EXPECT_EQ(readFile(path).value_or("<no file>"),
              kProductLines + "\nLost the pad: gone\n[S]: __Show string to user__\n");
    EXPECT_NE(r.err.find("Lost the pad: gone"), std::string::npos) << r.err;
}

TEST(RpcTrace, ProductLinesComeFromThePluginBundle)
{
    EXPECT_EQ(product_version_info(), kProductLines);
}

TEST(RpcTrace, UnreadableBundleValuesBecomePlaceholders)
{
    using Zenfa::Platform::Bundle;
    // A bundle with no dictionary at all, as opposed to one whose dictionary lacks a key.
    const Bundle noInfo("com.example.none", std::nullopt);
    // CFBundleVersion is a number here and CFBundleName is absent, so one bundle serves both the
    // wrong type and the missing key.
    const Bundle numbers("com.example.numbers",
                         Bundle::InfoDictionary{{"CFBundleVersion", std::int64_t(9)},
                                                {"CFBundleExecutable", std::string("tool")}});
    EXPECT_EQ(bundle_info_string(nullptr, "CFBundleVersion"), "[no bundle]");
    EXPECT_EQ(bundle_info_string(&noInfo, "CFBundleVersion"), "[no info]");
    EXPECT_EQ(bundle_info_string(&numbers, "CFBundleVersion"), "[not a string]");
    EXPECT_EQ(bundle_info_string(&numbers, "CFBundleName"), "[No value for CFBundleName]");
    EXPECT_EQ(bundle_info_string(&numbers, "CFBundleExecutable"), "tool");
    // A Bundle object built by hand is not found by a lookup of its identifier.
    EXPECT_EQ(Bundle::withIdentifier("com.example.numbers"), nullptr);
}

// ---- Four-character codes ---------------------------------------------------------------------

TEST(RpcTrace, CodeToPrintable)
{
    // The code is quoted only if all four bytes lie from 0x20 to 0x7E; a single byte outside turns
    // the whole code into hexadecimal. That form drops leading zeros, so 0x0000002A becomes 0x2A.
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {0x3842494D, "'8BIM'"},                                 // 8BIM
        {0x20202020, "'    '"},                                 // blanks are printable
        {0x7E414243, "'~ABC'"},     {0x38420049, "0x38420049"}, // a zero byte
        {0x0000002A, "0x2A"},                                   // no padding in this form
        {0x7F414243, "0x7F414243"},                             // DEL
        {0xC8414243, "0xC8414243"},                             // a byte from 128 up
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(code_to_printable(code), text) << std::hex << code;
}

TEST(RpcTrace, CodeToString)
{
    // The limits differ from code_to_printable: 0x7F still counts as text, there are no quotes,
    // and the hexadecimal form is padded to eight digits.
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {0x6C6F6E67, "long"},       {0x54455854, "TEXT"},
        {0x20202020, "    "},       {0x7F7F7F7F, "\x7F\x7F\x7F\x7F"}, // DEL is not below 32
        {0x41C84243, "0x41C84243"},                                   // a byte of 200
        {0x4142431F, "0x4142431F"},                                   // a control character
        {0x0000002A, "0x0000002A"},                                   // eight digits
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(code_to_string(code), text) << std::hex << code;
}

TEST(RpcTrace, CodeFromString)
{
    // A text of exactly four characters is taken as a code first, its first character in the
    // highest byte, so "0xff" gives 0x30786666 and not 255. Other lengths need the 0x prefix.
    // "0x1a2b3c4d5" has nine digits and loses the top one. Texts of neither form give 0, so a
    // caller cannot tell them from a real zero.
    const std::vector<std::pair<const char*, std::uint32_t>> cases = {
        {"long", 0x6C6F6E67},
        {"0x12", 0x30783132}, // four characters win over the hex form
        {"0x1A2B", 6699},
        {"0xff", 0x30786666},
        {"0x1a2b3c4d5", 0xA2B3C4D5}, // the low 32 bits
        {"0xABCDEF", 0xABCDEF},
        {"0x7g8", 7}, // digits up to the first non-digit
        {"0x", 0},
        {"0xZZZZ", 0},
        {"0X1A2B", 0}, // only a lower-case prefix is hexadecimal
        {"abc", 0},
        {"", 0},
        {"longer", 0},
        {nullptr, 0},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(code_from_string(text), code) << (text ? text : "(null)");
    // Four printable characters survive the way to text and back, because the text has exactly
    // four characters.
    for (std::uint32_t code : {0x3842494Du, 0x6C6F6E67u, 0x20202020u})
        EXPECT_EQ(code_from_string(code_to_string(code).c_str()), code);
}

TEST(RpcTrace, UnexpectedCodeTextIsTraced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = tracePathIn(dir);
    vftest::ChildOptions options;
    options.setEnv["VFTEST_TRACE_PATH"] = path;
    options.setEnv["ZENFA_RPC_LOG"] = "yes";
    const auto r = vftest::runSelfCase("RpcTraceChild.UnexpectedCodeText", options);
    ASSERT_EQ(r.shellStatus(), 0) << r.out << r.err;
    // The child checks the returned 0, and this line checks the message that goes with it.
    EXPECT_EQ(readFile(path).value_or("<no file>"), "[S]: code_from_string : unexpected parameter 'abc'\n");
}

// ---- Length-prefixed texts --------------------------------------------------------------------

TEST(RpcTrace, CopyPascalStringTerminatesWhenThereIsRoom)
{
    // X and Y lie beyond the length byte of 3 and must not be copied. The 0xAA filling shows which
    // bytes of the destination were written: the length, three characters and a terminator at
    // index 4.
    const unsigned char source[] = {3, 'a', 'b', 'c', 'X', 'Y'};
    std::vector<unsigned char> destination(256, 0xAA);
    copy_pascal_string(destination.data(), source);
    EXPECT_EQ(destination[0], 3);
    EXPECT_EQ(destination[1], 'a');
    EXPECT_EQ(destination[2], 'b');
    EXPECT_EQ(destination[3], 'c');
    EXPECT_EQ(destination[4], 0);
    EXPECT_EQ(destination[5], 0xAA);
    EXPECT_STREQ(reinterpret_cast<const char*>(destination.data() + 1), "abc");

    // Copied over the earlier text: only the length and the terminator are written, so the old 'b'
    // at index 2 stays.
    const unsigned char empty[] = {0, 'z'};
    copy_pascal_string(destination.data(), empty);
    EXPECT_EQ(destination[0], 0);
    EXPECT_EQ(destination[1], 0);
    EXPECT_EQ(destination[2], 'b');
}

TEST(RpcTrace, CopyPascalStringOf255CharactersFillsTheDestination)
{
    // Exactly 256 bytes on the heap each, so that any byte beyond them is caught.
    std::vector<unsigned char> source(256);
    // The largest length a single byte can hold. With the length byte it fills all 256 bytes, so
    // there is no room for a terminator and none is written.
    source[0] = 255;
    for (int i = 1; i < 256; ++i)
        source[i] = static_cast<unsigned char>('A' + i % 26);
    std::vector<unsigned char> destination(256, 0);
    copy_pascal_string(destination.data(), source.data());
    EXPECT_EQ(destination, source);

    // One character less leaves index 255 free for the terminator. The destination is refilled
    // with 0xAA, so the zero found there must come from the call.
    source[0] = 254;
    std::fill(destination.begin(), destination.end(), 0xAA);
    copy_pascal_string(destination.data(), source.data());
    // 255 bytes are compared, the length and its 254 characters; the source's last letter is not
    // part of the text.
    EXPECT_TRUE(std::equal(source.begin(), source.begin() + 255, destination.begin()));
    EXPECT_EQ(destination[255], 0);
}

} // namespace
