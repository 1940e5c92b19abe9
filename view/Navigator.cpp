#include "view/Navigator.h"

#include "display/FastViewport.h"

namespace Zenfa::DataView {

Navigator::Navigator(QWidget* parent) : QWidget(parent), m_viewport(new GPU::FastViewport) {}

Navigator::~Navigator() = default;

} // namespace Zenfa::DataView
