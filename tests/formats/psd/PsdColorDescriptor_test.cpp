/*
 * Checks how colour descriptors become ColorExchange values and how they are written back. Trees
 * built in memory go through ReadColorDescriptor and are compared by kind and component, and the
 * values read are then handed to WriteColorDescriptor, whose tree is inspected node by node. The
 * last part sends such a tree through WriteDescriptor and ReadDescriptor over one byte array, so
 * it also covers what a colour without a class turns into in the file.
 */
#include "formats/psd/PsdColorDescriptor.h"
#include "formats/psd/PsdDescriptor.h"
#include "formats/psd/PsdFileStruct.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::ColorExchange;

namespace {

// The class object sits one level below the "Clr " node, where ReadColorDescriptor looks for it.
// Values stay in file units: up to 255 for RGB, percents for gray and CMYK, -128 to 127 for Lab A
// and B.
ContainerNodePtr colourOf(const char* classId, const std::vector<std::pair<const char*, double>>& values)
{
    auto colour = std::make_shared<ContainerNode>(QByteArray("Clr "));
    auto object = std::make_shared<ContainerNode>(QByteArray(classId));
    for (const auto& [key, value] : values)
        object->AddData(MakeDataNode(key, value));
    colour->AddContainer(object);
    return colour;
}

TEST(PsdColorDescriptor, Reading)
{
    struct Case {
        std::string name;
        ContainerNodePtr colour;
        uint32_t kind;
        std::vector<float> components; // colour components, then alpha
    };
    // The expected components are the file values scaled to 0..1: 51 / 255 = 0.2, gray 40 / 100 =
    // 0.4, Lab A (-128 + 128) / 255 = 0 and B (127 + 128) / 255 = 1. An unknown class gives opaque
    // black in RGB.
    const std::vector<Case> cases = {
        {"RGB red", colourOf("RGBC", {{"Rd  ", 255}, {"Grn ", 0}, {"Bl  ", 0}}), 2, {1, 0, 0, 1}},
        {"RGB with red only", colourOf("RGBC", {{"Rd  ", 51}}), 2, {0.2f, 0, 0, 1}},
        {"RGB not clamped", colourOf("RGBC", {{"Rd  ", 300}}), 2, {float(300 / 255.0), 0, 0, 1}},
        {"an unknown class", colourOf("HSBC", {{"H   ", 10}}), 2, {0, 0, 0, 1}},
        {"an empty RGB object, then gray",
         [] {
             auto c = colourOf("RGBC", {});
             // Takes the "Grsc" object out of its own "Clr " wrapper, so that both class objects
             // are siblings. The expected kind is 1, so an object without items does not settle
             // the kind and the next one is used.
             c->AddContainer(colourOf("Grsc", {{"Gry ", 40}})->GetContainerAt(0));
             return c;
         }(),
         1,
         {0.4f, 1}},
        {"gray without its key", colourOf("Grsc", {{"Othr", 5}}), 1, {0, 1}},
        {"Lab ends and middle",
         colourOf("LbCl", {{"Lmnc", 50}, {"A   ", -128}, {"B   ", 127}}),
         4,
         {0.5f, 0, 1, 1}},
        {"CMYK percents",
         colourOf("CMYC", {{"Cyn ", 100}, {"Mgnt", 50}, {"Ylw ", 0}, {"Blck", 25}}),
         3,
         {1, 0.5f, 0, 0.25f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ColorExchange colour = ReadColorDescriptor(c.colour);
        EXPECT_EQ(colour.kind(), c.kind);
        EXPECT_FALSE(colour.profile());
        for (size_t i = 0; i < c.components.size(); ++i)
            EXPECT_FLOAT_EQ(colour.component(int(i)), c.components[i]) << i;
    }
    EXPECT_EQ(ReadColorDescriptor(nullptr).kind(), 2u);
}

TEST(PsdColorDescriptor, WritingKeepsTheFloatComponents)
{
    // 128 and Lab 0 read back through the f32 component do not write back exactly.
    const ColorExchange grey =
        ReadColorDescriptor(colourOf("RGBC", {{"Rd  ", 128}, {"Grn ", 255}, {"Bl  ", 0}}));
    const ContainerNodePtr rgb = WriteColorDescriptor(grey);
    EXPECT_EQ(rgb->GetAttribute("Type").toUInt(), DescriptorType("Objc"));
    const ContainerNodePtr object = rgb->GetContainer("RGBC");
    EXPECT_EQ(object->GetAttribute("Type").toUInt(), DescriptorType("Objc"));
    EXPECT_EQ(object->GetDataAt(0)->Name(), "Rd  ");
    EXPECT_EQ(object->GetDataAt(0)->GetAttribute("Type").toUInt(), DescriptorType("doub"));
    // 128 / 255 has no exact float, so multiplying by 255 again misses 128 by a few millionths;
    // 255 becomes exactly 1.0 and returns unchanged.
    EXPECT_NE(object->GetData("Rd  ")->GetValue(0).toDouble(), 128.0);
    EXPECT_NEAR(object->GetData("Rd  ")->GetValue(0).toDouble(), 128.0, 1e-4);
    EXPECT_EQ(object->GetData("Grn ")->GetValue(0).toDouble(), 255.0);

    const ColorExchange lab =
        ReadColorDescriptor(colourOf("LbCl", {{"Lmnc", 100}, {"A   ", 0}, {"B   ", 0}}));
    const double a = WriteColorDescriptor(lab)->GetContainer("LbCl")->GetData("A   ")->GetValue(0).toDouble();
    // Lab 0 is stored as the float nearest to 128 / 255. Its rounding error of about 3e-8, times
    // 255, leaves the 7.6e-6 expected here.
    EXPECT_NE(a, 0.0);
    EXPECT_NEAR(a, 7.6e-6, 1e-6);

    // A CMYK colour with a profile writes its components as they stand.
    ColorExchange cmyk =
        ReadColorDescriptor(colourOf("CMYC", {{"Cyn ", 10}, {"Mgnt", 20}, {"Ylw ", 30}, {"Blck", 40}}));
    cmyk.setProfile(Zenfa::CMM::cProfile::ptr_t(new Zenfa::CMM::cProfile()));
    const ContainerNodePtr written = WriteColorDescriptor(cmyk)->GetContainer("CMYC");
    EXPECT_NEAR(written->GetData("Blck")->GetValue(0).toDouble(), 40.0, 1e-4);

    // A plain colour has no class; through the descriptor codec it reads back as opaque black.
    const ContainerNodePtr plain = WriteColorDescriptor(ColorExchange());
    EXPECT_TRUE(plain->Children().empty());
    auto owner = std::make_shared<ContainerNode>(QByteArray("SoCo"));
    owner->AddContainer(plain);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        PsdFileStruct psd(&buffer, 1);
        WriteDescriptor(psd, owner);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    auto parent = std::make_shared<ContainerNode>();
    ReadDescriptor(psd, parent, bytes.size());
    const ContainerNodePtr back = parent->GetContainer("SoCo")->GetContainer("Clr ");
    // An object of class four blanks without items.
    ASSERT_EQ(back->Children().size(), 1u);
    EXPECT_EQ(back->GetContainerAt(0)->Name(), "    ");
    // Four blanks name no known colour class, so the reader falls back to RGB 0, 0, 0 with alpha
    // 1, as it does for "HSBC" above.
    const ColorExchange black = ReadColorDescriptor(back);
    EXPECT_EQ(black.kind(), 2u);
    EXPECT_EQ(black.component(0), 0.0f);
    EXPECT_EQ(black.component(3), 1.0f);
}

} // namespace
