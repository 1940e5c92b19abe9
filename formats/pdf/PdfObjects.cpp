/*
 * Builds the tagged values that the document writer assembles and prints. Simple kinds store their
 * value in the Object itself, while the others get a freshly allocated payload whose class matches
 * the kind, which is what Object::As relies on.
 */
#include "formats/pdf/PdfObjects.h"

namespace Zenfa::Document::FileFormat::PDF {

// The virtual destructor makes the payload classes polymorphic, as the dynamic_cast in Object::As
// requires.
ObjectData::~ObjectData() = default;

Object Object::MakeBoolean(bool value)
{
    Object o;
    o.m_kind = Boolean;
    o.m_bool = value;
    return o;
}

Object Object::MakeInteger(int32_t value)
{
    Object o;
    o.m_kind = Integer;
    o.m_int = value;
    return o;
}

Object Object::MakeReal(double value)
{
    Object o;
    o.m_kind = Real;
    o.m_real = value;
    return o;
}

Object Object::MakeString(const QByteArray& bytes)
{
    Object o;
    o.m_kind = String;
    auto data = std::make_shared<StringData>();
    data->bytes = bytes;
    o.m_owner = data;
    return o;
}

Object Object::MakeWString(const QString& text)
{
    Object o;
    o.m_kind = WString;
    auto data = std::make_shared<WStringData>();
    data->text = text;
    o.m_owner = data;
    return o;
}

Object Object::MakeName(const QByteArray& name)
{
    Object o;
    o.m_kind = Name;
    auto data = std::make_shared<NameData>();
    data->name = name;
    o.m_owner = data;
    return o;
}

Object Object::MakeArray()
{
    Object o;
    o.m_kind = Array;
    o.m_owner = std::make_shared<ArrayData>();
    return o;
}

Object Object::MakeDictionary()
{
    Object o;
    o.m_kind = Dictionary;
    o.m_owner = std::make_shared<DictionaryData>();
    return o;
}

Object Object::MakeStream()
{
    Object o;
    o.m_kind = Stream;
    o.m_owner = std::make_shared<StreamData>();
    return o;
}

Object Object::MakeReference(int32_t number, Object* link)
{
    Object o;
    o.m_kind = Reference;
    auto data = std::make_shared<ReferenceData>();
    data->number = number;
    // The link is stored without being followed or owned, so the target must stay in place for as
    // long as someone may write through it.
    data->link = link;
    o.m_owner = data;
    return o;
}

// The pointer leads into the shared payload: a change made through it shows in every copy of the
// object, and it is valid only while one of them lives.
ObjectMap* EntriesOf(const Object& object)
{
    if (auto* dictionary = object.As<DictionaryData>())
        return &dictionary->entries;
    if (auto* stream = object.As<StreamData>())
        return &stream->dictionary;
    return nullptr;
}

} // namespace Zenfa::Document::FileFormat::PDF
