#pragma once
// One tool of the product window's registry: the tool as the image view drives it, its object
// part with the parameters, its button or selection-menu entry, its texts, and its parameter
// maps. The record's parameter map is the tool's state while another tool is active, so it is
// kept per record: two records may share one tool object.

#include "product/tools/MyAbstractTool.h"

#include <QString>

class QAction;
class QToolButton;

namespace Zenfa::DataView {
class AbstractTool;
}

struct ToolState {
    Zenfa::DataView::AbstractTool* toolInterface = nullptr;
    // Null for the tools without parameters (hand, zoom).
    Zenfa::MyAbstractTool* toolObject = nullptr;
    QToolButton* button = nullptr;
    // Only the shape tools, which share one button, have a menu entry.
    QAction* menuAction = nullptr;
    Zenfa::ToolParams params;
    Zenfa::ToolParams defaults;
    int id = 0;
    // Untranslated; also names the tool's settings group below "Tools/".
    const char* name = nullptr;
    const char* hint = nullptr;
    const char* iconKey = nullptr;
    bool active = false;
};
