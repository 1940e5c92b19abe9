/*
 * Keeps a fixed table of things to remove and works through it either on request or from the
 * handler of SIGINT and SIGTERM. A slot's atomic state goes from Free to Writing to Ready, then
 * through Removing back to Free, and a compare-exchange decides who takes it at each contested
 * step. A registration fills its slot while it is Writing and publishes it last with Ready, so a
 * handler that interrupts it passes the half-filled slot by.
 */
#include "tools/testhost/Cleanup.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

namespace TestHost::Cleanup {

namespace {

enum State : int { Free, Writing, Ready, Removing };

struct Slot {
    std::atomic<int> state{Free};
    Kind kind = Kind::File;
    pid_t pid = 0;
    char text[1024] = {};
};

// Sessions in one process are few: the master's three entries and the session's four.
Slot s_slots[64];

int claim()
{
    for (int i = 0; i < static_cast<int>(std::size(s_slots)); ++i) {
        int expected = Free;
        if (s_slots[i].state.compare_exchange_strong(expected, Writing))
            return i;
    }
    return -1;
}

void removeKind(Kind kind)
{
    for (Slot& slot : s_slots) {
        int expected = Ready;
        // Only the caller that moves the slot from Ready to Removing acts on it, so two passes
        // cannot both remove one registration.
        if (slot.kind != kind || !slot.state.compare_exchange_strong(expected, Removing))
            continue;
        switch (kind) {
        case Kind::Process:
            ::kill(slot.pid, SIGKILL);
            break;
        case Kind::File:
            ::unlink(slot.text);
            break;
        case Kind::Semaphore:
            ::sem_unlink(slot.text);
            break;
        case Kind::Folder:
            ::rmdir(slot.text);
            break;
        }
        slot.state.store(Free);
    }
}

// The signal is blocked while its own handler runs, so the raise at the end stays pending and
// takes effect once the handler returns.
void onSignal(int signal)
{
    const int saved = errno;
    removeAll();
    errno = saved;
    // The default action then ends the process as the signal would have.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

int add(Kind kind, const std::string& text)
{
    // The longest text that fits has 1023 characters, as the last byte holds the terminator.
    if (text.empty() || text.size() >= sizeof(Slot::text))
        return -1;
    const int i = claim();
    if (i < 0)
        return -1;
    Slot& slot = s_slots[i];
    slot.kind = kind;
    slot.pid = 0;
    std::memcpy(slot.text, text.c_str(), text.size() + 1);
    slot.state.store(Ready);
    return i;
}

int addProcess(pid_t pid)
{
    if (pid <= 0)
        return -1;
    const int i = claim();
    if (i < 0)
        return -1;
    Slot& slot = s_slots[i];
    slot.kind = Kind::Process;
    slot.pid = pid;
    slot.text[0] = '\0';
    slot.state.store(Ready);
    return i;
}

void withdraw(int handle)
{
    if (handle < 0 || handle >= static_cast<int>(std::size(s_slots)))
        return;
    int expected = Ready;
    s_slots[handle].state.compare_exchange_strong(expected, Free);
}

void removeAll()
{
    removeKind(Kind::Process);
    removeKind(Kind::File);
    removeKind(Kind::Semaphore);
    removeKind(Kind::Folder);
}

void installSignalHandlers()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Either signal arriving during the other's clean-up waits until it is done.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace TestHost::Cleanup
