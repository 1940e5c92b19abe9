#pragma once
// The values of a PDF file: null, boolean, integer, real, literal string, text string, name,
// array, dictionary, stream and indirect reference. An Object is held by value; the kinds from
// string on keep their payload behind a shared pointer, so copies share it.

#include "pixels/PixelPlane.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace Zenfa::Document::FileFormat::PDF {

enum ObjectType : uint32_t {
    Null = 0,
    Boolean = 1,
    Integer = 2,
    Real = 3,
    String = 4,
    WString = 5,
    Name = 6,
    Array = 7,
    Dictionary = 8,
    Stream = 9,
    Reference = 10,
};

class ObjectData {
public:
    virtual ~ObjectData();
};

class Object {
public:
    Object() = default;

    static Object MakeBoolean(bool value);
    static Object MakeInteger(int32_t value);
    static Object MakeReal(double value);
    static Object MakeString(const QByteArray& bytes);
    static Object MakeWString(const QString& text);
    static Object MakeName(const QByteArray& name);
    static Object MakeArray();
    static Object MakeDictionary();
    // A stream with an empty dictionary and no data.
    static Object MakeStream();
    // link: the object that will be written under the number (not owned), or null.
    static Object MakeReference(int32_t number, Object* link);

    ObjectType Kind() const { return m_kind; }
    // Null for the kinds below String.
    ObjectData* Payload() const { return m_kind >= String ? m_owner.get() : nullptr; }
    template <class T> T* As() const { return dynamic_cast<T*>(Payload()); }

    bool BooleanValue() const { return m_bool; }
    int32_t IntegerValue() const { return m_int; }
    double RealValue() const { return m_real; }

private:
    ObjectType m_kind = Null;
    bool m_bool = false;
    int32_t m_int = 0;
    double m_real = 0.0;
    std::shared_ptr<ObjectData> m_owner;
};

// Keys without their slash, in byte order (a key that is a prefix of another first).
using ObjectMap = std::map<QByteArray, Object>;

class StringData : public ObjectData {
public:
    QByteArray bytes;
};

class WStringData : public ObjectData {
public:
    QString text;
};

class NameData : public ObjectData {
public:
    QByteArray name;
};

class ArrayData : public ObjectData {
public:
    std::vector<Object> items;
};

class DictionaryData : public ObjectData {
public:
    ObjectMap entries;
};

class StreamData : public ObjectData {
public:
    ObjectMap dictionary;
    std::variant<std::monostate, QByteArray, Zenfa::DataStorage::PixelPlane> data;
};

class ReferenceData : public ObjectData {
public:
    int32_t number = 0;
    Object* link = nullptr;
};

// The dictionary of a Dictionary or Stream object; null for other kinds.
ObjectMap* EntriesOf(const Object& object);

} // namespace Zenfa::Document::FileFormat::PDF
