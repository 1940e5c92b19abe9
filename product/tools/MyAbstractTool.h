#pragma once
// The base of every tool of the product's tool palette: the image view's tool interface joined to
// the toolkit's object model, with the parameter map the product window saves and switches, the
// tool's panel, and the texts of each role (tool button) the one object plays.

#include "view/AbstractTool.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <map>
#include <string>

class QWidget;

namespace Zenfa {

// One role text. The text is copied: a caller's temporary buffer may go away right after the
// setter returns. A null text is the empty text.
class RoleText {
public:
    RoleText() = default;
    explicit RoleText(const char* text);

    int length() const { return static_cast<int>(bytes.size()); }
    const char* data() const { return bytes.c_str(); }
    bool operator==(const char* other) const { return other && bytes == other; }

private:
    std::string bytes;
};

using ToolParams = std::map<QString, QVariant>;

class MyAbstractTool : public QObject, public DataView::AbstractTool {
    Q_OBJECT
    Q_INTERFACES(Zenfa::DataView::AbstractTool)

public:
    explicit MyAbstractTool(QObject* parent = nullptr);
    ~MyAbstractTool() override;

    virtual void GetParams(ToolParams& params);
    // Keys that are missing or hold an invalid value leave the current value.
    virtual void SetParams(const ToolParams& params);
    // The tool's parameter panel, or null when it has none.
    virtual QWidget* ParamsUI();

    // 1 for the first viewport, 2 for the second.
    std::uint32_t GetViewportMask() override;

    // The viewport the tool works in; null while the tool is not attached to a window.
    GPU::FastViewport* Viewport() const;

    void SetTitle(int role, const char* context, const char* title);
    void SetIconName(int role, const char* iconName);
    void SetHintKey(int role, const char* hintKey);

    // The texts of the current role; the empty text for a role without an entry.
    const RoleText& TrContext() const;
    const RoleText& Title() const;
    const RoleText& IconName() const;
    const RoleText& HintKey() const;

    // The role the tool plays; the product window sets it before each parameter call.
    int ToolId = 0;

protected:
    // Set: the tool works in the window's second viewport.
    bool SecondView = false;

private:
    const RoleText& lookup(const std::map<int, RoleText>& table, const RoleText& fallback) const;

    RoleText defaultText;
    RoleText defaultIconText;
    std::map<int, RoleText> contexts;
    std::map<int, RoleText> titles;
    std::map<int, RoleText> icons;
    std::map<int, RoleText> hints;
};

} // namespace Zenfa
