/*
 * Copies LibRaw's descriptive fields into a tree of named containers. FillMetaInfo builds one
 * container for each group, fills it through AddDataValue and hangs it under the root the caller
 * passes in; the lens data goes one level deeper, through fillLensInfo. Small wrappers fix the
 * variant type of each number, so that a reader of the tree finds the same type on every platform.
 * No state is kept between calls, and the processor is only read.
 */
#include "formats/raw/RawMetaInfo.h"

#include "formats/raw/RawFixedText.h"

#include <libraw/libraw.h>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::FixedText;
using Zenfa::DataStorage::SizedText;

namespace {

// The variant types of the tree's values.
QVariant f32(float v)
{
    // Stays a float variant; widening to double here would change the type that readers of the
    // tree see.
    return QVariant(v);
}
QVariant i32(int v)
{
    return QVariant(v);
}
QVariant u32(unsigned v)
{
    return QVariant(uint(v));
}
QVariant s64(long long v)
{
    // The parameter widens whatever integer type the platform uses for time_t, so a time of
    // 2147483648 seconds, one past the 32-bit range, is kept.
    return QVariant(qlonglong(v));
}
QVariant u64(unsigned long long v)
{
    // Lens and camera ids use all 64 bits: one with every bit set stays 18446744073709551615 and
    // does not turn into -1.
    return QVariant(qulonglong(v));
}
// The GPS references and flags are signed bytes whatever the platform's char.
QVariant signedByte(char v)
{
    // The cast comes before the widening: a byte 0xFF gives -1 even where plain char is unsigned
    // and would give 255. A reference letter is stored as its code, so 'N' becomes 78.
    return QVariant(int(static_cast<signed char>(v)));
}

// Adds one "LensInfo" container with three nested ones. The nesting keeps equal keys apart:
// "MaxFocal" occurs directly in it, in "dng" and in "makernotes", and in a single container each
// would replace the one before, as AddDataValue keeps one node per name.
void fillLensInfo(ContainerNode& tmp, const libraw_lensinfo_t& lens)
{
    ContainerNodePtr info = MakeNamedContainer("LensInfo");
    AddDataValue(*info, "EXIF_MaxAp", f32(lens.EXIF_MaxAp));
    AddDataValue(*info, "FocalLengthIn35mmFormat", i32(lens.FocalLengthIn35mmFormat));
    AddDataValue(*info, "InternalLensSerial", FixedText(lens.InternalLensSerial));
    AddDataValue(*info, "Lens", FixedText(lens.Lens));
    AddDataValue(*info, "LensMake", FixedText(lens.LensMake));
    AddDataValue(*info, "LensSerial", FixedText(lens.LensSerial));
    AddDataValue(*info, "MaxAp4MaxFocal", f32(lens.MaxAp4MaxFocal));
    AddDataValue(*info, "MaxAp4MinFocal", f32(lens.MaxAp4MinFocal));
    AddDataValue(*info, "MaxFocal", f32(lens.MaxFocal));
    AddDataValue(*info, "MinFocal", f32(lens.MinFocal));

    ContainerNodePtr dng = MakeNamedContainer("dng");
    AddDataValue(*dng, "MaxAp4MaxFocal", f32(lens.dng.MaxAp4MaxFocal));
    AddDataValue(*dng, "MaxAp4MinFocal", f32(lens.dng.MaxAp4MinFocal));
    AddDataValue(*dng, "MaxFocal", f32(lens.dng.MaxFocal));
    AddDataValue(*dng, "MinFocal", f32(lens.dng.MinFocal));
    info->AddContainer(dng);

    const libraw_makernotes_lens_t& m = lens.makernotes;
    ContainerNodePtr notes = MakeNamedContainer("makernotes");
    AddDataValue(*notes, "Adapter", FixedText(m.Adapter));
    AddDataValue(*notes, "AdapterID", u64(m.AdapterID));
    AddDataValue(*notes, "Attachment", FixedText(m.Attachment));
    AddDataValue(*notes, "AttachmentID", u64(m.AttachmentID));
    AddDataValue(*notes, "body", FixedText(m.body));
    AddDataValue(*notes, "CameraFormat", i32(m.CameraFormat));
    AddDataValue(*notes, "CameraMount", i32(m.CameraMount));
    AddDataValue(*notes, "CamID", u64(m.CamID));
    AddDataValue(*notes, "CurAp", f32(m.CurAp));
    AddDataValue(*notes, "CurFocal", f32(m.CurFocal));
    // A float here, while the key of the same name directly under "LensInfo" is an int; each
    // follows its LibRaw field, so a reader must not assume one type for both.
    AddDataValue(*notes, "FocalLengthIn35mmFormat", f32(m.FocalLengthIn35mmFormat));
    AddDataValue(*notes, "FocalType", i32(m.FocalType));
    AddDataValue(*notes, "FocalUnits", i32(m.FocalUnits));
    AddDataValue(*notes, "FocusRangeIndex", f32(m.FocusRangeIndex));
    AddDataValue(*notes, "Lens", FixedText(m.Lens));
    AddDataValue(*notes, "LensFeatures_pre", FixedText(m.LensFeatures_pre));
    AddDataValue(*notes, "LensFeatures_suf", FixedText(m.LensFeatures_suf));
    AddDataValue(*notes, "LensFormat", i32(m.LensFormat));
    AddDataValue(*notes, "LensFStops", f32(m.LensFStops));
    AddDataValue(*notes, "LensID", u64(m.LensID));
    AddDataValue(*notes, "LensMount", i32(m.LensMount));
    AddDataValue(*notes, "MaxAp", f32(m.MaxAp));
    AddDataValue(*notes, "MaxAp4CurFocal", f32(m.MaxAp4CurFocal));
    AddDataValue(*notes, "MaxAp4MaxFocal", f32(m.MaxAp4MaxFocal));
    AddDataValue(*notes, "MaxAp4MinFocal", f32(m.MaxAp4MinFocal));
    AddDataValue(*notes, "MaxFocal", f32(m.MaxFocal));
    AddDataValue(*notes, "MinAp", f32(m.MinAp));
    AddDataValue(*notes, "MinAp4CurFocal", f32(m.MinAp4CurFocal));
    AddDataValue(*notes, "MinAp4MaxFocal", f32(m.MinAp4MaxFocal));
    AddDataValue(*notes, "MinAp4MinFocal", f32(m.MinAp4MinFocal));
    AddDataValue(*notes, "MinFocal", f32(m.MinFocal));
    AddDataValue(*notes, "MinFocusDistance", f32(m.MinFocusDistance));
    AddDataValue(*notes, "Teleconverter", FixedText(m.Teleconverter));
    AddDataValue(*notes, "TeleconverterID", u64(m.TeleconverterID));
    info->AddContainer(notes);

    ContainerNodePtr nikon = MakeNamedContainer("nikon");
    AddDataValue(*nikon, "EffectiveMaxAp", f32(lens.nikon.EffectiveMaxAp));
    // LibRaw holds these Nikon values as single bytes; the int wrapper stores them as numbers, not
    // characters.
    AddDataValue(*nikon, "LensFStops", i32(lens.nikon.LensFStops));
    AddDataValue(*nikon, "LensIDNumber", i32(lens.nikon.LensIDNumber));
    AddDataValue(*nikon, "LensType", i32(lens.nikon.LensType));
    AddDataValue(*nikon, "MCUVersion", i32(lens.nikon.MCUVersion));
    info->AddContainer(nikon);

    tmp.AddContainer(info);
}

} // namespace

ContainerNodePtr makeMetaTree()
{
    return std::make_shared<ContainerNode>();
}

ContainerNodePtr MakeNamedContainer(const QByteArray& name)
{
    return std::make_shared<ContainerNode>(name);
}

// An invalid QVariant is passed on like any other value, which lets a key be present without a
// value.
void AddDataValue(ContainerNode& container, const char* key, const QVariant& value)
{
    container.AddData(MakeDataNode(key, value));
}

// Taking the array by reference makes the compiler refuse a pointer or an array of another length.
// The parts are stored as they come, not combined: {12, 30, 15.5} gives Deg 12, min 30 and sec
// 15.5, not 12.504 degrees.
void AddGpsTriple(ContainerNode& parent, const char* key, const float (&values)[3])
{
    ContainerNodePtr triple = MakeNamedContainer(key);
    AddDataValue(*triple, "Deg", f32(values[0]));
    AddDataValue(*triple, "min", f32(values[1]));
    AddDataValue(*triple, "sec", f32(values[2]));
    parent.AddContainer(triple);
}

// The tree must not be null, and the processor must still hold the opened file: after LibRaw's
// recycle() the fields read here are cleared and the XMP packet is freed.
void FillMetaInfo(const ContainerNodePtr& tree, const LibRaw& processor)
{
    const libraw_data_t& d = processor.imgdata;

    ContainerNodePtr tmp = MakeNamedContainer("TMP");
    fillLensInfo(*tmp, d.lens);
    tree->AddContainer(tmp);

    ContainerNodePtr standard = MakeNamedContainer("STD");
    AddDataValue(*standard, "Author", FixedText(d.other.artist));
    AddDataValue(*standard, "Software", FixedText(d.idata.software));
    AddDataValue(*standard, "Comment", FixedText(d.other.desc));
    AddDataValue(*standard, "CreationDate", s64(d.other.timestamp));
    // Added without a value, so the key exists but its variant is invalid; the time itself is
    // under "CreationDate".
    AddDataValue(*standard, "DateTime", QVariant());
    // The full sensor frame with its masked borders, which can be larger than the visible picture
    // that LibRaw gives in sizes.width and sizes.height.
    AddDataValue(*standard, "Width", i32(d.sizes.raw_width));
    AddDataValue(*standard, "Height", i32(d.sizes.raw_height));
    AddDataValue(*standard, "Make", FixedText(d.idata.make));
    AddDataValue(*standard, "Model", FixedText(d.idata.model));
    tree->AddContainer(standard);

    ContainerNodePtr xmp = MakeNamedContainer("XMP");
    // The packet may be null, and its length bounds it.
    AddDataValue(*xmp, "XMLPacket", SizedText(d.idata.xmpdata, d.idata.xmplen));
    tree->AddContainer(xmp);

    // The container is added even when the file has no GPS data; its numbers are then zero, and
    // "gpsparsed" is what tells that from a real position at 0, 0.
    const libraw_gps_info_t& g = d.other.parsed_gps;
    ContainerNodePtr gps = MakeNamedContainer("GPS");
    AddGpsTriple(*gps, "Longitude", g.longitude);
    AddGpsTriple(*gps, "Latitude", g.latitude);
    // The time of day shares the layout of the angles, so its hours are found under "Deg".
    AddGpsTriple(*gps, "gpstimestamp ", g.gpstimestamp);
    AddDataValue(*gps, "altitude", f32(g.altitude));
    AddDataValue(*gps, "altref", signedByte(g.altref));
    // The hemisphere is kept apart from the angle: the triples carry no sign, and a reader has to
    // apply 'S' (83) or 'W' (87) itself.
    AddDataValue(*gps, "latref", signedByte(g.latref));
    AddDataValue(*gps, "longref", signedByte(g.longref));
    AddDataValue(*gps, "gpsstatus", signedByte(g.gpsstatus));
    AddDataValue(*gps, "gpsparsed", signedByte(g.gpsparsed));
    tree->AddContainer(gps);

    // Make, model, software, artist, description, time and raw size repeat values of "STD" under
    // other keys, so a change to one of these sources belongs in both places.
    ContainerNodePtr exif = MakeNamedContainer("EXIF");
    AddDataValue(*exif, "ExifColorSpace", i32(d.color.ExifColorSpace));
    AddDataValue(*exif, "UniqueCameraModel", FixedText(d.color.UniqueCameraModel));
    AddDataValue(*exif, "LocalizedCameraModel", FixedText(d.color.LocalizedCameraModel));
    AddDataValue(*exif, "iso_speed", f32(d.other.iso_speed));
    AddDataValue(*exif, "shutter", f32(d.other.shutter));
    AddDataValue(*exif, "aperture", f32(d.other.aperture));
    AddDataValue(*exif, "focal_len", f32(d.other.focal_len));
    AddDataValue(*exif, "timestamp", s64(d.other.timestamp));
    AddDataValue(*exif, "shot_order", u32(d.other.shot_order));
    AddDataValue(*exif, "desc", FixedText(d.other.desc));
    AddDataValue(*exif, "artist", FixedText(d.other.artist));
    AddDataValue(*exif, "width", i32(d.sizes.raw_width));
    AddDataValue(*exif, "height", i32(d.sizes.raw_height));
    // LibRaw's own rotation code, not the EXIF orientation of 1 to 8: 0 is upright, 3 a half turn,
    // 5 and 6 the quarter turns.
    AddDataValue(*exif, "flip", i32(d.sizes.flip));
    // The field is a double, so it bypasses f32, which would narrow it.
    AddDataValue(*exif, "pixel_aspect", QVariant(d.sizes.pixel_aspect));
    AddDataValue(*exif, "make", FixedText(d.idata.make));
    AddDataValue(*exif, "model", FixedText(d.idata.model));
    AddDataValue(*exif, "maker_index", u32(d.idata.maker_index));
    AddDataValue(*exif, "normalized_make", FixedText(d.idata.normalized_make));
    AddDataValue(*exif, "normalized_model", FixedText(d.idata.normalized_model));
    AddDataValue(*exif, "software", FixedText(d.idata.software));
    AddDataValue(*exif, "dng_version", u32(d.idata.dng_version));
    AddDataValue(*exif, "colors", i32(d.idata.colors));
    tree->AddContainer(exif);
}

} // namespace Zenfa::Document::FileFormat
