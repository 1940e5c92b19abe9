/*
 * Gives the tool interface its out-of-line virtual destructor, the default one.
 */
#include "view/PassiveTool.h"

namespace Zenfa::DataView {

PassiveTool::~PassiveTool() = default;

} // namespace Zenfa::DataView
