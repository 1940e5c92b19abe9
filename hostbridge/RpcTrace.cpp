#include "hostbridge/RpcTrace.h"

#include "hostbridge/SlaveProcess.h"
#include "platform/Bundle.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

// Line buffers hold this much, terminating zero included.
constexpr std::size_t kLineBufferSize = 4096;
// The side of the channel that writes the lines.
constexpr char kLineTag = 'S';

std::unique_ptr<char[]> gTracePath;
std::unique_ptr<char[]> gMainLogPath;

std::once_flag gSwitchOnce;
bool gSwitchOn = false;

std::unique_ptr<char[]> copyText(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t length = std::strlen(text);
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), text, length + 1);
    return copy;
}

// "N"/"n" and "0" switch the trace off, and so do "OF..."/"of..." (but "ON" does not); any other
// value, the empty one included, switches it on.
bool switchValueEnables(const char* value)
{
    if (!value)
        return false;
    switch (value[0]) {
    case 'N':
    case 'n':
    case '0':
        return false;
    case 'O':
    case 'o':
        return value[1] != 'F' && value[1] != 'f';
    default:
        return true;
    }
}

bool traceEnabled()
{
    std::call_once(gSwitchOnce, [] { gSwitchOn = switchValueEnables(std::getenv("ZENFA_RPC_LOG")); });
    return gSwitchOn;
}

// Appends the text to the trace log. The file is opened and closed for every line so that nothing
// stays buffered when the process ends abruptly; a file that cannot be opened loses the line.
void appendToTraceLog(const char* text, std::size_t length)
{
    if (!gTracePath) {
        std::fputs("!!! Log file for thunk is not set !!!\n", stderr);
        return;
    }
    // The log may hold the host's data: readable by the user only.
    const int fd = ::open(gTracePath.get(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
    ::close(fd);
}

void writeTaggedLine(const char* format, va_list args)
{
    char line[kLineBufferSize];
    int used = std::snprintf(line, sizeof line, "[%c]: ", kLineTag);
    if (used < 0)
        used = 0;
    std::vsnprintf(line + used, sizeof line - static_cast<std::size_t>(used), format, args);
    appendToTraceLog(line, std::strlen(line));
}

} // namespace

void set_rpc_log_files(const char* tracePath, const char* mainLogPath)
{
    gTracePath = copyText(tracePath);
    gMainLogPath = copyText(mainLogPath);
}

void rpc_trace(const char* format, ...)
{
    if (!traceEnabled())
        return;
    va_list args;
    va_start(args, format);
    writeTaggedLine(format, args);
    va_end(args);
}

void rpc_trace_always(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeTaggedLine(format, args);
    va_end(args);
}

std::string bundle_info_string(const Zenfa::Platform::Bundle* bundle, const char* key)
{
    if (!bundle)
        return "[no bundle]";
    const Zenfa::Platform::Bundle::InfoDictionary* info = bundle->infoDictionary();
    if (!info)
        return "[no info]";
    const auto found = info->find(key ? key : "");
    if (found == info->end())
        return std::string("[No value for ") + (key ? key : "") + "]";
    if (const std::string* text = std::get_if<std::string>(&found->second))
        return *text;
    return "[not a string]";
}

std::string product_version_info()
{
    const Zenfa::Platform::Bundle* bundle =
        Zenfa::Platform::Bundle::withIdentifier(Zenfa::Platform::Bundle::pluginIdentifier());
    return "[M] Product: \t" + bundle_info_string(bundle, "CFBundleExecutable") + "\nVersion: \t\t" +
           bundle_info_string(bundle, "CFBundleVersion") + "\n";
}

void rpc_report_error(const char* format, ...)
{
    // The product lines, a blank line and the message fit in this many bytes; a line end follows.
    constexpr std::size_t kTextLimit = kLineBufferSize - 2;

    std::string text = product_version_info() + "\n";
    if (text.size() > kTextLimit)
        text.resize(kTextLimit);
    char message[kLineBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, kTextLimit - text.size() + 1, format, args);
    va_end(args);
    text += message;
    text += '\n';

    appendToTraceLog(text.data(), text.size());

    text.pop_back();
    show_rpc_error(text.c_str());
}

std::string code_to_printable(std::uint32_t code)
{
    char bytes[4];
    bool printable = true;
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
        // The printable characters of the POSIX locale, whatever locale the process runs in.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        printable = printable && c >= 0x20 && c <= 0x7E;
    }
    char text[16];
    if (printable)
        std::snprintf(text, sizeof text, "'%c%c%c%c'", bytes[0], bytes[1], bytes[2], bytes[3]);
    else
        std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(code));
    return text;
}

std::string code_to_string(std::uint32_t code)
{
    std::string text(4, '\0');
    for (int i = 0; i < 4; ++i) {
        text[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
        if (static_cast<signed char>(text[i]) < 32) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
            return hex;
        }
    }
    return text;
}

std::uint32_t code_from_string(const char* text)
{
    if (!text)
        return 0;
    const std::size_t length = std::strlen(text);
    if (length == 4) {
        return (std::uint32_t(static_cast<unsigned char>(text[0])) << 24) |
               (std::uint32_t(static_cast<unsigned char>(text[1])) << 16) |
               (std::uint32_t(static_cast<unsigned char>(text[2])) << 8) |
               std::uint32_t(static_cast<unsigned char>(text[3]));
    }
    if (text[0] == '0' && text[1] == 'x') {
        // Digits beyond the eighth shift the first ones out: the code keeps the low 32 bits.
        std::uint32_t code = 0;
        for (const char* p = text + 2;; ++p) {
            unsigned digit;
            if (*p >= '0' && *p <= '9')
                digit = static_cast<unsigned>(*p - '0');
            else if (*p >= 'a' && *p <= 'f')
                digit = static_cast<unsigned>(*p - 'a' + 10);
            else if (*p >= 'A' && *p <= 'F')
                digit = static_cast<unsigned>(*p - 'A' + 10);
            else
                break;
            code = (code << 4) | digit;
        }
        return code;
    }
    rpc_trace("code_from_string : unexpected parameter '%s'\n", text);
    return 0;
}

void copy_pascal_string(unsigned char* destination, const unsigned char* source)
{
    const std::size_t length = source[0];
    std::memmove(destination, source, length + 1);
    if (length < 255)
        destination[length + 1] = 0;
}

void rpc_assertion_failed(const char* file, int line, const char* function, const char* condition)
{
    rpc_trace_always("ASSERTION FAILED: %s:%d, %s: %s\n", file, line, function, condition);
    std::abort();
}
