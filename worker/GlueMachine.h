#pragma once
// The slave state machine: guards the order of the host's calls and owns the life of the channel.
// Its outermost state opens the channel and performs the handshake when entered, and disconnects
// and closes the channel when left. The machine does no work of its own for a call: the slave
// loop posts the call's event, serves the call, then posts GlueEvent::Return.
//
// There is at most one machine per process. An event that the current state does not expect
// throws std::runtime_error("Unconsumed event") and leaves the states as they were.

#include <string>

namespace Zenfa::Glue {

enum class GlueEvent { About, Parameters, Prepare, Start, Continue, Finish, AlienCall, Return };

// What the outermost state does to the channel. The loop uses the broker and the handshake;
// tests of the transitions put recorders in their place.
struct ChannelActions {
    bool (*open)(const char* padPath);
    bool (*connect)();
    void (*disconnect)();
    void (*close)();
};
// Null restores the broker's actions.
void setChannelActions(const ChannelActions* actions);

// Creates and starts the machine (entering State_Active and State_Idle); returns whether it runs.
// A failure of the outermost state's entry action leaves this call as its exception, with no
// machine left behind.
bool createGlueMachine(const char* padPath);
// Traces the event's line and processes it completely before returning.
void postGlueEvent(GlueEvent event);
// Ends every state, innermost first, then destroys the machine.
void terminateGlueMachine();
// True when there is no machine or it has no state left.
bool glueMachineEnded();
// The innermost state's name ("State_Idle", "State_Start", ...), empty when ended.
std::string glueMachineState();

} // namespace Zenfa::Glue
