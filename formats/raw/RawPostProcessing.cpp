/*
 * Copies the fields of a RawImageRecord into named data nodes under TMP/FILTER_Raw of the given
 * tree. WritePostProcessingFilter finds or makes the two containers, then hands each field to a
 * helper that wraps it in one node: a single value, a list, a pair or a flattened matrix. Fields
 * that can be absent are tested first, so a missing list, count or matrix gives no node rather
 * than an empty one. The record is only read; the tree is what changes.
 */
#include "formats/raw/RawPostProcessing.h"

#include "formats/raw/RawImageRecord.h"

#include <iterator>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::RawImageRecord;

namespace {

// The child of that name, added when the parent has none (or only an empty one).
ContainerNodePtr childContainer(ContainerNode& parent, const QByteArray& name)
{
    // A child that already holds something is returned as it is, so a second write to the same
    // tree lands in the same container. The emptiness test stands in for "not found", and the name
    // is set before the child is attached under it.
    ContainerNodePtr child = parent.GetContainer(name);
    if (child->IsEmpty()) {
        child->SetName(name);
        parent.AddContainer(child);
    }
    return child;
}

void add(ContainerNode& container, const char* key, const QVariant& value)
{
    container.AddData(MakeDataNode(key, value));
}

// One node holds the whole list, its values in the order of iteration, so a reader tells them
// apart by position alone.
template <class Values> void addAll(ContainerNode& container, const char* key, const Values& values)
{
    auto node = std::make_shared<DataNode>(key);
    for (const auto& v : values)
        node->AddValue(QVariant(v));
    container.AddData(node);
}

void addPair(ContainerNode& container, const char* key, unsigned first, unsigned second)
{
    auto node = std::make_shared<DataNode>(key);
    node->AddValue(QVariant(first));
    node->AddValue(QVariant(second));
    container.AddData(node);
}

// Flattens the matrix row by row: in a 3 x 4 matrix the element at row 1, column 2 becomes value 1
// * 4 + 2 = 6 of the node. The shape itself is not stored here.
void addMatrix(ContainerNode& container, const char* key, const Zenfa::MatrixDynamic<double>& m)
{
    auto node = std::make_shared<DataNode>(key);
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < m.columns(); ++c)
            node->AddValue(QVariant(m.at(r, c)));
    container.AddData(node);
}

bool hasElements(const Zenfa::MatrixDynamic<double>& m)
{
    return m.columns() > 0 && m.rows() > 0;
}

} // namespace

void WritePostProcessingFilter(const RawImageRecord& record, const ContainerNodePtr& tree, bool full)
{
    // Each container is attached while still empty and filled afterwards through the pointer, so
    // this relies on the tree holding that same node.
    ContainerNodePtr tmp = childContainer(*tree, "TMP");
    ContainerNodePtr filterNode = childContainer(*tmp, "FILTER_Raw");
    ContainerNode& filter = *filterNode;

    add(filter, "Type", QStringLiteral("Zenfa::Document::Filters::PostProcessing"));
    // The casts here and below fix the type each QVariant carries, plain int or uint, whatever
    // type the record's field has.
    add(filter, "Orientation", int(record.Orientation));
    add(filter, "BitsPerSample", uint(record.BitsPerSample));
    add(filter, "WhiteBalance0", record.WhiteBalance[0]);
    add(filter, "WhiteBalance1", record.WhiteBalance[1]);
    add(filter, "WhiteBalance2", record.WhiteBalance[2]);
    add(filter, "WhiteBalance3", record.WhiteBalance[3]);
    add(filter, "ExposureTime", record.ExposureTime);
    add(filter, "ColorTempAsShot", int(record.ColorTempAsShot));
    add(filter, "TintAsShot", int(record.TintAsShot));
    add(filter, "ISO", uint(record.ISO));
    add(filter, "FocalLength", record.FocalLength);
    add(filter, "ApertureValue", record.ApertureValue);
    add(filter, "FNumber", record.FNumber);
    add(filter, "Make", record.Make);
    add(filter, "Model", record.Model);
    add(filter, "DefaultScaleH", record.DefaultScaleH);
    add(filter, "DefaultScaleV", record.DefaultScaleV);
    add(filter, "MosaicType", int(record.MosaicType));
    // Type 0 leaves out both the pattern and its repeat size, which have a meaning only together.
    if (record.MosaicType != 0) {
        add(filter, "CFAPattern", record.CFAPattern);
        addPair(filter, "CFARepeatPatternDIM", record.CFARepeatPatternDIM[0], record.CFARepeatPatternDIM[1]);
    }
    if (!record.LensInfo.empty())
        addAll(filter, "LensInfo", record.LensInfo);
    if (record.ShutterCount != 0)
        add(filter, "ShutterCount", uint(record.ShutterCount));
    // The size test guards std::next: with fewer than two entries there is no second value to
    // read. Entries past the second are ignored.
    if (record.DefaultCropOrigin.size() >= 2)
        addPair(filter, "DefaultCropOrigin", record.DefaultCropOrigin.front(),
                *std::next(record.DefaultCropOrigin.begin()));
    if (record.DefaultCropSize.size() >= 2)
        addPair(filter, "DefaultCropSize", record.DefaultCropSize.front(),
                *std::next(record.DefaultCropSize.begin()));
    if (full) {
        // Takes at most the first 4096 samples, and fewer when the table is shorter: a table of
        // 1000 gives 1000 values. The copy into a vector gives addAll a range to walk.
        const float* samples = record.ToneCurve.Values();
        const uint32_t count = std::min<uint32_t>(4096, record.ToneCurve.Count());
        addAll(filter, "ToneCurve", std::vector<float>(samples, samples + count));
        if (hasElements(record.ColorMatrix1))
            addMatrix(filter, "ColorMatrix1", record.ColorMatrix1);
        if (hasElements(record.ColorMatrix2))
            addMatrix(filter, "ColorMatrix2", record.ColorMatrix2);
        add(filter, "Temperature1", record.Temperature1);
        add(filter, "Temperature2", record.Temperature2);
        add(filter, "ColorTempAuto", int(record.ColorTempAuto));
        add(filter, "TintAuto", int(record.TintAuto));
    }
    // Written whatever the value of full. The size node, rows then columns, lets a reader undo the
    // flattening: 12 values could be 3 x 4 or 4 x 3.
    if (hasElements(record.CameraToPCS)) {
        auto size = std::make_shared<DataNode>("CameraToPCS_Size");
        size->AddValue(QVariant(int(record.CameraToPCS.rows())));
        size->AddValue(QVariant(int(record.CameraToPCS.columns())));
        filter.AddData(size);
        addMatrix(filter, "CameraToPCS", record.CameraToPCS);
    }
}

} // namespace Zenfa::Document::FileFormat
