#pragma once
// The field list of an effect's parameter record: every setting after the combiner, each with its
// settings key, in the order the native format stores them. The record's comparison, its settings
// form, the native records and the panels' bindings all walk the list, so a field is named once.
//
// A record lists its fields by specialising EffectFieldsOf after its class:
//     template <> struct EffectFieldsOf<Satin::sParams> {
//         static constexpr EffectField<Satin::sParams> list[] = {...};
//     };

#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "frame/SettingsGroup.h"
#include "pixels/ColorExchange.h"

#include <QColor>

#include <cstddef>
#include <cstdint>

namespace Zenfa::Document {

template <class R> struct EffectField {
    enum Kind {
        Colour, // a colour; a load without the key gives `missing`
        Number, // an integer; a load without the key gives the default record's value
        Flag,   // a bool, likewise
        Choice, // an integer that picks one of a few cases (0, 1, 2), likewise
    };
    Kind kind;
    const char* key;
    DataStorage::ColorExchange R::*colour = nullptr;
    std::int32_t R::*number = nullptr; // Number and Choice
    bool R::*flag = nullptr;
    Qt::GlobalColor missing = Qt::black;
};

template <class R> struct EffectFieldsOf;

template <class R>
constexpr EffectField<R> colourField(const char* key, DataStorage::ColorExchange R::*member,
                                     Qt::GlobalColor missing)
{
    return {EffectField<R>::Colour, key, member, nullptr, nullptr, missing};
}
template <class R> constexpr EffectField<R> numberField(const char* key, std::int32_t R::*member)
{
    return {EffectField<R>::Number, key, nullptr, member};
}
template <class R> constexpr EffectField<R> choiceField(const char* key, std::int32_t R::*member)
{
    return {EffectField<R>::Choice, key, nullptr, member};
}
template <class R> constexpr EffectField<R> flagField(const char* key, bool R::*member)
{
    return {EffectField<R>::Flag, key, nullptr, nullptr, member};
}

template <class R> constexpr const auto& effectFields()
{
    return EffectFieldsOf<R>::list;
}

// Equal when every listed field is; colours compare with their kind, profile and alpha.
template <class R> bool sameEffectFields(const R& a, const R& b)
{
    for (const EffectField<R>& f : effectFields<R>()) {
        const bool same = f.colour   ? a.*f.colour == b.*f.colour
                          : f.number ? a.*f.number == b.*f.number
                                     : a.*f.flag == b.*f.flag;
        if (!same)
            return false;
    }
    return true;
}

// The record comparison: the combiners' mode and opacity, then the fields.
template <class R> bool sameEffectRecord(const R& a, const R& b)
{
    return LayerEffect::SameCombiner(a.combiner, b.combiner) && sameEffectFields(a, b);
}

// The fields as keys of the effect's own settings group.
template <class R> void saveEffectFields(SettingsGroupRW& group, const R& r)
{
    for (const EffectField<R>& f : effectFields<R>()) {
        if (f.colour)
            (r.*f.colour).save(group, f.key);
        else if (f.number)
            group.setValue(QString::fromLatin1(f.key), r.*f.number);
        else
            group.setValue(QString::fromLatin1(f.key), r.*f.flag);
    }
}

template <class R> void loadEffectFields(const SettingsGroupRO& group, R& r)
{
    const R defaults;
    for (const EffectField<R>& f : effectFields<R>()) {
        if (f.colour)
            r.*f.colour =
                DataStorage::ColorExchange::load(group, f.key, DataStorage::ColorExchange(QColor(f.missing)));
        else if (f.number)
            r.*f.number = group.value(QString::fromLatin1(f.key), defaults.*f.number).toInt();
        else
            r.*f.flag = group.value(QString::fromLatin1(f.key), defaults.*f.flag).toBool();
    }
}

// The position of member among the record's fields that use slot (the numbers and choices, or
// the colours), in list order; -1 when the record does not list it.
template <class R, class T> int fieldIndex(T R::*EffectField<R>::*slot, T R::*member)
{
    int i = 0;
    for (const EffectField<R>& f : effectFields<R>()) {
        if (!(f.*slot))
            continue;
        if (f.*slot == member)
            return i;
        ++i;
    }
    return -1;
}
template <class R> int numberIndex(std::int32_t R::*member)
{
    return fieldIndex<R>(&EffectField<R>::number, member);
}
template <class R> int colourIndex(DataStorage::ColorExchange R::*member)
{
    return fieldIndex<R>(&EffectField<R>::colour, member);
}

// The combiner handle of a record. Copying the handle (with its record) applies Copy, which makes
// a combiner of the copy's own; a plain handle or pointer given to it is taken as it is.
template <class Copy> class RecordCombiner : public LayerCombinerHandle {
public:
    RecordCombiner() = default;
    RecordCombiner(LayerCombiner* p) : LayerCombinerHandle(p) {}
    RecordCombiner(const LayerCombinerHandle& h) : LayerCombinerHandle(h) {}
    RecordCombiner(const RecordCombiner& o) : LayerCombinerHandle(Copy::copy(o)) {}
    RecordCombiner& operator=(const RecordCombiner& o)
    {
        if (this != &o)
            LayerCombinerHandle::operator=(Copy::assign(o));
        return *this;
    }
    RecordCombiner& operator=(const LayerCombinerHandle& h)
    {
        LayerCombinerHandle::operator=(h);
        return *this;
    }
    RecordCombiner& operator=(LayerCombiner* p)
    {
        LayerCombinerHandle::operator=(p);
        return *this;
    }
};

// Copies and assignments both make a new combiner copied from the source's.
struct CopiedCombiner {
    static LayerCombinerHandle copy(const LayerCombinerHandle& h) { return LayerEffect::CopyCombiner(h); }
    static LayerCombinerHandle assign(const LayerCombinerHandle& h) { return LayerEffect::CopyCombiner(h); }
};

} // namespace Zenfa::Document
