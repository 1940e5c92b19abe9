// The document commands: a new document from an image, and the selection commands.

#include "workspace/WorkSpace.h"

#include "application/ZenfaApplication.h"
#include "document/LayerCombiner.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "frame/SettingsGroup.h"
#include "frame/UserInfo.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataProcessing_invert.h"

#include <QCoreApplication>
#include <QDateTime>

namespace Zenfa::Document {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace {

// A value of the program's settings; the default without an application object.
QVariant settingValue(const QString& group, const QString& key, const QVariant& defaultValue)
{
    ZenfaApplication* app = zenfaApp();
    if (app == nullptr)
        return defaultValue;
    return app->settings(group).value(key, defaultValue);
}

} // namespace

Layer::ptr_t WorkSpace::NewDocument(UndoHistory& history, int kind, PixelPlane::shared_ptr_t& image,
                                    const QImage& thumbnail, int resolution)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (resolution < 1)
        resolution = settingValue(QStringLiteral("Units"), QStringLiteral("ScreenResolution"), 72).toInt();

    history.Items.clear();
    history.Current = -1;
    history.Items.push_back(UndoHistoryItem{DocumentData::ptr_t(new DocumentData), QString()});
    // This reference points into the vector, so nothing more may be added to Items while it is in
    // use.
    DocumentData::ptr_t& document = history.Items.back().Snapshot;
    Scriptable::DetachForWrite(document);

    // The handle belongs to the caller and is replaced in place. A plane with a second holder is
    // copied first, since the alpha channel added below would otherwise show up in that holder's
    // plane.
    if (!image)
        image = PixelPlane::shared_ptr_t(new PixelPlane);
    else if (image->refCount() >= 2)
        image = PixelPlane::shared_ptr_t(new PixelPlane(*image));
    PixelPlane& plane = *image;

    // Alpha has to be added before the document's channel set is read from the plane, or the
    // document and the layer mask taken from it would lack it. Filling with the maximum keeps the
    // image fully opaque.
    if (kind == Layer::RasterKind && !plane.hasChannel(DataStorage::ChannelAlpha)) {
        const int type = plane.colorType();
        DataChannel alpha(plane.size(), type);
        alpha.fillRectMax(IRect(0, 0, plane.width(), plane.height()));
        plane.setChannel(DataStorage::ChannelAlpha, alpha);
    }

    document->SetChannelSet(plane.channels(0x1FFFE));
    document->SetDataType(plane.colorType());
    document->SetProfile(plane.profile());
    document->SetSize(plane.size());

    Layer::ptr_t layer;
    // A kind other than ShapesKind ends up as a raster layer. A shapes layer takes nothing from
    // the plane itself; the plane then only supplies the document's size, type, profile and
    // channels.
    if (kind == Layer::ShapesKind) {
        auto* shapes = new ShapesLayer;
        shapes->SetData(ShapesLayer::DataHandle(new ShapesLayer::sDataHolder));
        layer = Layer::ptr_t(shapes);
    } else {
        auto* raster = new RasterLayer;
        raster->SetPixelPlane(image);
        layer = Layer::ptr_t(raster);
    }
    layer->SetName(QCoreApplication::translate("Document", "Layer %1").arg(1));
    layer->SetChannelMask(document->Channels());
    layer->SetCombiner(LayerCombinerHandle(new LayerCombiner));
    Scriptable::DetachForWrite(document->RootForWrite());
    document->InsertLayer(layer, 0, 0, 1);

    MetaData::ptr_t meta(new MetaData);
    MetaDataSection::ptr_t& section = meta->GetSection("/STD");
    QString author = settingValue(QStringLiteral("UserInfo"), QStringLiteral("Author"), QString()).toString();
    if (author.isEmpty())
        author = Zenfa::userFullName();
    if (!author.isEmpty())
        section->SetValue("Author", author);
    const QString copyright =
        settingValue(QStringLiteral("UserInfo"), QStringLiteral("Copyright"), QString()).toString();
    if (!copyright.isEmpty())
        section->SetValue("Copyright", copyright);
    section->SetValue("CreationDate", now);
    section->SetValue("XResolution", resolution);
    section->SetValue("YResolution", resolution);
    section->SetValue("ResolutionUnit", 2);
    document->SetMetaData(meta);

    // The same picture serves id 0, which stands for the root and so the whole document, and the
    // new layer.
    if (!thumbnail.isNull()) {
        document->SetThumbnail(0, 0, thumbnail, QString());
        document->SetThumbnail(0, layer->Id(), thumbnail, QString());
    }
    return layer;
}

void WorkSpace::SelectAll()
{
    // The flags lack 0x20, so two of these commands in a row stay two undo steps.
    BeginTransaction(QStringLiteral("Select All"), QString(), 0x05);
    Selection::ptr_t selection;
    // With keepContent false an active stored selection is left as it is: the mask returned
    // belongs to a working selection, found or newly made. A null mask fills nothing, but the step
    // is still closed.
    if (DataChannel* mask = SelectionForEdit(selection, true, false))
        mask->fillRectMax(IRect(0, 0, mask->width(), mask->height()));
    CommitTransaction();
}

void WorkSpace::Deselect()
{
    // Checked before the transaction opens, so that a command with nothing to do leaves no undo
    // step.
    if (m_activeSelectionId == 0 || !m_document || !m_document->FindSelection(m_activeSelectionId, false))
        return;
    BeginTransaction(QStringLiteral("Deselect"), QString(), 0x05);
    // Only the active id changes; the selection stays in the document, and its id is remembered as
    // the previous one, which SelectionForEdit can pick up again.
    SetActiveSelection(0);
    CommitTransaction();
}

void WorkSpace::InverseSelect()
{
    if (!m_document)
        return;
    const std::uint32_t id = m_activeSelectionId;
    const Selection::ptr_t active = m_document->FindSelection(id, false);
    // A stored selection is not inverted in place, so the command ends here before any step is
    // opened.
    if (!active || active->IsStored())
        return;
    BeginTransaction(QStringLiteral("Inverse select"), QString(), 0x05);
    Selection::ptr_t& selection = FindSelectionForEdit(m_document, id, 0);
    // The old mask stays alive through this handle while the selection takes the new one.
    const Selection::ChannelHandle oldMask = selection->Mask();
    // Read before it is reset: the new mask covers the whole document from (0, 0), while the old
    // one may be smaller and lie elsewhere, so the processing needs the old offset to line the two
    // up.
    const IPoint oldOffset = selection->Offset();
    const ISize size = m_document->Size();
    Selection::ChannelHandle mask(new DataChannel(size, DataStorage::TypeU8));
    selection->SetOffset(IPoint{0, 0});
    selection->SetMask(mask);
    const IRect whole(0, 0, size.width, size.height);
    if (oldMask) {
        // Outside the old mask nothing was selected, so the inverse is fully selected there.
        DataStorage::ProcessingTarget target;
        target.channel = mask.get();
        target.region.unite(whole);
        target.fillOutside = 1;
        target.fillValue = 255;
        auto op = DataStorage::createInvertProcessing(DataStorage::TypeU8, oldMask->type());
        DataStorage::applyProcessing(*op, target, DataStorage::ProcessingSource{oldMask.get(), oldOffset});
    } else {
        // A selection without a mask selects nothing: its inverse selects everything.
        mask->fillRectMax(whole);
    }
    // The mask was replaced as a whole, so no smaller region would do. Marking and invalidating
    // come before ApplyChanges, and both before the commit closes the step.
    InvalidateWholeSelection(id, true);
    ApplyChanges(0x200);
    CommitTransaction();
}

} // namespace Zenfa::Document
