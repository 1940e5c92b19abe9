/*
 * Converts between a descriptor's colour object and a colour value, driven in both directions by
 * one table of classes. Each table row ties a class id to a colour kind, its component keys with
 * their scaling, and the channel ids of the pixel layout. Reading takes the first class with a
 * non-empty object, and writing picks the row whose kind matches the colour.
 */
#include "formats/psd/PsdColorDescriptor.h"

#include "formats/psd/PsdDescriptor.h"

#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ColorExchange;

namespace {

// A component's key and its descriptor value as scale * c + offset.
struct Component {
    // Compared and written as four characters, so the padding spaces belong to the key.
    const char* key;
    double scale;
    double offset;
};

struct ColourClass {
    const char* id;
    uint32_t kind;
    // Must run parallel to channels, as the reader fills pixel values by component index. At most
    // four fit its pixel array.
    std::vector<Component> components;
    // The kind's colour channels, in component order.
    std::vector<uint32_t> channels;
};

const std::vector<ColourClass>& classes()
{
    // The order matters to the reader, which stops at the first class it finds.
    static const std::vector<ColourClass> table = {
        {"RGBC",
         ColorExchange::KindRGB,
         {{"Rd  ", 255.0, 0.0}, {"Grn ", 255.0, 0.0}, {"Bl  ", 255.0, 0.0}},
         {2, 3, 4}},
        {"LbCl",
         ColorExchange::KindLab,
         {{"Lmnc", 100.0, 0.0}, {"A   ", 255.0, -128.0}, {"B   ", 255.0, -128.0}},
         {9, 10, 11}},
        {"CMYC",
         ColorExchange::KindCMYK,
         {{"Cyn ", 100.0, 0.0}, {"Mgnt", 100.0, 0.0}, {"Ylw ", 100.0, 0.0}, {"Blck", 100.0, 0.0}},
         {5, 6, 7, 8}},
        {"Grsc", ColorExchange::KindGray, {{"Gry ", 100.0, 0.0}}, {1}},
    };
    return table;
}

} // namespace

ColorExchange ReadColorDescriptor(const ContainerNodePtr& colour)
{
    if (colour) {
        for (const ColourClass& c : classes()) {
            const ContainerNodePtr object = colour->GetContainer(c.id);
            if (object->IsEmpty())
                continue;
            float pixel[4] = {};
            for (size_t i = 0; i < c.components.size(); ++i) {
                const Component& component = c.components[i];
                const DataNodePtr node = object->GetData(component.key);
                // Inverts the writer's formula: an "A   " of -0.5 gives (-0.5 + 128) / 255 = 0.5.
                // A missing component keeps the 0 set above.
                if (!node->IsEmpty())
                    pixel[i] = float((node->GetValue(0).toDouble() - component.offset) / component.scale);
            }
            std::vector<uint32_t> ids = c.channels;
            // The layout takes a bare pointer without a length, so the list needs its end marker.
            ids.push_back(Zenfa::DataStorage::PixelFormat::EndOfList);
            // The layout has no alpha: the value gets full opacity.
            return ColorExchange(Zenfa::DataStorage::PixelFormat(ids.data(), -3), nullptr, pixel);
        }
    }
    return ColorExchange(ColorExchange::KindRGB);
}

ContainerNodePtr WriteColorDescriptor(const ColorExchange& colour)
{
    auto result = std::make_shared<ContainerNode>(QByteArray("Clr "));
    result->SetAttribute("Type", DescriptorType("Objc"));
    for (const ColourClass& c : classes()) {
        // A kind outside the table matches no row and leaves the container without a child.
        if (c.kind != colour.kind())
            continue;
        auto object = std::make_shared<ContainerNode>(QByteArray(c.id));
        object->SetAttribute("Type", DescriptorType("Objc"));
        for (size_t i = 0; i < c.components.size(); ++i) {
            const Component& component = c.components[i];
            // An RGB component of 0.2 is written as 51, and a Lab a of 0.5 as -0.5.
            const double v = double(colour.component(int(i))) * component.scale + component.offset;
            DataNodePtr node = MakeDataNode(component.key, v);
            // The descriptor writer chooses the value's encoding by this attribute; without it no
            // value would be written.
            node->SetAttribute("Type", DescriptorType("doub"));
            object->AddData(node);
        }
        // The class object must be the first child, because the writer takes an "Objc" item's
        // content from there.
        result->AddContainer(object);
    }
    return result;
}

} // namespace Zenfa::Document::FileFormat
