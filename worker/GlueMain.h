#pragma once
// The program's entry: started by the host-side plug-in with the pad path, the RPC trace-log
// path and the main-log path; started any other way it shows the installation message.
// The small process services of the transport and the loop are in hostbridge/SlaveProcess.h.

#include "hostbridge/SlaveProcess.h"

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

void showInstallationMessage(int argc, char** argv);
