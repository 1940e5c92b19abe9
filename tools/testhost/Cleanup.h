#pragma once
// What the test host must not leave behind when a signal ends it: the pad file, the two named
// semaphores, the temporary folder with its logs, and the stand-in host process. Each owner
// registers what it creates and withdraws it once it has removed it itself; the handler of
// SIGINT and SIGTERM removes whatever is still registered, then lets the signal end the process.
// Everything the handler touches is fixed storage, so that it stays async-signal-safe.

#include <sys/types.h>

#include <string>

namespace TestHost::Cleanup {

enum class Kind {
    File,      // unlinked
    Semaphore, // a named semaphore's name, removed with sem_unlink
    Folder,    // removed with rmdir once the files are gone, so it must be empty by then
    Process,   // killed with SIGKILL
};

// A handle for withdraw, or -1 when the text does not fit or every slot is taken (the entry is then
// only cleaned up by its owner).
int add(Kind kind, const std::string& text);
int addProcess(pid_t pid);
void withdraw(int handle);

// Removes every registered entry now: processes, then files, semaphores and folders.
void removeAll();

// Installs the handler for SIGINT and SIGTERM.
void installSignalHandlers();

} // namespace TestHost::Cleanup
