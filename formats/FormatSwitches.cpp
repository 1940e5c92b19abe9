#include "formats/FormatSwitches.h"

#include "config/ProductInfo.h"

namespace Zenfa::Document::FileFormat {

bool rasterFormatsEnabled()
{
    return true;
}

bool nativeFormatEnabled()
{
    return false;
}

bool psdFormatEnabled()
{
    return false;
}

bool hdrFormatEnabled()
{
    return false;
}

bool svgFormatEnabled()
{
    return false;
}

bool odiFormatEnabled()
{
    return false;
}

bool pdfFormatEnabled()
{
    return false;
}

FormatSwitches FormatSwitches::OfThisBuild()
{
    FormatSwitches s;
    s.native = nativeFormatEnabled();
    s.psd = psdFormatEnabled();
    s.raw = rawImportEnabled();
    s.raster = rasterFormatsEnabled();
    s.hdr = hdrFormatEnabled();
    s.svg = svgFormatEnabled();
    s.odi = odiFormatEnabled();
    s.pdf = pdfFormatEnabled();
    return s;
}

} // namespace Zenfa::Document::FileFormat
