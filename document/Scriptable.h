#pragma once
// The base of every document object: a QObject with an atomic reference count and a tag unique
// in the process. Objects are shared without locks by the working document, undo snapshots and
// background jobs; a writer detaches its handle first, so a shared object never changes and an
// unchanged tag means an unchanged object.

#include "frame/RefCounted.h"

#include <QObject>
#include <QWidget>

#include <typeindex>

namespace Zenfa {
class SettingsGroupRO;
class SettingsGroupRW;
} // namespace Zenfa

namespace Zenfa::Document {

class BaseAutomationUI;
class WorkSpace;

// Spelled this way in the base list so that a cast by class name also accepts
// "RefCounted<LockingStrategy>".
using LockingStrategy = Zenfa::MultiThreadedLocks;
using Zenfa::RefCounted;
using Zenfa::Tagged;

class Scriptable : public QObject, public RefCounted<LockingStrategy>, public Tagged {
    Q_OBJECT
public:
    using ptr_t = Zenfa::IntrusivePtr<Scriptable>;

    Scriptable();
    // Keeps other's Qt parent and object name; the count starts at 0 and the tag is new.
    Scriptable(const Scriptable& other);
    ~Scriptable() override;

    // A new object of the most-derived class, made by its copy constructor.
    virtual Scriptable* Clone() const = 0;
    // A property panel without a Qt parent, handed to the caller; owner is the object on whose
    // behalf the panel edits.
    virtual BaseAutomationUI* CreateUI(Scriptable* owner) const;
    virtual void Save(SettingsGroupRW& group) const;
    virtual void Load(const SettingsGroupRO& group);

    // Makes the handle the only holder of its object: a shared object is replaced in the handle
    // by a clone. Run only by the thread that owns the handle.
    template <class T> static void DetachForWrite(Zenfa::IntrusivePtr<T>& handle)
    {
        // refCount() is an acquire load, so releases made by other threads are seen before the
        // object is judged to be ours alone.
        if (!handle || handle->refCount() < 2)
            return;
        Zenfa::IntrusivePtr<T> clone(static_cast<T*>(handle->Clone()));
        handle.swap(clone);
    }
};

// The property panels are built above the document model, so an object's CreateUI asks for the
// maker registered under its class; without one it offers no panel. The panels' library registers
// its makers once, before the first panel is asked for (RegisterPropertyPanels).
using PanelMaker = BaseAutomationUI* (*)(const Scriptable& object, Scriptable* owner);
// Registers (or, with a null maker, removes) the maker of the class's panels. Any thread.
void SetPanelMaker(std::type_index kind, PanelMaker maker);
// The registered maker's panel for object, or null when none is registered.
BaseAutomationUI* MakePanel(std::type_index kind, const Scriptable& object, Scriptable* owner);

// Base of the property panels that document objects create.
class BaseAutomationUI : public QWidget {
    Q_OBJECT
public:
    explicit BaseAutomationUI(QWidget* parent = nullptr);
    ~BaseAutomationUI() override;

    bool recording = false;

signals:
    // The meta object also carries the form without params, for receivers that do not take it.
    void WriteCommand(const char* tag, Zenfa::Document::WorkSpace* WS,
                      Zenfa::SettingsGroupRO* params = nullptr);

public slots:
    // While recording, saves owner's parameters into a temporary in-memory group at the path tag
    // and emits WriteCommand with it; otherwise does nothing.
    void SendCommand(const Zenfa::Document::Scriptable* owner, const char* tag,
                     Zenfa::Document::WorkSpace* WS);
};

} // namespace Zenfa::Document
