#include "worker/SlaveLoop.h"

#include "hostbridge/GlueCallbacks.h"
#include "hostbridge/GlueDescriptors.h"
#include "worker/GlueEntryPoint2.h"
#include "hostbridge/GlueExchange.h"
#include "hostbridge/GlueFilterRecord.h"
#include "worker/GlueMachine.h"
#include "worker/GlueMain.h"
#include "hostbridge/RpcProtocol.h"
#include "hostbridge/RpcSlaveBroker.h"
#include "hostbridge/RpcTrace.h"

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

using Zenfa::Glue::GlueEvent;
using Zenfa::Glue::postGlueEvent;

namespace {

// The second entry of the table has no implementation.
void unimplementedEntryPoint(std::int16_t, void*, std::intptr_t*, std::int16_t*)
{
    rpc_trace("Error at this point: %s, %d", __FILE__, __LINE__);
    std::abort();
}

GlueEntryPoint kEntryPoints[] = {&_slave_ENTRYPOINT, &unimplementedEntryPoint};

GlueEntryPoint active_entrypoint = nullptr;

// The host's automation entry: this filter has nothing to do there.
std::int32_t automationEntry(const char* /*caller*/, const char* /*selector*/, void* /*message*/)
{
    return 0;
}

std::string demangled(const char* name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

void callEntry(std::int16_t selector, void* record)
{
    Zenfa::Glue::GlueCallValues& values = Zenfa::Glue::glueCallValues();
    auto data = static_cast<std::intptr_t>(values.data);
    active_entrypoint(selector, record, &data, &values.result);
    values.data = static_cast<std::uint64_t>(data);
}

} // namespace

void setFilterEntryForTests(GlueEntryPoint entry)
{
    kEntryPoints[0] = entry ? entry : &_slave_ENTRYPOINT;
}

bool connectToMaster()
{
    RpcMsgPad* const pad = RpcSlaveBroker::pad();
    rpc_trace("connectToMaster()... broken_system: %d flag_master: %d flag_slave: %d\n", pad->broken_system,
              static_cast<int>(padLoad(pad->flag_master)), static_cast<int>(padLoad(pad->flag_slave)));
    if (!RpcSlaveBroker::slave_wait(rpcInitTimeoutMs())) {
        rpc_trace(
            "connectToMaster()... slave_wait() failed, broken_system: %d flag_master: %d flag_slave: %d\n",
            pad->broken_system, static_cast<int>(padLoad(pad->flag_master)),
            static_cast<int>(padLoad(pad->flag_slave)));
        return false;
    }
    rpc_trace("slave_wait() passed\n");
    const std::uint32_t code = RpcSlaveBroker::message_code();
    if (code != M2S_Init) {
        rpc_trace("message_code() == %d, expected %d [M2S_Init]\n", static_cast<int>(code),
                  static_cast<int>(M2S_Init));
        return false;
    }
    rpc_trace("received M2S_Init [%d], %d bytes\n", static_cast<int>(code),
              static_cast<int>(RpcSlaveBroker::data_size()));
    auto init = makeRecord<InitMsg>();
    RpcSlaveBroker::load(init);
    // The index comes from the master: only the table's own entries may be selected.
    if (init.entry_point < 0 || init.entry_point >= static_cast<std::int32_t>(std::size(kEntryPoints))) {
        rpc_trace_always("connectToMaster()... no entry point # %d\n", static_cast<int>(init.entry_point));
        return false;
    }
    active_entrypoint = kEntryPoints[init.entry_point];
    rpc_trace("selected EP # %d\n", static_cast<int>(init.entry_point));

    // A pad that cannot carry the slave's own reply cannot carry the exchange either: the
    // handshake fails here rather than halfway through the first reply.
    if (RpcSlaveBroker::get_max_data_size() < sizeof(InitedMsg)) {
        rpc_trace_always("connectToMaster()... the pad's capacity of %d bytes cannot hold a reply\n",
                         static_cast<int>(RpcSlaveBroker::get_max_data_size()));
        return false;
    }
    auto inited = makeRecord<InitedMsg>();
    inited.pid = slave_process_id();
    RpcSlaveBroker::send_message(S2M_Inited, inited);
    rpc_trace("'S2M_Inited' message sent\n");
    rpc_trace("connectToMaster() : OK\n");
    return true;
}

void disconnectFromMaster()
{
    rpc_trace("Glue: disconnectFromMaster()\n");
    RpcSlaveBroker::post_master();
}

void glueProcessSelector(int selector)
{
    using namespace Zenfa::Glue;
    rpc_trace("glueProcessSelector( %d )\n", selector);
    auto image = makeRecord<FilterRecordImageMsg>();
    RpcSlaveBroker::load(image);
    initFilterRecord(image);
    FilterRecord* const record = currentFilterRecord();

    if (selector == filterSelectorContinue) {
        rpc_trace("... sync (load) data\n");
        fixPointers();
    }

    rpc_trace("calling active_entrypoint ...\n");
    callEntry(static_cast<std::int16_t>(selector), record);
    rpc_trace("... return from active_entrypoint\n");

    if (selector == filterSelectorStart || selector == filterSelectorContinue) {
        rpc_trace("... sync (save) data\n");
        if (!saveOutRectData(true))
            rpc_report_error("syncRectSave failed");
        if (selector == filterSelectorStart) {
            if (const ParameterTree* pending = glueWriteParameters())
                write_parameters_to_host(*pending);
            clearParameterState();
        }
    }

    // Cleared first: bytes the record leaves out must not carry stale memory to the master.
    auto reply = makeRecord<FilterRecordChangesMsg>();
    makeFilterRecordChanges(reply);
    const GlueCallValues& values = glueCallValues();
    reply.data = values.data;
    reply.result = values.result;
    rpc_trace("glueProcessSelector(%d), reply.result = %d reply.data = %d\n", selector,
              static_cast<int>(reply.result), static_cast<int>(static_cast<std::uint32_t>(reply.data)));
    RpcSlaveBroker::send_message(S2M_Return, reply);
}

void glueProcessAbout()
{
    using namespace Zenfa::Glue;
    AboutRecord aboutRecord;
    initAboutRecord(aboutRecord);
    auto about = makeRecord<AboutMsg>();
    RpcSlaveBroker::load(about);
    GlueCallValues& values = glueCallValues();
    values.data = about.data;
    values.result = about.result;
    aboutRecord.plugInRef = reinterpret_cast<void*>(static_cast<std::uintptr_t>(about.plugin_ref));

    callEntry(0, &aboutRecord);

    auto reply = makeRecord<AboutReturnMsg>();
    reply.data = values.data;
    reply.result = values.result;
    RpcSlaveBroker::send_message(S2M_Return, reply);
}

void glueProcessAutomation()
{
    rpc_trace("glueProcessAutmation\n");
    auto automation = makeRecord<AutomationMsg>();
    RpcSlaveBroker::load(automation);
    // The names come from the master: make sure they end inside their fields.
    automation.caller[sizeof automation.caller - 1] = '\0';
    automation.selector[sizeof automation.selector - 1] = '\0';

    struct {
        std::uint32_t playInfo = 0;
        std::uint32_t recordInfo = 0;
        std::uint64_t descriptor = 0;
    } actionParameters;
    const bool present = automation.has_parameters != 0;
    if (present) {
        actionParameters.playInfo = automation.play_info;
        actionParameters.recordInfo = automation.record_info;
        actionParameters.descriptor = automation.descriptor;
    }
    struct {
        std::uint32_t check = 0x5350436B; // SPCk
        std::uint64_t self = 0;
        std::uint64_t globals = 0;
        void* basicSuite = Zenfa::Glue::glueBasicSuite();
        void* actionParameters = nullptr;
    } message;
    message.self = automation.self;
    message.globals = automation.globals;
    message.actionParameters = present ? &actionParameters : nullptr;
    rpc_trace("glueProcessAutomation:\n\t self:    %p (0x%lX)\n\t gloabls: %p (0x%lX)\n",
              reinterpret_cast<void*>(automation.self), static_cast<unsigned long>(automation.self),
              reinterpret_cast<void*>(automation.globals), static_cast<unsigned long>(automation.globals));

    const std::int32_t result = automationEntry(automation.caller, automation.selector, &message);

    auto reply = makeRecord<AutomationReturnMsg>();
    if (present) {
        reply.descriptor = actionParameters.descriptor;
        reply.has_parameters = 1;
        reply.record_info = actionParameters.recordInfo;
    }
    reply.result = result;
    RpcSlaveBroker::send_message(S2M_AutomationReturn, reply);
}

void slave_exception_handler()
{
    try {
        throw;
    } catch (const std::exception& e) {
        rpc_report_error("std::exception %s: %s\n", demangled(typeid(e).name()).c_str(), e.what());
    } catch (const char* text) {
        rpc_report_error("exception: %s", text);
    } catch (...) {
        rpc_report_error("Unknown Exception raised");
    }
    rpc_trace("[HostEmu] slave_exception_handler\n");
    disconnectFromMaster();
    RpcSlaveBroker::doneBroker();
    std::exit(15);
}

int work_as_slave(const char* padPath)
{
    try {
        rpc_trace("work_as_slave, parent pid = %d\n", host_id);
        if (!Zenfa::Glue::createGlueMachine(padPath))
            throw std::runtime_error("Error initializing FSM");
        for (;;) {
            const bool ended = Zenfa::Glue::glueMachineEnded();
            const bool hostGone = !is_host_running(host_id);
            if (ended || hostGone) {
                if (hostGone)
                    rpc_trace("work_as_slave: host is not running (dead?)\n");
                if (ended)
                    rpc_trace("work_as_slave: machine terminated\n");
                return 0;
            }
            const std::uint32_t code = RpcSlaveBroker::message_code();
            rpc_trace("message_code() = %d\n", static_cast<int>(code));
            switch (code) {
            case M2S_Stop:
                Zenfa::Glue::terminateGlueMachine();
                break;
            case M2S_About:
                postGlueEvent(GlueEvent::About);
                glueProcessAbout();
                postGlueEvent(GlueEvent::Return);
                break;
            case M2S_Parameters:
            case M2S_Prepare:
            case M2S_Start:
            case M2S_Continue:
            case M2S_Finish: {
                static const GlueEvent events[] = {GlueEvent::Parameters, GlueEvent::Prepare,
                                                   GlueEvent::Start, GlueEvent::Continue, GlueEvent::Finish};
                postGlueEvent(events[code - M2S_Parameters]);
                glueProcessSelector(static_cast<int>(code) - 5);
                postGlueEvent(GlueEvent::Return);
                break;
            }
            case M2S_Automation:
                postGlueEvent(GlueEvent::Start);
                glueProcessAutomation();
                postGlueEvent(GlueEvent::Return);
                break;
            case M2S_AlienCall:
                postGlueEvent(GlueEvent::AlienCall);
                postGlueEvent(GlueEvent::Return);
                break;
            default: {
                char text[64];
                std::snprintf(text, sizeof text, "Unexpected message id = %d", static_cast<int>(code));
                throw std::runtime_error(text);
            }
            }
        }
    } catch (...) {
        slave_exception_handler();
    }
}
