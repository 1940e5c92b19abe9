// The effects' field lists: every field of every record counts in the comparison, survives the
// settings form and keeps a key of its own; copies make combiners of their own.

#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/EffectFields.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Zenfa;
using namespace Zenfa::Document;
using DataStorage::ColorExchange;

// Changes one field of r to a value no default or other change holds.
template <class R> void change(R& r, const EffectField<R>& f, int step)
{
    if (f.colour)
        r.*f.colour = ColorExchange(QColor(10 + step, 20, 30 + step));
    else if (f.number)
        r.*f.number = 1000 + step;
    else
        r.*f.flag = !(r.*f.flag);
}

// Every field of E's record, changed alone, makes the record unequal, and a change of every
// field comes back from the settings form; keys are distinct.
template <class E, class B, class R> void checkRecord(R& (B::*edit)(), const char* name)
{
    SCOPED_TRACE(name);
    const auto& fields = effectFields<R>();
    std::vector<std::string> keys;
    int step = 0;
    for (const EffectField<R>& f : fields) {
        for (const std::string& k : keys)
            EXPECT_NE(k, f.key);
        keys.emplace_back(f.key);
        E a, b;
        change((b.*edit)(), f, ++step);
        EXPECT_FALSE((a.*edit)() == (b.*edit)()) << f.key;
        EXPECT_TRUE(a.IsEqual(a) && !a.IsEqual(b)) << f.key;
    }

    E changed;
    step = 0;
    for (const EffectField<R>& f : fields)
        change((changed.*edit)(), f, ++step);
    SettingsMap store;
    {
        SettingsGroupRW group(&store, QStringLiteral("Layer"));
        changed.Save(group);
    }
    E back;
    back.Load(SettingsGroupRO(&store, QStringLiteral("Layer")));
    EXPECT_TRUE((back.*edit)() == (changed.*edit)());

    // A copy compares equal but holds a combiner of its own.
    const R copy = (changed.*edit)();
    EXPECT_TRUE(copy == (changed.*edit)());
    EXPECT_NE(copy.combiner.get(), (changed.*edit)().combiner.get());
}

TEST(EffectFields, EveryFieldCountsAndComesBack)
{
    checkRecord<ColorOverlay>(&ColorOverlay::ParamsForEdit, "ColorOverlay");
    checkRecord<DropShadow>(&DropShadow::ParamsForEdit, "DropShadow");
    checkRecord<InnerShadow>(&InnerShadow::ParamsForEdit, "InnerShadow");
    checkRecord<OuterGlow>(&OuterGlow::ParamsForEdit, "OuterGlow");
    checkRecord<InnerGlow>(&InnerGlow::ParamsForEdit, "InnerGlow");
    checkRecord<Satin>(&Satin::ParamsForEdit, "Satin");
    checkRecord<ColorStroke>(&ColorStroke::paramsForEdit, "ColorStroke");
    checkRecord<Emboss>(&BaseEmboss::ParamsForEdit, "Emboss");
    checkRecord<Bevel>(&BaseEmboss::ParamsForEdit, "Bevel");
    checkRecord<Scarf>(&BaseEmboss::ParamsForEdit, "Scarf");
}

TEST(EffectFields, IndexesCountTheirOwnKind)
{
    using R = BaseEmboss::sParams;
    EXPECT_EQ(colourIndex<R>(&R::HighlightColor), 0);
    EXPECT_EQ(colourIndex<R>(&R::ShadowColor), 1);
    EXPECT_EQ(numberIndex<R>(&R::HighlightOpacity), 0);
    // Choices count among the numbers.
    EXPECT_EQ(numberIndex<R>(&R::Position), 9);
    using S = Satin::sParams;
    EXPECT_EQ(numberIndex<S>(&S::Size), 2);
    using G = InnerGlow::sParams;
    EXPECT_EQ(numberIndex<G>(&G::Choke), 0);
    EXPECT_EQ(numberIndex<G>(&G::Size), 2);
}

TEST(EffectFields, CombinerCopiesFollowTheRecordsRule)
{
    // The stroke's copies keep the stroke's combiner kind, even from none.
    ColorStroke::Params stroke;
    stroke.combiner = LayerCombinerHandle();
    const ColorStroke::Params strokeCopy = stroke;
    EXPECT_NE(dynamic_cast<const ColorStroke::StrokeCombiner*>(strokeCopy.combiner.get()), nullptr);

    // The emboss record's assignment shares the source's combiner, its copy does not.
    BaseEmboss::sParams emboss;
    BaseEmboss::sParams assigned;
    assigned = emboss;
    EXPECT_EQ(assigned.combiner.get(), emboss.combiner.get());
    const BaseEmboss::sParams copied = emboss;
    EXPECT_NE(copied.combiner.get(), emboss.combiner.get());

    // Self-assignment keeps the combiner.
    DropShadow::Params shadow;
    const LayerCombiner* before = shadow.combiner.get();
    DropShadow::Params& same = shadow;
    shadow = same;
    EXPECT_EQ(shadow.combiner.get(), before);
}

} // namespace
