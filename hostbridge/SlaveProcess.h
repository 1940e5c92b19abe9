#pragma once
// The small process services of the transport and the loop: the host-alive test, the slave's own
// process id and the "RPC Error" alert.

// Whether a process with that id exists. Ids of 0 and below name no single process: false.
bool is_host_running(int pid);

// The slave's own process id, which it reports to the master.
int slave_process_id();

// Traces "__Show string to user__", then shows the "RPC Error" alert with the UTF-8 text.
void show_rpc_error(const char* utf8Text);
// The "RPC Error" alert without the trace line; returns when it has been closed.
void showRpcErrorAlert(const char* utf8Text);
