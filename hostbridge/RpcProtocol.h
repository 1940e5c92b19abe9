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

// Rectangles on the wire: top, left, bottom, right (the rectangle request alone differs).
struct WireRect {
    std::int32_t top, left, bottom, right;
};

// The number of plane counts the image carries in one block, in the host record's order from
// inLayerPlanes to inPreDummyPlanes: inLayerPlanes, inTransparencyMask, inLayerMasks,
// inInvertedLayerMasks, inNonLayerPlanes, outLayerPlanes, outTransparencyMask, outLayerMasks,
// outInvertedLayerMasks, outNonLayerPlanes, absLayerPlanes, absTransparencyMask, absLayerMasks,
// absInvertedLayerMasks, absNonLayerPlanes, inPreDummyPlanes. Both sides keep this order.
constexpr int kImagePlaneCounts = 16;

// M2S_Parameters to M2S_Finish: the host's filter record image.
struct FilterRecordImageMsg {
    std::uint32_t size;
    std::uint64_t data;
    std::int16_t result;
    std::uint8_t unused18[6];
    std::uint8_t hasResourceProcs;               // 24
    std::uint8_t hasHandleProcs;                 // 25
    std::uint8_t hasAdvanceState;                // 26
    std::uint8_t hasColorServices;               // 27
    std::uint8_t hasImageServices;               // 28
    std::uint8_t hasPropertyProcs;               // 29
    std::uint8_t hasChannelPortProcs;            // 30
    std::uint8_t hasBasicSuite;                  // 31
    std::uint8_t hasDescriptorParameters;        // 32
    std::uint64_t parameters;                    // 40
    std::int32_t imageWidth, imageHeight;        // 48
    std::uint32_t planes;                        // 56, low 16 bits used
    WireRect filterRect;                         // 60
    std::uint16_t background[3];                 // 76
    std::uint16_t foreground[3];                 // 82
    WireRect inRect;                             // 88
    std::int16_t inLoPlane, inHiPlane;           // 104
    WireRect outRect;                            // 108
    std::int16_t outLoPlane, outHiPlane;         // 124
    std::uint8_t isFloating, haveMask, autoMask; // 128
    WireRect maskRect;                           // 132
    std::uint8_t backColor[4];                   // 148
    std::uint8_t foreColor[4];                   // 152
    std::uint32_t hostSig;                       // 156
    std::int16_t imageMode;                      // 160
    std::int32_t imageHRes, imageVRes;           // 164, 16.16
    std::int32_t floatH, floatV;                 // 172
    std::int32_t wholeWidth, wholeHeight;        // 180
    std::int32_t monitor[10];                    // 188, 16.16 in the host's order
    std::uint8_t unused228[2];
    std::int16_t wantLayout;      // 230
    std::int16_t filterCase;      // 232
    std::int16_t dummyPlaneValue; // 234
    std::uint8_t unused236;
    std::uint8_t wantsAbsolute; // 237
    std::uint8_t unused238[2];
    std::int16_t inputPadding, outputPadding, maskPadding; // 240
    std::int32_t inputRate, maskRate;                      // 248, 16.16
    std::int16_t planeCounts[kImagePlaneCounts];           // 256
    std::int16_t inPostDummyPlanes;                        // 288
    std::int16_t outPreDummyPlanes;                        // 290
    std::int16_t outPostDummyPlanes;                       // 292
    std::uint8_t unused294[2];
    std::int16_t descriptorParametersVersion; // 296
    std::int16_t playInfo;                    // 298
    std::int16_t recordInfo;                  // 300
    std::uint64_t hostDescriptor;             // 304, 0 = none
    std::uint8_t unread[256];                 // 312
    std::uint64_t plugInRef;                  // 568
    std::int32_t depth;                       // 576
    std::uint64_t iCCprofileData;             // 584
    std::int32_t iCCprofileSize;              // 592
    std::uint8_t canUseICCProfiles;           // 596
};
static_assert(sizeof(FilterRecordImageMsg) == 600 && offsetof(FilterRecordImageMsg, result) == 16);
static_assert(
    offsetof(FilterRecordImageMsg, hasResourceProcs) == 24 &&
    offsetof(FilterRecordImageMsg, hasDescriptorParameters) == 32 &&
    offsetof(FilterRecordImageMsg, parameters) == 40 && offsetof(FilterRecordImageMsg, planes) == 56 &&
    offsetof(FilterRecordImageMsg, filterRect) == 60 && offsetof(FilterRecordImageMsg, background) == 76 &&
    offsetof(FilterRecordImageMsg, foreground) == 82 && offsetof(FilterRecordImageMsg, inRect) == 88 &&
    offsetof(FilterRecordImageMsg, inLoPlane) == 104 && offsetof(FilterRecordImageMsg, outRect) == 108 &&
    offsetof(FilterRecordImageMsg, outLoPlane) == 124 && offsetof(FilterRecordImageMsg, isFloating) == 128 &&
    offsetof(FilterRecordImageMsg, maskRect) == 132 && offsetof(FilterRecordImageMsg, backColor) == 148 &&
    offsetof(FilterRecordImageMsg, hostSig) == 156 && offsetof(FilterRecordImageMsg, imageMode) == 160 &&
    offsetof(FilterRecordImageMsg, imageHRes) == 164 && offsetof(FilterRecordImageMsg, floatH) == 172 &&
    offsetof(FilterRecordImageMsg, wholeWidth) == 180 && offsetof(FilterRecordImageMsg, monitor) == 188 &&
    offsetof(FilterRecordImageMsg, wantLayout) == 230 &&
    offsetof(FilterRecordImageMsg, wantsAbsolute) == 237 &&
    offsetof(FilterRecordImageMsg, inputPadding) == 240 && offsetof(FilterRecordImageMsg, inputRate) == 248 &&
    offsetof(FilterRecordImageMsg, planeCounts) == 256 &&
    offsetof(FilterRecordImageMsg, inPostDummyPlanes) == 288 &&
    offsetof(FilterRecordImageMsg, descriptorParametersVersion) == 296 &&
    offsetof(FilterRecordImageMsg, hostDescriptor) == 304 &&
    offsetof(FilterRecordImageMsg, plugInRef) == 568 && offsetof(FilterRecordImageMsg, depth) == 576 &&
    offsetof(FilterRecordImageMsg, iCCprofileData) == 584 &&
    offsetof(FilterRecordImageMsg, iCCprofileSize) == 592 &&
    offsetof(FilterRecordImageMsg, canUseICCProfiles) == 596);

// S2M_Return after a filter selector: the record of changed fields.
struct FilterRecordChangesMsg {
    std::uint32_t size;
    std::uint64_t data;
    std::int32_t result;
    std::uint64_t parameters;                                                                // 24
    WireRect inRect;                                                                         // 32
    std::int16_t inLoPlane, inHiPlane;                                                       // 48
    WireRect outRect;                                                                        // 52
    std::int16_t outLoPlane, outHiPlane;                                                     // 68
    std::uint8_t autoMask;                                                                   // 72
    WireRect maskRect;                                                                       // 76
    std::int16_t wantLayout;                                                                 // 92
    std::int16_t dummyPlaneValue;                                                            // 94
    std::uint8_t wantsAbsolute;                                                              // 96
    std::int16_t inputPadding, outputPadding, maskPadding;                                   // 98
    std::int32_t inputRate, maskRate;                                                        // 104
    std::int16_t inPreDummyPlanes, inPostDummyPlanes, outPreDummyPlanes, outPostDummyPlanes; // 112
    std::int16_t descriptorParametersVersion;                                                // 120
    std::int16_t playInfo;                                                                   // 122
    std::int16_t recordInfo;                                                                 // 124
    std::uint64_t hostDescriptor;                                                            // 128
    std::uint8_t errorString[256]; // 136, length-prefixed
};
static_assert(sizeof(FilterRecordChangesMsg) == 392 && offsetof(FilterRecordChangesMsg, result) == 16);
static_assert(
    offsetof(FilterRecordChangesMsg, parameters) == 24 && offsetof(FilterRecordChangesMsg, inRect) == 32 &&
    offsetof(FilterRecordChangesMsg, inLoPlane) == 48 && offsetof(FilterRecordChangesMsg, outRect) == 52 &&
    offsetof(FilterRecordChangesMsg, outLoPlane) == 68 && offsetof(FilterRecordChangesMsg, autoMask) == 72 &&
    offsetof(FilterRecordChangesMsg, maskRect) == 76 && offsetof(FilterRecordChangesMsg, wantLayout) == 92 &&
    offsetof(FilterRecordChangesMsg, wantsAbsolute) == 96 &&
    offsetof(FilterRecordChangesMsg, inputPadding) == 98 &&
    offsetof(FilterRecordChangesMsg, inputRate) == 104 &&
    offsetof(FilterRecordChangesMsg, inPreDummyPlanes) == 112 &&
    offsetof(FilterRecordChangesMsg, descriptorParametersVersion) == 120 &&
    offsetof(FilterRecordChangesMsg, hostDescriptor) == 128 &&
    offsetof(FilterRecordChangesMsg, errorString) == 136);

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

// ---------------------------------------------------------------------------------------------
// Records of the host callbacks. Many requests and replies share a layout; the comments name the
// codes that use each.

// S2M_Progress.
struct ProgressMsg {
    std::uint32_t size;
    std::uint32_t unused;
    std::int32_t done;
    std::int32_t total;
};
static_assert(sizeof(ProgressMsg) == 16);

// S2M_SetPIHandleSize.
struct SetHandleSizeMsg {
    std::uint32_t size;
    std::uint64_t handle;
    std::int32_t newSize;
};
static_assert(sizeof(SetHandleSizeMsg) == 24 && offsetof(SetHandleSizeMsg, newSize) == 16);

// S2M_GetPIResource and S2M_DeletePIResource.
struct ResourceIndexMsg {
    std::uint32_t size;
    std::uint32_t type;
    std::int32_t index;
};
static_assert(sizeof(ResourceIndexMsg) == 12);

// S2M_AddPIResource.
struct AddResourceMsg {
    std::uint32_t size;
    std::uint64_t data;
    std::uint32_t type;
};
static_assert(sizeof(AddResourceMsg) == 24 && offsetof(AddResourceMsg, type) == 16);

// S2M_GetProperty (signature, key, index), S2M_SetProperty (all but result) and
// M2S_PropertyReply (simple, complex, result).
struct PropertyMsg {
    std::uint32_t size;
    std::uint32_t unused;
    std::uint32_t signature;
    std::uint32_t key;
    std::uint32_t index;
    std::int32_t simple;
    std::uint64_t complex;
    std::int16_t result;
};
static_assert(sizeof(PropertyMsg) == 40 && offsetof(PropertyMsg, simple) == 20 &&
              offsetof(PropertyMsg, complex) == 24 && offsetof(PropertyMsg, result) == 32);

// S2M_ColorServices and M2S_ColorServicesReply.
struct ColorServicesMsg {
    std::uint32_t size;
    std::uint32_t unused;
    std::int16_t result;
    std::int16_t selector;
    std::int16_t sourceSpace;
    std::int16_t resultSpace;
    std::uint8_t resultGamutInfoValid;
    std::uint8_t resultInGamut;
    std::int16_t components[4];
    std::uint32_t specialColorID;
    std::int32_t sampleH, sampleV;
    std::uint8_t prompt[256];
};
static_assert(sizeof(ColorServicesMsg) == 296 && offsetof(ColorServicesMsg, resultGamutInfoValid) == 16 &&
              offsetof(ColorServicesMsg, components) == 18 &&
              offsetof(ColorServicesMsg, specialColorID) == 28 && offsetof(ColorServicesMsg, sampleH) == 32 &&
              offsetof(ColorServicesMsg, prompt) == 40);

// S2M_AcquireOrReleaseSuite.
struct SuiteMsg {
    std::uint32_t size;
    std::uint8_t acquire;
    char name[256];
    std::uint32_t version;
};
static_assert(sizeof(SuiteMsg) == 268 && offsetof(SuiteMsg, name) == 5 && offsetof(SuiteMsg, version) == 264);

// A 64-bit value and a result: the Make replies of descriptors and references, the Play and Get
// replies of action control, the GetZString reply and the plug-in name reply.
struct ValueResultMsg {
    std::uint32_t size;
    std::uint64_t value;
    std::int32_t result;
};
static_assert(sizeof(ValueResultMsg) == 24 && offsetof(ValueResultMsg, result) == 16);

// A descriptor and a key: HasKey, GetInteger, GetDouble, GetStringLength, GetEnumerated and
// GetZString; with a 64-bit second value: S2M_ActionControlProcs_SuspendHistory (reference,
// operation name).
struct DescriptorKeyMsg {
    std::uint32_t size;
    std::uint64_t descriptor;
    std::uint64_t key; // the key in the low 32 bits, or a 64-bit value
};
static_assert(sizeof(DescriptorKeyMsg) == 24 && offsetof(DescriptorKeyMsg, key) == 16);

// M2S_ActionDescriptorProcs_HasKeyReply.
struct HasKeyReplyMsg {
    std::uint32_t size;
    std::uint8_t unused[4];
    std::uint8_t flag;
    std::uint8_t unused2[7];
    std::int32_t result;
    std::uint8_t unused3[4];
};
static_assert(sizeof(HasKeyReplyMsg) == 24 && offsetof(HasKeyReplyMsg, flag) == 8 &&
              offsetof(HasKeyReplyMsg, result) == 16);

// The 48-byte requests of the descriptor suite: PutInteger and PutBoolean (key, value), PutDouble
// (key, number), PutUnitDouble (key, number, key2 = unit), PutString (key2 = key, value2 =
// length), PutEnumerated (key2 = key, value2 = value, type), GetString (key, value = maximum
// length). The reference suite's puts: key = desired class, value = index, key or value, type.
// Action control's Play: key2 = event, value2 = dialog options.
struct DescriptorPutMsg {
    std::uint32_t size;
    std::uint64_t descriptor;
    std::uint32_t key;
    std::int32_t value;
    double number;
    std::uint32_t key2;
    std::int32_t value2;
    std::uint32_t type;
};
static_assert(sizeof(DescriptorPutMsg) == 48 && offsetof(DescriptorPutMsg, key) == 16 &&
              offsetof(DescriptorPutMsg, value) == 20 && offsetof(DescriptorPutMsg, number) == 24 &&
              offsetof(DescriptorPutMsg, key2) == 32 && offsetof(DescriptorPutMsg, value2) == 36 &&
              offsetof(DescriptorPutMsg, type) == 40);

// The 48-byte replies of the descriptor suite's getters: GetInteger (value), GetDouble (number),
// GetStringLength (value = length), GetEnumerated (value, type).
struct DescriptorGetReplyMsg {
    std::uint32_t size;
    std::uint8_t unused[16];
    std::int32_t value;
    double number;
    std::uint32_t unused2;
    std::uint32_t type;
    std::int32_t result;
};
static_assert(sizeof(DescriptorGetReplyMsg) == 48 && offsetof(DescriptorGetReplyMsg, value) == 20 &&
              offsetof(DescriptorGetReplyMsg, number) == 24 && offsetof(DescriptorGetReplyMsg, type) == 36 &&
              offsetof(DescriptorGetReplyMsg, result) == 40);

// M2S_ActionDescriptorProcs_GetStringReply.
struct GetStringReplyMsg {
    std::uint32_t size;
    std::int32_t unused;
    std::int32_t result;
    std::int32_t unused2;
    std::uint32_t length;
    std::uint32_t unused3;
};
static_assert(sizeof(GetStringReplyMsg) == 24 && offsetof(GetStringReplyMsg, result) == 8 &&
              offsetof(GetStringReplyMsg, length) == 16);

// M2S_ActionControlProcs_StringIDToTypeIDReply.
struct TypeIdReplyMsg {
    std::uint32_t size;
    std::uint32_t unused;
    std::uint32_t typeID;
    std::uint32_t unused2;
    std::int32_t result;
    std::uint32_t unused3;
};
static_assert(sizeof(TypeIdReplyMsg) == 24 && offsetof(TypeIdReplyMsg, result) == 16);

// S2M_GetRectData and S2M_SetRectData. Mind the order: left, top, bottom, right.
struct RectRequestMsg {
    std::uint32_t size;
    std::uint32_t unused;
    std::int32_t left;
    std::int32_t top;
    std::int32_t bottom;
    std::int32_t right;
    std::uint8_t loPlane;
    std::uint8_t hiPlane;
    std::uint8_t kind; // 0 input, 1 output, 2 mask
    std::uint8_t zero;
    std::uint32_t unused2;
};
static_assert(sizeof(RectRequestMsg) == 32 && offsetof(RectRequestMsg, left) == 8 &&
              offsetof(RectRequestMsg, loPlane) == 24 && offsetof(RectRequestMsg, kind) == 26);

// Replies the message tables leave unnamed (continued):
// - S2M_ActionDescriptorProcs_PutString with a text: M2S_StreamReady, then the slave's stream.
// - S2M_LockPIHandle of a handle of size 0, and S2M_ClearToSend after S2M_ReadParameters with a
//   text length of 0: M2S_Void instead of a stream (a stream has at least one byte).

// A zeroed record with its size word set.
template <class Record> Record makeRecord()
{
    Record r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.size = sizeof r;
    return r;
}
