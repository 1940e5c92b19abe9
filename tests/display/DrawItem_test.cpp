// The draw item interfaces: items cannot be copied, and an item is deleted through the interface
// the viewport holds it by.

#include "display/DrawItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

using namespace Zenfa::GPU;

namespace {

// Puts a minimal item behind the draw item interface and checks two rules: static assertions rule
// out copying at compile time, and one test builds the item, uses it through a base pointer and
// destroys it that way. The destructor reports through a flag that lives outside the item, so the
// flag can still be read once the item is gone.
class Source : public DrawItemWO {
public:
    explicit Source(bool& destroyed) : destroyed(destroyed) {}
    ~Source() override { destroyed = true; }

    bool UpdateDamage(FastViewport*, Zenfa::RectList& damage, const Zenfa::IRect& clip, bool, int*) override
    {
        damage.unite(clip);
        return visible;
    }
    bool IntersectsRegion(const Zenfa::RectList&) override { return visible; }
    void Draw(FastViewport*, const Zenfa::RectList&) override {}
    bool HasGPUData() override { return false; }
    void ReleaseGPUData() override {}
    ClipperItem* GetClipper() override { return nullptr; }
    Zenfa::DataStorage::DataPyramid* GetSource() override { return nullptr; }
    Zenfa::DPoint GetOffset() override { return {}; }
    void SetOffset(const Zenfa::DPoint&) override {}
    int GetKind() override { return KindFaded; }
    void SetKind(int) override {}
    float GetAmount() override { return 1.0f; }
    void SetAmount(float) override {}
    bool IsVisible() override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    Zenfa::DataStorage::ChannelSet GetChannels() override { return 0; }
    void SetChannels(Zenfa::DataStorage::ChannelSet) override {}
    bool IsProfileIndependent() override { return true; }
    void SourceRecreated(int) override {}
    void SourceUpdated(int) override {}

    bool visible = true;
    // A reference, so the caller's variable has to outlive the item.
    bool& destroyed;
};

} // namespace

static_assert(!std::is_copy_constructible_v<DrawItemGPU> && !std::is_copy_assignable_v<DrawItemGPU>);
static_assert(!std::is_copy_constructible_v<Source> && !std::is_copy_assignable_v<Source>);
// Without a virtual destructor, deleting a Source through a DrawItemGPU pointer would be undefined
// behaviour.
static_assert(std::has_virtual_destructor_v<DrawItemGPU>);

TEST(DrawItem, DeletedThroughTheFrameInterface)
{
    bool destroyed = false;
    std::unique_ptr<DrawItemGPU> item = std::make_unique<Source>(destroyed);
    Zenfa::RectList damage;
    int requests = 0;
    // The list starts empty and the item unites the clip with it, so the bounds become exactly (0,
    // 0, 8, 8).
    EXPECT_TRUE(item->UpdateDamage(nullptr, damage, Zenfa::IRect(0, 0, 8, 8), false, &requests));
    EXPECT_EQ(damage.boundingRect(), Zenfa::IRect(0, 0, 8, 8));
    EXPECT_EQ(item->GetClipper(), nullptr);
    // Destroys the item now instead of at the end of the scope, while destroyed can still be
    // checked.
    item.reset();
    EXPECT_TRUE(destroyed);
}
