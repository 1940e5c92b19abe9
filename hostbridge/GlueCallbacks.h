#pragma once
// The host callbacks of the filter record, served over the channel: the abort test, progress,
// handles, buffers, resources, properties, colour services and the basic suite with suite
// acquisition. Each procedure sends one request to the master and waits for its reply, or answers
// locally where no host data is involved. They take no lock: the filter code serialises its host
// calls.

#include "platform/HostFilter.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Zenfa::RPC {

// Thrown by the host procedures this system does not provide; the text is the procedure's name.
class not_implemented : public std::logic_error {
public:
    explicit not_implemented(const std::string& name) : std::logic_error(name) {}
};

} // namespace Zenfa::RPC

namespace Zenfa::Glue {

// Handle values that stand for local objects; the handle procedures recognise them first.
constexpr std::uint64_t kCurrentTextHandle = 0x44000000;       // the current descriptor text
constexpr std::uint64_t kReadListHandle = 0x44448888;          // the descriptor parameters' descriptor
constexpr std::uint64_t kWrittenDescriptorHandle = 0x44888888; // the closed write descriptor

// The memory a buffer procedure returns is a plain heap block; space() answers this.
constexpr std::int32_t kGlueBufferSpace = 268435456;

Boolean glueTestAbort();
void glueProgress(std::int32_t done, std::int32_t total);
void glueHostProc(std::int16_t selector, std::intptr_t* data);
void glueProcessEvent(void* event);
OSErr glueDisplayPixels(const PSPixelMap* source, const VRect* srcRect, std::int32_t dstRow,
                        std::int32_t dstCol, void* platformContext);

Handle glueNewPIHandle(std::int32_t size);
void glueDisposePIHandle(Handle h);
void glueDisposeRegularPIHandle(Handle h);
std::int32_t glueGetPIHandleSize(Handle h);
OSErr glueSetPIHandleSize(Handle h, std::int32_t newSize);
// The slave's copy of the handle's memory; null when the master announces a size that cannot be
// a handle's (negative or beyond the stream limit). A handle of size 0 gives a valid empty buffer.
Ptr glueLockPIHandle(Handle h, Boolean moveHigh);
void glueUnlockPIHandle(Handle h);
void glueRecoverSpace(std::int32_t size);
void glueLockPiHandle2(Handle h, Boolean lock, Ptr* address, Boolean* wasLocked);
// Whether h is in the locked-handle list.
bool glueHandleIsLocked(Handle h);

std::int16_t glueCountPIResources(ResType type);
Handle glueGetPIResource(ResType type, std::int16_t index);
void glueDeletePIResource(ResType type, std::int16_t index);
OSErr glueAddPIResource(ResType type, Handle data);

OSErr glueGetProperty(PIType signature, PIType key, std::int32_t index, std::intptr_t* simpleProperty,
                      Handle* complexProperty);
OSErr glueSetProperty(PIType signature, PIType key, std::int32_t index, std::intptr_t simpleProperty,
                      Handle complexProperty);

OSErr glueColorServices(ColorServicesInfo* info);

SPErr glueSPAcquireSuite(const char* name, std::int32_t version, const void** suite);
SPErr glueSPReleaseSuite(const char* name, std::int32_t version);

// The tables that initFilterRecord installs.
BufferProcs* glueBufferProcs();
ResourceProcs* glueResourceProcs();
HandleProcs* glueHandleProcs();
ImageServicesProcs* glueImageServicesProcs();
PropertyProcs* gluePropertyProcs();
ChannelPortProcs* glueChannelPortProcs();
SPBasicSuite* glueBasicSuite();
PSHandleSuite2* glueHandleSuite2();

} // namespace Zenfa::Glue
