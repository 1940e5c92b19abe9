/*
 * Keeps the bound GL context in step with a stack of nested uses. MakeCurrent and DoneCurrent
 * change the top entry and then bind the context the stack ends with; an emptied stack leaves the
 * last context released. There is no lock around the entries.
 */
#include "display/ContextStack.h"

#include "display/OGLContext.h"

#include <algorithm>

namespace OGL {

namespace {

// A function-local static: its creation is guarded by the language's one-time initialisation
// and it is destroyed at exit, after every widget.
std::vector<ContextStackEntry>& stack()
{
    static std::vector<ContextStackEntry> entries;
    return entries;
}

} // namespace

void MakeCurrent(Context* context)
{
    auto& s = stack();
    if (!s.empty() && s.back().context == context && context) {
        context->MakeCurrent();
        ++s.back().count;
        return;
    }
    if (!s.empty()) {
        // With A at count 2, making B current leaves A at 1 with B above it. With A at count 1, A
        // is released and B takes its place.
        ContextStackEntry& top = s.back();
        if (top.count < 2) {
            top.context->DoneCurrent();
            s.pop_back();
        } else {
            --top.count;
        }
        if (!s.empty())
            s.back().context->MakeCurrent();
    }
    if (context) {
        context->MakeCurrent();
        s.push_back({context, 1});
    }
}

void DoneCurrent(Context* context)
{
    auto& s = stack();
    // A call for a context that is not on top changes nothing.
    if (s.empty() || s.back().context != context || !context)
        return;
    ContextStackEntry& top = s.back();
    if (top.count < 2) {
        context->DoneCurrent();
        s.pop_back();
        if (s.empty())
            return;
    } else {
        --top.count;
    }
    s.back().context->MakeCurrent();
}

void Forget(Context* context)
{
    auto& s = stack();
    // One context can hold several entries, for example after making A, A, B and A current, so the
    // whole stack is searched. No context is released or bound here.
    s.erase(std::remove_if(s.begin(), s.end(), [context](const ContextStackEntry& e) { return e.context == context; }),
            s.end());
}

Context* CurrentContext()
{
    const auto& s = stack();
    return s.empty() ? nullptr : s.back().context;
}

const std::vector<ContextStackEntry>& ContextStackEntries()
{
    return stack();
}

} // namespace OGL
