/*
 * Looks up an element item's attributes and children by name or by position, answering a miss with
 * an empty result instead of an error.
 */
#include "formats/svg/XmlData.h"

namespace Zenfa::Document::FileFormat {

QVariant XmlNodeData::GetAttribute(const QByteArray& key) const
{
    const auto hit = attributes.find(key);
    return hit == attributes.end() ? QVariant() : hit->second;
}

QByteArray XmlNodeData::GetAttributeName(int index) const
{
    if (index < 0 || size_t(index) >= attributes.size())
        return {};
    auto it = attributes.begin();
    // Map iterators only step one at a time, so visiting every attribute by index takes quadratic
    // time.
    std::advance(it, index);
    return it->first;
}

XmlDataPtr XmlNodeData::GetChild(const QByteArray& childName) const
{
    for (const XmlDataPtr& child : children)
        if (child && child->GetName() == childName)
            return child;
    return {};
}

XmlDataPtr XmlNodeData::GetChildAt(int index) const
{
    if (index < 0 || size_t(index) >= children.size())
        return {};
    return children[size_t(index)];
}

} // namespace Zenfa::Document::FileFormat
