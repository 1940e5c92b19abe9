// The "Guidelines" text of a document's "/ZENFA" metadata, as a file or an earlier session may
// have left it, read back through the workspace: every guide that comes out has an angle in
// -180..180, no more guides come out than the text has parts, and storing the guides and reading
// them again gives the same guides. Any crash, hang or sanitizer report is a finding.

#include "document/DocumentData.h"
#include "document/MetaData.h"
#include "view/GuideLine.h"
#include "workspace/WorkSpace.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Zenfa::Document;
using Zenfa::DataView::GuideLine;

namespace {

WorkSpace& workspace()
{
    // Made once and kept: its thumbnail thread outlives every input.
    static WorkSpace* ws = [] {
        auto* w = new WorkSpace(QThread::NormalPriority, false);
        UndoHistory history;
        history.Items.push_back({DocumentData::ptr_t(new DocumentData), QString()});
        history.Items.back().Snapshot->SetSize(Zenfa::ISize(100, 100));
        w->SetDocument(history, QString(), true);
        return w;
    }();
    return *ws;
}

bool same(const GuideLine& a, const GuideLine& b)
{
    auto eq = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return eq(a.x, b.x) && eq(a.y, b.y) && eq(a.angle, b.angle);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WorkSpace& ws = workspace();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    ws.BeginTransaction("Guides", QString(), 0x05);
    DocumentData::ptr_t* document = ws.DocumentForEdit();
    Scriptable::DetachForWrite(*document);
    MetaDataSection::ptr_t& section = (*document)->GetMetaSection("/ZENFA");
    if (!section)
        abort();
    Scriptable::DetachForWrite(section);
    section->SetValue("Guidelines", text);

    std::vector<GuideLine> guides;
    ws.GetGuides(guides);
    const int parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts).size();
    if (int(guides.size()) > parts)
        abort();
    for (const GuideLine& g : guides) {
        if (!(g.angle >= -180.0f && g.angle <= 180.0f))
            abort();
    }
    // What is stored again reads back as the text form of what was read.
    ws.SetGuides(guides);
    std::vector<GuideLine> again;
    ws.GetGuides(again);
    if (again.size() != guides.size())
        abort();
    for (std::size_t i = 0; i < guides.size(); ++i) {
        GuideLine expected;
        if (!Zenfa::DataView::GuideLineFromString(expected, Zenfa::DataView::GuideLineToString(guides[i])) ||
            !same(expected, again[i]))
            abort();
    }
    ws.CancelTransaction();
    return 0;
}
