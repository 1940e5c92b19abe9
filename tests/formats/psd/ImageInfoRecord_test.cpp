/*
 * Checks the defaults of ImageInfoRecord, what its copies share, and how it behaves in a growing
 * list. A copy keeps pointing at the same trees and channel data but has lists, sets and a name of
 * its own, so the tests change the copy and look at the source. Reference counts on one shared
 * channel show that records moved or copied by the list neither leak nor drop a reference.
 */
#include "formats/psd/ImageInfoRecord.h"

#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::ISize;
using Zenfa::DataStorage::DataChannel;

namespace {

// Makes a new small channel per call, so equal pointers in a test can come only from sharing.
DataChannel::shared_ptr_t channel()
{
    return DataChannel::shared_ptr_t(new DataChannel(ISize(4, 4), Zenfa::DataStorage::TypeU8));
}

TEST(ImageInfoRecord, DefaultRecord)
{
    const ImageInfoRecord a;
    const ImageInfoRecord b;
    EXPECT_EQ(a.BlendMode, 2);
    EXPECT_EQ(a.Opacity, 1.0f);
    EXPECT_EQ(a.StrokeEnabled, 1);
    EXPECT_EQ(a.FillEnabled, 1);
    const BlendRange full{0, 0, 255, 255, 0, 0, 255, 255};
    EXPECT_EQ(a.GrayBlendRange, full);
    EXPECT_EQ(a.ChannelBlendRanges, std::vector<BlendRange>(4, full));
    // Four trees of its own, never absent.
    for (const auto& [mine, other] :
         {std::pair(a.TypeToolTree, b.TypeToolTree), std::pair(a.SolidColorTree, b.SolidColorTree),
          std::pair(a.GradientFillTree, b.GradientFillTree),
          std::pair(a.VectorStrokeTree, b.VectorStrokeTree)}) {
        // The loop compares the trees of two separate records: default construction has to create
        // them, and must not hand out one common instance.
        ASSERT_TRUE(mine);
        EXPECT_NE(mine, other);
    }
    EXPECT_NE(a.TypeToolTree, a.SolidColorTree);
}

TEST(ImageInfoRecord, CopiesShareTreesAndPixelsButNotLists)
{
    ImageInfoRecord source;
    source.Name = QStringLiteral("base");
    source.Channels.push_back({-1, 13, 10, channel()});
    ImageInfoRecord copy = source;
    // Added through the copy, yet expected in the source below, because both records point to the
    // same tree.
    copy.SolidColorTree->AddContainer(std::make_shared<ContainerNode>("Clr "));
    copy.Channels.push_back({0, 2, 10, channel()});
    copy.ChannelRestrictions.insert(1);
    copy.ChannelBlendRanges[0].SrcMinBeg = 9;
    copy.Name = QStringLiteral("copy");
    ASSERT_EQ(source.SolidColorTree->Children().size(), 1u);
    EXPECT_EQ(source.SolidColorTree->Children()[0]->Name(), "Clr ");
    EXPECT_EQ(source.Channels.size(), 1u);
    EXPECT_TRUE(source.ChannelRestrictions.empty());
    EXPECT_EQ(source.ChannelBlendRanges[0].SrcMinBeg, 0);
    EXPECT_EQ(source.Name, "base");
    EXPECT_EQ(copy.Channels[0].Data, source.Channels[0].Data);
}

TEST(ImageInfoRecord, GrowingListKeepsEveryRecordAndReleasesChannelsOnce)
{
    const DataChannel::shared_ptr_t shared = channel();
    {
        ImageInfoRecords list;
        for (int i = 0; i < 1000; ++i) {
            ImageInfoRecord record;
            record.Name = QString::number(i);
            record.LayerId = uint32_t(i);
            for (int k = 0; k <= i % 3; ++k)
                record.Channels.push_back({int16_t(k), k + 2, 0, shared});
            list.push_back(record);
        }
        int holders = 0;
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(list[size_t(i)].Name, QString::number(i));
            ASSERT_EQ(list[size_t(i)].Channels.size(), size_t(i % 3 + 1));
            holders += int(list[size_t(i)].Channels.size());
        }
        // Records hold one, two or three references in turn, 1999 in all for 1000 records, and the
        // local pointer adds one.
        EXPECT_EQ(shared->refCount(), holders + 1);
    }
    EXPECT_EQ(shared->refCount(), 1);
}

TEST(ImageInfoRecord, ChannelBlendRangesResize)
{
    ImageInfoRecord record;
    record.ChannelBlendRanges[3].DstMaxEnd = 7;
    record.ResizeChannelBlendRanges(6);
    ASSERT_EQ(record.ChannelBlendRanges.size(), 6u);
    EXPECT_EQ(record.ChannelBlendRanges[3].DstMaxEnd, 7);
    EXPECT_EQ(record.ChannelBlendRanges[5], BlendRange());
    // Four entries are the minimum: a request for one leaves four.
    record.ResizeChannelBlendRanges(1);
    EXPECT_EQ(record.ChannelBlendRanges.size(), 4u);
}

} // namespace
