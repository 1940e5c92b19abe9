#include "hostbridge/GlueFilterRecord.h"

#include "hostbridge/GlueCallbacks.h"
#include "hostbridge/GlueDescriptors.h"
#include "hostbridge/GlueExchange.h"
#include "hostbridge/RpcTrace.h"

#include <cstring>

namespace Zenfa::Glue {

namespace {

GlueCallValues s_values;
FilterRecord s_record;
BigDocumentStruct s_bigDocument;
PIDescriptorParameters s_descriptorParameters;
FilterRecord* s_current = nullptr;
// Four zero bytes are all the filter code of this system needs.
std::uint32_t s_platformData = 0;

void doNothingHostProc(std::int16_t, std::intptr_t*) {}

Rect cutRect(const WireRect& r)
{
    return Rect{static_cast<std::int16_t>(r.top), static_cast<std::int16_t>(r.left),
                static_cast<std::int16_t>(r.bottom), static_cast<std::int16_t>(r.right)};
}

VRect wideRect(const WireRect& r)
{
    return VRect{r.top, r.left, r.bottom, r.right};
}

WireRect toWire(const VRect& r)
{
    return WireRect{r.top, r.left, r.bottom, r.right};
}

WireRect toWire(const Rect& r)
{
    return WireRect{r.top, r.left, r.bottom, r.right};
}

} // namespace

GlueCallValues& glueCallValues()
{
    return s_values;
}

FilterRecord* currentFilterRecord()
{
    return s_current;
}

BigDocumentStruct& glueBigDocument()
{
    return s_bigDocument;
}

void* gluePlatformData()
{
    return &s_platformData;
}

void initFilterRecord(const FilterRecordImageMsg& image)
{
    s_values.data = image.data;
    s_values.result = image.result;

    std::memset(static_cast<void*>(&s_record), 0, sizeof s_record);
    s_current = &s_record;
    FilterRecord& fr = s_record;
    fr.platformData = gluePlatformData();

    rpc_trace(
        "Zenfa::Glue::initFilterRecord():\n  descriptor parameters : %d\n  advance state         : %d\n"
        "  channel port procs    : %d\n  color services        : %d\n  handle procs          : %d\n"
        "  image services        : %d\n  property procs        : %d\n  resource procs        : %d\n"
        "  SPBasic suite         : %d\n\n  parameters : %p\n  image size : %d x %d\n  planes     : %d\n",
        image.hasDescriptorParameters, image.hasAdvanceState, image.hasChannelPortProcs,
        image.hasColorServices, image.hasHandleProcs, image.hasImageServices, image.hasPropertyProcs,
        image.hasResourceProcs, image.hasBasicSuite, static_cast<void*>(toHandle(image.parameters)),
        static_cast<int>(image.imageWidth), static_cast<int>(image.imageHeight),
        static_cast<int>(static_cast<std::int16_t>(image.planes)));

    const bool big = image.imageWidth >= kBigDocumentSide || image.imageHeight >= kBigDocumentSide ||
                     image.wholeWidth >= kBigDocumentSide || image.wholeHeight >= kBigDocumentSide;
    fr.bigDocumentData = big ? &s_bigDocument : nullptr;

    fr.abortProc = &glueTestAbort;
    fr.progressProc = &glueProgress;
    fr.hostProc = &doNothingHostProc;
    fr.processEvent = &glueProcessEvent;
    fr.displayPixels = &glueDisplayPixels;
    fr.advanceState = &glueAdvanceState;
    fr.getPropertyObsolete = &glueGetProperty;
    fr.colorServices = image.hasColorServices ? &glueColorServices : nullptr;

    fr.bufferProcs = glueBufferProcs();
    fr.resourceProcs = image.hasResourceProcs ? glueResourceProcs() : nullptr;
    fr.handleProcs = image.hasHandleProcs ? glueHandleProcs() : nullptr;
    fr.imageServicesProcs = image.hasImageServices ? glueImageServicesProcs() : nullptr;
    fr.propertyProcs = image.hasPropertyProcs ? gluePropertyProcs() : nullptr;
    fr.channelPortProcs = image.hasChannelPortProcs ? glueChannelPortProcs() : nullptr;
    fr.sSPBasic = image.hasBasicSuite ? glueBasicSuite() : nullptr;

    fr.parameters = toHandle(image.parameters);
    fr.planes = static_cast<std::int16_t>(image.planes);
    fr.background = RGBColor{image.background[0], image.background[1], image.background[2]};
    fr.foreground = RGBColor{image.foreground[0], image.foreground[1], image.foreground[2]};

    if (big) {
        s_bigDocument.imageSize32 = VPoint{image.imageHeight, image.imageWidth};
        s_bigDocument.filterRect32 = wideRect(image.filterRect);
        s_bigDocument.inRect32 = wideRect(image.inRect);
        s_bigDocument.outRect32 = wideRect(image.outRect);
        s_bigDocument.floatCoord32 = VPoint{image.floatV, image.floatH};
        s_bigDocument.wholeSize32 = VPoint{image.wholeHeight, image.wholeWidth};
    } else {
        fr.imageSize =
            Point{static_cast<std::int16_t>(image.imageHeight), static_cast<std::int16_t>(image.imageWidth)};
        fr.filterRect = cutRect(image.filterRect);
        fr.inRect = cutRect(image.inRect);
        fr.outRect = cutRect(image.outRect);
        fr.floatCoord =
            Point{static_cast<std::int16_t>(image.floatV), static_cast<std::int16_t>(image.floatH)};
        fr.wholeSize =
            Point{static_cast<std::int16_t>(image.wholeHeight), static_cast<std::int16_t>(image.wholeWidth)};
    }

    fr.inLoPlane = image.inLoPlane;
    fr.inHiPlane = image.inHiPlane;
    fr.outLoPlane = image.outLoPlane;
    fr.outHiPlane = image.outHiPlane;
    fr.isFloating = image.isFloating;
    fr.haveMask = image.haveMask;
    fr.autoMask = image.autoMask;
    fr.maskRect = cutRect(image.maskRect);
    std::memcpy(fr.backColor, image.backColor, sizeof fr.backColor);
    std::memcpy(fr.foreColor, image.foreColor, sizeof fr.foreColor);
    fr.hostSig = image.hostSig;
    fr.imageMode = image.imageMode;
    fr.imageHRes = image.imageHRes;
    fr.imageVRes = image.imageVRes;
    const Fixed* const monitor = image.monitor;
    fr.monitor = PlugInMonitor{monitor[0], monitor[1], monitor[2], monitor[3], monitor[4],
                               monitor[5], monitor[6], monitor[7], monitor[8], monitor[9]};
    fr.wantLayout = image.wantLayout;
    fr.filterCase = image.filterCase;
    fr.dummyPlaneValue = image.dummyPlaneValue;
    fr.wantsAbsolute = image.wantsAbsolute;
    fr.inputPadding = image.inputPadding;
    fr.outputPadding = image.outputPadding;
    fr.maskPadding = image.maskPadding;
    fr.inputRate = image.inputRate;
    fr.maskRate = image.maskRate;

    std::int16_t* const counts[kImagePlaneCounts] = {
        &fr.inLayerPlanes,        &fr.inTransparencyMask,    &fr.inLayerMasks,
        &fr.inInvertedLayerMasks, &fr.inNonLayerPlanes,      &fr.outLayerPlanes,
        &fr.outTransparencyMask,  &fr.outLayerMasks,         &fr.outInvertedLayerMasks,
        &fr.outNonLayerPlanes,    &fr.absLayerPlanes,        &fr.absTransparencyMask,
        &fr.absLayerMasks,        &fr.absInvertedLayerMasks, &fr.absNonLayerPlanes,
        &fr.inPreDummyPlanes};
    for (int i = 0; i < kImagePlaneCounts; ++i)
        *counts[i] = image.planeCounts[i];
    fr.inPostDummyPlanes = image.inPostDummyPlanes;
    fr.outPreDummyPlanes = image.outPreDummyPlanes;
    fr.outPostDummyPlanes = image.outPostDummyPlanes;

    fr.supportsDummyChannels = 0;
    fr.supportsAlternateLayouts = 0;
    fr.supportsAbsolute = 0;
    fr.supportsPadding = 0;
    fr.samplingSupport = 0;

    if (image.hasDescriptorParameters) {
        s_descriptorParameters.descriptorParametersVersion = image.descriptorParametersVersion;
        s_descriptorParameters.playInfo = image.playInfo;
        s_descriptorParameters.recordInfo = image.recordInfo;
        s_values.hostDescriptor = image.hostDescriptor;
        s_descriptorParameters.descriptor =
            image.hostDescriptor != 0 ? toHandle(kReadListDescriptorToken) : nullptr;
        s_descriptorParameters.writeDescriptorProcs = glueWriteDescriptorProcs();
        s_descriptorParameters.readDescriptorProcs = glueReadDescriptorProcs();
        fr.descriptorParameters = &s_descriptorParameters;
        rpc_trace("glue descriptorParameters descriptor = %p playInfo = %d recordInfo = %d\n",
                  static_cast<void*>(s_descriptorParameters.descriptor), s_descriptorParameters.playInfo,
                  s_descriptorParameters.recordInfo);
    } else {
        // The value is replaced by every image: one without descriptor parameters names none.
        s_values.hostDescriptor = image.hostDescriptor;
        fr.descriptorParameters = nullptr;
    }

    fr.plugInRef = reinterpret_cast<void*>(static_cast<std::uintptr_t>(image.plugInRef));
    fr.depth = image.depth;
    fr.iCCprofileData = toHandle(image.iCCprofileData);
    fr.iCCprofileSize = image.iCCprofileSize;
    fr.canUseICCProfiles = static_cast<std::int8_t>(image.canUseICCProfiles);
}

void makeFilterRecordChanges(FilterRecordChangesMsg& record)
{
    const FilterRecord& fr = s_record;
    record.parameters = fromHandle(fr.parameters);
    if (fr.bigDocumentData) {
        record.inRect = toWire(fr.bigDocumentData->inRect32);
        record.outRect = toWire(fr.bigDocumentData->outRect32);
        record.maskRect = toWire(fr.bigDocumentData->maskRect32);
    } else {
        record.inRect = toWire(fr.inRect);
        record.outRect = toWire(fr.outRect);
        record.maskRect = toWire(fr.maskRect);
    }
    record.inLoPlane = fr.inLoPlane;
    record.inHiPlane = fr.inHiPlane;
    record.outLoPlane = fr.outLoPlane;
    record.outHiPlane = fr.outHiPlane;
    record.autoMask = fr.autoMask;
    record.wantLayout = fr.wantLayout;
    record.dummyPlaneValue = fr.dummyPlaneValue;
    record.wantsAbsolute = fr.wantsAbsolute;
    record.inputPadding = fr.inputPadding;
    record.outputPadding = fr.outputPadding;
    record.maskPadding = fr.maskPadding;
    record.inputRate = fr.inputRate;
    record.maskRate = fr.maskRate;
    record.inPreDummyPlanes = fr.inPreDummyPlanes;
    record.inPostDummyPlanes = fr.inPostDummyPlanes;
    record.outPreDummyPlanes = fr.outPreDummyPlanes;
    record.outPostDummyPlanes = fr.outPostDummyPlanes;

    if (const PIDescriptorParameters* dp = fr.descriptorParameters) {
        record.descriptorParametersVersion = dp->descriptorParametersVersion;
        record.playInfo = dp->playInfo;
        record.recordInfo = dp->recordInfo;
        record.hostDescriptor = s_values.hostDescriptor;
        rpc_trace("glue FR changes descriptor = %p playInfo = %d recordInfo = %d\n",
                  static_cast<void*>(dp->descriptor), dp->playInfo, dp->recordInfo);
    } else {
        record.descriptorParametersVersion = 0;
        record.playInfo = 0;
        record.recordInfo = 0;
        record.hostDescriptor = 0;
    }

    if (fr.errorString) {
        copy_pascal_string(record.errorString, *fr.errorString);
    } else {
        std::memset(record.errorString, 0, sizeof record.errorString);
    }
}

void initAboutRecord(AboutRecord& record)
{
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    record.platformData = gluePlatformData();
    record.sSPBasic = glueBasicSuite();
}

} // namespace Zenfa::Glue
