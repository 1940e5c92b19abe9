#pragma once
// The program's entry: started by the host-side plug-in with the pad path, the RPC trace-log
// path and the main-log path; started any other way it shows the installation message.
// Also the small process services of the transport and the loop: the host-alive test, the
// slave's own process id and the "RPC Error" alert.

#include <cstdint>
#include <string>

namespace Zenfa::Platform {
struct SystemVersion;
}

// main's body; returns the process's exit code (-1 without the three arguments, otherwise the
// slave loop's result).
int glueMain(int argc, char** argv);

// The start-up's system line: "MacOS X <major>.<minor>.<patch> (<architecture>)" followed by
// "  Processors:<count> RAM:<MiB>Mb".
std::string systemInformation(const Zenfa::Platform::SystemVersion& version, const std::string& architecture,
                              int processorCount, std::uint64_t physicalMemoryBytes);

// Whether a process with that id exists. Ids of 0 and below name no single process: false.
bool is_host_running(int pid);

// The slave's own process id, which it reports to the master.
int slave_process_id();

// Traces "__Show string to user__", then shows the "RPC Error" alert with the UTF-8 text.
void show_rpc_error(const char* utf8Text);
// The "RPC Error" alert without the trace line; returns when it has been closed.
void showRpcErrorAlert(const char* utf8Text);

void showInstallationMessage(int argc, char** argv);
