#pragma once
// The tag-type handlers: the conversion between the decoded object of each tag and the bytes of
// its ICC tag element. The handler is chosen by the tag signature (tagKindFor); the element's
// type signature then chooses among the ICC types that handler reads.

#include "colour/IccTagObject.h"

#include <QDataStream>
#include <cstdint>
#include <memory>

namespace Zenfa::CMM {

class cProfile;

// Every reader sees only the bytes of its own tag: the stream runs over exactly the tag's
// bytes, positioned at the element's start (0), so no element read can leave the tag. Offsets
// inside an element are relative to that start.
struct sTagReaderContext {
    const cProfile* Profile;
    QDataStream* Stream;
    uint32_t Signature;
    int64_t Offset; // of the element in the profile, for messages
};

// Writers append to the profile's stream at its current position, the element's start.
struct sTagWriterContext {
    const cProfile* Profile;
    QDataStream* Stream;
    uint32_t Signature;
    int64_t Offset;
    const cTagObject* Object;
};

struct sTagHandler {
    // A copy of the object, or a default object of the handler's kind when none is given (an
    // unknown tag's block then has `size` zero bytes).
    std::unique_ptr<cTagObject> (*Duplicate)(const cTagObject* existing, uint32_t size);
    void (*Free)(cTagObject* object);
    // Null on failure; failures that concern the data mark the stream as holding corrupt data.
    std::unique_ptr<cTagObject> (*Read)(const sTagReaderContext& context, uint32_t size);
    bool (*Write)(const sTagWriterContext& context);
};

const sTagHandler& tagHandlerFor(uint32_t signature);
// The handler that writes an object held under the signature: the signature's own, or the
// unknown-tag handler for an element kept as its bytes.
const sTagHandler& tagHandlerForObject(uint32_t signature, const cTagObject& object);

// The largest grid table (entries) a lookup-table element may declare.
constexpr uint64_t kMaxGridEntries = uint64_t(1) << 26;
// The largest channel count of a lookup-table element.
constexpr uint32_t kMaxTableChannels = 15;

bool readTagBase(QDataStream& stream, uint32_t& type);
bool writeTagBase(QDataStream& stream, uint32_t type);
// A 'curv' or 'para' element.
bool readCurveElement(QDataStream& stream, cCurve& curve);
// Parametric curves stay parametric while their samples are untouched: gamma-only as a one-entry
// 'curv', the other functions as 'para' in version 4 profiles; everything else as a table.
bool writeCurveElement(QDataStream& stream, const cCurve& curve, uint32_t profileVersion);

// Marks the stream as holding corrupt data (when it holds no error yet) and logs the message.
void failCorrupt(QDataStream& stream, const QString& message);

} // namespace Zenfa::CMM
