// The names of the GPS directory's tags 0 to 30, in tag order, with their EXIF field types.

#include "formats/webp/WebpExif.h"

namespace Zenfa::Document::FileFormat::WebpTags {

// Each entry's index equals its tag number, so a tag can index the table directly: 0x001D sits at
// index 29. Inserting, dropping or reordering a row breaks that. The last row, 0x001E, is index 30
// and fills GpsTagCount exactly; a shorter list would still compile and leave zeroed entries with
// null names, while a longer one would not compile. The second column holds TIFF field types: 1
// BYTE, 2 ASCII, 3 SHORT, 5 RATIONAL, 7 UNDEFINED. The header's extern declaration gives this
// const array external linkage, so the include must stay.
const ExifTagInfo GpsTagTable[GpsTagCount] = {
    {0x0000, 1, "GPSVersionID", "exif", "GPS"},       {0x0001, 2, "GPSLatitudeRef", "exif", "GPS"},
    {0x0002, 5, "GPSLatitude", "exif", "GPS"},        {0x0003, 2, "GPSLongitudeRef", "exif", "GPS"},
    {0x0004, 5, "GPSLongitude", "exif", "GPS"},       {0x0005, 1, "GPSAltitudeRef", "exif", "GPS"},
    {0x0006, 5, "GPSAltitude", "exif", "GPS"},        {0x0007, 5, "GPSTimeStamp", "exif", "GPS"},
    {0x0008, 2, "GPSSatellites", "exif", "GPS"},      {0x0009, 2, "GPSStatus", "exif", "GPS"},
    {0x000A, 2, "GPSMeasureMode", "exif", "GPS"},     {0x000B, 5, "GPSDOP", "exif", "GPS"},
    {0x000C, 2, "GPSSpeedRef", "exif", "GPS"},        {0x000D, 5, "GPSSpeed", "exif", "GPS"},
    {0x000E, 2, "GPSTrackRef", "exif", "GPS"},        {0x000F, 5, "GPSTrack", "exif", "GPS"},
    {0x0010, 2, "GPSImgDirectionRef", "exif", "GPS"}, {0x0011, 5, "GPSImgDirection", "exif", "GPS"},
    {0x0012, 2, "GPSMapDatum", "exif", "GPS"},        {0x0013, 2, "GPSDestLatitudeRef", "exif", "GPS"},
    {0x0014, 5, "GPSDestLatitude", "exif", "GPS"},    {0x0015, 2, "GPSDestLongitudeRef", "exif", "GPS"},
    {0x0016, 5, "GPSDestLongitude", "exif", "GPS"},   {0x0017, 2, "GPSDestBearingRef", "exif", "GPS"},
    {0x0018, 5, "GPSDestBearing", "exif", "GPS"},     {0x0019, 2, "GPSDestDistanceRef", "exif", "GPS"},
    {0x001A, 5, "GPSDestDistance", "exif", "GPS"},    {0x001B, 7, "GPSProcessingMethod", "exif", "GPS"},
    {0x001C, 7, "GPSAreaInformation", "exif", "GPS"}, {0x001D, 2, "GPSDateStamp", "exif", "GPS"},
    {0x001E, 3, "GPSDifferential", "exif", "GPS"},
};

} // namespace Zenfa::Document::FileFormat::WebpTags
