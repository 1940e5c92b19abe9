// vestiform-testhost: plays the host editor's plug-in for one vestiform worker. See README.md.

#include "tools/testhost/Cleanup.h"
#include "tools/testhost/RunParameters.h"
#include "tools/testhost/Session.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Goes to stdout with status 0 for --help, and to stderr with status 2 for a bad command line.
// Names, ranges and defaults are written out by hand here, so a change to the parser in main or to
// a default needs the same change in this text.
const char kUsage[] =
    "usage: vestiform-testhost --worker PATH [options] COMMAND\n"
    "commands:\n"
    "  about                 the about call\n"
    "  run                   parameters, prepare, start, continue, finish\n"
    "  send CODE...          the given command codes in order (raw codes are sent as they are)\n"
    "options:\n"
    "  --pad PATH            the pad file (default: in a new temporary folder)\n"
    "  --trace PATH          the RPC trace log (default: in the temporary folder, removed at the end)\n"
    "  --log PATH            the main log (likewise)\n"
    "  --broken-system       wake through the pad's counters instead of the semaphores\n"
    "  --pad-version N       the protocol version written into the pad (5)\n"
    "  --max-data-size N     the pad's payload capacity (4194304)\n"
    "  --pad-length N        cut the pad file to N bytes (41, the header, at least)\n"
    "  --entry-point N       the entry-point index of M2S_Init (0)\n"
    "  --no-init             never write M2S_Init\n"
    "  --size-word N         the first command record's size word\n"
    "  --payload-size N      the first command's payload size\n"
    "  --stall MODE          instead of the first command: silent, fatal-error or host-gone\n"
    "  --host-gone-before-command\n"
    "                        end the host right before the first command\n"
    "  --automation-descriptor N\n"
    "                        automation with action parameters carrying this descriptor\n"
    "document options (the host's image for run and send):\n"
    "  --image-mode N        the host's image mode (3: 8-bit RGB)\n"
    "  --image-size WxH      the image's width and height (64x64)\n"
    "  --selection-mask      a selection mask beside the image\n"
    "  --other-byte-order    the master's samples travel in the other byte order\n"
    "  --descriptor-parameters\n"
    "                        the image carries descriptor parameters\n"
    "  --parameters-file PATH\n"
    "                        the INFO parameter text the host holds\n"
    "  --image FILE          the document is this picture (its size replaces --image-size)\n"
    "  --mask FILE           the selection is this 8-bit gray picture of the image's size\n"
    "  --profile FILE        an ICC profile the document embeds\n"
    "  --transparency        a transparency plane after the colour planes\n"
    "filter parameters (the host holds their tree; the start call runs without the dialog):\n"
    "  --texture PATH        a texture file, or zipframe://FOLDER/NAME of the built-in archive\n"
    "  --colour #RRGGBB      a plain colour instead of a texture\n"
    "  --scale PERCENT       the texture's scale, 10..200 (100)\n"
    "  --rotate DEG          the texture's rotation, -180..180 (0)\n"
    "  --light X,Y           the light direction's components, decimals (0,0)\n"
    "  --relief R            how strongly the texture follows the relief, 0..100 (33); needs --light\n"
    "  --out FILE            write the document after the run as PNG\n"
    "the dialog:\n"
    "  --ui-script FILE      the worker plays this script in its window (a bare run; the worker\n"
    "                        must be vestiform-session)\n"
    "  --help                this text\n"
    "Options may come before and after the command; the other arguments after send are its codes.\n"
    "The exit status is the worker's (128 plus the signal when a signal ended it).\n";

// Takes the whole text as one integer in C notation: "10" is 10, "0x10" is 16 and "010" is 8. An
// empty text is refused first, because strtoll would convert nothing and still leave end at the
// terminator.
bool number(const char* text, long long& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // An overflowing number comes back as the largest or smallest long long and counts as read;
    // the range test is the caller's.
    value = std::strtoll(text, &end, 0);
    return *end == '\0';
}

// Returns the exit status 2, so that main can end with "return usage()".
int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

// One line that says what is wrong with the command line, then the usage.
int usage(const char* what, const std::string& argument)
{
    std::fprintf(stderr, "vestiform-testhost: %s %s\n", what, argument.c_str());
    return usage();
}

// Must name every option whose branch in main reads next. main asks here before the branches run,
// and a value option left out of the table would reach its branch with a null pointer when it
// stands last on the line.
bool takesValue(const std::string& option)
{
    static const char* const kWithValue[] = {
        "--worker",      "--pad",           "--trace",           "--log",
        "--pad-version", "--max-data-size", "--pad-length",      "--entry-point",
        "--size-word",   "--payload-size",  "--stall",           "--automation-descriptor",
        "--image-mode",  "--image-size",    "--parameters-file", "--image",
        "--mask",        "--profile",       "--texture",         "--colour",
        "--scale",       "--rotate",        "--light",           "--relief",
        "--out",         "--ui-script"};
    for (const char* name : kWithValue)
        if (option == name)
            return true;
    return false;
}

// A decimal number times 100, rounded to nearest with halves upwards as the filter rounds.
bool hundredths(const std::string& text, std::int32_t& value)
{
    // Refuses an empty component, as in "5,", which strtod would otherwise let through as 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan", hence the isfinite test. The limits keep the result
    // within 10000 either way.
    if (*end != '\0' || !std::isfinite(v) || v < -100.0 || v > 100.0)
        return false;
    // 0.7071 gives floor(71.21), so 71; -0.125 gives floor(-12.0), so -12, where rounding away
    // from zero would give -13.
    value = static_cast<std::int32_t>(std::floor(v * 100.0 + 0.5));
    return true;
}

} // namespace

// Reads the whole command line, then checks how the options combine, then builds the document and
// only then runs the session, so a mistake in the arguments is reported before a worker starts.
int main(int argc, char** argv)
{
    TestHost::SessionOptions o;
    TestHost::DocumentOptions document;
    TestHost::RunParameters parameters;
    // These record that an option was given, which the values cannot tell: "--scale 100" equals
    // the default. They serve the checks on combinations after the loop.
    bool texture = false, colour = false, tuned = false, parametersFile = false;
    std::string outFile, uiScript;
    // Options may come before and after the command, as with getopt_long's permutation; the
    // operands are the command and, after "send", its codes. "--" ends the options.
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A lone "-" is too short for an option and counts as an operand.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            operands.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // next is null at the last argument. Value options are refused there, so the branches
        // below may use it without a test. The following argument is taken as the value whatever
        // it looks like, even when it starts with "--".
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!next && takesValue(a))
            return usage("missing value of", a);
        long long n = 0;
        // On success n holds the value and i has moved past it. On failure i stays and the branch
        // leaves main. Branches that read next without this helper must advance i themselves, or
        // the value would be parsed again as an argument.
        auto numeric = [&](long long low, long long high) {
            if (!number(next, n) || n < low || n > high)
                return false;
            ++i;
            return true;
        };
        if (a == "--worker") {
            o.workerPath = next;
            ++i;
        } else if (a == "--pad") {
            o.pad.padPath = next;
            ++i;
        } else if (a == "--trace") {
            o.tracePath = next;
            ++i;
        } else if (a == "--log") {
            o.logPath = next;
            ++i;
        } else if (a == "--broken-system") {
            o.pad.brokenSystem = true;
        } else if (a == "--pad-version") {
            if (!numeric(0, 0xFFFFFFFFLL))
                return usage();
            o.pad.version = static_cast<std::uint32_t>(n);
        } else if (a == "--max-data-size") {
            if (!numeric(0, 0x7FFFFFFFLL))
                return usage();
            o.pad.maxDataSize = static_cast<std::uint32_t>(n);
        } else if (a == "--pad-length") {
            if (!numeric(0, 0x7FFFFFFFLL))
                return usage();
            // A file of exactly the header's size passes: it holds a pad with no room for payload.
            if (n < static_cast<long long>(RpcMsgPad::HeaderSize)) {
                std::fprintf(stderr,
                             "vestiform-testhost: --pad-length %lld cannot hold the pad's %d-byte header\n",
                             n, static_cast<int>(RpcMsgPad::HeaderSize));
                return 2;
            }
            o.pad.fileLength = n;
        } else if (a == "--entry-point") {
            // The LL suffix is needed: a plain 0x80000000 is an unsigned int whose negation is
            // 2147483648 again, which would make the lower limit positive.
            if (!numeric(-0x80000000LL, 0x7FFFFFFFLL))
                return usage();
            o.entryPoint = static_cast<std::int32_t>(n);
        } else if (a == "--no-init") {
            o.sendInit = false;
        } else if (a == "--size-word") {
            // The option's field has 64 bits, so that -1 can mean "not given" while each 32-bit
            // value, 0 included, can be asked for. The same holds for the payload size below.
            if (!numeric(0, 0xFFFFFFFFLL))
                return usage();
            o.firstSizeWord = n;
        } else if (a == "--payload-size") {
            if (!numeric(0, 0xFFFFFFFFLL))
                return usage();
            o.firstPayloadSize = n;
        } else if (a == "--stall") {
            const std::string mode = next;
            ++i;
            if (mode == "silent")
                o.stall = TestHost::Stall::Silent;
            else if (mode == "fatal-error")
                o.stall = TestHost::Stall::FatalError;
            else if (mode == "host-gone")
                o.stall = TestHost::Stall::HostGone;
            else
                return usage();
        } else if (a == "--host-gone-before-command") {
            o.hostGoneBeforeCommand = true;
        } else if (a == "--automation-descriptor") {
            if (!numeric(0, 0x7FFFFFFFFFFFFFFFLL))
                return usage();
            // Giving the option is what switches the parameters on, so a descriptor of 0 is sent
            // as present too.
            o.automationParameters = true;
            o.automationDescriptor = static_cast<std::uint64_t>(n);
        } else if (a == "--image-mode") {
            if (!numeric(0, 0x7FFF))
                return usage();
            document.imageMode = static_cast<std::int16_t>(n);
        } else if (a == "--image-size") {
            int w = 0, h = 0;
            char tail = 0;
            // The extra %c catches trailing text: "64x48" fills two fields and passes, "64x48p"
            // fills three and "64" only one, and both are refused.
            if (std::sscanf(next, "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384)
                return usage();
            document.width = w;
            document.height = h;
            ++i;
        } else if (a == "--selection-mask") {
            document.selectionMask = true;
        } else if (a == "--other-byte-order") {
            document.otherByteOrder = true;
        } else if (a == "--descriptor-parameters") {
            document.descriptorParameters = true;
        } else if (a == "--parameters-file") {
            // Read while parsing, so an unreadable file ends the program with 2 before a session
            // begins. The text is handed on as it is; nothing here checks that it is INFO.
            std::ifstream in(next, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "vestiform-testhost: cannot read %s\n", next);
                return 2;
            }
            std::ostringstream text;
            // An empty file inserts nothing and sets the stream's failbit, but str() still returns
            // the empty text.
            text << in.rdbuf();
            document.parametersText = text.str();
            parametersFile = true;
            ++i;
        } else if (a == "--image") {
            document.imageFile = next;
            ++i;
        } else if (a == "--mask") {
            document.maskFile = next;
            ++i;
        } else if (a == "--profile") {
            std::ifstream in(next, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "vestiform-testhost: cannot read %s\n", next);
                return 2;
            }
            // istreambuf_iterator takes the raw bytes; the formatted istream_iterator would skip
            // those that count as white space.
            document.iccProfile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            ++i;
        } else if (a == "--transparency") {
            document.transparency = true;
        } else if (a == "--texture") {
            if (!*next)
                return usage();
            parameters.texturePath = TestHost::texturePathFor(next);
            texture = true;
            ++i;
        } else if (a == "--colour") {
            parameters.monoColourName = next;
            // Works on the stored name in place, so what parameterText later writes is the
            // lower-case form.
            if (!TestHost::normaliseColourName(parameters.monoColourName))
                return usage();
            parameters.monoColour = true;
            colour = true;
            ++i;
        } else if (a == "--scale") {
            if (!numeric(10, 200))
                return usage();
            parameters.scale = static_cast<std::int32_t>(n);
            tuned = true;
        } else if (a == "--rotate") {
            if (!numeric(-180, 180))
                return usage();
            parameters.rotate = static_cast<std::int32_t>(n);
            tuned = true;
        } else if (a == "--relief") {
            if (!numeric(0, 100))
                return usage();
            parameters.relief = static_cast<std::int32_t>(n);
            tuned = true;
        } else if (a == "--light") {
            const std::string text = next;
            // "0.5,-0.25" becomes 50 and -25. Only the first comma splits, so a second one lands
            // in the Y part, where hundredths refuses it.
            const std::size_t comma = text.find(',');
            if (comma == std::string::npos || !hundredths(text.substr(0, comma), parameters.lightX) ||
                !hundredths(text.substr(comma + 1), parameters.lightY))
                return usage();
            tuned = true;
            ++i;
        } else if (a == "--out") {
            outFile = next;
            ++i;
        } else if (a == "--ui-script") {
            if (!*next)
                return usage();
            uiScript = next;
            ++i;
        } else {
            // A negative number among the operands ends here as well, unless "--" came before it.
            return usage("unknown option", a);
        }
    }
    // Tested after the loop, because the worker's path and the command may stand anywhere on the
    // line.
    if (o.workerPath.empty() || operands.empty())
        return usage();
    // The reference stays valid because operands does not change any more.
    const std::string& command = operands.front();
    if (command == "about") {
        o.commands = {M2S_About};
    } else if (command == "run") {
        // The closing message is not listed: runSession adds M2S_Void or M2S_Stop itself after the
        // last command.
        o.commands = {M2S_Parameters, M2S_Prepare, M2S_Start, M2S_Continue, M2S_Finish};
    } else if (command == "send") {
        // Starts at 1 to step over "send" itself. The codes take the same notations as the numeric
        // options, so 0x forms work.
        for (std::size_t k = 1; k < operands.size(); ++k) {
            long long n = 0;
            if (!number(operands[k].c_str(), n) || n < 0 || n > 0xFFFFFFFFLL)
                return usage("bad command code", operands[k]);
            o.commands.push_back(static_cast<std::uint32_t>(n));
        }
        if (o.commands.empty())
            return usage();
    } else {
        return usage("unknown command", command);
    }
    // Only send takes further operands; for the others an extra word is more likely a slip than a
    // wish, so it is named in the message.
    if (command != "send" && operands.size() > 1)
        return usage("unexpected argument", operands[1]);
    // One source of parameters: the filter's own tree, or a text the caller wrote.
    if ((texture && colour) || (tuned && !texture && !colour) || ((texture || colour) && parametersFile))
        return usage();
    // The script plays in the window, which only a start call without the host's parameters opens.
    if (!uiScript.empty()) {
        // The message names what stands in the way: the filter parameters if there are any,
        // otherwise the command that is not run.
        if (texture || colour || parametersFile || command != "run")
            return usage("--ui-script needs a bare run, not",
                         texture || colour || parametersFile ? std::string("filter parameters") : command);
        // Handed over through the environment, which runSession passes to the worker it starts.
        o.workerEnv.push_back("VESTIFORM_UI_SCRIPT=" + uiScript);
        // The script's own step times bound the session; the host outwaits them.
        o.timeoutMs = 3600 * 1000;
    }
    // The tree is written in full: options not given go in with their defaults, so "--colour
    // #ff0000" alone still carries scale 100 and relief 33. No text from --parameters-file is lost
    // here, since that combination was refused above.
    if (texture || colour) {
        document.descriptorParameters = true;
        document.playInfo = 0; // plugInDialogDontDisplay
        document.parametersText = TestHost::parameterText(parameters);
    }

    // Built for every command, about included, since its byte order also decides the pad's. It is
    // shared with the options and so still there after the session, when --out writes it.
    o.document = std::make_shared<TestHost::HostDocument>(document);
    if (!o.document->error().empty()) {
        std::fprintf(stderr, "vestiform-testhost: %s\n", o.document->error().c_str());
        return 2;
    }
    TestHost::Cleanup::installSignalHandlers();
    const TestHost::SessionResult r = TestHost::runSession(o);
    for (const TestHost::CallResult& call : r.calls) {
        // An answer code of 0 means that the call got no end-of-call reply; its result field then
        // holds just the default.
        if (call.answer)
            std::printf("%s: result %d\n", TestHost::commandName(call.command).c_str(), call.result);
        else
            std::printf("%s: no answer\n", TestHost::commandName(call.command).c_str());
    }
    for (const std::string& p : r.problems)
        std::fprintf(stderr, "vestiform-testhost: %s\n", p.c_str());
    std::printf("worker exit status %d\n", r.status);
    // Done whatever the worker's status was, so the picture can show a run that broke off. A
    // failed write returns 2 in place of that status.
    if (!outFile.empty()) {
        std::string error;
        if (!o.document->writeResult(outFile, error)) {
            std::fprintf(stderr, "vestiform-testhost: %s\n", error.c_str());
            return 2;
        }
    }
    // A negative status means that none was collected, for example because the pad could not be
    // created. Returned as it is, -1 would reach the shell as 255.
    return r.status < 0 ? 1 : r.status;
}
