#pragma once
// The host's filter record as the slave rebuilds it: the master sends a 600-byte image of its
// record with every filter selector; the slave fills a FilterRecord of its own from it, installs
// the glue callbacks, and after the call returns the fields a filter may change in the 392-byte
// changes record. One record, one big-document record and one descriptor-parameters record exist
// per process; the current record pointer is what every other glue procedure reads.

#include "hostbridge/RpcProtocol.h"
#include "platform/HostFilter.h"

#include <cstdint>

namespace Zenfa::Glue {

// A master's handle is carried as the number itself; the slave never dereferences it.
inline Handle toHandle(std::uint64_t value)
{
    return reinterpret_cast<Handle>(static_cast<std::uintptr_t>(value));
}
inline std::uint64_t fromHandle(const void* handle)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
}

// The call values, kept between calls: the data word and the result code whose addresses the
// filter entry receives, and the master's descriptor that carries the filter's parameters.
struct GlueCallValues {
    std::uint64_t data = 0;
    std::int16_t result = 0;
    std::uint64_t hostDescriptor = 0;
};
GlueCallValues& glueCallValues();

// The record of the current filter call, null before the first.
FilterRecord* currentFilterRecord();
// The process's big-document record (never cleared between calls).
BigDocumentStruct& glueBigDocument();

// A document whose sides reach this size in any of its four sizes uses 32-bit coordinates.
constexpr std::int32_t kBigDocumentSide = 30001;

// The token put into descriptorParameters->descriptor when the master names a descriptor.
constexpr std::uint64_t kReadListDescriptorToken = 0x44448888;

// Rebuilds the glue's FilterRecord from a record image.
void initFilterRecord(const FilterRecordImageMsg& image);
// Fills the fields a filter may change; data word and result code are the caller's. The record
// must arrive cleared.
void makeFilterRecordChanges(FilterRecordChangesMsg& record);
// The about call's record: platform data and basic suite, everything else zero.
void initAboutRecord(AboutRecord& record);

// The glue's platform record (four zero bytes).
void* gluePlatformData();

} // namespace Zenfa::Glue
