#pragma once
// The slave's main loop: serves the host's calls over the pad until the master stops it, the host
// process is gone, or the state machine has ended after a final call (about, finish, alien call).
// Every error that escapes a call reaches slave_exception_handler, which reports it and ends the
// process with exit code 15.

#include <cstdint>

// Returns the process's exit code.
int work_as_slave(const char* padPath);

// The handshake: waits for M2S_Init, selects the entry point it names and answers S2M_Inited.
bool connectToMaster();
// Wakes the master without a new request, which tells it that the slave has gone.
void disconnectFromMaster();

void glueProcessSelector(int selector);
void glueProcessAbout();
void glueProcessAutomation();

// Called with an exception pending; reports it and ends the process with exit code 15.
[[noreturn]] void slave_exception_handler();

// The host's filter entry signature: selector, the host's record for the call, the plug-in's data
// word, the result code.
using GlueEntryPoint = void (*)(std::int16_t selector, void* record, std::intptr_t* data,
                                std::int16_t* result);

// Replaces entry 0 of the entry-point table (the filter entry) for tests that play the filter in a
// slave of their own; null restores the built-in entry.
void setFilterEntryForTests(GlueEntryPoint entry);
