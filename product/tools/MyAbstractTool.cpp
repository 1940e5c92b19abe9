/*
 * Supplies the defaults for a tool without parameters or panel, and keeps the texts of each role.
 * Setters file copies in maps keyed by role; getters read the entry for the current ToolId, so
 * changing ToolId switches all four texts together.
 */
#include "product/tools/MyAbstractTool.h"

#include "view/ImageWindow.h"

namespace Zenfa {

// A std::string must not be built from a null pointer, hence the substitution.
RoleText::RoleText(const char* text) : bytes(text ? text : "") {}

MyAbstractTool::MyAbstractTool(QObject* parent) : QObject(parent) {}

MyAbstractTool::~MyAbstractTool() = default;

void MyAbstractTool::GetParams(ToolParams& params)
{
    // Entries the caller's map already held are dropped, not merged.
    params.clear();
}

void MyAbstractTool::SetParams(const ToolParams&) {}

QWidget* MyAbstractTool::ParamsUI()
{
    return nullptr;
}

std::uint32_t MyAbstractTool::GetViewportMask()
{
    return SecondView ? 2u : 1u;
}

GPU::FastViewport* MyAbstractTool::Viewport() const
{
    DataView::ImageWindow* window = GetWindow();
    if (!window)
        return nullptr;
    return SecondView ? window->GetSlaveViewport() : window->GetMasterViewport();
}

void MyAbstractTool::SetTitle(int role, const char* context, const char* title)
{
    // Setting a role again replaces context and title together, keeping the pair matched.
    contexts[role] = RoleText(context);
    titles[role] = RoleText(title);
}

void MyAbstractTool::SetIconName(int role, const char* iconName)
{
    icons[role] = RoleText(iconName);
}

void MyAbstractTool::SetHintKey(int role, const char* hintKey)
{
    hints[role] = RoleText(hintKey);
}

const RoleText& MyAbstractTool::lookup(const std::map<int, RoleText>& table, const RoleText& fallback) const
{
    // find, unlike operator[], adds no entry for an unknown role. The returned reference points
    // into the tool, so it must not outlive it.
    const auto it = table.find(ToolId);
    return it == table.end() ? fallback : it->second;
}

const RoleText& MyAbstractTool::TrContext() const
{
    return lookup(contexts, defaultText);
}

const RoleText& MyAbstractTool::Title() const
{
    return lookup(titles, defaultText);
}

const RoleText& MyAbstractTool::IconName() const
{
    return lookup(icons, defaultIconText);
}

const RoleText& MyAbstractTool::HintKey() const
{
    return lookup(hints, defaultText);
}

} // namespace Zenfa
