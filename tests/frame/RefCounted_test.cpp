// The intrusive reference-counted base, its handle and the process-wide tag.

#include "frame/RefCounted.h"

#include <gtest/gtest.h>

namespace {

struct Probe : Zenfa::RefCounted<Zenfa::MultiThreadedLocks>, Zenfa::Tagged {
    explicit Probe(int* deaths) : deaths(deaths) {}
    Probe(const Probe&) = default;
    ~Probe() override { ++*deaths; }
    int* deaths;
};

} // namespace

TEST(RefCounted, LastHandleDeletesTheObject)
{
    int deaths = 0;
    Zenfa::IntrusivePtr<Probe> a(new Probe(&deaths));
    EXPECT_EQ(a->refCount(), 1);
    {
        Zenfa::IntrusivePtr<Probe> b = a;
        Zenfa::IntrusivePtr<Probe> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(a->refCount(), 2);
        c = *&c;
        EXPECT_EQ(a->refCount(), 2);
    }
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(deaths, 0);
    a = a.get(); // reassigning the same object keeps it alive
    EXPECT_EQ(deaths, 0);
    a.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(RefCounted, CopiesStartWithTheirOwnCountAndTag)
{
    int deaths = 0;
    Zenfa::IntrusivePtr<Probe> a(new Probe(&deaths));
    Zenfa::IntrusivePtr<Probe> b(new Probe(*a));
    EXPECT_EQ(b->refCount(), 1);
    EXPECT_EQ(b->tag(), a->tag() + 1);
    const int32_t tag = b->tag();
    *b = *a;
    EXPECT_EQ(b->tag(), tag);
    EXPECT_EQ(a->refCount(), 1);
    a.reset();
    b.reset();
    EXPECT_EQ(deaths, 2);
}
