#pragma once
// The wire protocol between the slave (this program) and the host-side plug-in (the master): the
// pad file's layout, the message codes, the fixed-layout records and the semaphore names. The test
// host includes this header too, so it must stay free of everything but the standard library.
//
// Every record starts with its whole size in bytes as an unsigned 32-bit word; its fields follow
// at their natural alignment, so a 64-bit field sits at a multiple of 8 and the word at offset 4
// of such records is padding. Words are in the slave's own byte order.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// ---------------------------------------------------------------------------------------------
// Message codes. The master's commands and replies lie strictly between M2S_First and M2S_Last,
// the slave's requests strictly between S2M_First and S2M_Last.
enum RpcMessageCode : std::uint32_t {
    M2S_First = 1,
    M2S_Init = 3,
    M2S_Stop = 4,
    M2S_About = 5,
    M2S_Parameters = 6,
    M2S_Prepare = 7,
    M2S_Start = 8,
    M2S_Continue = 9,
    M2S_Finish = 10,
    M2S_Void = 11,
    M2S_Boolean = 12,
    M2S_Int32 = 13,
    M2S_Handle = 14,
    M2S_DataStream = 16,
    M2S_ClearToSend = 17,
    M2S_ColorServicesReply = 18,
    M2S_PropertyReply = 19,
    M2S_Automation = 22,
    M2S_AcquireOrReleaseSuiteReply = 23,
    M2S_ActionDescriptorProcs_MakeReply = 24,
    M2S_ActionDescriptorProcs_FreeReply = 25,
    M2S_ActionDescriptorProcs_HasKeyReply = 26,
    M2S_ActionDescriptorProcs_PutIntegerReply = 27,
    M2S_ActionDescriptorProcs_PutDoubleReply = 28,
    M2S_ActionDescriptorProcs_PutUnitDoubleReply = 29,
    M2S_ActionDescriptorProcs_PutEnumeratedReply = 30,
    M2S_ActionDescriptorProcs_GetIntegerReply = 31,
    M2S_ActionDescriptorProcs_GetDoubleReply = 32,
    M2S_ActionDescriptorProcs_GetStringLengthReply = 33,
    M2S_ActionDescriptorProcs_GetStringReply = 34,
    M2S_ActionDescriptorProcs_GetEnumeratedReply = 35,
    M2S_ActionDescriptorProcs_GetZStringReply = 36,
    M2S_UIHooksSuite_GetPluginNameReply = 37,
    M2S_ASZStringSuite_ReleaseReply = 38,
    M2S_ActionReferenceProcs_MakeReply = 39,
    M2S_ActionReferenceProcs_FreeReply = 40,
    M2S_ActionReferenceProcs_PutIndexReply = 41,
    M2S_ActionReferenceProcs_PutPropertyReply = 42,
    M2S_ActionReferenceProcs_PutEnumeratedReply = 43,
    M2S_ActionControlProcs_PlayReply = 44,
    M2S_ActionControlProcs_GetReply = 45,
    M2S_ActionControlProcs_StringIDToTypeIDReply = 46,
    M2S_ActionControlProcs_SuspendHistoryReply = 47,
    M2S_ActionControlProcs_SuspendHistoryCallback = 48,
    M2S_ActionDescriptorProcs_PutStringReply = 49,
    M2S_ActionDescriptorProcs_PutBooleanReply = 52,
    M2S_AlienCall = 128,
    M2S_Last = 130,

    S2M_First = 256,
    S2M_Inited = 257,
    S2M_Return = 259,
    S2M_Progress = 261,
    S2M_TestAbort = 262,
    S2M_NewPIHandle = 263,
    S2M_DisposePIHandle = 264,
    S2M_DisposeRegularPIHandle = 265,
    S2M_GetPIHandleSize = 266,
    S2M_SetPIHandleSize = 267,
    S2M_LockPIHandle = 268,
    S2M_ClearToSend = 269,
    S2M_UnlockPIHandle = 270,
    S2M_DataStream = 271,
    S2M_ColorServices = 272,
    S2M_CountPIResources = 273,
    S2M_GetPIResource = 274,
    S2M_DeletePIResource = 275,
    S2M_AddPIResource = 276,
    S2M_GetProperty = 277,
    S2M_SetProperty = 278,
    S2M_GetRectData = 286,
    S2M_SetRectData = 287,
    S2M_AutomationReturn = 288,
    S2M_AcquireOrReleaseSuite = 289,
    S2M_ActionDescriptorProcs_Make = 290,
    S2M_ActionDescriptorProcs_Free = 291,
    S2M_ActionDescriptorProcs_HasKey = 292,
    S2M_ActionDescriptorProcs_PutInteger = 293,
    S2M_ActionDescriptorProcs_PutDouble = 294,
    S2M_ActionDescriptorProcs_PutUnitDouble = 295,
    S2M_ActionDescriptorProcs_PutEnumerated = 296,
    S2M_ActionDescriptorProcs_GetInteger = 297,
    S2M_ActionDescriptorProcs_GetDouble = 298,
    S2M_ActionDescriptorProcs_GetStringLength = 299,
    S2M_ActionDescriptorProcs_GetString = 300,
    S2M_ActionDescriptorProcs_GetEnumerated = 301,
    S2M_ActionDescriptorProcs_GetZString = 302,
    S2M_ActionDescriptorProcs_PutString = 303,
    S2M_UIHooksSuite_GetPluginName = 304,
    S2M_ASZStringSuite_Release = 305,
    S2M_ActionReferenceProcs_Make = 306,
    S2M_ActionReferenceProcs_Free = 307,
    S2M_ActionReferenceProcs_PutIndex = 308,
    S2M_ActionReferenceProcs_PutProperty = 309,
    S2M_ActionReferenceProcs_PutEnumerated = 310,
    S2M_ActionControlProcs_Play = 311,
    S2M_ActionControlProcs_Get = 312,
    S2M_ActionControlProcs_StringIDToTypeID = 313,
    S2M_ActionControlProcs_SuspendHistory = 314,
    S2M_ActionControlProcs_SuspendHistoryCallbackDone = 315,
    S2M_ReadParameters = 317,
    S2M_WriteParameters = 318,
    S2M_ActionDescriptorProcs_PutBoolean = 319,
    S2M_Last = 320,
};

// Replies the message tables leave unnamed. Each is an existing reply code whose record fits.
//
// Answers S2M_UnlockPIHandle with a non-empty handle and S2M_WriteParameters before the slave's
// own stream: it lets the slave start sending its blocks (an empty handle is answered with
// M2S_Void at once).
constexpr std::uint32_t M2S_StreamReady = M2S_ClearToSend;
// Answers S2M_ReadParameters: an 8-byte record whose word at offset 4 is the text length.
constexpr std::uint32_t M2S_ReadParametersReply = M2S_Int32;
// Answers the last block of S2M_WriteParameters: a 16-byte record whose 64-bit word at offset 8
// is the descriptor that now holds the parameters.
constexpr std::uint32_t M2S_WriteParametersReply = M2S_Handle;

inline bool isMasterCode(std::uint32_t code)
{
    return M2S_First < code && code < M2S_Last;
}
inline bool isSlaveCode(std::uint32_t code)
{
    return S2M_First < code && code < S2M_Last;
}

// ---------------------------------------------------------------------------------------------
// The pad file. The master creates it at HeaderSize + max data size bytes at least; both sides
// map it shared. The words from flag_master to block_number are changed with atomic operations.
struct RpcMsgPad {
    std::uint32_t RpcDataVersion;
    std::uint32_t max_data_size;
    std::uint32_t master_pid;
    std::uint32_t byte_order;
    std::uint32_t flag_master; // wake-ups of the master, in the broken-system mode only
    std::uint32_t flag_slave;  // wake-ups of the slave, in the broken-system mode only
    std::uint32_t message_code;
    std::uint32_t data_size;    // payload bytes now in the pad; a stream block's size
    std::uint32_t block_number; // a stream block's number, from 0
    std::uint32_t host_fatal_error;
    std::uint8_t broken_system; // non-zero: the two counters replace the named semaphores

    static constexpr std::uint32_t Version = 5;
    static constexpr std::uint32_t ByteOrder = 1234;
    static constexpr std::size_t HeaderSize = 41;
    static constexpr std::uint32_t MaxDataSize = 4194304;
    static constexpr std::uint32_t MaxDataStreamSize = 0x40000000;

    std::uint32_t get_max_data_size() const { return max_data_size; }
    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(this) + HeaderSize; }
    const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(this) + HeaderSize; }
};
static_assert(offsetof(RpcMsgPad, flag_master) == 16);
static_assert(offsetof(RpcMsgPad, message_code) == 24);
static_assert(offsetof(RpcMsgPad, host_fatal_error) == 36);
static_assert(offsetof(RpcMsgPad, broken_system) == 40);

// Atomic access to the pad's words; both processes use the same operations on the same memory.
inline std::uint32_t padLoad(const std::uint32_t& word)
{
    return __atomic_load_n(&word, __ATOMIC_SEQ_CST);
}
inline void padStore(std::uint32_t& word, std::uint32_t value)
{
    __atomic_exchange_n(&word, value, __ATOMIC_SEQ_CST);
}
inline std::uint32_t padIncrement(std::uint32_t& word)
{
    return __atomic_add_fetch(&word, 1u, __ATOMIC_SEQ_CST);
}
// Takes one wake-up from a counter; false when there is none.
inline bool padTryDecrement(std::uint32_t& word)
{
    std::uint32_t current = padLoad(word);
    while (current > 0) {
        if (__atomic_compare_exchange_n(&word, &current, current - 1, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST))
            return true;
    }
    return false;
}

// The pad's base name (after the last slash, then after the last backslash) with "_m" and "_s",
// and a slash in front: the master waits on the first, the slave on the second.
inline std::string rpcPadBaseName(const std::string& padPath)
{
    std::string base = padPath;
    const auto slash = base.rfind('/');
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    const auto backslash = base.rfind('\\');
    if (backslash != std::string::npos)
        base = base.substr(backslash + 1);
    return base;
}
inline std::string rpcSemaphoreName(const std::string& padPath, const char* suffix)
{
    std::string name = rpcPadBaseName(padPath) + suffix;
    if (name.empty() || name[0] != '/')
        name.insert(name.begin(), '/');
    return name;
}
inline std::string rpcMasterSemaphoreName(const std::string& padPath)
{
    return rpcSemaphoreName(padPath, "_m");
}
inline std::string rpcSlaveSemaphoreName(const std::string& padPath)
{
    return rpcSemaphoreName(padPath, "_s");
}

// ---------------------------------------------------------------------------------------------
// Test-only waits. A test cannot wait for the real limits, so the slave reads these environment
// variables (a whole number of milliseconds, 1 to the default; anything else is ignored):
//   VESTIFORM_RPC_REPLY_TIMEOUT_MS  the limit of one reply's wait, 121000 by default
//   VESTIFORM_RPC_INIT_TIMEOUT_MS   the wait for M2S_Init, 5000 by default
constexpr const char* kRpcReplyTimeoutEnv = "VESTIFORM_RPC_REPLY_TIMEOUT_MS";
constexpr const char* kRpcInitTimeoutEnv = "VESTIFORM_RPC_INIT_TIMEOUT_MS";
constexpr std::uint32_t kRpcReplyTimeoutMs = 121000;
constexpr std::uint32_t kRpcInitTimeoutMs = 5000;

// ---------------------------------------------------------------------------------------------
// Records.
// Every record below is standard-layout with its size word first, so that the byte image in the
// pad and the structure are the same on both sides.
struct SimpleMsgBase {
    std::uint32_t size;
};

// M2S_Init.
struct InitMsg {
    std::uint32_t size;
    std::int32_t entry_point;
};
static_assert(sizeof(InitMsg) == 8);

// S2M_Inited.
struct InitedMsg {
    std::uint32_t size;
    std::uint64_t zero;
    std::int32_t pid;
};
static_assert(sizeof(InitedMsg) == 24 && offsetof(InitedMsg, pid) == 16);

// M2S_About.
struct AboutMsg {
    std::uint32_t size;
    std::uint64_t data;
    std::int16_t result;
    std::uint64_t plugin_ref;
    std::uint64_t reserved;
};
static_assert(sizeof(AboutMsg) == 40 && offsetof(AboutMsg, plugin_ref) == 24);

// S2M_Return after about.
struct AboutReturnMsg {
    std::uint32_t size;
    std::uint64_t data;
    std::int16_t result;
};
static_assert(sizeof(AboutReturnMsg) == 24 && offsetof(AboutReturnMsg, result) == 16);

// M2S_Parameters to M2S_Finish: the host's filter record image. Only the words that the
// transport and the loop read are named here.
struct FilterRecordImageMsg {
    std::uint32_t size;
    std::uint64_t data;
    std::int16_t result;
    std::uint8_t body[582];
};
static_assert(sizeof(FilterRecordImageMsg) == 600 && offsetof(FilterRecordImageMsg, result) == 16);

// S2M_Return after a filter selector: the record of changed fields.
struct FilterRecordChangesMsg {
    std::uint32_t size;
    std::uint64_t data;
    std::int32_t result;
    std::uint8_t body[372];
};
static_assert(sizeof(FilterRecordChangesMsg) == 392 && offsetof(FilterRecordChangesMsg, result) == 16);

// M2S_Automation.
struct AutomationMsg {
    std::uint32_t size;
    std::uint32_t reserved;
    char caller[64];
    char selector[64];
    std::uint64_t self;
    std::uint64_t globals;
    std::uint32_t play_info;
    std::uint32_t record_info;
    std::uint64_t descriptor;
    std::uint8_t has_parameters;
};
static_assert(sizeof(AutomationMsg) == 176 && offsetof(AutomationMsg, caller) == 8 &&
              offsetof(AutomationMsg, self) == 136 && offsetof(AutomationMsg, descriptor) == 160 &&
              offsetof(AutomationMsg, has_parameters) == 168);

// S2M_AutomationReturn.
struct AutomationReturnMsg {
    std::uint32_t size;
    std::uint64_t descriptor;
    std::uint32_t has_parameters;
    std::uint32_t record_info;
    std::uint8_t reserved[16];
    std::int32_t result;
};
static_assert(sizeof(AutomationReturnMsg) == 48 && offsetof(AutomationReturnMsg, result) == 40);

// M2S_Boolean, M2S_Int32 and M2S_ReadParametersReply.
struct Int32Msg {
    std::uint32_t size;
    std::int32_t value;
};
static_assert(sizeof(Int32Msg) == 8);

// M2S_Handle and M2S_WriteParametersReply.
struct HandleMsg {
    std::uint32_t size;
    std::uint64_t handle;
};
static_assert(sizeof(HandleMsg) == 16);

// A zeroed record with its size word set.
template <class Record> Record makeRecord()
{
    Record r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.size = sizeof r;
    return r;
}
