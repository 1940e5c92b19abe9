#include "document/DocumentData.h"
#include "document/RasterLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace Zenfa::Document;

namespace {

struct NameWalk : LayerVisitor {
    NameWalk()
    {
        forwardOrder = true;
        visitGroupFirst = true;
    }
    void VisitLayer(Layer& layer) override { names.push_back(layer.Name().toStdString()); }
    std::vector<std::string> names;
};

// root [G1(G2(L1, L2), L3), L4]: returns the id of L1.
std::uint32_t buildTree(DocumentData& doc)
{
    Layer::ptr_t g1(new LayerGroup), g2(new LayerGroup), l4(new RasterLayer);
    l4->SetName("L4");
    g1->SetName("G1");
    g2->SetName("G2");
    doc.InsertLayer(l4, 0, 0, 1);
    const std::uint32_t g1Id = doc.InsertLayer(g1, 0, 0, 1);
    Layer::ptr_t l3(new RasterLayer);
    l3->SetName("L3");
    doc.InsertLayer(l3, g1Id, 0, 1);
    const std::uint32_t g2Id = doc.InsertLayer(g2, g1Id, 0, 1);
    Layer::ptr_t l2(new RasterLayer), l1(new RasterLayer);
    l2->SetName("L2");
    l1->SetName("L1");
    doc.InsertLayer(l2, g2Id, 0, 1);
    return doc.InsertLayer(l1, g2Id, 0, 1);
}

} // namespace

// A worker walks a snapshot while the main thread detaches the path to a layer, edits it and
// drops its copy; the worker must see the snapshot as it was, and every object must go once.
TEST(LayerTreeConcurrency, WalkSnapshotWhileWriterDetachesAlongAPath)
{
    DocumentData::ptr_t doc(new DocumentData);
    const std::uint32_t target = buildTree(*doc);
    NameWalk expected;
    doc->Root()->Accept(expected);

    for (int round = 0; round < 300; ++round) {
        DocumentData::ptr_t snapshot = doc;
        std::vector<std::string> seen;
        std::thread worker([s = std::move(snapshot), &seen]() mutable {
            NameWalk walk;
            s->Root()->Accept(walk);
            seen = walk.names;
            s.reset();
        });
        DocumentData::ptr_t working = doc;
        Scriptable::DetachForWrite(working);
        Layer::ptr_t& handle = working->FindLayerForWrite(target);
        Scriptable::DetachForWrite(handle);
        handle->SetName(QString("edited %1").arg(round));
        NameWalk mine;
        working->Root()->Accept(mine);
        EXPECT_EQ(mine.names[3], "edited " + std::to_string(round));
        working.reset();
        worker.join();
        EXPECT_EQ(seen, expected.names);
        EXPECT_EQ(doc->refCount(), 1);
        EXPECT_EQ(doc->Root()->refCount(), 1);
    }
}
