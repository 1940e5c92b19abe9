#pragma once
// The workspace's guide tool: every finished guideline change becomes an undo step of the
// workspace, named after the change.

#include "view/GuideTool.h"

namespace Zenfa::Document {

class WorkSpace;

class GuideToolWS : public DataView::GuideTool {
    Q_OBJECT
public:
    explicit GuideToolWS(WorkSpace* workspace);
    ~GuideToolWS() override;

    void CommitGuides(const QString& name) override;

private:
    WorkSpace* m_workspace;
};

} // namespace Zenfa::Document
