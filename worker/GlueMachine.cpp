/*
 * Tracks which host call the slave is serving and ties the life of the channel to the master to
 * that of a state machine. Entering the outermost state opens and connects the channel, and
 * leaving it disconnects and closes it again. A call event moves the machine from idle into the
 * state of that call; the return event leads back to idle or, after a final call, ends the machine
 * and so the channel. One machine exists at a time, held in a file-level pointer, and has to be
 * created before events are posted.
 */
#include "worker/GlueMachine.h"

#include "hostbridge/RpcSlaveBroker.h"
#include "hostbridge/RpcTrace.h"
#include "worker/SlaveLoop.h"

#include <boost/mpl/list.hpp>
#include <boost/statechart/custom_reaction.hpp>
#include <boost/statechart/event.hpp>
#include <boost/statechart/simple_state.hpp>
#include <boost/statechart/state.hpp>
#include <boost/statechart/state_machine.hpp>
#include <boost/statechart/transition.hpp>

#include <stdexcept>

namespace Zenfa::Glue {

namespace sc = boost::statechart;
namespace mpl = boost::mpl;

namespace {

const ChannelActions kBrokerActions = {&RpcSlaveBroker::initBroker, &connectToMaster, &disconnectFromMaster,
                                       &RpcSlaveBroker::doneBroker};
const ChannelActions* s_actions = &kBrokerActions;

// The pad path reaches the outermost state's entry action through this slot, set only while the
// machine starts.
const char* s_padPathSlot = nullptr;

} // namespace

// The events carry no data; their type alone selects the reaction.
struct Ev_About : sc::event<Ev_About> {};
struct Ev_Parameters : sc::event<Ev_Parameters> {};
struct Ev_Prepare : sc::event<Ev_Prepare> {};
struct Ev_Start : sc::event<Ev_Start> {};
struct Ev_Continue : sc::event<Ev_Continue> {};
struct Ev_Finish : sc::event<Ev_Finish> {};
struct Ev_AlienCall : sc::event<Ev_AlienCall> {};
struct Ev_Return : sc::event<Ev_Return> {};

// The machine and the transitions name states before these are defined, so they are declared up
// front.
struct State_Active;
struct State_Idle;
struct State_Entrypoint;
struct State_About;
struct State_Parameters;
struct State_Prepare;
struct State_Start;
struct State_Continue;
struct State_Finish;
struct State_AlienCall;

struct GlueMachine : sc::state_machine<GlueMachine, State_Active> {
    // The library ignores an event that no active state reacts to. Here it is an error, which
    // exposes calls and returns that arrive out of step.
    void unconsumed_event(const sc::event_base&) { throw std::runtime_error("Unconsumed event"); }
};

// Stays active across returning calls, because idle and the call states both lie inside it; the
// channel is therefore opened once per machine, not once per call.
struct State_Active : sc::state<State_Active, GlueMachine, State_Idle> {
    explicit State_Active(my_context context) : my_base(context)
    {
        rpc_trace("Slave: State_Active - 1\n");
        if (!s_actions->open(s_padPathSlot))
            throw std::runtime_error("Error initializing broker");
        if (!s_actions->connect())
            throw std::runtime_error("Error connecting to master");
        rpc_trace("Slave: State_Active - 2\n");
    }
    // An exception here cannot leave a destructor: the process ends abnormally.
    ~State_Active()
    {
        rpc_trace("Slave: ~State_Active - 1\n");
        s_actions->disconnect();
        rpc_trace("Slave: ~State_Active - 2\n");
        s_actions->close();
    }
};

// Calls are accepted only here, so they cannot nest: Prepare, Return, Start, Return is a valid
// sequence, while Start straight after Prepare, or a Return while idle, throws.
struct State_Idle : sc::simple_state<State_Idle, State_Active> {
    using reactions =
        mpl::list<sc::transition<Ev_About, State_About>, sc::transition<Ev_Parameters, State_Parameters>,
                  sc::transition<Ev_Prepare, State_Prepare>, sc::transition<Ev_Start, State_Start>,
                  sc::transition<Ev_Continue, State_Continue>, sc::transition<Ev_Finish, State_Finish>,
                  sc::transition<Ev_AlienCall, State_AlienCall>>;
};

// Only ever entered together with the inner state that the event names; the initial inner state
// is a formality of the library.
struct State_Entrypoint : sc::simple_state<State_Entrypoint, State_Active, State_About> {};

// Calls after which the host goes on with the same slave.
template <class Derived> struct ReturningCall : sc::simple_state<Derived, State_Entrypoint> {
    using reactions = sc::transition<Ev_Return, State_Idle>;
};

// Calls that end the slave: their return terminates the state, and with it the states around it.
template <class Derived> struct FinalCall : sc::simple_state<Derived, State_Entrypoint> {
    using reactions = sc::custom_reaction<Ev_Return>;
    // terminate() destroys this very object, so nothing may touch a member after it. Leaving the
    // outermost state also runs disconnect and close, before the posting of the return event comes
    // back.
    sc::result react(const Ev_Return&) { return this->terminate(); }
};

struct State_About : FinalCall<State_About> {};
struct State_Parameters : ReturningCall<State_Parameters> {};
struct State_Prepare : ReturningCall<State_Prepare> {};
struct State_Start : ReturningCall<State_Start> {};
struct State_Continue : ReturningCall<State_Continue> {};
struct State_Finish : FinalCall<State_Finish> {};
struct State_AlienCall : FinalCall<State_AlienCall> {};

namespace {

// Deliberately never destroyed at process exit: a process that ends from the exception handler
// must not run the outermost state's exit action.
GlueMachine* s_machine = nullptr;

} // namespace

// Null restores the broker's actions. Only the pointer is kept, so the table must outlive its use.
// It is read on entry and again on exit: swapping it while a machine is live would close the
// channel through other functions than those that opened it.
void setChannelActions(const ChannelActions* actions)
{
    s_actions = actions ? actions : &kBrokerActions;
}

// Failure to open or connect reaches the caller as an exception, not as a false result.
bool createGlueMachine(const char* padPath)
{
    // Deleting a machine that is still active destroys its states, so the old channel is closed
    // before the new one opens.
    delete s_machine;
    s_machine = new GlueMachine;
    // Must be set before initiate(), which runs the outermost state's entry action before it
    // returns.
    s_padPathSlot = padPath;
    try {
        s_machine->initiate();
    } catch (...) {
        s_padPathSlot = nullptr;
        delete s_machine;
        // With the pointer cleared, a failed start looks the same as no machine, and a later
        // create or terminate call does not meet a dangling pointer.
        s_machine = nullptr;
        throw;
    }
    s_padPathSlot = nullptr;
    return !s_machine->terminated();
}

// Runs the reaction to its end before returning, so the new state is in force for the next event.
void postGlueEvent(GlueEvent event)
{
    if (!s_machine)
        throw std::runtime_error("Unconsumed event");
    switch (event) {
    case GlueEvent::About:
        rpc_trace("Slave: Ev_About\n");
        s_machine->process_event(Ev_About());
        break;
    case GlueEvent::Parameters:
        rpc_trace("Slave: Ev_Parameters\n");
        s_machine->process_event(Ev_Parameters());
        break;
    case GlueEvent::Prepare:
        rpc_trace("Slave: Ev_Prepare\n");
        s_machine->process_event(Ev_Prepare());
        break;
    case GlueEvent::Start:
        rpc_trace("Slave: Ev_Start\n");
        s_machine->process_event(Ev_Start());
        break;
    case GlueEvent::Continue:
        rpc_trace("Slave: Ev_Continue\n");
        s_machine->process_event(Ev_Continue());
        break;
    case GlueEvent::Finish:
        rpc_trace("Slave: Ev_Finish\n");
        s_machine->process_event(Ev_Finish());
        break;
    case GlueEvent::AlienCall:
        rpc_trace("Slave: Ev_AlienCall\n");
        s_machine->process_event(Ev_AlienCall());
        break;
    case GlueEvent::Return:
        rpc_trace("Slave: Ev_Return\n");
        s_machine->process_event(Ev_Return());
        break;
    }
}

void terminateGlueMachine()
{
    if (!s_machine)
        return;
    // Exits the active states from the inside out, closing the channel. If a final call has
    // already ended the machine, no state is left to exit and the channel is not closed twice.
    s_machine->terminate();
    delete s_machine;
    s_machine = nullptr;
}

// A machine never created and one that has run to its end count alike.
bool glueMachineEnded()
{
    return !s_machine || s_machine->terminated();
}

// Names the innermost active state, or gives an empty string when there is no running machine.
std::string glueMachineState()
{
    if (glueMachineEnded())
        return {};
    if (s_machine->state_downcast<const State_Idle*>())
        return "State_Idle";
    if (s_machine->state_downcast<const State_About*>())
        return "State_About";
    if (s_machine->state_downcast<const State_Parameters*>())
        return "State_Parameters";
    if (s_machine->state_downcast<const State_Prepare*>())
        return "State_Prepare";
    if (s_machine->state_downcast<const State_Start*>())
        return "State_Start";
    if (s_machine->state_downcast<const State_Continue*>())
        return "State_Continue";
    if (s_machine->state_downcast<const State_Finish*>())
        return "State_Finish";
    if (s_machine->state_downcast<const State_AlienCall*>())
        return "State_AlienCall";
    // The outermost state surrounds all the others, so its name is the answer only when no inner
    // state matched.
    return "State_Active";
}

} // namespace Zenfa::Glue
