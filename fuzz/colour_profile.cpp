// Loads fuzzed bytes as an ICC profile; a profile that loads is saved, loaded again and saved
// again. Besides sanitizer reports, a saved profile that does not load back, or a second save
// that differs from the first one of the reloaded profile, is a finding.

#include "colour/cProfile.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Zenfa::CMM;

namespace {

QByteArray save(cProfile& p, bool& ok)
{
    QBuffer buffer;
    ok = p.SaveToDevice(&buffer);
    return ok ? buffer.data() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("lib.cmm.critical=false"));
        return true;
    }();
    (void)quiet;

    cProfile::ptr_t first(new cProfile);
    // A profile whose every tag lay beyond the end loads without tags; written, it has none,
    // which the reader refuses.
    if (!first->LoadFromMemory(reinterpret_cast<const char*>(data), int64_t(size)) || first->tags().empty())
        return 0;
    bool ok = false;
    const QByteArray saved = save(*first, ok);
    if (!ok)
        return 0; // tables built in ways the writers do not take are refused, not a finding
    cProfile::ptr_t second(new cProfile);
    if (!second->LoadFromMemory(saved.constData(), saved.size()))
        std::abort();
    const QByteArray again = save(*second, ok);
    if (!ok)
        std::abort();
    cProfile::ptr_t third(new cProfile);
    if (!third->LoadFromMemory(again.constData(), again.size()))
        std::abort();
    if (save(*third, ok) != again || !ok)
        std::abort();
    return 0;
}
