#include "hostbridge/GlueDescriptors.h"

#include "hostbridge/GlueCallbacks.h"
#include "hostbridge/GlueExchange.h"
#include "hostbridge/GlueFilterRecord.h"
#include "hostbridge/RpcProtocol.h"
#include "hostbridge/RpcSlaveBroker.h"
#include "hostbridge/RpcTrace.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Zenfa::Glue {

namespace {

std::unique_ptr<ParameterTree> r_parameters;
bool r_parameters_started = false; // the read position exists once get key has run after open
ParameterTree::iterator r_parameters_iterator;
std::unique_ptr<ParameterTree> w_parameters;
std::unique_ptr<std::string> cur_text;

PIReadDescriptor readToken()
{
    return reinterpret_cast<PIReadDescriptor>(static_cast<std::uintptr_t>(kDescriptorToken));
}
PIWriteDescriptor writeToken()
{
    return reinterpret_cast<PIWriteDescriptor>(static_cast<std::uintptr_t>(kDescriptorToken));
}
constexpr std::uint32_t fourCCOf(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// ------------------------------------------------------------------------------------------
// Writing descriptor parameters.

void glue_add_prm(ParameterTree& item, DescriptorKeyID key, DescType type)
{
    item.put("n", code_to_string(key));
    item.put("t", code_to_string(type));
    item.put("f", 0);
    w_parameters->push_back(ParameterTree::value_type("z", item));
}

void checkWrite(PIWriteDescriptor d)
{
    if (d != writeToken())
        rpc_assertion_failed(__FILE__, __LINE__, __func__, "d == PIWriteDescriptor( SPD_Token )");
    RPC_ASSERT(w_parameters);
}

PIWriteDescriptor openWriteDescriptor()
{
    w_parameters = std::make_unique<ParameterTree>();
    return writeToken();
}

OSErr closeWriteDescriptor(PIWriteDescriptor d, PIDescriptorHandle* descriptor)
{
    checkWrite(d);
    if (descriptor)
        *descriptor = toHandle(kWrittenDescriptorHandle);
    return 0;
}

OSErr putIntegerParameter(PIWriteDescriptor d, DescriptorKeyID key, std::int32_t value)
{
    checkWrite(d);
    ParameterTree item;
    item.put("v", value);
    glue_add_prm(item, key, fourCCOf("long"));
    return 0;
}

OSErr putFloatParameter(PIWriteDescriptor d, DescriptorKeyID key, const double* value)
{
    checkWrite(d);
    ParameterTree item;
    item.put("v", value ? *value : 0.0);
    glue_add_prm(item, key, fourCCOf("doub"));
    return 0;
}

OSErr putBooleanParameter(PIWriteDescriptor d, DescriptorKeyID key, Boolean value)
{
    checkWrite(d);
    ParameterTree item;
    item.put("v", value ? 1 : 0);
    glue_add_prm(item, key, fourCCOf("bool"));
    return 0;
}

OSErr putTextParameter(PIWriteDescriptor d, DescriptorKeyID key, Handle value)
{
    checkWrite(d);
    const std::int32_t size = glueGetPIHandleSize(value);
    const Ptr bytes = glueLockPIHandle(value, false);
    if (!bytes || size < 0)
        return -50;
    ParameterTree item;
    item.put("v", std::string(bytes, static_cast<std::size_t>(size)));
    glueUnlockPIHandle(value);
    glue_add_prm(item, key, fourCCOf("TEXT"));
    return 0;
}

OSErr putStringParameter(PIWriteDescriptor d, DescriptorKeyID key, ConstStr255Param value)
{
    checkWrite(d);
    ParameterTree item;
    item.put("v", value ? std::string(reinterpret_cast<const char*>(value + 1), value[0]) : std::string());
    glue_add_prm(item, key, fourCCOf("TEXT"));
    return 0;
}

OSErr putEnumeratedParameter(PIWriteDescriptor d, DescriptorKeyID key, DescType type, DescriptorEnumID value)
{
    RPC_ASSERT(w_parameters);
    ParameterTree item;
    item.put("v", value);
    item.put("e", type);
    glue_add_prm(item, key, fourCCOf("enum"));
    return 0;
}

[[noreturn]] void descriptorParameterNotProvided()
{
    rpc_assertion_failed(__FILE__, __LINE__, __func__, "false");
}
OSErr putUnitFloatParameter(PIWriteDescriptor, DescriptorKeyID, DescriptorUnitID, const double*)
{
    descriptorParameterNotProvided();
}
OSErr putHandleParameter(PIWriteDescriptor, DescriptorKeyID, Handle)
{
    descriptorParameterNotProvided();
}
OSErr putClassParameter(PIWriteDescriptor, DescriptorKeyID, DescType)
{
    descriptorParameterNotProvided();
}
OSErr putSimpleReferenceParameter(PIWriteDescriptor, DescriptorKeyID, const PIDescriptorSimpleReference*)
{
    descriptorParameterNotProvided();
}
OSErr putObjectParameter(PIWriteDescriptor, DescriptorKeyID, DescType, PIDescriptorHandle)
{
    descriptorParameterNotProvided();
}
OSErr putCountParameter(PIWriteDescriptor, DescriptorKeyID, std::uint32_t)
{
    descriptorParameterNotProvided();
}

// ------------------------------------------------------------------------------------------
// Reading descriptor parameters.

void checkRead(PIReadDescriptor d)
{
    if (d != readToken())
        rpc_assertion_failed(__FILE__, __LINE__, __func__, "d == PIReadDescriptor( SPD_Token )");
    RPC_ASSERT(r_parameters);
    if (!r_parameters_started || r_parameters_iterator == r_parameters->end())
        rpc_assertion_failed(__FILE__, __LINE__, __func__, "r_parameters_iterator");
}

const ParameterTree& currentParameter()
{
    return r_parameters_iterator->second;
}

PIReadDescriptor openReadDescriptor(PIDescriptorHandle descriptor, DescriptorKeyIDArray)
{
    if (fromHandle(descriptor) != kReadListHandle)
        rpc_assertion_failed(__FILE__, __LINE__, __func__, "d == PIDescriptorHandle( SPD_ReadedList )");
    if (!r_parameters)
        r_parameters = std::make_unique<ParameterTree>();
    if (r_parameters->empty())
        read_parameters_from_host(*r_parameters);
    r_parameters_started = false;
    return readToken();
}

OSErr closeReadDescriptor(PIReadDescriptor d)
{
    if (d != readToken())
        rpc_assertion_failed(__FILE__, __LINE__, __func__, "d == PIReadDescriptor( SPD_Token )");
    r_parameters_started = false;
    return 0;
}

Boolean getKey(PIReadDescriptor d, DescriptorKeyID* key, DescType* type, std::int32_t* flags)
{
    if (d != readToken())
        rpc_assertion_failed(__FILE__, __LINE__, __func__, "d == PIReadDescriptor( SPD_Token )");
    RPC_ASSERT(r_parameters);
    if (!r_parameters_started) {
        r_parameters_iterator = r_parameters->begin();
        r_parameters_started = true;
    } else if (r_parameters_iterator != r_parameters->end()) {
        ++r_parameters_iterator;
    }
    if (r_parameters_iterator == r_parameters->end())
        return false;
    const ParameterTree& item = currentParameter();
    const std::uint32_t k = code_from_string(item.get<std::string>("n").c_str());
    const std::uint32_t t = code_from_string(item.get<std::string>("t").c_str());
    const std::int32_t f = item.get<std::int32_t>("f");
    if (key)
        *key = k;
    if (type)
        *type = t;
    if (flags)
        *flags = f;
    rpc_trace("glueGetKey( %p ) -> %s, %s, %d\n", static_cast<void*>(d), code_to_printable(k).c_str(),
              code_to_printable(t).c_str(), static_cast<int>(f));
    return true;
}

OSErr getIntegerParameter(PIReadDescriptor d, std::int32_t* value)
{
    checkRead(d);
    if (!value)
        return 0;
    *value = currentParameter().get<std::int32_t>("v");
    return 0;
}

OSErr getFloatParameter(PIReadDescriptor d, double* value)
{
    checkRead(d);
    if (!value)
        return 0;
    *value = currentParameter().get<double>("v");
    return 0;
}

OSErr getBooleanParameter(PIReadDescriptor d, Boolean* value)
{
    checkRead(d);
    if (!value)
        return 0;
    *value = static_cast<Boolean>(currentParameter().get<std::int32_t>("v"));
    return 0;
}

OSErr getTextParameter(PIReadDescriptor d, Handle* value)
{
    checkRead(d);
    const std::string text = currentParameter().get<std::string>("v");
    if (!cur_text)
        cur_text = std::make_unique<std::string>();
    *cur_text = text;
    if (value)
        *value = toHandle(kCurrentTextHandle);
    return 0;
}

OSErr getEnumeratedParameter(PIReadDescriptor d, DescriptorEnumID* value)
{
    checkRead(d);
    if (!value)
        return 0;
    *value = static_cast<DescriptorEnumID>(currentParameter().get<std::int64_t>("v"));
    return 0;
}

OSErr getStringParameter(PIReadDescriptor d, Str255* value)
{
    checkRead(d);
    const std::string text = currentParameter().get<std::string>("v");
    if (value) {
        const std::size_t n = std::min<std::size_t>(text.size(), 255);
        (*value)[0] = static_cast<unsigned char>(n);
        std::memcpy(*value + 1, text.data(), n);
    }
    return 0;
}

OSErr getPinnedIntegerParameter(PIReadDescriptor d, std::int32_t min, std::int32_t max, std::int32_t* value)
{
    checkRead(d);
    std::int32_t v = currentParameter().get<std::int32_t>("v");
    if (v < min)
        v = min;
    if (v > max)
        v = max;
    if (value)
        *value = v;
    rpc_trace("glueGetPinnedInteger( %p, %d, %d ) -> [%d] %d\n", static_cast<void*>(d), static_cast<int>(min),
              static_cast<int>(max), 0, static_cast<int>(v));
    return 0;
}

OSErr getPinnedFloatParameter(PIReadDescriptor d, const double* min, const double* max, double* value)
{
    checkRead(d);
    double v = currentParameter().get<double>("v");
    if (min && v < *min)
        v = *min;
    if (max && v > *max)
        v = *max;
    if (value)
        *value = v;
    rpc_trace("glueGetPinnedFloat( %p, %f, %f ) -> [%d] %f\n", static_cast<void*>(d), min ? *min : 0.0,
              max ? *max : 0.0, 0, v);
    return 0;
}

OSErr getUnitFloatParameter(PIReadDescriptor, DescriptorUnitID*, double*)
{
    descriptorParameterNotProvided();
}
OSErr getHandleParameter(PIReadDescriptor, Handle*)
{
    descriptorParameterNotProvided();
}
OSErr getClassParameter(PIReadDescriptor, DescType*)
{
    descriptorParameterNotProvided();
}
OSErr getSimpleReferenceParameter(PIReadDescriptor, PIDescriptorSimpleReference*)
{
    descriptorParameterNotProvided();
}
OSErr getObjectParameter(PIReadDescriptor, DescType*, PIDescriptorHandle*)
{
    descriptorParameterNotProvided();
}
OSErr getCountParameter(PIReadDescriptor, std::uint32_t*)
{
    descriptorParameterNotProvided();
}
OSErr getPinnedUnitFloatParameter(PIReadDescriptor, const double*, const double*, DescriptorUnitID*, double*)
{
    descriptorParameterNotProvided();
}

// ------------------------------------------------------------------------------------------
// The acquired suites: one request per call.

HandleMsg valueRecord(std::uint64_t value)
{
    auto r = makeRecord<HandleMsg>();
    r.handle = value;
    return r;
}

std::uint64_t toValue(const void* p)
{
    return fromHandle(p);
}

template <class Reply> Reply loadReply(std::uint32_t expected)
{
    if (RpcSlaveBroker::message_code() != expected) {
        const std::string condition = "message_code() == " + std::to_string(expected);
        rpc_assertion_failed(__FILE__, __LINE__, __func__, condition.c_str());
    }
    auto reply = makeRecord<Reply>();
    RpcSlaveBroker::load(reply);
    return reply;
}

SPErr glueDescriptorMake(PIActionDescriptor* descriptor)
{
    rpc_trace("> glueMake\n");
    RpcSlaveBroker::send_message(S2M_ActionDescriptorProcs_Make);
    const auto reply = loadReply<ValueResultMsg>(M2S_ActionDescriptorProcs_MakeReply);
    if (descriptor)
        *descriptor = reinterpret_cast<PIActionDescriptor>(static_cast<std::uintptr_t>(reply.value));
    return reply.result;
}

SPErr glueDescriptorFree(PIActionDescriptor descriptor)
{
    rpc_trace("> glueFree %p\n", static_cast<void*>(descriptor));
    RpcSlaveBroker::send_message(S2M_ActionDescriptorProcs_Free, valueRecord(toValue(descriptor)));
    return loadReply<Int32Msg>(M2S_ActionDescriptorProcs_FreeReply).value;
}

DescriptorKeyMsg keyRecord(PIActionDescriptor descriptor, DescriptorKeyID key)
{
    auto r = makeRecord<DescriptorKeyMsg>();
    r.descriptor = toValue(descriptor);
    r.key = key;
    return r;
}

DescriptorPutMsg putRecord(const void* descriptor, DescriptorKeyID key)
{
    auto r = makeRecord<DescriptorPutMsg>();
    r.descriptor = toValue(descriptor);
    r.key = key;
    return r;
}

// Sends a put request's record and returns the master's result code.
SPErr sendPut(std::uint32_t request, const DescriptorPutMsg& record, std::uint32_t reply)
{
    RpcSlaveBroker::send_message(request, record);
    return loadReply<Int32Msg>(reply).value;
}

SPErr glueHasKey(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* hasKey)
{
    rpc_trace("> glueHasKey %p %s\n", static_cast<void*>(descriptor), code_to_printable(key).c_str());
    RpcSlaveBroker::send_message(S2M_ActionDescriptorProcs_HasKey, keyRecord(descriptor, key));
    const auto reply = loadReply<HasKeyReplyMsg>(M2S_ActionDescriptorProcs_HasKeyReply);
    if (hasKey)
        *hasKey = reply.flag;
    return reply.result;
}

SPErr gluePutInteger(PIActionDescriptor descriptor, DescriptorKeyID key, std::int32_t value)
{
    rpc_trace("> gluePutInteger %p %s %d\n", static_cast<void*>(descriptor), code_to_printable(key).c_str(),
              static_cast<int>(value));
    auto r = putRecord(descriptor, key);
    r.value = value;
    return sendPut(S2M_ActionDescriptorProcs_PutInteger, r, M2S_ActionDescriptorProcs_PutIntegerReply);
}

SPErr gluePutFloat(PIActionDescriptor descriptor, DescriptorKeyID key, double value)
{
    rpc_trace("> gluePutFloat %p %s %f\n", static_cast<void*>(descriptor), code_to_printable(key).c_str(),
              value);
    auto r = putRecord(descriptor, key);
    r.number = value;
    return sendPut(S2M_ActionDescriptorProcs_PutDouble, r, M2S_ActionDescriptorProcs_PutDoubleReply);
}

SPErr gluePutUnitFloat(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorUnitID unit,
                       double value)
{
    rpc_trace("> gluePutUnitFloat %p %s %s %f\n", static_cast<void*>(descriptor),
              code_to_printable(key).c_str(), code_to_printable(unit).c_str(), value);
    auto r = putRecord(descriptor, key);
    r.number = value;
    r.key2 = unit;
    return sendPut(S2M_ActionDescriptorProcs_PutUnitDouble, r, M2S_ActionDescriptorProcs_PutUnitDoubleReply);
}

SPErr gluePutString(PIActionDescriptor descriptor, DescriptorKeyID key, const char* text)
{
    rpc_trace("> gluePutString %p %s\n", static_cast<void*>(descriptor), code_to_printable(key).c_str());
    const std::size_t length = text ? std::strlen(text) : 0;
    RPC_ASSERT(length <= RpcMsgPad::MaxDataStreamSize);
    auto r = putRecord(descriptor, 0);
    r.key2 = key;
    r.value2 = static_cast<std::int32_t>(length);
    RpcSlaveBroker::send_message(S2M_ActionDescriptorProcs_PutString, r);
    if (length > 0) {
        RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_StreamReady);
        RpcSlaveBroker::send_data_block(text, length);
    }
    return loadReply<Int32Msg>(M2S_ActionDescriptorProcs_PutStringReply).value;
}

SPErr gluePutBoolean(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean value)
{
    rpc_trace("> gluePutBoolean %p %s %d\n", static_cast<void*>(descriptor), code_to_printable(key).c_str(),
              value);
    auto r = putRecord(descriptor, key);
    r.value = value;
    return sendPut(S2M_ActionDescriptorProcs_PutBoolean, r, M2S_ActionDescriptorProcs_PutBooleanReply);
}

SPErr gluePutEnumerated(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorEnumTypeID type,
                        DescriptorEnumID value)
{
    rpc_trace("> gluePutEnumerated %p %s %s %s\n", static_cast<void*>(descriptor),
              code_to_printable(key).c_str(), code_to_printable(type).c_str(),
              code_to_printable(value).c_str());
    auto r = putRecord(descriptor, 0);
    r.key2 = key;
    r.value2 = static_cast<std::int32_t>(value);
    r.type = type;
    return sendPut(S2M_ActionDescriptorProcs_PutEnumerated, r, M2S_ActionDescriptorProcs_PutEnumeratedReply);
}

SPErr glueGetInteger(PIActionDescriptor descriptor, DescriptorKeyID key, std::int32_t* value)
{
    rpc_trace("> glueGetInteger %p %s\n", static_cast<void*>(descriptor), code_to_printable(key).c_str());
    RpcSlaveBroker::send_message(S2M_ActionDescriptorProcs_GetInteger, keyRecord(descriptor, key));
    const auto reply = loadReply<DescriptorGetReplyMsg>(M2S_ActionDescriptorProcs_GetIntegerReply);
    if (value)
        *value = reply.value;
    return reply.result;
}

SPErr glueGetFloat(PIActionDescriptor descriptor, DescriptorKeyID key, double* value)
{
    rpc_trace("> glueGetFloat %p %s\n", static_cast<void*>(descriptor), code_to_printable(key).c_str());
    RpcSlaveBroker::send_message(S2M_ActionDescriptorProcs_GetDouble, keyRecord(descriptor, key));
    const auto reply = loadReply<DescriptorGetReplyMsg>(M2S_ActionDescriptorProcs_GetDoubleReply);
    if (value)
        *value = reply.number;
    return reply.result;
}

SPErr glueGetStringLength(PIActionDescriptor descriptor, DescriptorKeyID key, std::uint32_t* length)
{
    rpc_trace("> glueGetStringLength %p %s\n", static_cast<void*>(descriptor),
              code_to_printable(key).c_str());
    RpcSlaveBroker::send_message(S2M_ActionDescriptorProcs_GetStringLength, keyRecord(descriptor, key));
    const auto reply = loadReply<DescriptorGetReplyMsg>(M2S_ActionDescriptorProcs_GetStringLengthReply);
    if (length)
        *length = static_cast<std::uint32_t>(reply.value);
    return reply.result;
}

SPErr glueGetString(PIActionDescriptor descriptor, DescriptorKeyID key, char* text, std::uint32_t maxLength)
{
    rpc_trace("> glueGetString %p %s %u\n", static_cast<void*>(descriptor), code_to_printable(key).c_str(),
              maxLength);
    auto r = putRecord(descriptor, key);
    r.value = static_cast<std::int32_t>(maxLength);
    RpcSlaveBroker::send_message(S2M_ActionDescriptorProcs_GetString, r);
    const auto reply = loadReply<GetStringReplyMsg>(M2S_ActionDescriptorProcs_GetStringReply);
    // The length comes from the master: it is checked before anything is allocated.
    const bool streamed = reply.result == 0 && reply.length > 0;
    if (streamed && reply.length > RpcMsgPad::MaxDataStreamSize)
        throw std::runtime_error("glueGetString: announced length exceeds the stream limit");
    RpcSlaveBroker::send_message(S2M_ActionDescriptorProcs_GetString);
    if (streamed) {
        RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_DataStream);
        // The whole text is received; the caller gets what fits its buffer.
        std::vector<char> whole(reply.length);
        RpcSlaveBroker::receive_data_block(whole.data(), whole.size());
        if (text)
            std::memcpy(text, whole.data(), std::min<std::size_t>(whole.size(), maxLength));
    }
    return static_cast<std::int16_t>(reply.result);
}

SPErr glueGetEnumerated(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorEnumTypeID* type,
                        DescriptorEnumID* value)
{
    rpc_trace("> glueGetEnumerated %p %s\n", static_cast<void*>(descriptor), code_to_printable(key).c_str());
    RpcSlaveBroker::send_message(S2M_ActionDescriptorProcs_GetEnumerated, keyRecord(descriptor, key));
    const auto reply = loadReply<DescriptorGetReplyMsg>(M2S_ActionDescriptorProcs_GetEnumeratedReply);
    if (type)
        *type = reply.type;
    if (value)
        *value = static_cast<DescriptorEnumID>(reply.value);
    return reply.result;
}

SPErr glueGetZString(PIActionDescriptor descriptor, DescriptorKeyID key, ASZString* text)
{
    rpc_trace("> glueGetZString %p %s\n", static_cast<void*>(descriptor), code_to_printable(key).c_str());
    RpcSlaveBroker::send_message(S2M_ActionDescriptorProcs_GetZString, keyRecord(descriptor, key));
    const auto reply = loadReply<ValueResultMsg>(M2S_ActionDescriptorProcs_GetZStringReply);
    if (text)
        *text = reinterpret_cast<ASZString>(static_cast<std::uintptr_t>(reply.value));
    return reply.result;
}

SPErr returnMinusOne()
{
    return -1;
}

#define VF_NOT_PROVIDED(name)                                                                                \
    SPErr name()                                                                                             \
    {                                                                                                        \
        rpc_trace("%s,%d: %s - NOT IMPLEMENTED!!!\n", __FILE__, __LINE__, #name);                            \
        rpc_assertion_failed(__FILE__, __LINE__, __func__, "false");                                         \
    }
VF_NOT_PROVIDED(glueGetType)
VF_NOT_PROVIDED(glueGetKey)
VF_NOT_PROVIDED(glueGetCount)
VF_NOT_PROVIDED(glueIsEqual)
VF_NOT_PROVIDED(glueErase)
VF_NOT_PROVIDED(glueClear)
VF_NOT_PROVIDED(gluePutList)
VF_NOT_PROVIDED(gluePutObject)
VF_NOT_PROVIDED(gluePutGlobalObject)
VF_NOT_PROVIDED(gluePutReference)
VF_NOT_PROVIDED(gluePutClass)
VF_NOT_PROVIDED(gluePutGlobalClass)
VF_NOT_PROVIDED(gluePutAlias)
VF_NOT_PROVIDED(glueGetUnitFloat)
VF_NOT_PROVIDED(glueGetBoolean)
VF_NOT_PROVIDED(glueGetList)
VF_NOT_PROVIDED(glueGetObject)
VF_NOT_PROVIDED(glueGetGlobalObject)
VF_NOT_PROVIDED(glueGetReference)
VF_NOT_PROVIDED(glueGetClass)
VF_NOT_PROVIDED(glueGetGlobalClass)
VF_NOT_PROVIDED(glueGetAlias)
VF_NOT_PROVIDED(glueHasKeys)
VF_NOT_PROVIDED(gluePutIntegers)
VF_NOT_PROVIDED(glueGetIntegers)
VF_NOT_PROVIDED(glueAsHandle)
VF_NOT_PROVIDED(glueHandleToDescriptor)
VF_NOT_PROVIDED(gluePutZString)
VF_NOT_PROVIDED(gluePutData)
VF_NOT_PROVIDED(glueGetDataLength)
VF_NOT_PROVIDED(glueGetData)
VF_NOT_PROVIDED(gluePutInteger64)
VF_NOT_PROVIDED(glueGetInteger64)
VF_NOT_PROVIDED(glueMakeWithClass)
VF_NOT_PROVIDED(glueGetDescriptorClass)
VF_NOT_PROVIDED(glueGetForm)
VF_NOT_PROVIDED(glueGetDesiredClass)
VF_NOT_PROVIDED(gluePutName)
VF_NOT_PROVIDED(gluePutIdentifier)
VF_NOT_PROVIDED(gluePutOffset)
VF_NOT_PROVIDED(glueRefPutClass)
VF_NOT_PROVIDED(glueGetNameLength)
VF_NOT_PROVIDED(glueGetName)
VF_NOT_PROVIDED(glueGetIndex)
VF_NOT_PROVIDED(glueGetIdentifier)
VF_NOT_PROVIDED(glueGetOffset)
VF_NOT_PROVIDED(glueRefGetEnumerated)
VF_NOT_PROVIDED(glueGetProperty)
VF_NOT_PROVIDED(glueGetContainer)
VF_NOT_PROVIDED(gluePutNameZString)
VF_NOT_PROVIDED(glueGetNameZString)
#undef VF_NOT_PROVIDED

#define VF_CONTROL_NOT_PROVIDED(name)                                                                        \
    SPErr name()                                                                                             \
    {                                                                                                        \
        rpc_trace("> %s, %d -- NOT IMPLEMENTED!! \n", #name, __LINE__);                                      \
        rpc_assertion_failed(__FILE__, __LINE__, __func__, "false");                                         \
    }
VF_CONTROL_NOT_PROVIDED(glueTypeIDToStringID)
VF_CONTROL_NOT_PROVIDED(glueAddNotify)
VF_CONTROL_NOT_PROVIDED(glueRemoveNotify)
VF_CONTROL_NOT_PROVIDED(glueMakeStringAlias)
#undef VF_CONTROL_NOT_PROVIDED

SPErr glueReferenceMake(PIActionReference* reference)
{
    rpc_trace("> glueMake (reference)\n");
    RpcSlaveBroker::send_message(S2M_ActionReferenceProcs_Make);
    const auto reply = loadReply<ValueResultMsg>(M2S_ActionReferenceProcs_MakeReply);
    if (reference)
        *reference = reinterpret_cast<PIActionReference>(static_cast<std::uintptr_t>(reply.value));
    return reply.result;
}

SPErr glueReferenceFree(PIActionReference reference)
{
    rpc_trace("> glueFree (reference) %p\n", static_cast<void*>(reference));
    RpcSlaveBroker::send_message(S2M_ActionReferenceProcs_Free, valueRecord(toValue(reference)));
    return loadReply<Int32Msg>(M2S_ActionReferenceProcs_FreeReply).value;
}

SPErr gluePutIndex(PIActionReference reference, DescriptorClassID desiredClass, std::uint32_t index)
{
    rpc_trace("> gluePutIndex %p %s %u\n", static_cast<void*>(reference),
              code_to_printable(desiredClass).c_str(), index);
    auto r = putRecord(reference, desiredClass);
    r.value = static_cast<std::int32_t>(index);
    return sendPut(S2M_ActionReferenceProcs_PutIndex, r, M2S_ActionReferenceProcs_PutIndexReply);
}

SPErr gluePutProperty(PIActionReference reference, DescriptorClassID desiredClass, DescriptorKeyID key)
{
    rpc_trace("> gluePutProperty %p %s %s\n", static_cast<void*>(reference),
              code_to_printable(desiredClass).c_str(), code_to_printable(key).c_str());
    auto r = putRecord(reference, desiredClass);
    r.value = static_cast<std::int32_t>(key);
    return sendPut(S2M_ActionReferenceProcs_PutProperty, r, M2S_ActionReferenceProcs_PutPropertyReply);
}

SPErr glueReferencePutEnumerated(PIActionReference reference, DescriptorClassID desiredClass,
                                 DescriptorEnumTypeID type, DescriptorEnumID value)
{
    rpc_trace("> gluePutEnumerated (reference) %p %s %s %s\n", static_cast<void*>(reference),
              code_to_printable(desiredClass).c_str(), code_to_printable(type).c_str(),
              code_to_printable(value).c_str());
    auto r = putRecord(reference, desiredClass);
    r.value = static_cast<std::int32_t>(value);
    r.value2 = static_cast<std::int32_t>(type);
    return sendPut(S2M_ActionReferenceProcs_PutEnumerated, r, M2S_ActionReferenceProcs_PutEnumeratedReply);
}

SPErr gluePlay(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
               PIDialogPlayOptions options)
{
    rpc_trace("> gluePlay %s %p %u\n", code_to_printable(event).c_str(), static_cast<void*>(descriptor),
              options);
    auto r = putRecord(descriptor, 0);
    r.key2 = event;
    r.value2 = static_cast<std::int32_t>(options);
    RpcSlaveBroker::send_message(S2M_ActionControlProcs_Play, r);
    const auto reply = loadReply<ValueResultMsg>(M2S_ActionControlProcs_PlayReply);
    if (result)
        *result = reinterpret_cast<PIActionDescriptor>(static_cast<std::uintptr_t>(reply.value));
    return reply.result;
}

SPErr glueGet(PIActionDescriptor* result, PIActionReference reference)
{
    rpc_trace("> glueGet %p\n", static_cast<void*>(reference));
    RpcSlaveBroker::send_message(S2M_ActionControlProcs_Get, valueRecord(toValue(reference)));
    const auto reply = loadReply<ValueResultMsg>(M2S_ActionControlProcs_GetReply);
    if (result)
        *result = reinterpret_cast<PIActionDescriptor>(static_cast<std::uintptr_t>(reply.value));
    return reply.result;
}

SPErr glueStringIDToTypeID(char* stringID, DescriptorTypeID* typeID)
{
    rpc_trace("> glueStringIDToTypeID %s\n", stringID ? stringID : "");
    const std::size_t length = (stringID ? std::strlen(stringID) : 0) + 1;
    RPC_ASSERT(length <= (size_t)std::numeric_limits<int>::max());
    auto r = makeRecord<Int32Msg>();
    r.value = static_cast<std::int32_t>(length);
    RpcSlaveBroker::send_message(S2M_ActionControlProcs_StringIDToTypeID, r);
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Void);
    const char empty = '\0';
    RpcSlaveBroker::send_data_block(stringID ? stringID : &empty, length);
    const auto reply = loadReply<TypeIdReplyMsg>(M2S_ActionControlProcs_StringIDToTypeIDReply);
    if (typeID)
        *typeID = reply.typeID;
    return reply.result;
}

OSErr glueSuspendHistory(PIActionReference reference, PIActionHistoryProc proc, void* procData,
                         ASZString operationName)
{
    rpc_trace(" *** glueSuspendHistory called: reference:%p proc:%p procData:%p operationName:%p \n",
              static_cast<void*>(reference), reinterpret_cast<void*>(proc), procData,
              static_cast<void*>(operationName));
    auto r = makeRecord<DescriptorKeyMsg>();
    r.descriptor = toValue(reference);
    r.key = toValue(operationName);
    RpcSlaveBroker::send_message(S2M_ActionControlProcs_SuspendHistory, r);
    rpc_trace("glueSuspendHistory: step (1) message: %d\n", static_cast<int>(RpcSlaveBroker::message_code()));
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_ActionControlProcs_SuspendHistoryCallback);
    const SPErr procResult = proc ? proc(procData) : 0;
    auto done = makeRecord<Int32Msg>();
    done.value = procResult;
    RpcSlaveBroker::send_message(S2M_ActionControlProcs_SuspendHistoryCallbackDone, done);
    rpc_trace("glueSuspendHistory: step (2) message: %d\n", static_cast<int>(RpcSlaveBroker::message_code()));
    return static_cast<OSErr>(loadReply<Int32Msg>(M2S_ActionControlProcs_SuspendHistoryReply).value);
}

SPErr glueGetPluginName(SPPluginRef pluginRef, ASZString* pluginName)
{
    if (pluginName)
        *pluginName = nullptr;
    rpc_trace("> glueGetPluginName pluginRef: %p\n", pluginRef);
    RpcSlaveBroker::send_message(S2M_UIHooksSuite_GetPluginName, valueRecord(toValue(pluginRef)));
    const auto reply = loadReply<ValueResultMsg>(M2S_UIHooksSuite_GetPluginNameReply);
    const auto name = reinterpret_cast<ASZString>(static_cast<std::uintptr_t>(reply.value));
    if (pluginName)
        *pluginName = name;
    rpc_trace(" *** gluePluginName: result: %d, pluginName:%p\n", static_cast<int>(reply.result),
              static_cast<void*>(name));
    return reply.result;
}

SPErr glueRelease(ASZString text)
{
    RpcSlaveBroker::send_message(S2M_ASZStringSuite_Release, valueRecord(toValue(text)));
    return loadReply<Int32Msg>(M2S_ASZStringSuite_ReleaseReply).value;
}

ReadDescriptorProcs s_readProcs = {0,
                                   18,
                                   &openReadDescriptor,
                                   &closeReadDescriptor,
                                   &getKey,
                                   &getIntegerParameter,
                                   &getFloatParameter,
                                   &getUnitFloatParameter,
                                   &getBooleanParameter,
                                   &getTextParameter,
                                   &getHandleParameter,
                                   &getEnumeratedParameter,
                                   &getClassParameter,
                                   &getSimpleReferenceParameter,
                                   &getObjectParameter,
                                   &getCountParameter,
                                   &getStringParameter,
                                   &getPinnedIntegerParameter,
                                   &getPinnedFloatParameter,
                                   &getPinnedUnitFloatParameter};

WriteDescriptorProcs s_writeProcs = {0,
                                     16,
                                     &openWriteDescriptor,
                                     &closeWriteDescriptor,
                                     &putIntegerParameter,
                                     &putFloatParameter,
                                     &putUnitFloatParameter,
                                     &putBooleanParameter,
                                     &putTextParameter,
                                     &putHandleParameter,
                                     &putEnumeratedParameter,
                                     &putClassParameter,
                                     &putSimpleReferenceParameter,
                                     &putObjectParameter,
                                     &putCountParameter,
                                     &putStringParameter,
                                     &putClassParameter,
                                     &putObjectParameter};

PSActionDescriptorProcs s_descriptorProcs = {&glueDescriptorMake,
                                             &glueDescriptorFree,
                                             &glueGetType,
                                             &glueGetKey,
                                             &glueHasKey,
                                             &glueGetCount,
                                             &glueIsEqual,
                                             &glueErase,
                                             &glueClear,
                                             &gluePutInteger,
                                             &gluePutFloat,
                                             &gluePutUnitFloat,
                                             &gluePutString,
                                             &gluePutBoolean,
                                             &gluePutList,
                                             &gluePutObject,
                                             &gluePutGlobalObject,
                                             &gluePutEnumerated,
                                             &gluePutReference,
                                             &gluePutClass,
                                             &gluePutGlobalClass,
                                             &gluePutAlias,
                                             &glueGetInteger,
                                             &glueGetFloat,
                                             &glueGetUnitFloat,
                                             &glueGetStringLength,
                                             &glueGetString,
                                             &glueGetBoolean,
                                             &glueGetList,
                                             &glueGetObject,
                                             &glueGetGlobalObject,
                                             &glueGetEnumerated,
                                             &glueGetReference,
                                             &glueGetClass,
                                             &glueGetGlobalClass,
                                             &glueGetAlias,
                                             &glueHasKeys,
                                             &gluePutIntegers,
                                             &glueGetIntegers,
                                             &glueAsHandle,
                                             &glueHandleToDescriptor,
                                             &gluePutZString,
                                             &glueGetZString,
                                             &gluePutData,
                                             &glueGetDataLength,
                                             &glueGetData,
                                             &gluePutInteger64,
                                             &glueGetInteger64,
                                             &glueMakeWithClass,
                                             &glueGetDescriptorClass,
                                             {&returnMinusOne, &returnMinusOne, &returnMinusOne}};

PSActionReferenceProcs s_referenceProcs = {
    &glueReferenceMake,   &glueReferenceFree,    &glueGetForm,
    &glueGetDesiredClass, &gluePutName,          &gluePutIndex,
    &gluePutIdentifier,   &gluePutOffset,        &glueReferencePutEnumerated,
    &gluePutProperty,     &glueRefPutClass,      &glueGetNameLength,
    &glueGetName,         &glueGetIndex,         &glueGetIdentifier,
    &glueGetOffset,       &glueRefGetEnumerated, &glueGetProperty,
    &glueGetContainer,    &gluePutNameZString,   &glueGetNameZString};

PSActionControlProcs s_controlProcs = {&gluePlay,
                                       &glueGet,
                                       &glueStringIDToTypeID,
                                       &glueTypeIDToStringID,
                                       &glueAddNotify,
                                       &glueRemoveNotify,
                                       &glueSuspendHistory,
                                       &glueMakeStringAlias,
                                       {&returnMinusOne, &returnMinusOne, &returnMinusOne, &returnMinusOne,
                                        &returnMinusOne, &returnMinusOne, &returnMinusOne}};

PSUIHooksSuite1 s_uiHooks = {{}, &glueGetPluginName};
ASZStringSuite s_zString = {{}, &glueRelease};

} // namespace

ReadDescriptorProcs* glueReadDescriptorProcs()
{
    return &s_readProcs;
}
WriteDescriptorProcs* glueWriteDescriptorProcs()
{
    return &s_writeProcs;
}
PSActionDescriptorProcs* glueActionDescriptorProcs()
{
    return &s_descriptorProcs;
}
PSActionReferenceProcs* glueActionReferenceProcs()
{
    return &s_referenceProcs;
}
PSActionControlProcs* glueActionControlProcs()
{
    return &s_controlProcs;
}
PSUIHooksSuite1* glueUIHooksSuite()
{
    return &s_uiHooks;
}
ASZStringSuite* glueZStringSuite()
{
    return &s_zString;
}

std::string* glueCurrentText()
{
    return cur_text.get();
}

ParameterTree* glueWriteParameters()
{
    return w_parameters.get();
}

ParameterTree* glueReadParameters()
{
    return r_parameters.get();
}

void clearParameterState()
{
    r_parameters.reset();
    r_parameters_started = false;
    w_parameters.reset();
    cur_text.reset();
}

} // namespace Zenfa::Glue
