/*
 * Declares plain records and tables of function pointers, with no code of its own. A filter is
 * entered with a selector and, except for the about call, works on one FilterRecord, in which it
 * asks for pixel areas and finds the buffers that answer them. Services are reached from that
 * record in three ways: direct procedure pointers, versioned tables, and suites that the basic
 * suite hands out by name. Coordinates stand in 16 bits in the main record and in 32 bits in the
 * big-document record.
 */
#pragma once
// The host editor's filter plug-in interface as the slave offers it to the filter code: the filter
// record, the big-document record, the descriptor parameters, the about record, the colour
// services record, and the procedure suites with their tables. These are our own declarations
// with the published names; the slave's glue fills them (worker/Glue*.h). Only the wire records of
// the channel (hostbridge/RpcProtocol.h) must be byte-exact: nothing here crosses the pad as it is.
//
// Handles, descriptors and references of the host are opaque values that the slave never
// dereferences; a master's handle travels as a 64-bit number and is carried in a Handle unchanged.

#include <cstddef>
#include <cstdint>

using OSErr = std::int16_t;
using SPErr = std::int32_t;
using Boolean = std::uint8_t;
using SPBoolean = std::uint8_t;
using Fixed = std::int32_t; // 16.16
using ResType = std::uint32_t;
using PIType = std::uint32_t;
using DescType = std::uint32_t;
using DescriptorKeyID = std::uint32_t;
using DescriptorTypeID = std::uint32_t;
using DescriptorEnumID = std::uint32_t;
using DescriptorEnumTypeID = std::uint32_t;
using DescriptorUnitID = std::uint32_t;
using DescriptorClassID = std::uint32_t;
using DescriptorFormID = std::uint32_t;
using Ptr = char*;
using Handle = char**;
using Str255 = unsigned char[256];
using ConstStr255Param = const unsigned char*;

// Left incomplete, so the compiler refuses to dereference a BufferID or to mix it with another
// kind of reference.
struct BufferOpaque;
using BufferID = BufferOpaque*;
using PIDescriptorHandle = Handle;
struct PIOpaqueReadDescriptor;
using PIReadDescriptor = PIOpaqueReadDescriptor*;
struct PIOpaqueWriteDescriptor;
using PIWriteDescriptor = PIOpaqueWriteDescriptor*;
using DescriptorKeyIDArray = DescriptorKeyID*;
struct PIDescriptorSimpleReference;
struct ActionDescriptorOpaque;
using PIActionDescriptor = ActionDescriptorOpaque*;
struct ActionReferenceOpaque;
using PIActionReference = ActionReferenceOpaque*;
struct ActionListOpaque;
using PIActionList = ActionListOpaque*;
struct ASZByteRun;
using ASZString = ASZByteRun*;
using SPPluginRef = void*;
using PIDialogPlayOptions = std::uint32_t;
struct PSPixelMap;
struct PSImagePlane;
struct PSScaling;
struct PixelMemoryDesc;
struct ChannelReadPortOpaque;
using ChannelReadPort = ChannelReadPortOpaque*;
struct ChannelWritePortOpaque;
using ChannelWritePort = ChannelWritePortOpaque*;

// Rectangles of the host: top, left, bottom, right; points: vertical first.
struct Rect {
    // The order is not x, y, width, height: {10, 20, 110, 220} starts at row 10 and column 20 and
    // is 100 high and 200 wide.
    std::int16_t top, left, bottom, right;
};
struct VRect {
    // Copying a VRect back into a Rect loses what 16 bits cannot hold: 40000 turns into -25536.
    std::int32_t top, left, bottom, right;
};
struct Point {
    std::int16_t v, h;
};
struct VPoint {
    std::int32_t v, h;
};
struct RGBColor {
    std::uint16_t red, green, blue;
};
using FilterColor = std::uint8_t[4];

// Ten 16.16 values in the host's order.
struct PlugInMonitor {
    // As with each Fixed, the number is the value times 65536: a gamma of 2.2 is stored as 144179.
    Fixed gamma;
    Fixed redX, redY;
    Fixed greenX, greenY;
    Fixed blueX, blueY;
    Fixed whiteX, whiteY;
    Fixed ambient;
};

// The host's image modes.
enum : std::int16_t {
    plugInModeBitmap = 0,
    plugInModeGrayScale = 1,
    plugInModeIndexedColor = 2,
    // The deeper modes have numbers of their own, so a test for an RGB image has to consider 3, 11
    // and 16.
    plugInModeRGBColor = 3,
    plugInModeCMYKColor = 4,
    plugInModeHSLColor = 5,
    plugInModeHSBColor = 6,
    plugInModeMultichannel = 7,
    plugInModeDuotone = 8,
    plugInModeLabColor = 9,
    plugInModeGray16 = 10,
    plugInModeRGB48 = 11,
    plugInModeLab48 = 12,
    plugInModeCMYK64 = 13,
    plugInModeDeepMultichannel = 14,
    plugInModeDuotone16 = 15,
    plugInModeRGB96 = 16,
    plugInModeGray32 = 17,
};

// Procedure types of the filter record.
using TestAbortProc = Boolean (*)();
using ProgressProc = void (*)(std::int32_t done, std::int32_t total);
using HostProc = void (*)(std::int16_t selector, std::intptr_t* data);
using ProcessEventProc = void (*)(void* event);
using DisplayPixelsProc = OSErr (*)(const PSPixelMap* source, const VRect* srcRect, std::int32_t dstRow,
                                    std::int32_t dstCol, void* platformContext);
using AdvanceStateProc = OSErr (*)();
using GetPropertyProc = OSErr (*)(PIType signature, PIType key, std::int32_t index,
                                  std::intptr_t* simpleProperty, Handle* complexProperty);
using SetPropertyProc = OSErr (*)(PIType signature, PIType key, std::int32_t index,
                                  std::intptr_t simpleProperty, Handle complexProperty);
struct ColorServicesInfo;
using ColorServicesProc = OSErr (*)(ColorServicesInfo* info);
// The entries a suite lists but this system does not provide.
using PINotProvidedProc = SPErr (*)();

// Memory is known by its BufferID and reached through the address that lockProc returns; the usual
// course is allocate, lock, use, unlock, free.
struct BufferProcs {
    std::int16_t bufferProcsVersion;
    // Tells how far the table reaches: six procedures end at reserveProc, eight include the 64-bit
    // pair.
    std::int16_t numBufferProcs;
    // The signed 32-bit size stops at 2147483647 bytes; a larger block needs allocateProc64.
    OSErr (*allocateProc)(std::int32_t size, BufferID* bufferID);
    Ptr (*lockProc)(BufferID bufferID, Boolean moveHigh);
    void (*unlockProc)(BufferID bufferID);
    void (*freeProc)(BufferID bufferID);
    std::int32_t (*spaceProc)();
    void (*reserveProc)(std::int32_t size);
    OSErr (*allocateProc64)(std::int64_t size, BufferID* bufferID);
    std::int64_t (*spaceProc64)();
};

struct ResourceProcs {
    std::int16_t resourceProcsVersion;
    std::int16_t numResourceProcs;
    std::int16_t (*countProc)(ResType type);
    Handle (*getProc)(ResType type, std::int16_t index);
    void (*deleteProc)(ResType type, std::int16_t index);
    OSErr (*addProc)(ResType type, Handle data);
};

// The bytes behind a Handle are to be reached through lockProc, as a Handle may carry a master's
// number instead of an address of this process.
struct HandleProcs {
    std::int16_t handleProcsVersion;
    std::int16_t numHandleProcs;
    Handle (*newProc)(std::int32_t size);
    void (*disposeProc)(Handle h);
    std::int32_t (*getSizeProc)(Handle h);
    // The handle goes in by value and so stays the same over a resize; an address taken from
    // lockProc earlier may not.
    OSErr (*setSizeProc)(Handle h, std::int32_t newSize);
    Ptr (*lockProc)(Handle h, Boolean moveHigh);
    void (*unlockProc)(Handle h);
    void (*recoverSpaceProc)(std::int32_t size);
    void (*disposeRegularHandleProc)(Handle h);
};

using PIResampleProc = OSErr (*)(PSImagePlane* source, PSImagePlane* destination, void* area, Fixed* coords,
                                 std::int16_t method);
struct ImageServicesProcs {
    std::int16_t imageServicesProcsVersion;
    std::int16_t numImageServicesProcs;
    // These six entries share one type, so the compiler does not notice two of them swapped in a
    // positional initialiser.
    PIResampleProc interpolate1DProc;
    PIResampleProc interpolate2DProc;
    PIResampleProc interpolate1DMultiProc;
    PIResampleProc interpolate2DMultiProc;
    PIResampleProc interpolate1DMulti32Proc;
    PIResampleProc interpolate2DMulti32Proc;
};

struct PropertyProcs {
    std::int16_t propertyProcsVersion;
    std::int16_t numPropertyProcs;
    GetPropertyProc getPropertyProc;
    SetPropertyProc setPropertyProc;
};

struct ChannelPortProcs {
    std::int16_t channelPortProcsVersion;
    std::int16_t numChannelPortProcs;
    OSErr (*readPixelsProc)(ChannelReadPort port, const PSScaling* scaling, const VRect* writeRect,
                            const PixelMemoryDesc* destination, VRect* wroteRect);
    OSErr (*writeBasePixelsProc)(ChannelWritePort port, const VRect* writeRect,
                                 const PixelMemoryDesc* source);
    OSErr (*readPortForWritePortProc)(ChannelReadPort* readPort, ChannelWritePort writePort);
};

// The descriptor-parameter suites: the filter's parameters as a list of keyed values.
struct ReadDescriptorProcs {
    std::int16_t readDescriptorProcsVersion;
    std::int16_t numReadDescriptorProcs;
    // Reading is a walk with a cursor: open, then getKeyProc and one getter in turn, then close.
    // The getters take no key, so each reads the value of the key delivered last.
    PIReadDescriptor (*openReadDescriptorProc)(PIDescriptorHandle descriptor, DescriptorKeyIDArray keys);
    OSErr (*closeReadDescriptorProc)(PIReadDescriptor d);
    // Returns a Boolean, not an error code: zero ends the walk. The type it delivers selects the
    // getter to call for this key.
    Boolean (*getKeyProc)(PIReadDescriptor d, DescriptorKeyID* key, DescType* type, std::int32_t* flags);
    OSErr (*getIntegerProc)(PIReadDescriptor d, std::int32_t* value);
    OSErr (*getFloatProc)(PIReadDescriptor d, double* value);
    OSErr (*getUnitFloatProc)(PIReadDescriptor d, DescriptorUnitID* unit, double* value);
    OSErr (*getBooleanProc)(PIReadDescriptor d, Boolean* value);
    OSErr (*getTextProc)(PIReadDescriptor d, Handle* value);
    OSErr (*getAliasProc)(PIReadDescriptor d, Handle* value);
    OSErr (*getEnumeratedProc)(PIReadDescriptor d, DescriptorEnumID* value);
    OSErr (*getClassProc)(PIReadDescriptor d, DescType* value);
    OSErr (*getSimpleReferenceProc)(PIReadDescriptor d, PIDescriptorSimpleReference* value);
    OSErr (*getObjectProc)(PIReadDescriptor d, DescType* type, PIDescriptorHandle* value);
    OSErr (*getCountProc)(PIReadDescriptor d, std::uint32_t* value);
    // Byte 0 of a Str255 is the length and the text follows, so "abc" is 3, 'a', 'b', 'c' and 255
    // characters are the limit. The argument points to the whole array.
    OSErr (*getStringProc)(PIReadDescriptor d, Str255* value);
    OSErr (*getPinnedIntegerProc)(PIReadDescriptor d, std::int32_t min, std::int32_t max,
                                  std::int32_t* value);
    OSErr (*getPinnedFloatProc)(PIReadDescriptor d, const double* min, const double* max, double* value);
    OSErr (*getPinnedUnitFloatProc)(PIReadDescriptor d, const double* min, const double* max,
                                    DescriptorUnitID* unit, double* value);
};

struct WriteDescriptorProcs {
    std::int16_t writeDescriptorProcsVersion;
    std::int16_t numWriteDescriptorProcs;
    // Writing needs no cursor, since each put names its key; the finished descriptor comes out of
    // closeWriteDescriptorProc, so a writer that is never closed yields no descriptor.
    PIWriteDescriptor (*openWriteDescriptorProc)();
    OSErr (*closeWriteDescriptorProc)(PIWriteDescriptor d, PIDescriptorHandle* descriptor);
    OSErr (*putIntegerProc)(PIWriteDescriptor d, DescriptorKeyID key, std::int32_t value);
    // The double goes by address, unlike in PSActionDescriptorProcs::PutFloat, so one function
    // cannot serve both tables.
    OSErr (*putFloatProc)(PIWriteDescriptor d, DescriptorKeyID key, const double* value);
    OSErr (*putUnitFloatProc)(PIWriteDescriptor d, DescriptorKeyID key, DescriptorUnitID unit,
                              const double* value);
    OSErr (*putBooleanProc)(PIWriteDescriptor d, DescriptorKeyID key, Boolean value);
    OSErr (*putTextProc)(PIWriteDescriptor d, DescriptorKeyID key, Handle value);
    OSErr (*putAliasProc)(PIWriteDescriptor d, DescriptorKeyID key, Handle value);
    OSErr (*putEnumeratedProc)(PIWriteDescriptor d, DescriptorKeyID key, DescType type,
                               DescriptorEnumID value);
    OSErr (*putClassProc)(PIWriteDescriptor d, DescriptorKeyID key, DescType value);
    OSErr (*putSimpleReferenceProc)(PIWriteDescriptor d, DescriptorKeyID key,
                                    const PIDescriptorSimpleReference* value);
    OSErr (*putObjectProc)(PIWriteDescriptor d, DescriptorKeyID key, DescType type, PIDescriptorHandle value);
    OSErr (*putCountProc)(PIWriteDescriptor d, DescriptorKeyID key, std::uint32_t count);
    OSErr (*putStringProc)(PIWriteDescriptor d, DescriptorKeyID key, ConstStr255Param value);
    OSErr (*putScopedClassProc)(PIWriteDescriptor d, DescriptorKeyID key, DescType value);
    OSErr (*putScopedObjectProc)(PIWriteDescriptor d, DescriptorKeyID key, DescType type,
                                 PIDescriptorHandle value);
};

struct PIDescriptorParameters {
    std::int16_t descriptorParametersVersion;
    std::int16_t playInfo;
    std::int16_t recordInfo;
    PIDescriptorHandle descriptor;
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
};

// The basic suite: suite acquisition by name and version, and memory blocks.
struct SPBasicSuite {
    // The table comes back as an untyped pointer, which the caller casts to the struct that
    // belongs to this name and version; a wrong pair compiles and then calls through the wrong
    // slots.
    SPErr (*AcquireSuite)(const char* name, std::int32_t version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, std::int32_t version);
    SPBoolean (*IsEqual)(const char* token1, const char* token2);
    SPErr (*AllocateBlock)(std::size_t size, void** block);
    SPErr (*FreeBlock)(void* block);
    SPErr (*ReallocateBlock)(void* block, std::size_t newSize, void** newblock);
    SPErr (*Undefined)();
};

// The handle suite of version 2, acquired by name.
struct PSHandleSuite2 {
    Handle (*New)(std::int32_t size);
    void (*Dispose)(Handle h);
    void (*DisposeRegularHandle)(Handle h);
    // One entry both locks and unlocks. It also reports the address and the former state, so
    // nested code can put oldLock back instead of unlocking memory that its caller still uses.
    void (*SetLock)(Handle h, Boolean lock, Ptr* address, Boolean* oldLock);
    std::int32_t (*GetSize)(Handle h);
    OSErr (*SetSize)(Handle h, std::int32_t newSize);
    void (*RecoverSpace)(std::int32_t size);
};

struct ColorServicesInfo {
    std::int32_t infoSize;
    std::int16_t selector;
    std::int16_t sourceSpace;
    std::int16_t resultSpace;
    Boolean resultGamutInfoValid;
    Boolean resultInGamut;
    void* reservedSourceSpaceInfo;
    void* reservedResultSpaceInfo;
    std::int16_t colorComponents[4];
    void* reserved;
    // Nothing here tells which member is set; the selector decides. specialColorID fills 4 of the
    // 8 bytes, so the pointers are meaningless after it is stored.
    union {
        Str255* pickerPrompt;
        Point* globalSamplePoint;
        std::int32_t specialColorID;
    } selectorParameter;
};
// The sum holds for 8-byte pointers: the small fields end at 12, 4 bytes of padding lead to the
// pointers at 16, the components lie at 32, and reserved and the union at 40 and 48. With 4-byte
// pointers the build stops here.
static_assert(sizeof(ColorServicesInfo) == 56);

// The colour services selectors.
enum : std::int16_t {
    plugIncolorServicesChooseColor = 0,
    plugIncolorServicesConvertColor = 1,
    plugIncolorServicesSamplePoint = 2,
    plugIncolorServicesGetSpecialColor = 3,
};

struct BigDocumentStruct {
    // Says whether the 32-bit members below are in use; each has a 16-bit counterpart in
    // FilterRecord, such as imageSize32 for imageSize.
    std::int32_t PluginUsing32BitCoordinates;
    VPoint imageSize32;
    VRect filterRect32;
    VRect inRect32;
    VRect outRect32;
    VRect maskRect32;
    VPoint floatCoord32;
    VPoint wholeSize32;
};

// What the about selector is called with in place of a FilterRecord, so fields of the larger
// record must not be read then.
struct AboutRecord {
    void* platformData;
    SPBasicSuite* sSPBasic;
    void* plugInRef;
    char reserved[244];
};

struct FilterRecord {
    std::int32_t serialNumber;
    TestAbortProc abortProc;
    ProgressProc progressProc;
    Handle parameters;
    Point imageSize;
    std::int16_t planes;
    Rect filterRect;
    RGBColor background;
    RGBColor foreground;
    std::int32_t maxSpace;
    std::int32_t bufferSpace;
    // Asks for source pixels together with the plane range below. The range includes both ends: 0
    // to 2 is three planes.
    Rect inRect;
    std::int16_t inLoPlane;
    std::int16_t inHiPlane;
    Rect outRect;
    std::int16_t outLoPlane;
    std::int16_t outHiPlane;
    void* inData;
    // The distance between the starts of two rows, which may be more than the pixels of a row take
    // up, so rows are stepped by this and not by the width.
    std::int32_t inRowBytes;
    void* outData;
    std::int32_t outRowBytes;
    Boolean isFloating;
    // maskRect, maskData and maskRowBytes have a meaning only when this is set.
    Boolean haveMask;
    Boolean autoMask;
    Rect maskRect;
    void* maskData;
    std::int32_t maskRowBytes;
    FilterColor backColor;
    FilterColor foreColor;
    std::uint32_t hostSig;
    HostProc hostProc;
    std::int16_t imageMode;
    Fixed imageHRes;
    Fixed imageVRes;
    Point floatCoord;
    Point wholeSize;
    PlugInMonitor monitor;
    void* platformData;
    BufferProcs* bufferProcs;
    ResourceProcs* resourceProcs;
    ProcessEventProc processEvent;
    DisplayPixelsProc displayPixels;
    HandleProcs* handleProcs;
    Boolean supportsDummyChannels;
    Boolean supportsAlternateLayouts;
    std::int16_t wantLayout;
    std::int16_t filterCase;
    std::int16_t dummyPlaneValue;
    void* premiereHook;
    // Lets the filter loop inside one selector call: set the rectangles and planes, call, check
    // the error, then read inData, outData and maskData afresh, as the buffers may have changed.
    AdvanceStateProc advanceState;
    Boolean supportsAbsolute;
    Boolean wantsAbsolute;
    GetPropertyProc getPropertyObsolete;
    Boolean cannotUndo;
    Boolean supportsPadding;
    std::int16_t inputPadding;
    std::int16_t outputPadding;
    std::int16_t maskPadding;
    char samplingSupport;
    char reservedByte;
    Fixed inputRate;
    Fixed maskRate;
    ColorServicesProc colorServices;
    // The nineteen plane counts, in the host's order.
    std::int16_t inLayerPlanes;
    // The counts run in three groups of five (in, out, abs) and end with four dummy counts; all
    // are 16-bit, so a swap goes unnoticed by the compiler.
    std::int16_t inTransparencyMask;
    std::int16_t inLayerMasks;
    std::int16_t inInvertedLayerMasks;
    std::int16_t inNonLayerPlanes;
    std::int16_t outLayerPlanes;
    std::int16_t outTransparencyMask;
    std::int16_t outLayerMasks;
    std::int16_t outInvertedLayerMasks;
    std::int16_t outNonLayerPlanes;
    std::int16_t absLayerPlanes;
    std::int16_t absTransparencyMask;
    std::int16_t absLayerMasks;
    std::int16_t absInvertedLayerMasks;
    std::int16_t absNonLayerPlanes;
    std::int16_t inPreDummyPlanes;
    std::int16_t inPostDummyPlanes;
    std::int16_t outPreDummyPlanes;
    std::int16_t outPostDummyPlanes;
    // With the row bytes, the column and plane bytes locate a sample. For interleaved 8-bit RGB
    // with 3 column bytes, 1 plane byte and 300 row bytes, row 2, column 5, plane 1 lies at 600 +
    // 15 + 1 = 616 from inData.
    std::int32_t inColumnBytes;
    std::int32_t inPlaneBytes;
    std::int32_t outColumnBytes;
    std::int32_t outPlaneBytes;
    ImageServicesProcs* imageServicesProcs;
    PropertyProcs* propertyProcs;
    std::int16_t inTileHeight;
    std::int16_t inTileWidth;
    Point inTileOrigin;
    std::int16_t absTileHeight;
    std::int16_t absTileWidth;
    Point absTileOrigin;
    std::int16_t outTileHeight;
    std::int16_t outTileWidth;
    Point outTileOrigin;
    std::int16_t maskTileHeight;
    std::int16_t maskTileWidth;
    Point maskTileOrigin;
    PIDescriptorParameters* descriptorParameters;
    Str255* errorString;
    ChannelPortProcs* channelPortProcs;
    void* documentInfo;
    SPBasicSuite* sSPBasic;
    void* plugInRef;
    // Bits per sample; at 16 each sample takes 2 bytes, and the column and plane steps are counted
    // in bytes.
    std::int32_t depth;
    Handle iCCprofileData;
    std::int32_t iCCprofileSize;
    std::int32_t canUseICCProfiles;
    std::int32_t hasImageScrap;
    BigDocumentStruct* bigDocumentData;
};

// The filter selectors.
enum : std::int16_t {
    filterSelectorAbout = 0,
    filterSelectorParameters = 1,
    // Prepare, start and finish frame a run; continue is called again while the filter leaves
    // areas requested, and not at all when it did its work in start.
    filterSelectorPrepare = 2,
    filterSelectorStart = 3,
    filterSelectorContinue = 4,
    filterSelectorFinish = 5,
};

// The suites acquired by name through the basic suite.
constexpr const char kPSActionDescriptorSuite[] = "df135115-c769-11d0-8079-00c04fd7ec47";
constexpr const char kPSActionControlSuite[] = "bc1e4d70-f953-11d0-8d9f-00c04fd5f7ee";
// Differs from the descriptor suite's name in the eighth character only, 7 against 5.
constexpr const char kPSActionReferenceSuite[] = "df135117-c769-11d0-8079-00c04fd7ec47";
constexpr const char kPSHandleSuite[] = "Photoshop Handle Suite for Plug-ins";
constexpr const char kPSUIHooksSuite[] = "Photoshop UIHooks Suite for Plug-ins";
constexpr const char kASZStringSuite[] = "AS ZString Suite";
// What acquisition answers for a suite it does not know: the characters S!Fd.
constexpr SPErr kSPSuiteNotFoundError = 0x53214664;

using DescriptorEventID = std::uint32_t;

// A caller finds a procedure by its slot, so an entry that is not provided still needs its place;
// removing one would shift all later ones. The placeholder type takes no arguments, so a call that
// passes some does not compile here.
struct PSActionDescriptorProcs {
    SPErr (*Make)(PIActionDescriptor* descriptor);
    SPErr (*Free)(PIActionDescriptor descriptor);
    PINotProvidedProc GetType, GetKey;
    SPErr (*HasKey)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* hasKey);
    PINotProvidedProc GetCount, IsEqual, Erase, Clear;
    SPErr (*PutInteger)(PIActionDescriptor descriptor, DescriptorKeyID key, std::int32_t value);
    SPErr (*PutFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, double value);
    SPErr (*PutUnitFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorUnitID unit,
                          double value);
    SPErr (*PutString)(PIActionDescriptor descriptor, DescriptorKeyID key, const char* text);
    SPErr (*PutBoolean)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean value);
    PINotProvidedProc PutList, PutObject, PutGlobalObject;
    SPErr (*PutEnumerated)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorEnumTypeID type,
                           DescriptorEnumID value);
    PINotProvidedProc PutReference, PutClass, PutGlobalClass, PutAlias;
    SPErr (*GetInteger)(PIActionDescriptor descriptor, DescriptorKeyID key, std::int32_t* value);
    SPErr (*GetFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, double* value);
    PINotProvidedProc GetUnitFloat;
    SPErr (*GetStringLength)(PIActionDescriptor descriptor, DescriptorKeyID key, std::uint32_t* length);
    SPErr (*GetString)(PIActionDescriptor descriptor, DescriptorKeyID key, char* text,
                       std::uint32_t maxLength);
    PINotProvidedProc GetBoolean, GetList, GetObject, GetGlobalObject;
    SPErr (*GetEnumerated)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorEnumTypeID* type,
                           DescriptorEnumID* value);
    PINotProvidedProc GetReference, GetClass, GetGlobalClass, GetAlias, HasKeys, PutIntegers, GetIntegers,
        AsHandle, HandleToDescriptor, PutZString;
    SPErr (*GetZString)(PIActionDescriptor descriptor, DescriptorKeyID key, ASZString* text);
    PINotProvidedProc PutData, GetDataLength, GetData, PutInteger64, GetInteger64, MakeWithClass,
        GetDescriptorClass;
    PINotProvidedProc reserved[3]; // each returns -1
};

// A reference is made, filled by the put entries, handed to Get or SuspendHistory and then freed.
struct PSActionReferenceProcs {
    SPErr (*Make)(PIActionReference* reference);
    SPErr (*Free)(PIActionReference reference);
    PINotProvidedProc GetForm, GetDesiredClass, PutName;
    SPErr (*PutIndex)(PIActionReference reference, DescriptorClassID desiredClass, std::uint32_t index);
    PINotProvidedProc PutIdentifier, PutOffset;
    SPErr (*PutEnumerated)(PIActionReference reference, DescriptorClassID desiredClass,
                           DescriptorEnumTypeID type, DescriptorEnumID value);
    SPErr (*PutProperty)(PIActionReference reference, DescriptorClassID desiredClass, DescriptorKeyID key);
    PINotProvidedProc PutClass, GetNameLength, GetName, GetIndex, GetIdentifier, GetOffset, GetEnumerated,
        GetProperty, GetContainer, PutNameZString, GetNameZString;
};

using PIActionHistoryProc = SPErr (*)(void* procData);
struct PSActionControlProcs {
    // result is an output: the descriptor it receives is the caller's to free through
    // PSActionDescriptorProcs::Free.
    SPErr (*Play)(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
                  PIDialogPlayOptions options);
    SPErr (*Get)(PIActionDescriptor* result, PIActionReference reference);
    // stringID is not const, so a string literal needs a cast or a writable copy.
    SPErr (*StringIDToTypeID)(char* stringID, DescriptorTypeID* typeID);
    PINotProvidedProc TypeIDToStringID, AddNotify, RemoveNotify;
    // Returns the 16-bit OSErr, unlike Play and Get, so a function returning SPErr does not fit
    // this slot.
    OSErr (*SuspendHistory)(PIActionReference documentRef, PIActionHistoryProc proc, void* procData,
                            ASZString operationName);
    PINotProvidedProc MakeStringAlias;
    PINotProvidedProc reserved[7]; // each returns -1
};

struct PSUIHooksSuite1 {
    // Seven placeholders put GetPluginName in the eighth slot, byte 56 with 8-byte pointers.
    PINotProvidedProc unused[7];
    SPErr (*GetPluginName)(SPPluginRef pluginRef, ASZString* pluginName);
};

struct ASZStringSuite {
    // Thirteen placeholders put Release in the fourteenth slot, byte 104 with 8-byte pointers.
    PINotProvidedProc unused[13];
    SPErr (*Release)(ASZString text);
};
