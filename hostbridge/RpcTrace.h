#pragma once
// The RPC trace log: a plain-text file, named by the host-side plug-in, that records the channel's
// traffic and the slave's start-up. It works before the toolkit exists. Ordinary lines are written
// only when "ZENFA_RPC_LOG" allows it; assertion lines and error reports are always written.
// Every line opens, appends and closes the file, so nothing is lost when the process ends abruptly.
//
// Also the host bridge's small text utilities: four-character codes and length-prefixed texts.

#include <cstdint>
#include <string>

namespace Zenfa::Platform {
class Bundle;
}

// Keeps copies of both paths, replacing earlier ones; null clears a path. Only the trace-log path
// is written to; the main-log path is kept beside it.
void set_rpc_log_files(const char* tracePath, const char* mainLogPath);

// A conditional trace line: "[S]: " and the formatted text, at most 4095 characters in all, no line
// end added. Does nothing (not even the formatting) when the switch is off.
void rpc_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same line, written whatever the switch says.
void rpc_trace_always(const char* format, ...) __attribute__((format(printf, 1, 2)));

// An error report: the product lines and the formatted message go to the trace log (untagged,
// whatever the switch says), then the text is shown in the "RPC Error" alert. Returns when the
// alert has been closed.
void rpc_report_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "[M] Product: \t<executable>\nVersion: \t\t<version>\n" from the plug-in bundle's values.
std::string product_version_info();
// One value of a bundle's information dictionary as text, or the placeholder the user sees when it
// cannot be read ("[no bundle]" for a null bundle, "[no info]", "[not a string]",
// "[No value for <key>]").
std::string bundle_info_string(const Zenfa::Platform::Bundle* bundle, const char* key);

// A code whose four bytes are all printable: the four characters in single quotes, most
// significant byte first; otherwise "0x%X".
std::string code_to_printable(std::uint32_t code);
// The four characters, most significant byte first; "0x%08X" when one of them is a control
// character or a byte from 128 up.
std::string code_to_string(std::uint32_t code);
// Exactly four characters give the code of those characters; other texts that begin with "0x" are
// read as hexadecimal (0 without digits); anything else is traced and gives 0. Null gives 0.
std::uint32_t code_from_string(const char* text);

// Copies a length-prefixed text (length byte, then up to 255 characters) into a destination of
// 256 bytes, and zero-terminates the copy when there is room, so that it also reads as a C text
// from its second byte.
void copy_pascal_string(unsigned char* destination, const unsigned char* source);

// Writes "ASSERTION FAILED: <file>:<line>, <function>: <condition>\n" unconditionally and ends the
// process at once with abort(): no reply to the master, no alert.
[[noreturn]] void rpc_assertion_failed(const char* file, int line, const char* function,
                                       const char* condition);

// A precondition of the protocol; a broken one ends the process through rpc_assertion_failed.
#define RPC_ASSERT(condition)                                                                                \
    ((condition) ? static_cast<void>(0) : rpc_assertion_failed(__FILE__, __LINE__, __func__, #condition))
