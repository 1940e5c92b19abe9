// The rows of the separable families against their scalar road, every tuple: random planes with
// edge values (0, full scale, transparent and partly transparent groups, -0.0, NaN, infinities,
// floats outside 0..1), subtractive mode on and off, full and partial opacity, the piece widths the
// driver passes, aligned and unaligned planes, in place; and nothing written past the width. Beside
// the rules every family shares, exclusion, overlay and hard light may differ where
// their own forms do. The families without rows (linear light, vivid light, pin light, hard mix,
// linear burn, plus-ab) store on every road, whatever the width, exactly what each element stores
// as a piece of its own.

#include "support/SeparableFamily.h"
#include "support/SeparableLaneForms.h"

#include "compositing/DataProcessing_color_burn.h"
#include "compositing/DataProcessing_color_dodge.h"
#include "compositing/DataProcessing_darken.h"
#include "compositing/DataProcessing_difference.h"
#include "compositing/DataProcessing_divide.h"
#include "compositing/DataProcessing_exclusion.h"
#include "compositing/DataProcessing_hard_light.h"
#include "compositing/DataProcessing_hard_mix.h"
#include "compositing/DataProcessing_lighten.h"
#include "compositing/DataProcessing_linear_burn.h"
#include "compositing/DataProcessing_linear_light.h"
#include "compositing/DataProcessing_multiply.h"
#include "compositing/DataProcessing_overlay.h"
#include "compositing/DataProcessing_pin_light.h"
#include "compositing/DataProcessing_screen.h"
#include "compositing/DataProcessing_plus.h"
#include "compositing/DataProcessing_plus_ab.h"
#include "compositing/DataProcessing_subtract.h"
#include "compositing/DataProcessing_vivid_light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <sstream>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using vftest::AnyPlane;

namespace {

// The forms value tells compareRoads which differences between the two roads to accept for this
// family. Setting loopOnly adds a stricter comparison, element by element. The defaults suit a
// family that has vector rows and no forms of its own.
struct Family {
    const char* name;
    vftest::SeparableFactory create;
    vftest::LaneForms forms = vftest::LaneForms::Shared;
    bool loopOnly = false; // no vector rows: every road is the per-element loop
};
// The position in this table is the test parameter, and it also enters the random seed, so moving
// an entry changes the planes its family is tested with. The names become test name suffixes,
// which is why they use underscores and no spaces.
const Family kFamilies[] = {{"darken", &createDarkenProcessing},
                            {"multiply", &createMultiplyProcessing},
                            {"subtract", &createSubtractProcessing},
                            {"divide", &createDivideProcessing},
                            {"difference", &createDifferenceProcessing},
                            {"exclusion", &createExclusionProcessing, vftest::LaneForms::Exclusion},
                            {"overlay", &createOverlayProcessing, vftest::LaneForms::Overlay},
                            {"soft_light", &createSoftLightProcessing},
                            {"hard_light", &createHardLightProcessing, vftest::LaneForms::HardLight},
                            {"linear_light", &createLinearLightProcessing, vftest::LaneForms::Shared, true},
                            {"vivid_light", &createVividLightProcessing, vftest::LaneForms::Shared, true},
                            {"pin_light", &createPinLightProcessing, vftest::LaneForms::Shared, true},
                            {"hard_mix", &createHardMixProcessing, vftest::LaneForms::Shared, true},
                            {"linear_burn", &createLinearBurnProcessing, vftest::LaneForms::Shared, true},
                            {"color_burn", &createColorBurnProcessing},
                            {"color_dodge", &createColorDodgeProcessing},
                            {"lighten", &createLightenProcessing},
                            {"screen", &createScreenProcessing},
                            {"plus", &createPlusProcessing},
                            {"plus_ab", &createPlusAbProcessing, vftest::LaneForms::Shared, true}};

// Width and height in elements. Rows lie 64 elements apart, so a shape with more than one row must
// not be wider than 64.
struct Shape {
    int32_t width, height;
};
// Parts of a tile's width over several rows, and a whole tile as one run.
const Shape kShapes[] = {{16, 3}, {48, 2}, {4096, 1}};

// Element index of (x, y) in a plane whose rows lie 64 elements apart.
size_t at(int32_t x, int32_t y)
{
    // For example (2, 1) is element 66. A shape of height 1 may be wider than 64, because with y =
    // 0 the index is simply x.
    return size_t(y) * 64 + size_t(x);
}

// The same bits, or NaN in both elements of a float destination.
bool sameElement(int type, const AnyPlane& a, const AnyPlane& b, size_t i)
{
    // Comparing bits keeps -0.0 and +0.0 apart. NaN is the one exception, as two NaNs may carry
    // different bits, and integer destinations get no exception at all.
    return a.bits(i) == b.bits(i) || (type == TypeFloat && std::isnan(a.get(i)) && std::isnan(b.get(i)));
}

void* elementOf(AnyPlane& p, size_t i)
{
    // The element type is known only at run time, so the address is worked out in bytes.
    return static_cast<unsigned char*>(p.data()) + i * vftest::elementBytes(p.type());
}

// For one tuple, runs the same inputs down the vector road and the scalar road into two
// sentinel-filled planes, then compares them element by element, checks the bytes around the piece
// and repeats the run in place. The generator is passed by reference, so each tuple goes on from
// where the last one stopped and gets different planes.
void compareRoads(const Family& f, const vftest::SeparableTuple& t, std::mt19937& rng)
{
    const unsigned char sentinel = 0xA5;
    for (const Shape& s : kShapes)
        for (size_t shift : {size_t(0), size_t(1)}) {
            // Several rows need height * 64 elements, gaps included: 16 x 3 takes 192. A single
            // run takes just its width, 4096.
            const size_t n = s.height == 1 ? size_t(s.width) : at(0, s.height);
            // The backdrop alpha is created with the backdrop colour's type, which the factories
            // demand. The inputs are filled once here and shared by the four combinations of
            // inverted and opacity below.
            AnyPlane x1(t.x1, n, shift), a1(t.x1, n, shift), x2(t.x2, n, shift), a2(t.a2, n, shift);
            vftest::fillColours(x1, rng);
            vftest::fillColours(x2, rng);
            vftest::fillAlphas(a1, a2, rng);
            for (bool inverted : {false, true})
                for (float opacity : {1.0f, 0.6f}) {
                    std::ostringstream where;
                    where << f.name << " <" << t.d << ", " << t.x1 << ", " << t.x2 << ", " << t.a2 << "> "
                          << s.width << " x " << s.height << " shift " << shift
                          << (inverted ? " inverted" : "") << " opacity " << opacity;
                    SCOPED_TRACE(where.str());
                    // A new operator for each combination, so no opacity or mode is carried over
                    // from the previous one.
                    auto op = f.create(t.d, t.x1, t.x1, t.x2, t.a2);
                    ASSERT_TRUE(op);
                    op->setOpacity(opacity);
                    vftest::combinerFields(*op).inverted = inverted ? 1 : 0;
                    AnyPlane rows(t.d, n, shift), scalar(t.d, n, shift);
                    // Both destinations start from the same known bytes, so a write outside the
                    // piece can be seen later.
                    rows.fillBytes(sentinel);
                    scalar.fillBytes(sentinel);
                    const ISize dims(s.width, s.height);
                    // The last argument picks the road: false for the one a piece normally takes,
                    // true for the scalar one. All other arguments stay the same, so a difference
                    // can only come from the road.
                    vftest::runPiece(*op, rows.data(), x1.data(), a1.data(), x2.data(), a2.data(), dims,
                                     false);
                    vftest::runPiece(*op, scalar.data(), x1.data(), a1.data(), x2.data(), a2.data(), dims,
                                     true);
                    // With no vector rows there is nothing for the roads to differ in, so here
                    // both must match a run of each element as a 1 x 1 piece, without the
                    // allowances made further down.
                    if (f.loopOnly) {
                        AnyPlane single(t.d, n, shift);
                        for (int32_t y = 0; y < s.height; ++y)
                            for (int32_t x = 0; x < s.width; ++x) {
                                const size_t i = at(x, y);
                                // The source and destination addresses all move to element i, so
                                // the operator sees this element without its neighbours.
                                vftest::runPiece(*op, elementOf(single, i), elementOf(x1, i),
                                                 elementOf(a1, i), elementOf(x2, i), elementOf(a2, i),
                                                 ISize(1, 1), false);
                                ASSERT_TRUE(sameElement(t.d, rows, single, i) &&
                                            sameElement(t.d, scalar, single, i))
                                    << "element " << i << ": piece " << rows.get(i) << ", scalar "
                                    << scalar.get(i) << ", alone " << single.get(i) << " (x1 " << x1.get(i)
                                    << " a1 " << a1.get(i) << " x2 " << x2.get(i) << " a2 " << a2.get(i)
                                    << ")";
                            }
                    }
                    // Counts the mismatches that neither the shared rules nor the family's own
                    // forms explain.
                    int differ = 0;
                    for (int32_t y = 0; y < s.height; ++y)
                        for (int32_t x = 0; x < s.width; ++x) {
                            const size_t i = at(x, y);
                            // The counter stands last in the condition, so it advances only for an
                            // unexplained mismatch. The first three are reported with their inputs
                            // and the rest are only counted, which keeps a broken tuple from
                            // flooding the log.
                            if (!vftest::roadsAgree(t.d, inverted, rows, scalar, i) &&
                                !vftest::laneFormsDiffer(f.forms, t.x1, t.x2, t.a2, x1.data(), a1.data(),
                                                         x2.data(), a2.data(), i, opacity, inverted) &&
                                differ++ < 3)
                                ADD_FAILURE() << "element " << i << ": rows " << rows.get(i) << " scalar "
                                              << scalar.get(i) << " (x1 " << x1.get(i) << " a1 " << a1.get(i)
                                              << " x2 " << x2.get(i) << " a2 " << a2.get(i) << ")";
                        }
                    ASSERT_EQ(differ, 0);
                    // Outside the piece every byte keeps the sentinel, on both roads.
                    const size_t bytes = vftest::elementBytes(t.d);
                    // Marks the elements the piece covers. For 16 x 3 these are columns 0 to 15 of
                    // each row, so columns 16 to 63 must keep the sentinel just like the bytes
                    // before and after the plane.
                    std::vector<bool> written(n, false);
                    for (int32_t y = 0; y < s.height; ++y)
                        for (int32_t x = 0; x < s.width; ++x)
                            written[at(x, y)] = true;
                    for (const AnyPlane* p : {&rows, &scalar}) {
                        const std::vector<unsigned char> all = p->allBytes();
                        for (size_t b = 0; b < all.size(); ++b) {
                            // Turns a byte position into an element index. With a shift of 1 and
                            // 2-byte elements, bytes 0 and 1 lie before the plane and byte 2
                            // belongs to element 0. The range tests must come first, because the
                            // subtraction would wrap below the shift and the lookup would run past
                            // the end of written.
                            const bool inside =
                                b >= shift * bytes && b < (shift + n) * bytes && written[b / bytes - shift];
                            if (!inside) {
                                ASSERT_EQ(all[b], sentinel) << "byte " << b << " outside the piece";
                            }
                        }
                    }

                    // In place: the destination is the backdrop colour plane itself.
                    if (t.d == t.x1) {
                        // Works on a copy because x1 is still needed by the remaining
                        // combinations. Only equal types can share a plane. The result must match
                        // the separate destination to the bit, so the rows may not read a backdrop
                        // element after overwriting it.
                        AnyPlane inPlace(x1);
                        vftest::runPiece(*op, inPlace.data(), inPlace.data(), a1.data(), x2.data(), a2.data(),
                                         dims, false);
                        for (int32_t y = 0; y < s.height; ++y)
                            for (int32_t x = 0; x < s.width; ++x)
                                ASSERT_EQ(inPlace.bits(at(x, y)), rows.bits(at(x, y))) << "in place at " << x;
                    }
                }
        }
}

// The parameter is an index into kFamilies.
class SeparableRows : public ::testing::TestWithParam<int> {};

TEST_P(SeparableRows, AgreeWithTheScalarRoadOnEveryTuple)
{
    const Family& f = kFamilies[GetParam()];
    // The seed depends only on the family's index, so a family gets the same planes whether it
    // runs alone or with the others.
    std::mt19937 rng(20261218u + unsigned(GetParam()));
    // A failed ASSERT inside compareRoads returns from that function only, so the remaining tuples
    // are still tested.
    for (const vftest::SeparableTuple& t : vftest::separableTuples())
        compareRoads(f, t, rng);
}

// The end of the range is exclusive, so the size of the table gives each entry one test, and a new
// entry is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Families, SeparableRows, ::testing::Range(0, int(std::size(kFamilies))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kFamilies[info.param].name);
                         });

// A lane's value does not depend on its neighbours: a group where only some pixels are transparent
// gives each pixel what a group of its own kind gives it.
TEST(SeparableRowsLanes, PartlyTransparentGroupsMatchWholeGroups)
{
    for (const Family& f : kFamilies) {
        // One tuple with differing types is enough here, since the question is whether lanes
        // influence each other and not what they compute.
        auto op = f.create(-1, -2, -2, -1, -3);
        ASSERT_TRUE(op);
        op->setOpacity(0.8f);
        AnyPlane x1(-2, 16), a1(-2, 16), x2(-1, 16), a2(-3, 16), mixed(-1, 16);
        for (size_t i = 0; i < 16; ++i) {
            // The colours differ in each lane, from 129 to 15129 in the backdrop and from 0 to 195
            // in the layer, so a value taken from the wrong lane would show.
            x1.set(i, 1000.0 * double(i) + 129);
            // Lanes 0, 3, 6, 9, 12 and 15 have both alphas at zero and the others have neither.
            // Three does not divide four, so each run of four lanes holds both kinds.
            a1.set(i, i % 3 ? 40000 : 0);
            x2.set(i, double(i) * 13);
            a2.set(i, i % 3 ? 0.7 : 0.0);
        }
        vftest::runPiece(*op, mixed.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(16, 1), false);
        for (size_t i = 0; i < 16; ++i) {
            // Pixel i is repeated in all sixteen lanes, giving a group that is wholly transparent
            // or wholly not. Its first lane must then equal lane i of the mixed run.
            AnyPlane sx1(-2, 16), sa1(-2, 16), sx2(-1, 16), sa2(-3, 16), whole(-1, 16);
            for (size_t k = 0; k < 16; ++k) {
                sx1.set(k, x1.get(i));
                sa1.set(k, a1.get(i));
                sx2.set(k, x2.get(i));
                sa2.set(k, a2.get(i));
            }
            vftest::runPiece(*op, whole.data(), sx1.data(), sa1.data(), sx2.data(), sa2.data(), ISize(16, 1),
                             false);
            EXPECT_EQ(mixed.get(i), whole.get(0)) << f.name << " lane " << i;
        }
    }
}

} // namespace

// Linear and vivid light have no rows: whatever the width (16 wide, a whole tile as one run, parts
// of rows), every piece stores what each element stores alone, to the bit (two NaNs aside), and the
// integer ties keep the scalar road's rounding.
TEST(SeparableRowsLanes, FamiliesWithoutRowsStoreTheElementRuleInEveryPiece)
{
    // These two families are run here with fresh random planes and no scalar road; only the piece
    // and its single elements are compared.
    const vftest::SeparableFactory families[] = {&createLinearLightProcessing, &createVividLightProcessing};
    std::mt19937 rng(20261219u);
    for (vftest::SeparableFactory create : families)
        for (const vftest::SeparableTuple& t : vftest::separableTuples())
            for (const Shape& s : {Shape{16, 1}, Shape{4096, 1}, Shape{17, 2}})
                for (bool inverted : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "<" << t.d << ", " << t.x1 << ", " << t.x2 << ", " << t.a2 << "> "
                                 << s.width << " x " << s.height << (inverted ? " inverted" : ""));
                    // The 17 x 2 shape gets 128 elements, and its last one is at index 80. Its
                    // width is one more than 16, so each row ends in a single leftover element.
                    const size_t n = s.height == 1 ? size_t(s.width) : at(0, s.height);
                    // The lone destination has one element and is overwritten at each step, so it
                    // must be compared before the next run.
                    AnyPlane x1(t.x1, n), a1(t.x1, n), x2(t.x2, n), a2(t.a2, n), piece(t.d, n), alone(t.d, 1);
                    vftest::fillColours(x1, rng);
                    vftest::fillColours(x2, rng);
                    vftest::fillAlphas(a1, a2, rng);
                    auto op = create(t.d, t.x1, t.x1, t.x2, t.a2);
                    ASSERT_TRUE(op);
                    op->setOpacity(0.6f);
                    vftest::combinerFields(*op).inverted = inverted ? 1 : 0;
                    const ISize dims(s.width, s.height);
                    vftest::runPiece(*op, piece.data(), x1.data(), a1.data(), x2.data(), a2.data(), dims,
                                     false);
                    const auto element = [](AnyPlane& p, size_t i) {
                        return static_cast<unsigned char*>(p.data()) + i * vftest::elementBytes(p.type());
                    };
                    int differ = 0;
                    for (int32_t y = 0; y < s.height; ++y)
                        for (int32_t x = 0; x < s.width; ++x) {
                            const size_t i = at(x, y);
                            // The same operator, with the same opacity and mode, handles the
                            // single element, so only the piece size differs from the run above.
                            vftest::runPiece(*op, alone.data(), element(x1, i), element(a1, i),
                                             element(x2, i), element(a2, i), ISize(1, 1), false);
                            // Integer destinations are never NaN, so for them only equal bits
                            // pass.
                            const bool same = piece.bits(i) == alone.bits(0) ||
                                              (std::isnan(piece.get(i)) && std::isnan(alone.get(0)));
                            if (!same && differ++ < 3)
                                ADD_FAILURE() << "element " << i << ": piece " << piece.get(i) << " alone "
                                              << alone.get(0);
                        }
                    // Checked after the whole piece, so up to three mismatches are reported before
                    // the test ends at this combination.
                    ASSERT_EQ(differ, 0);
                }
}
