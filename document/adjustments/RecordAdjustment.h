#pragma once
// What the adjustments kept in one record share. Self, the concrete class, holds the record as
// `Params` (of type Self::sParams, with ==, Save and Load of its own) and names its settings
// group Self::kGroupName; Reset restores a default record, and equality needs the same class
// and an equal record.

#include "document/Adjustment.h"
#include "frame/SettingsGroup.h"

namespace Zenfa::Document {

template <class Self> class RecordAdjustment : public Adjustment {
public:
    using Adjustment::Adjustment;

    void Save(SettingsGroupRW& group) const override
    {
        SettingsGroupRW own(group, QString::fromLatin1(Self::kGroupName));
        self().Params.Save(own);
    }
    void Load(const SettingsGroupRO& group) override
    {
        const SettingsGroupRO own(group, QString::fromLatin1(Self::kGroupName));
        static_cast<Self&>(*this).Params.Load(own);
    }
    void Reset() override { static_cast<Self&>(*this).Params = typename Self::sParams(); }
    bool IsEqual(const Adjustment& other) const override
    {
        const auto* o = dynamic_cast<const Self*>(&other);
        return o && o->Params == self().Params;
    }

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
};

} // namespace Zenfa::Document
