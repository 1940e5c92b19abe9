/*
 * Supplies a filter in the slave process with host callback tables, and answers the callbacks
 * locally or by asking the master through RpcSlaveBroker. A remote call fills a record, sends it,
 * checks the reply's code and then loads the reply, which must happen before the next send. Handle
 * memory belongs to the master: the first lock copies it into s_lockedList, nested locks share
 * that copy, and the last unlock sends it back. The current text handle is served from
 * glueCurrentText instead. The list has no lock of its own, so callbacks must not run
 * concurrently.
 */
#include "hostbridge/GlueCallbacks.h"

#include "hostbridge/GlueDescriptors.h"
#include "hostbridge/GlueFilterRecord.h"
#include "hostbridge/RpcProtocol.h"
#include "hostbridge/RpcSlaveBroker.h"
#include "hostbridge/RpcTrace.h"

#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <new>

namespace Zenfa::Glue {

namespace {

// The slave's copy of a locked handle's memory.
struct LockedHandle {
    // The handle in the 64-bit form used in messages, which is also the search key.
    std::uint64_t handle = 0;
    std::unique_ptr<std::uint8_t[]> buffer;
    // Fixed at the first lock; the last unlock sends back exactly this many bytes.
    std::uint32_t size = 0;
    // Becomes 1 once the memory has been loaded; the copy is dropped when the count returns to 0.
    std::uint32_t lockCount = 0;
};
// Newest first.
std::list<LockedHandle> s_lockedList;

// A linear search; with the newest entries in front, nested lock and unlock pairs are found early.
std::list<LockedHandle>::iterator findLocked(std::uint64_t h)
{
    for (auto it = s_lockedList.begin(); it != s_lockedList.end(); ++it)
        if (it->handle == h)
            return it;
    return s_lockedList.end();
}

// Handles that glueDisposePIHandle must keep from the master.
bool isSpecial(std::uint64_t h)
{
    return h == kCurrentTextHandle || h == kReadListHandle || h == kWrittenDescriptorHandle;
}

// The throw means that a filter calling a stub gets an exception rather than an error code. Being
// noreturn, it also lets stubs with a result type end without a return statement.
[[noreturn]] void notImplemented(const char* name)
{
    rpc_report_error("Not implemented: %s", name);
    throw Zenfa::RPC::not_implemented(name);
}

HandleMsg handleRecord(Handle h)
{
    auto r = makeRecord<HandleMsg>();
    r.handle = fromHandle(h);
    return r;
}

// Buffer procedures: plain heap blocks.
OSErr allocateBuffer(std::int32_t size, BufferID* bufferID)
{
    // A negative size would turn into a huge one in the cast below. On failure bufferID is left
    // unwritten.
    if (size < 0)
        return -108;
    // malloc(0) may return null, which would look like a lack of memory, so an empty buffer takes
    // one byte.
    void* block = std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1);
    if (!block)
        return -108;
    *bufferID = static_cast<BufferID>(block);
    return 0;
}
// A BufferID is the block's own address, so locking is a cast, unlocking does nothing and the
// block never moves.
Ptr lockBuffer(BufferID bufferID, Boolean)
{
    return reinterpret_cast<Ptr>(bufferID);
}
void unlockBuffer(BufferID) {}
void freeBuffer(BufferID bufferID)
{
    std::free(bufferID);
}
// A constant, not a measurement: allocations do not lower it, and bufferSpace64 reports the same
// figure.
std::int32_t bufferSpace()
{
    return kGlueBufferSpace;
}
void glueReserveSpaceProc(std::int32_t)
{
    notImplemented("glueReserveSpaceProc");
}
OSErr allocateBuffer64(std::int64_t size, BufferID* bufferID)
{
    // The second test matters where size_t is narrower than 64 bits; there the cast would cut off
    // the upper part of the size.
    if (size < 0 || static_cast<std::uint64_t>(size) > SIZE_MAX)
        return -108;
    void* block = std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1);
    if (!block)
        return -108;
    *bufferID = static_cast<BufferID>(block);
    return 0;
}
std::int64_t bufferSpace64()
{
    return kGlueBufferSpace;
}

// This and the stubs down to glueReadPortForWritePort give their tables callable entries: a filter
// that tests for a null pointer finds them present, and a call throws.
OSErr glueInterpolate1D(PSImagePlane*, PSImagePlane*, void*, Fixed*, std::int16_t)
{
    notImplemented("glueInterpolate1D");
}
OSErr glueInterpolate2D(PSImagePlane*, PSImagePlane*, void*, Fixed*, std::int16_t)
{
    notImplemented("glueInterpolate2D");
}
OSErr glueInterpolate1DMulti(PSImagePlane*, PSImagePlane*, void*, Fixed*, std::int16_t)
{
    notImplemented("glueInterpolate1DMulti");
}
OSErr glueInterpolate2DMulti(PSImagePlane*, PSImagePlane*, void*, Fixed*, std::int16_t)
{
    notImplemented("glueInterpolate2DMulti");
}
OSErr glueInterpolate1DMulti32(PSImagePlane*, PSImagePlane*, void*, Fixed*, std::int16_t)
{
    notImplemented("glueInterpolate1DMulti32");
}
OSErr glueInterpolate2DMulti32(PSImagePlane*, PSImagePlane*, void*, Fixed*, std::int16_t)
{
    notImplemented("glueInterpolate2DMulti32");
}
OSErr glueReadPixels(ChannelReadPort, const PSScaling*, const VRect*, const PixelMemoryDesc*, VRect*)
{
    notImplemented("glueReadPixels");
}
OSErr glueWriteBasePixels(ChannelWritePort, const VRect*, const PixelMemoryDesc*)
{
    notImplemented("glueWriteBasePixels");
}
OSErr glueReadPortForWritePort(ChannelReadPort*, ChannelWritePort)
{
    notImplemented("glueReadPortForWritePort");
}

// Null never equals anything here, not even another null.
SPBoolean isEqual(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}
// On failure the caller's pointer is set to null as well as the error being returned.
SPErr allocateBlock(std::size_t size, void** block)
{
    *block = std::malloc(size > 0 ? size : 1);
    return *block ? 0 : -148;
}
SPErr freeBlock(void* block)
{
    std::free(block);
    return 0;
}
SPErr reallocateBlock(void* block, std::size_t newSize, void** newBlock)
{
    // Size 0 is raised to 1 because realloc with 0 may free the block. On failure the old block
    // stays valid and still belongs to the caller, while newBlock receives null.
    void* moved = std::realloc(block, newSize > 0 ? newSize : 1);
    *newBlock = moved;
    return moved ? 0 : -148;
}
SPErr glueSPUndefined()
{
    notImplemented("glueSPUndefined");
}

// Unlike the throwing stubs, this one traces and trips RPC_ASSERT; its counterpart in HandleProcs,
// glueRecoverSpace, quietly does nothing.
void glueRecoverSpace2(std::int32_t)
{
    rpc_trace(" *** [PSHandleSuite2] %s - NOT IMPLEMENTED YET ***\n", "glueRecoverSpace2");
    RPC_ASSERT(false);
}

// The tables are filled by position, so entries must stay in the order of the struct's members.
// Each is a single static object, so a change made through one pointer is seen by every holder.
BufferProcs s_bufferProcs = {2,
                             5,
                             &allocateBuffer,
                             &lockBuffer,
                             &unlockBuffer,
                             &freeBuffer,
                             &bufferSpace,
                             &glueReserveSpaceProc,
                             &allocateBuffer64,
                             &bufferSpace64};
ResourceProcs s_resourceProcs = {
    3, 4, &glueCountPIResources, &glueGetPIResource, &glueDeletePIResource, &glueAddPIResource};
HandleProcs s_handleProcs = {1,
                             8,
                             &glueNewPIHandle,
                             &glueDisposePIHandle,
                             &glueGetPIHandleSize,
                             &glueSetPIHandleSize,
                             &glueLockPIHandle,
                             &glueUnlockPIHandle,
                             &glueRecoverSpace,
                             &glueDisposeRegularPIHandle};
ImageServicesProcs s_imageServicesProcs = {1,
                                           6,
                                           &glueInterpolate1D,
                                           &glueInterpolate2D,
                                           &glueInterpolate1DMulti,
                                           &glueInterpolate2DMulti,
                                           &glueInterpolate1DMulti32,
                                           &glueInterpolate2DMulti32};
PropertyProcs s_propertyProcs = {1, 2, &glueGetProperty, &glueSetProperty};
ChannelPortProcs s_channelPortProcs = {1, 3, &glueReadPixels, &glueWriteBasePixels,
                                       &glueReadPortForWritePort};
SPBasicSuite s_basicSuite = {&glueSPAcquireSuite, &glueSPReleaseSuite, &isEqual,        &allocateBlock,
                             &freeBlock,          &reallocateBlock,    &glueSPUndefined};
// Shares most functions with s_handleProcs, and its lock entry ends in the same lock and unlock
// functions. A handle locked through one table can therefore be unlocked through the other, with
// one common count.
PSHandleSuite2 s_handleSuite2 = {&glueNewPIHandle,   &glueDisposePIHandle, &glueDisposeRegularPIHandle,
                                 &glueLockPiHandle2, &glueGetPIHandleSize, &glueSetPIHandleSize,
                                 &glueRecoverSpace2};

} // namespace

// This and the getters below return static tables: the address stays valid for the life of the
// process and must not be freed.
BufferProcs* glueBufferProcs()
{
    return &s_bufferProcs;
}
ResourceProcs* glueResourceProcs()
{
    return &s_resourceProcs;
}
HandleProcs* glueHandleProcs()
{
    return &s_handleProcs;
}
ImageServicesProcs* glueImageServicesProcs()
{
    return &s_imageServicesProcs;
}
PropertyProcs* gluePropertyProcs()
{
    return &s_propertyProcs;
}
ChannelPortProcs* glueChannelPortProcs()
{
    return &s_channelPortProcs;
}
SPBasicSuite* glueBasicSuite()
{
    return &s_basicSuite;
}
PSHandleSuite2* glueHandleSuite2()
{
    return &s_handleSuite2;
}

Boolean glueTestAbort()
{
    RpcSlaveBroker::send_message(S2M_TestAbort);
    // The reply carries the boolean code but is loaded as a 32-bit record, and any nonzero value
    // means abort.
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Boolean);
    auto reply = makeRecord<Int32Msg>();
    RpcSlaveBroker::load(reply);
    return reply.value != 0;
}

void glueProgress(std::int32_t done, std::int32_t total)
{
    auto request = makeRecord<ProgressMsg>();
    request.done = done;
    request.total = total;
    RpcSlaveBroker::send_message(S2M_Progress, request);
    // The empty reply is checked too, so every progress report costs a full round trip.
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Void);
}

// Accepts and ignores the call, whereas the two procedures after it throw.
void glueHostProc(std::int16_t, std::intptr_t*) {}

void glueProcessEvent(void*)
{
    notImplemented("glueProcessEvent");
}

OSErr glueDisplayPixels(const PSPixelMap*, const VRect*, std::int32_t, std::int32_t, void*)
{
    notImplemented("glueDisplayPixels");
}

// The memory is created on the master's side, so the returned value is a token: its bytes can be
// reached here only after glueLockPIHandle.
Handle glueNewPIHandle(std::int32_t size)
{
    auto request = makeRecord<Int32Msg>();
    request.value = size;
    RpcSlaveBroker::send_message(S2M_NewPIHandle, request);
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Handle);
    auto reply = makeRecord<HandleMsg>();
    RpcSlaveBroker::load(reply);
    const Handle h = toHandle(reply.handle);
    rpc_trace("glueNewPIHandle( %d ) -> %p\n", static_cast<int>(size), static_cast<void*>(h));
    return h;
}

void glueDisposePIHandle(Handle h)
{
    // These handles are skipped without a message, so a filter may dispose of them like ordinary
    // ones.
    if (isSpecial(fromHandle(h))) {
        rpc_trace("glueDisposePIHandle : skip %p\n", static_cast<void*>(h));
        return;
    }
    rpc_trace("glueDisposePIHandle( %p )\n", static_cast<void*>(h));
    RpcSlaveBroker::send_message(S2M_DisposePIHandle, handleRecord(h));
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Void);
}

// Sends a message code of its own, which lets the master tell this kind of disposal from the
// other.
void glueDisposeRegularPIHandle(Handle h)
{
    rpc_trace("glueDisposeRegularPIHandle( %p )\n", static_cast<void*>(h));
    RpcSlaveBroker::send_message(S2M_DisposeRegularPIHandle, handleRecord(h));
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Void);
}

std::int32_t glueGetPIHandleSize(Handle h)
{
    // The current text lives in this process, so its length in bytes is answered without a
    // message; with no text the size is 0.
    if (fromHandle(h) == kCurrentTextHandle) {
        const std::string* text = glueCurrentText();
        return text ? static_cast<std::int32_t>(text->size()) : 0;
    }
    RpcSlaveBroker::send_message(S2M_GetPIHandleSize, handleRecord(h));
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Int32);
    auto reply = makeRecord<Int32Msg>();
    RpcSlaveBroker::load(reply);
    rpc_trace("glueGetPIHandleSize( %p ) -> %d\n", static_cast<void*>(h), static_cast<int>(reply.value));
    return reply.value;
}

OSErr glueSetPIHandleSize(Handle h, std::int32_t newSize)
{
    // Growing pads with zero bytes and a negative size empties the text; the result is 0 even when
    // there is no text. Resizing may move the string's storage, so an address from an earlier lock
    // must be fetched again.
    if (fromHandle(h) == kCurrentTextHandle) {
        if (std::string* text = glueCurrentText())
            text->resize(newSize > 0 ? static_cast<std::size_t>(newSize) : 0, '\0');
        return 0;
    }
    auto request = makeRecord<SetHandleSizeMsg>();
    request.handle = fromHandle(h);
    request.newSize = newSize;
    RpcSlaveBroker::send_message(S2M_SetPIHandleSize, request);
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Int32);
    auto reply = makeRecord<Int32Msg>();
    RpcSlaveBroker::load(reply);
    const auto result = static_cast<OSErr>(reply.value);
    rpc_trace("glueSetPIHandleSize( %p, %d ) -> %d\n", static_cast<void*>(h), static_cast<int>(newSize),
              static_cast<int>(result));
    return result;
}

// Asks the local list alone, so the current text handle, which is never entered there, always
// counts as unlocked.
bool glueHandleIsLocked(Handle h)
{
    return findLocked(fromHandle(h)) != s_lockedList.end();
}

// Returns the address of a local copy of the handle's memory, or null when the size is refused or
// memory runs out. The Boolean argument has no effect.
Ptr glueLockPIHandle(Handle h, Boolean)
{
    const std::uint64_t value = fromHandle(h);
    if (value == kCurrentTextHandle) {
        std::string* text = glueCurrentText();
        RPC_ASSERT(text);
        // Points straight into the string, with no copy and no count, so edits take effect at once
        // and unlocking has nothing to send.
        return text->data();
    }
    auto found = findLocked(value);
    if (found != s_lockedList.end()) {
        // A nested lock sends nothing and hands out the same buffer, so both holders see each
        // other's changes.
        ++found->lockCount;
        return reinterpret_cast<Ptr>(found->buffer.get());
    }
    // The size has to be known before the lock request, because the reply streams straight into a
    // buffer of that size.
    const std::int32_t size = glueGetPIHandleSize(h);
    // The size comes from the master: a handle larger than a stream may carry is refused
    // before anything is allocated.
    if (size < 0 || static_cast<std::uint32_t>(size) > RpcMsgPad::MaxDataStreamSize) {
        rpc_trace_always("glueLockPIHandle( %p ) : refused handle size %d\n", static_cast<void*>(h),
                         static_cast<int>(size));
        return nullptr;
    }
    LockedHandle record;
    record.handle = value;
    record.size = static_cast<std::uint32_t>(size);
    // A handle of size 0 still gets a buffer of its own, so the filter receives a valid address.
    record.buffer.reset(new (std::nothrow) std::uint8_t[size > 0 ? size : 1]());
    // This refusal and the one above come before S2M_LockPIHandle is sent, so the master has no
    // lock to undo.
    if (!record.buffer) {
        rpc_trace_always("glueLockPIHandle( %p ) : out of memory for %d bytes\n", static_cast<void*>(h),
                         static_cast<int>(size));
        return nullptr;
    }
    s_lockedList.push_front(std::move(record));
    // List nodes do not move, so this reference holds while the data arrives, and moving the
    // record kept the buffer's address.
    LockedHandle& lh = s_lockedList.front();
    rpc_trace("addToLockedList( %p, %d ) -> %p\n", static_cast<void*>(h), static_cast<int>(size),
              static_cast<void*>(lh.buffer.get()));

    auto request = handleRecord(h);
    RpcSlaveBroker::send_message(S2M_LockPIHandle, request);
    // The size decides the shape of the reply: a data stream for a filled handle, a bare
    // acknowledgement for an empty one. Expecting the wrong one would trip the assertion.
    if (lh.size > 0) {
        RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_DataStream);
        RpcSlaveBroker::receive_data_block(lh.buffer.get(), lh.size);
    } else {
        RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Void);
    }
    rpc_trace("glueLockPIHandle -- LoadHandleMemory done\n");
    lh.lockCount = 1;
    return reinterpret_cast<Ptr>(lh.buffer.get());
}

// Must be paired with a successful lock: a handle that is not in the list trips an assertion,
// except the current text, which needs no unlock.
void glueUnlockPIHandle(Handle h)
{
    const std::uint64_t value = fromHandle(h);
    if (value == kCurrentTextHandle)
        return;
    RPC_ASSERT(!s_lockedList.empty());
    auto lh = findLocked(value);
    RPC_ASSERT(lh != s_lockedList.end());
    // The old count is compared: 2 drops to 1 and returns, while 1 drops to 0 and goes on to store
    // the memory.
    if (lh->lockCount-- > 1)
        return;
    RpcSlaveBroker::send_message(S2M_UnlockPIHandle, handleRecord(h));
    // With data there are two replies: the master first says it is ready, takes the bytes, then
    // acknowledges. With size 0 only the acknowledgement comes. The whole buffer is sent, changed
    // or not.
    if (lh->size > 0) {
        RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_StreamReady);
        RpcSlaveBroker::send_data_block(lh->buffer.get(), lh->size);
    }
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Void);
    rpc_trace("glueUnlockPIHandle -- StoreHandleMemory done\n");
    rpc_trace("dropFromLockedList( %p ) handle = %p size = %d\n", static_cast<void*>(lh->buffer.get()),
              static_cast<void*>(h), static_cast<int>(lh->size));
    // Erased last, because the sending and the trace above still use the record. From here on the
    // address given to the filter is invalid.
    s_lockedList.erase(lh);
}

void glueRecoverSpace(std::int32_t) {}

void glueLockPiHandle2(Handle h, Boolean lock, Ptr* address, Boolean* wasLocked)
{
    rpc_trace("> glueLockPiHandle2 h:%p\n", static_cast<void*>(h));
    // Read before anything changes, otherwise it would report the state this call produces.
    if (wasLocked)
        *wasLocked = glueHandleIsLocked(h);
    if (!lock) {
        // Unlocking leaves address unwritten.
        glueUnlockPIHandle(h);
        return;
    }
    // A refused lock shows up as a null address, since this function returns no error. The lock is
    // taken even if the caller passes no place for the address.
    const Ptr p = glueLockPIHandle(h, false);
    if (address)
        *address = p;
}

std::int16_t glueCountPIResources(ResType type)
{
    auto request = makeRecord<Int32Msg>();
    request.value = static_cast<std::int32_t>(type);
    RpcSlaveBroker::send_message(S2M_CountPIResources, request);
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Int32);
    auto reply = makeRecord<Int32Msg>();
    RpcSlaveBroker::load(reply);
    // The reply is 32 bits wide, but the callback's result is cut to 16.
    return static_cast<std::int16_t>(reply.value);
}

Handle glueGetPIResource(ResType type, std::int16_t index)
{
    auto request = makeRecord<ResourceIndexMsg>();
    request.type = type;
    request.index = index;
    RpcSlaveBroker::send_message(S2M_GetPIResource, request);
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Handle);
    auto reply = makeRecord<HandleMsg>();
    RpcSlaveBroker::load(reply);
    // What comes back is a handle, not the resource's bytes; read those through glueLockPIHandle.
    return toHandle(reply.handle);
}

void glueDeletePIResource(ResType type, std::int16_t index)
{
    auto request = makeRecord<ResourceIndexMsg>();
    request.type = type;
    request.index = index;
    RpcSlaveBroker::send_message(S2M_DeletePIResource, request);
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Void);
}

OSErr glueAddPIResource(ResType type, Handle data)
{
    auto request = makeRecord<AddResourceMsg>();
    // Only the handle's value travels. Edits made in a locked copy reach the master at the last
    // unlock, so unlock the data before adding it.
    request.data = fromHandle(data);
    request.type = type;
    RpcSlaveBroker::send_message(S2M_AddPIResource, request);
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Int32);
    auto reply = makeRecord<Int32Msg>();
    RpcSlaveBroker::load(reply);
    return static_cast<OSErr>(reply.value);
}

OSErr glueGetProperty(PIType signature, PIType key, std::int32_t index, std::intptr_t* simpleProperty,
                      Handle* complexProperty)
{
    auto request = makeRecord<PropertyMsg>();
    request.signature = signature;
    request.key = key;
    request.index = static_cast<std::uint32_t>(index);
    RpcSlaveBroker::send_message(S2M_GetProperty, request);
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_PropertyReply);
    // The same record type serves as request and reply; the answer is read into a fresh one.
    auto reply = makeRecord<PropertyMsg>();
    RpcSlaveBroker::load(reply);
    // Either output may be null. Those given are written whatever the result code says, so check
    // the code before using them.
    if (simpleProperty)
        *simpleProperty = static_cast<std::intptr_t>(reply.simple);
    if (complexProperty)
        *complexProperty = toHandle(reply.complex);
    return reply.result;
}

OSErr glueSetProperty(PIType signature, PIType key, std::int32_t index, std::intptr_t simpleProperty,
                      Handle complexProperty)
{
    auto request = makeRecord<PropertyMsg>();
    request.signature = signature;
    request.key = key;
    request.index = static_cast<std::uint32_t>(index);
    // The simple value travels as a signed 32-bit number, whatever the width of intptr_t.
    request.simple = static_cast<std::int32_t>(simpleProperty);
    request.complex = fromHandle(complexProperty);
    RpcSlaveBroker::send_message(S2M_SetProperty, request);
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Int32);
    auto reply = makeRecord<Int32Msg>();
    RpcSlaveBroker::load(reply);
    return static_cast<OSErr>(reply.value);
}

OSErr glueColorServices(ColorServicesInfo* info)
{
    if (!info)
        return -50;
    // The caller states how large its structure is; a shorter one would be read and written past
    // its end below.
    RPC_ASSERT(info->infoSize >= (int)sizeof(ColorServicesInfo));
    auto request = makeRecord<ColorServicesMsg>();
    request.selector = info->selector;
    request.sourceSpace = info->sourceSpace;
    request.resultSpace = info->resultSpace;
    std::memcpy(request.components, info->colorComponents, sizeof request.components);
    // The selector decides which member of selectorParameter is read. Pointers mean nothing in the
    // other process, so the prompt's text and the point's coordinates are copied into the request.
    // A null pointer leaves those fields as makeRecord made them.
    switch (info->selector) {
    case plugIncolorServicesChooseColor:
        if (info->selectorParameter.pickerPrompt)
            copy_pascal_string(request.prompt, *info->selectorParameter.pickerPrompt);
        break;
    case plugIncolorServicesConvertColor:
        break;
    case plugIncolorServicesSamplePoint:
        if (const Point* p = info->selectorParameter.globalSamplePoint) {
            request.sampleH = p->h;
            request.sampleV = p->v;
        }
        break;
    case plugIncolorServicesGetSpecialColor:
        request.specialColorID = static_cast<std::uint32_t>(info->selectorParameter.specialColorID);
        break;
    // An unknown selector is refused before any message is sent, and info stays unchanged.
    default:
        return -50;
    }
    // The colour picker waits for the user.
    RpcSlaveBroker::send_message(S2M_ColorServices, request,
                                 info->selector == plugIncolorServicesChooseColor);
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_ColorServicesReply);
    auto reply = makeRecord<ColorServicesMsg>();
    RpcSlaveBroker::load(reply);
    // The results are copied back even when the reply carries an error, so the components may have
    // changed on failure too.
    info->resultSpace = reply.resultSpace;
    std::memcpy(info->colorComponents, reply.components, sizeof reply.components);
    info->resultGamutInfoValid = reply.resultGamutInfoValid;
    info->resultInGamut = reply.resultInGamut;
    return reply.result;
}

namespace {

// Acquire and release share one message and differ in its flag; the master's answer is returned as
// the error code.
SPErr sendSuiteRequest(bool acquire, const char* name, std::int32_t version)
{
    auto request = makeRecord<SuiteMsg>();
    request.acquire = acquire ? 1 : 0;
    // The name field is zero-padded, not a C string: a name of 256 characters or more fills it
    // without a terminator, and the record arrives zeroed.
    if (name)
        std::memcpy(request.name, name, ::strnlen(name, sizeof request.name));
    request.version = static_cast<std::uint32_t>(version);
    RpcSlaveBroker::send_message(S2M_AcquireOrReleaseSuite, request);
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_AcquireOrReleaseSuiteReply);
    auto reply = makeRecord<Int32Msg>();
    RpcSlaveBroker::load(reply);
    return reply.value;
}

} // namespace

SPErr glueSPAcquireSuite(const char* name, std::int32_t version, const void** suite)
{
    rpc_trace("glueSPAcquireSuite. name:%s version:%ld\n", name ? name : "", static_cast<long>(version));
    struct Known {
        const char* name;
        std::int32_t version;
        const void* table;
    };
    // Name and version must both match. Asking for kPSHandleSuite in version 1 finds nothing and
    // returns kSPSuiteNotFoundError, with no message sent and suite unwritten.
    const Known known[] = {
        {kPSActionDescriptorSuite, 2, glueActionDescriptorProcs()},
        {kPSActionControlSuite, 2, glueActionControlProcs()},
        {kPSActionReferenceSuite, 2, glueActionReferenceProcs()},
        {kPSHandleSuite, 2, glueHandleSuite2()},
        {kPSUIHooksSuite, 1, glueUIHooksSuite()},
        {kASZStringSuite, 1, glueZStringSuite()},
    };
    for (const Known& k : known) {
        if (name && std::strcmp(name, k.name) == 0 && version == k.version) {
            // The table is handed out before the master has answered, so the caller must go by the
            // returned code and not by the pointer.
            if (suite)
                *suite = k.table;
            return sendSuiteRequest(true, name, version);
        }
    }
    return kSPSuiteNotFoundError;
}

SPErr glueSPReleaseSuite(const char* name, std::int32_t version)
{
    rpc_trace("glueSPAcquireRelease. name:%s version:%ld\n", name ? name : "", static_cast<long>(version));
    // Forwarded without consulting the list of known suites, so the master judges names and
    // versions here. The static tables themselves need no release.
    return sendSuiteRequest(false, name, version);
}

} // namespace Zenfa::Glue
