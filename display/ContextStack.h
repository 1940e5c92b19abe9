#pragma once
// The process-wide stack of current OpenGL contexts. Making a context current that is already on
// top nests (a count); making another one current replaces one level of the top instead of
// nesting on it. Only the GUI thread reaches the entries.

#include <cstdint>
#include <vector>

namespace OGL {

class Context;

struct ContextStackEntry {
    Context* context = nullptr;
    std::int32_t count = 0;
};

void MakeCurrent(Context* context);
void DoneCurrent(Context* context);
// Drops every entry of a context that is going away, wherever it stands.
void Forget(Context* context);
// The top entry's context, or null.
Context* CurrentContext();
// The entries, top last.
const std::vector<ContextStackEntry>& ContextStackEntries();

} // namespace OGL
