/*
 * Expands the run and mode codes of ITU-T T.4 into direct lookup tables, so that one index made of
 * the coming bits gives the kind, length and value of the next code. Each code is bit-reversed to
 * suit a buffer whose first bit is bit 0, then copied to every index that begins with it, whatever
 * bits follow. The white and black tables also take in the shared extended make-up codes and the
 * end-of-line pattern. A slot that no code reaches keeps the default entry, Invalid with 0 bits.
 * Each accessor builds its table on first use and returns the same array afterwards.
 */
#include "formats/tiff/codecs/TiffCCITTTables.h"

#include <array>
#include <cstddef>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

// A code as written in the recommendation (most significant bit first), its length and its run
// length or mode.
struct CCITTCode {
    uint16_t code;
    // Part of the code's identity, since the number alone drops leading zeros: 0b0111 (4 bits,
    // white 2) and 0b00111 (5 bits, white 10) are the same integer.
    uint8_t length;
    uint16_t value;
};

// A terminating code closes every run, even one that is an exact multiple of 64: a white run of 64
// is the make-up code 64 followed by the code for 0.
const CCITTCode WhiteTerminating[] = {
    {0b00110101, 8, 0},  {0b000111, 6, 1},    {0b0111, 4, 2},      {0b1000, 4, 3},      {0b1011, 4, 4},
    {0b1100, 4, 5},      {0b1110, 4, 6},      {0b1111, 4, 7},      {0b10011, 5, 8},     {0b10100, 5, 9},
    {0b00111, 5, 10},    {0b01000, 5, 11},    {0b001000, 6, 12},   {0b000011, 6, 13},   {0b110100, 6, 14},
    {0b110101, 6, 15},   {0b101010, 6, 16},   {0b101011, 6, 17},   {0b0100111, 7, 18},  {0b0001100, 7, 19},
    {0b0001000, 7, 20},  {0b0010111, 7, 21},  {0b0000011, 7, 22},  {0b0000100, 7, 23},  {0b0101000, 7, 24},
    {0b0101011, 7, 25},  {0b0010011, 7, 26},  {0b0100100, 7, 27},  {0b0011000, 7, 28},  {0b00000010, 8, 29},
    {0b00000011, 8, 30}, {0b00011010, 8, 31}, {0b00011011, 8, 32}, {0b00010010, 8, 33}, {0b00010011, 8, 34},
    {0b00010100, 8, 35}, {0b00010101, 8, 36}, {0b00010110, 8, 37}, {0b00010111, 8, 38}, {0b00101000, 8, 39},
    {0b00101001, 8, 40}, {0b00101010, 8, 41}, {0b00101011, 8, 42}, {0b00101100, 8, 43}, {0b00101101, 8, 44},
    {0b00000100, 8, 45}, {0b00000101, 8, 46}, {0b00001010, 8, 47}, {0b00001011, 8, 48}, {0b01010010, 8, 49},
    {0b01010011, 8, 50}, {0b01010100, 8, 51}, {0b01010101, 8, 52}, {0b00100100, 8, 53}, {0b00100101, 8, 54},
    {0b01011000, 8, 55}, {0b01011001, 8, 56}, {0b01011010, 8, 57}, {0b01011011, 8, 58}, {0b01001010, 8, 59},
    {0b01001011, 8, 60}, {0b00110010, 8, 61}, {0b00110011, 8, 62}, {0b00110100, 8, 63},
};

// Multiples of 64 that come before a terminating code: a white run of 1000 is 960 (0b011010100)
// and then 40 (0b00101001).
const CCITTCode WhiteMakeUp[] = {
    {0b11011, 5, 64},       {0b10010, 5, 128},      {0b010111, 6, 192},     {0b0110111, 7, 256},
    {0b00110110, 8, 320},   {0b00110111, 8, 384},   {0b01100100, 8, 448},   {0b01100101, 8, 512},
    {0b01101000, 8, 576},   {0b01100111, 8, 640},   {0b011001100, 9, 704},  {0b011001101, 9, 768},
    {0b011010010, 9, 832},  {0b011010011, 9, 896},  {0b011010100, 9, 960},  {0b011010101, 9, 1024},
    {0b011010110, 9, 1088}, {0b011010111, 9, 1152}, {0b011011000, 9, 1216}, {0b011011001, 9, 1280},
    {0b011011010, 9, 1344}, {0b011011011, 9, 1408}, {0b010011000, 9, 1472}, {0b010011001, 9, 1536},
    {0b010011010, 9, 1600}, {0b011000, 6, 1664},    {0b010011011, 9, 1728},
};

const CCITTCode BlackTerminating[] = {
    {0b0000110111, 10, 0},
    {0b010, 3, 1},
    {0b11, 2, 2},
    {0b10, 2, 3},
    {0b011, 3, 4},
    {0b0011, 4, 5},
    {0b0010, 4, 6},
    {0b00011, 5, 7},
    {0b000101, 6, 8},
    {0b000100, 6, 9},
    {0b0000100, 7, 10},
    {0b0000101, 7, 11},
    {0b0000111, 7, 12},
    {0b00000100, 8, 13},
    {0b00000111, 8, 14},
    {0b000011000, 9, 15},
    {0b0000010111, 10, 16},
    {0b0000011000, 10, 17},
    {0b0000001000, 10, 18},
    {0b00001100111, 11, 19},
    {0b00001101000, 11, 20},
    {0b00001101100, 11, 21},
    {0b00000110111, 11, 22},
    {0b00000101000, 11, 23},
    {0b00000010111, 11, 24},
    {0b00000011000, 11, 25},
    {0b000011001010, 12, 26},
    {0b000011001011, 12, 27},
    {0b000011001100, 12, 28},
    {0b000011001101, 12, 29},
    {0b000001101000, 12, 30},
    {0b000001101001, 12, 31},
    {0b000001101010, 12, 32},
    {0b000001101011, 12, 33},
    {0b000011010010, 12, 34},
    {0b000011010011, 12, 35},
    {0b000011010100, 12, 36},
    {0b000011010101, 12, 37},
    {0b000011010110, 12, 38},
    {0b000011010111, 12, 39},
    {0b000001101100, 12, 40},
    {0b000001101101, 12, 41},
    {0b000011011010, 12, 42},
    {0b000011011011, 12, 43},
    {0b000001010100, 12, 44},
    {0b000001010101, 12, 45},
    {0b000001010110, 12, 46},
    {0b000001010111, 12, 47},
    {0b000001100100, 12, 48},
    {0b000001100101, 12, 49},
    {0b000001010010, 12, 50},
    {0b000001010011, 12, 51},
    {0b000000100100, 12, 52},
    {0b000000110111, 12, 53},
    {0b000000111000, 12, 54},
    {0b000000100111, 12, 55},
    {0b000000101000, 12, 56},
    {0b000001011000, 12, 57},
    {0b000001011001, 12, 58},
    {0b000000101011, 12, 59},
    {0b000000101100, 12, 60},
    {0b000001011010, 12, 61},
    {0b000001100110, 12, 62},
    {0b000001100111, 12, 63},
};

// The 13-bit codes here are the longest of all and need the full CCITTBlackBits of index.
const CCITTCode BlackMakeUp[] = {
    {0b0000001111, 10, 64},      {0b000011001000, 12, 128},   {0b000011001001, 12, 192},
    {0b000001011011, 12, 256},   {0b000000110011, 12, 320},   {0b000000110100, 12, 384},
    {0b000000110101, 12, 448},   {0b0000001101100, 13, 512},  {0b0000001101101, 13, 576},
    {0b0000001001010, 13, 640},  {0b0000001001011, 13, 704},  {0b0000001001100, 13, 768},
    {0b0000001001101, 13, 832},  {0b0000001110010, 13, 896},  {0b0000001110011, 13, 960},
    {0b0000001110100, 13, 1024}, {0b0000001110101, 13, 1088}, {0b0000001110110, 13, 1152},
    {0b0000001110111, 13, 1216}, {0b0000001010010, 13, 1280}, {0b0000001010011, 13, 1344},
    {0b0000001010100, 13, 1408}, {0b0000001010101, 13, 1472}, {0b0000001011010, 13, 1536},
    {0b0000001011011, 13, 1600}, {0b0000001100100, 13, 1664}, {0b0000001100101, 13, 1728},
};

// Added to both run tables by runTable. The 12-bit codes just fit the white index; a longer one
// would make place write outside the white table.
const CCITTCode ExtendedMakeUp[] = {
    {0b00000001000, 11, 1792},  {0b00000001100, 11, 1856},  {0b00000001101, 11, 1920},
    {0b000000010010, 12, 1984}, {0b000000010011, 12, 2048}, {0b000000010100, 12, 2112},
    {0b000000010101, 12, 2176}, {0b000000010110, 12, 2240}, {0b000000010111, 12, 2304},
    {0b000000011100, 12, 2368}, {0b000000011101, 12, 2432}, {0b000000011110, 12, 2496},
    {0b000000011111, 12, 2560},
};

struct CCITTModeCode {
    uint8_t code;
    uint8_t length;
    CCITTKind kind;
};

// The one-bit Vertical0 fills every odd index, 64 of the 128 slots, while a 7-bit code fills a
// single slot.
const CCITTModeCode Modes[] = {
    {0b0001, 4, CCITTKind::Pass},
    {0b001, 3, CCITTKind::Horizontal},
    {0b1, 1, CCITTKind::Vertical0},
    {0b011, 3, CCITTKind::VerticalRight1},
    {0b000011, 6, CCITTKind::VerticalRight2},
    {0b0000011, 7, CCITTKind::VerticalRight3},
    {0b010, 3, CCITTKind::VerticalLeft1},
    {0b000010, 6, CCITTKind::VerticalLeft2},
    {0b0000010, 7, CCITTKind::VerticalLeft3},
    {0b0000001, 7, CCITTKind::Extension},
};

// Mirrors the low `length` bits, because the tables are indexed with the first bit of a code in
// bit 0. For 0b0111 with length 4, bits 0, 1 and 2 move to 3, 2 and 1, giving 0b1110.
uint32_t reversed(uint32_t code, uint32_t length)
{
    uint32_t r = 0;
    for (uint32_t i = 0; i < length; ++i)
        if (code & (1u << i))
            r |= 1u << (length - 1 - i);
    return r;
}

// Every index whose low `length` bits are the code read first bit first.
template <size_t N>
void place(std::array<CCITTEntry, N>& table, uint32_t code, uint32_t length, CCITTEntry entry)
{
    // White 2 (0b0111) has the low part 14, so in the 4096-entry table it lands on 14, 30, 46 and
    // so on, 256 slots in all. The length must not exceed the index width: the first pass writes
    // at `low` without comparing it with N.
    const uint32_t low = reversed(code, length);
    for (uint32_t high = 0; (high << length) < N; ++high)
        table[(high << length) | low] = entry;
}

template <size_t N, size_t M>
void placeRuns(std::array<CCITTEntry, N>& table, const CCITTCode (&codes)[M], CCITTKind kind)
{
    for (const CCITTCode& c : codes)
        place(table, c.code, c.length, CCITTEntry{kind, c.length, c.value});
}

template <size_t N, size_t T, size_t U>
std::array<CCITTEntry, N> runTable(const CCITTCode (&terminating)[T], const CCITTCode (&makeUp)[U])
{
    // Value-initialised, so every slot starts as Invalid. The order of the placements below does
    // not matter, since no T.4 code is the beginning of another.
    std::array<CCITTEntry, N> table{};
    placeRuns(table, terminating, CCITTKind::Terminating);
    placeRuns(table, makeUp, CCITTKind::MakeUp);
    placeRuns(table, ExtendedMakeUp, CCITTKind::MakeUp);
    // Eleven 0 bits fill two slots of the white table (0 and 2048) and four of the black one, as
    // the bits after them are free.
    place(table, 0, 11, CCITTEntry{CCITTKind::EndOfLine, 11, 0});
    return table;
}

std::array<CCITTEntry, size_t(1) << CCITTModeBits> modeTable()
{
    std::array<CCITTEntry, size_t(1) << CCITTModeBits> table{};
    for (const CCITTModeCode& m : Modes)
        place(table, m.code, m.length, CCITTEntry{m.kind, m.length, 0});
    // Seven 0 bits begin an end of line here; the decoder takes four more.
    place(table, 0, 7, CCITTEntry{CCITTKind::EndOfLine, 7, 0});
    return table;
}

} // namespace

const CCITTEntry* CCITTWhiteTable()
{
    // A function-local static: it is initialised once even when several threads make the first
    // call, and the returned pointer stays valid while the program runs.
    static const auto table = runTable<size_t(1) << CCITTWhiteBits>(WhiteTerminating, WhiteMakeUp);
    return table.data();
}

const CCITTEntry* CCITTBlackTable()
{
    static const auto table = runTable<size_t(1) << CCITTBlackBits>(BlackTerminating, BlackMakeUp);
    return table.data();
}

const CCITTEntry* CCITTModeTable()
{
    static const auto table = modeTable();
    return table.data();
}

} // namespace Zenfa::Document::FileFormat::Codecs
