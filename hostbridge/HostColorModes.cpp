/*
 * Turns the host's image mode and embedded profile into a pixel format and a colour profile. Both
 * answers start from the current filter record and reduce its mode to a small model number with
 * hostColorModel; the format adds channels and a sample type, while the profile search checks the
 * embedded profile against that model and falls back to the registry's default. A profile once
 * found stays in a mutex-guarded cache that is asked before the record, so later calls return it
 * without looking at the host again.
 */
#include "hostbridge/HostColorModes.h"

#include "colour/CIEMath.h"
#include "colour/ColorFormat.h"
#include "colour/ProfileRegistry.h"
#include "hostbridge/GlueFilterRecord.h"
#include "hostbridge/HostCalls.h"
#include "pixels/DataTypes.h"

#include <QDebug>
#include <QString>

#include <algorithm>
#include <mutex>

namespace Zenfa::Glue {

namespace DS = Zenfa::DataStorage;
using Zenfa::CMM::cProfile;

namespace {

// The lock covers one read or one write of the pointer, not the search between them: two threads
// that both find the cache empty each search, and the profile stored last stays.
struct ProfileCache {
    std::mutex mutex;
    cProfile::ptr_t profile;
};

// Created on first use; its reference goes when the process ends.
ProfileCache& profileCache()
{
    static ProfileCache cache;
    return cache;
}

cProfile::ptr_t cachedProfile()
{
    ProfileCache& cache = profileCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.profile;
}

void setCachedProfile(const cProfile::ptr_t& profile)
{
    ProfileCache& cache = profileCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.profile = profile;
}

// The float modes have model 0, so the default branch picks them out by mode. An empty set means a
// mode without channels here, which hostPixelFormat turns into an empty format.
DS::ChannelSet modeChannels(std::int16_t mode)
{
    switch (hostColorModel(mode)) {
    case 1:
        return DS::GraySet;
    case 2:
        return DS::RgbSet;
    case 3:
        return DS::CmykSet;
    case 4:
        return DS::LabSet;
    default:
        return mode == plugInModeRGB96    ? DS::ChannelSet(DS::RgbSet)
               : mode == plugInModeGray32 ? DS::ChannelSet(DS::GraySet)
                                          : DS::ChannelSet(0);
    }
}

cProfile::ptr_t defaultProfile(int model)
{
    DS::cManagerCMM_Profile* registry = DS::cManagerCMM_Profile::instance();
    if (!registry)
        return cProfile::ptr_t();
    return registry->GetProfile(DS::cManagerCMM_Profile::DefaultProfileName(model));
}

// Whether the profile is the system's virtual profile of the model (descriptions compared
// case-sensitively; a profile without a description never matches).
bool isVirtualProfileOf(const cProfile& profile, int model)
{
    const QString* description = profile.textTag(Zenfa::CMM::iccSignature("desc"));
    if (!description)
        return false;
    // Gray, CMYK and Lab need the exact description, RGB only the prefix: "sRGB built-in" matches,
    // "Wide RGB" does not. The colour space must agree as well, since a description alone proves
    // nothing about the data.
    switch (model) {
    case 1:
        return *description == QLatin1String("Gray D50 virtual profile") &&
               profile.colorSpace() == Zenfa::CMM::iccSignature("GRAY");
    case 2:
        return description->startsWith(QLatin1String("sRGB")) &&
               profile.colorSpace() == Zenfa::CMM::iccSignature("RGB ");
    case 3:
        return *description == QLatin1String("CMYK virtual profile") &&
               profile.colorSpace() == Zenfa::CMM::iccSignature("CMYK");
    case 4:
        return *description == QLatin1String("Lab D50 identity") &&
               profile.colorSpace() == Zenfa::CMM::iccSignature("Lab ");
    default:
        return false;
    }
}

// The host's embedded profile, parsed only within what the host's handle holds: the record's
// size may claim more than the handle carries.
cProfile::ptr_t embeddedProfile(const FilterRecord& fr)
{
    if (!fr.iCCprofileData || fr.iCCprofileSize < 1)
        return cProfile::ptr_t();
    const std::int32_t handleSize = hostGetHandleSize(fr.iCCprofileData);
    const Ptr bytes = hostLockHandle(fr.iCCprofileData, false);
    cProfile::ptr_t profile;
    if (bytes && handleSize > 0) {
        // The smaller size wins: a record claiming 3000 bytes over a handle of 2000 has 2000
        // parsed and a warning logged, while 2000 claimed over a handle of 3000 reads 2000
        // silently.
        const std::int32_t size = std::min(fr.iCCprofileSize, handleSize);
        if (size < fr.iCCprofileSize)
            qCWarning(adobePluginLog()).noquote().nospace()
                << "Embedded profile size " << fr.iCCprofileSize << " exceeds its handle (" << handleSize
                << " bytes)";
        profile = cProfile::ptr_t(new cProfile());
        if (!profile->LoadFromMemory(bytes, size))
            profile.reset();
    }
    hostUnlockHandle(fr.iCCprofileData);
    return profile;
}

} // namespace

int hostColorModel(std::int16_t mode)
{
    switch (mode) {
    case plugInModeGrayScale:
    case plugInModeGray16:
        return 1;
    case plugInModeRGBColor:
    case plugInModeRGB48:
        return 2;
    case plugInModeCMYKColor:
    case plugInModeCMYK64:
        return 3;
    case plugInModeLabColor:
    case plugInModeLab48:
        return 4;
    default:
        return 0;
    }
}

DS::PixelFormat hostPixelFormat(bool withAlpha)
{
    const FilterRecord* fr = currentFilterRecord();
    // Without a record the mode becomes -1, which has no channels, so the check below returns
    // before fr is dereferenced.
    const std::int16_t mode = fr ? fr->imageMode : std::int16_t(-1);
    const int type = hostSampleType(mode);
    DS::ChannelSet set = modeChannels(mode);
    DS::PixelFormat format;
    if (type == 0 || set == 0) {
        qCritical("Unknown host bit depth: %d\n", -1);
        format.clear();
        return format;
    }
    if (withAlpha || fr->inTransparencyMask != 0)
        set |= DS::channelBit(DS::ChannelAlpha);
    return DS::PixelFormat(set, type);
}

cProfile::ptr_t hostDocumentProfile()
{
    if (cProfile::ptr_t cached = cachedProfile())
        return cached;
    const FilterRecord* fr = currentFilterRecord();
    if (!fr)
        return cProfile::ptr_t();

    cProfile::ptr_t profile = embeddedProfile(*fr);
    const int model = hostColorModel(fr->imageMode);
    // An RGB document without an embedded profile has none, and nothing is cached, so a later
    // call asks the host again. One whose embedded profile does not load gets the system's sRGB
    // profile like any other non-sRGB embedded profile.
    const bool embeds = fr->iCCprofileData && fr->iCCprofileSize >= 1;
    if ((fr->imageMode == plugInModeRGBColor || fr->imageMode == plugInModeRGB48) && !embeds)
        return cProfile::ptr_t();

    // Model 0 skips the comparison, so a float document keeps an embedded profile that loads. For
    // the others a profile of another colour kind, such as a CMYK one in an RGB document, gives
    // way to the default.
    if (!profile || (model != 0 && Zenfa::CMM::colorKindFromSignature(profile->colorSpace()) != model))
        profile = defaultProfile(model);
    // The right colour kind is not enough: a gray document with an ordinary gray profile passes
    // the test above and is still switched to the default here.
    if (model != 0 && !(profile && isVirtualProfileOf(*profile, model)))
        profile = defaultProfile(model);
    // A null result stored here reads as an empty cache, so the next call searches again.
    setCachedProfile(profile);
    return profile;
}

} // namespace Zenfa::Glue
