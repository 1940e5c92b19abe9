#include "view/GuideTool.h"

namespace Zenfa::DataView {

GuideTool::GuideTool(int mode, QObject* parent) : QObject(parent), m_mode(mode) {}

GuideTool::~GuideTool() = default;

void GuideTool::Detach()
{
    m_window = nullptr;
}

} // namespace Zenfa::DataView
