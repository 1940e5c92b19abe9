#pragma once
// The colour or tone operation an adjustment layer holds: a shared copy-on-write document object
// whose type id tells which adjustment it is. Each adjustment type restores its own defaults and
// makes its own property panel; the base has neither.

#include "document/Scriptable.h"

namespace Zenfa::Document {

class Adjustment : public Scriptable {
public:
    using ptr_t = Zenfa::IntrusivePtr<Adjustment>;

    explicit Adjustment(int typeId = 0) : m_typeId(typeId) {}
    Adjustment(const Adjustment& other) = default;
    ~Adjustment() override;

    Adjustment* Clone() const override;
    int TypeId() const { return m_typeId; }
    // Whether the adjustment suits a document of the colour-model code (0 none or mixed, 1 gray,
    // 2 RGB, 3 CMYK, 4 Lab, 5 indexed): never for 0, and not for gray when the type needs colour.
    virtual bool IsApplicable(int colourModel) const;
    // Restores the default parameters; the base has none.
    virtual void Reset();

private:
    int m_typeId = 0;
};

} // namespace Zenfa::Document
