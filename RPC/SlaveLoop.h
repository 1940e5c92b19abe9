#pragma once
// The slave's main loop: serves the host's calls over the pad until it is stopped.

// Returns the process's exit code.
int work_as_slave(const char* padPath);
