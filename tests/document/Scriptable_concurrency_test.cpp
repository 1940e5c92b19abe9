#include "document/MetaData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Zenfa::Document;

// The writer detaches and edits while a worker reads the old snapshot and drops the last
// handle to it; the worker must see the old contents and the writer its own copy.
TEST(ScriptableConcurrency, DetachWhileWorkerDropsOldSnapshot)
{
    MetaData::ptr_t doc(new MetaData);
    doc->GetSection("/STD")->SetValue("n", 0);
    for (int round = 0; round < 300; ++round) {
        MetaData::ptr_t snapshot = doc;
        std::atomic<int> read{-1};
        std::thread worker([s = std::move(snapshot), &read]() mutable {
            read = s->FindSection("/STD")->GetValue("n").toInt();
            s.reset();
        });
        Scriptable::DetachForWrite(doc);
        doc->GetSection("/STD")->SetValue("n", round + 1);
        worker.join();
        EXPECT_EQ(read.load(), round);
        EXPECT_EQ(doc->refCount(), 1);
        EXPECT_EQ(doc->FindSection("/STD")->GetValue("n").toInt(), round + 1);
    }
}
