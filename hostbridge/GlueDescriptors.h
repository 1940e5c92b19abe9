#pragma once
// The descriptor callbacks: the descriptor-parameter suites of the filter record, which work
// locally on a parameter tree that travels to and from the master as text, and the suites a filter
// acquires by name (action descriptors, references, action control, the user-interface hooks and
// the text-string suite), which forward each call to the master.
//
// A parameter is a top-level child "z" of the tree with the children "v" (value), ["e"
// (enumeration type),] "n" (key), "t" (type) and "f" (flags, 0).

#include "platform/HostFilter.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>

namespace Zenfa::Glue {

using ParameterTree = boost::property_tree::ptree;

// The token of the open read or write descriptor.
constexpr std::uint64_t kDescriptorToken = 0x44444488;

ReadDescriptorProcs* glueReadDescriptorProcs();
WriteDescriptorProcs* glueWriteDescriptorProcs();
PSActionDescriptorProcs* glueActionDescriptorProcs();
PSActionReferenceProcs* glueActionReferenceProcs();
PSActionControlProcs* glueActionControlProcs();
PSUIHooksSuite1* glueUIHooksSuite();
ASZStringSuite* glueZStringSuite();

// The current text reached through the handle 0x44000000; null while there is none.
std::string* glueCurrentText();
// The tree the write descriptor built, null while none was opened.
ParameterTree* glueWriteParameters();
// The tree the read descriptor reads, null until it was first opened.
ParameterTree* glueReadParameters();
// Drops the read tree, the write tree, the read position and the current text.
void clearParameterState();

} // namespace Zenfa::Glue
