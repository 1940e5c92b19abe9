/*
 * Supplies the defaults that document objects inherit and the registry that links their classes to
 * property panels. SendCommand turns an object's saved state into a recorded command.
 */
#include "document/Scriptable.h"

#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "frame/TypeMakers.h"

namespace Zenfa::Document {

Scriptable::Scriptable() : QObject(nullptr) {}

Scriptable::Scriptable(const Scriptable& other)
    : QObject(other.parent()), RefCounted<LockingStrategy>(), Tagged()
{
    setObjectName(other.objectName());
}

Scriptable::~Scriptable() = default;

BaseAutomationUI* Scriptable::CreateUI(Scriptable*) const
{
    return nullptr;
}

namespace {

Zenfa::TypeMakers<PanelMaker>& panelMakers()
{
    // Built on the first call, so a maker may be registered even during static initialisation.
    static Zenfa::TypeMakers<PanelMaker> makers;
    return makers;
}

} // namespace

void SetPanelMaker(std::type_index kind, PanelMaker maker)
{
    panelMakers().set(kind, maker);
}

BaseAutomationUI* MakePanel(std::type_index kind, const Scriptable& object, Scriptable* owner)
{
    const PanelMaker maker = panelMakers().find(kind);
    return maker ? maker(object, owner) : nullptr;
}

void Scriptable::Save(SettingsGroupRW&) const {}

void Scriptable::Load(const SettingsGroupRO&) {}

BaseAutomationUI::BaseAutomationUI(QWidget* parent) : QWidget(parent) {}

BaseAutomationUI::~BaseAutomationUI() = default;

void BaseAutomationUI::SendCommand(const Scriptable* owner, const char* tag, WorkSpace* WS)
{
    if (!recording)
        return;
    // The store and the group live on this stack frame, so receivers must read the parameters
    // during the emit and not keep the pointer. A null owner sends an empty group.
    SettingsMap store;
    SettingsGroupRW group(&store, QString::fromLatin1(tag ? tag : ""));
    if (owner)
        owner->Save(group);
    emit WriteCommand(tag, WS, &group);
}

} // namespace Zenfa::Document
