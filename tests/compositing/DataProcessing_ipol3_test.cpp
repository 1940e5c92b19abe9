// The four-plane interpolation operators: factory, opacity scaling, shortcut rules and kernel
// modes, worked values, the run-time oracle through the driver, and the vector gate.

#include "IpolOracle.h"

#include "compositing/DataProcessing_ipol3.h"
#include "pixels/OperatorRows.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

using namespace Zenfa::DataStorage;
using namespace ipolref;

namespace {

// Filled by capture() while that is installed as the Qt message handler, then compared as a whole
// list, so the number and the order of the messages both matter.
QStringList g_messages;

// Keeps critical messages of the "lib.ds" category and drops whatever else is logged while it is
// installed, so unrelated output cannot upset the comparison.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg && QString(context.category) == "lib.ds")
        g_messages << message;
}

// Forces the scalar row loop for as long as the object lives. The destructor sets the switch to
// false, not to its earlier value, so these objects must not be nested: the inner one would end
// the forcing of the outer one too.
struct ScalarRoad {
    explicit ScalarRoad(bool on) { Simd::forceScalarRows(on); }
    ~ScalarRoad() { Simd::forceScalarRows(false); }
};

const int kCodes[] = {U8, U16, F32};

// Gives the tests scaledOpacity and kernelMode of the concrete template. The template arguments
// must be the codes the operator was made with, or the cast yields null. The reference borrows
// from op, which must outlive it.
template <int D, int A, int B, int M> DataProcessing_ipol3<D, A, B, M>& member(BaseDataProcessing& op)
{
    auto* p = dynamic_cast<DataProcessing_ipol3<D, A, B, M>*>(&op);
    EXPECT_NE(p, nullptr);
    return *p;
}

TEST(Ipol3, EveryTupleGivesItsOperatorAndBadCodesGiveNothing)
{
    for (int d : kCodes)
        for (int a : kCodes)
            for (int b : kCodes)
                for (int m : kCodes) {
                    auto op = makeIpol3Processing(d, a, b, m);
                    // An assertion rather than an expectation, because the lines below dereference
                    // op.
                    ASSERT_TRUE(op);
                    EXPECT_EQ(op->refCount(), 1);
                    EXPECT_EQ(op->opacity, 1.0f);
                    // At the initial opacity of 1.0 the check has a decision to make even when no
                    // source is uniform: it selects the plain mask mode, so it has to be asked for
                    // every piece.
                    EXPECT_TRUE(op->alwaysCheckShortcut());
                    // Plane 0 is the destination and planes 1 to 3 are a, b and the mask. An index
                    // beyond them, or a negative one, gives 0, which is none of the type codes.
                    const int expected[] = {d, a, b, m, 0, 0};
                    for (int i = 0; i < 6; ++i)
                        EXPECT_EQ(op->planeType(i), expected[i]);
                    EXPECT_EQ(op->planeType(-1), 0);
                }
    using Member = DataProcessing_ipol3<-2, -3, -1, -2>;
    // The first three codes differ from each other, so exchanging two of them inside the factory
    // would build another template and the cast would give null.
    EXPECT_NE(dynamic_cast<Member*>(createIpol3Processing(-2, -3, -1, -2).get()), nullptr);
    auto first = makeIpol3Processing(-1, -1, -1, -1);
    auto& k = member<-1, -1, -1, -1>(*first);
    // The state before any call of setOpacity or checkShortcut: full opacity already scaled to 8
    // bits, and mode 0, the one that weights the mask by the opacity.
    EXPECT_EQ(k.scaledOpacity, 255);
    EXPECT_EQ(k.kernelMode, 0u);

    // Installed just around the failing calls, so that the list holds their messages and nothing
    // from the loop above.
    qInstallMessageHandler(capture);
    // The five calls put an unusable code in each position in turn, the mask position twice: one
    // below the valid range and one positive.
    EXPECT_FALSE(makeIpol3Processing(-4, -1, -1, -1));
    EXPECT_FALSE(makeIpol3Processing(-1, 2, -1, -1));
    EXPECT_FALSE(makeIpol3Processing(-1, -1, 0, -3));
    EXPECT_FALSE(createIpol3Processing(-2, -3, -1, -4));
    EXPECT_FALSE(makeIpol3Processing(-1, -1, -1, 1));
    // A null handler puts Qt's default one back for the tests that follow.
    qInstallMessageHandler(nullptr);
    // The text names the first three codes and not the mask's. A bad mask type therefore shows
    // three valid codes: (-2, -3, -1, -4) is reported as ( -2, -3, -1 ).
    const QStringList expected = {
        "( -4, -1, -1 ) unsupported parameters type\n", "( -1, 2, -1 ) unsupported parameters type\n",
        "( -1, -1, 0 ) unsupported parameters type\n",  "( -2, -3, -1 ) unsupported parameters type\n",
        "( -1, -1, -1 ) unsupported parameters type\n",
    };
    EXPECT_EQ(g_messages, expected);
}

TEST(Ipol3, SetOpacityScalesIntoTheOpacityType)
{
    // One opacity with the value expected on the 8-bit, 16-bit and float scales; a double holds
    // the integers of both scales exactly. The last field tells whether the check must run for
    // every piece.
    struct Case {
        float x;
        double q8, q16, qf;
        bool always;
    };
    // Values are clamped to 0..1, then scaled and rounded to nearest: 0.99 * 255 = 252.45 gives
    // 252, and 0.99 * 65535 = 64879.65 gives 64880. The smallest inputs part the scales: 0.0019 is
    // 0.48 in 8 bits, hence 0, but 124.5 and a little more in 16 bits, hence 125.
    const Case cases[] = {
        {0.5f, 128, 32768, 0.5, false},  {1.5f, 255, 65535, 1.0, true},      {1.0f, 255, 65535, 1.0, true},
        {0.0f, 0, 0, 0.0, true},         {-0.25f, 0, 0, 0.0, true},          {0.99f, 252, 64880, 0.99f, false},
        {0.001f, 0, 66, 0.001f, false},  {0.0019f, 0, 125, 0.0019f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The sources choose the scale and the destination has no say. Two 8-bit planes with a
        // float mask stay on 8 bits, a 16-bit mask raises them to 16 bits even for a float
        // destination, and three float sources keep a float even for an 8-bit destination.
        auto o8 = makeIpol3Processing(-1, -1, -1, -3), o16 = makeIpol3Processing(-3, -1, -1, -2),
             of = makeIpol3Processing(-1, -3, -3, -3);
        for (auto* op : {o8.get(), o16.get(), of.get()})
            op->setOpacity(c.x);
        const double q8 = member<-1, -1, -1, -3>(*o8).scaledOpacity;
        const double q16 = member<-3, -1, -1, -2>(*o16).scaledOpacity;
        const float qf = member<-1, -3, -3, -3>(*of).scaledOpacity;
        EXPECT_EQ(q8, c.q8);
        EXPECT_EQ(q16, c.q16);
        EXPECT_EQ(qf, float(c.qf));
        // The public opacity keeps the number as given, 1.5 or -0.25 included; only the scaled
        // copy is clamped.
        for (auto* op : {o8.get(), o16.get(), of.get()})
            EXPECT_EQ(op->opacity, c.x);
        // The flag follows the scaled opacity: it is set when that is zero or full, the two cases
        // in which opacity alone changes what a piece needs.
        EXPECT_EQ(o16->alwaysCheckShortcut(), c.always);
        EXPECT_EQ(of->alwaysCheckShortcut(), c.always);
        // 0.001 and 0.0019 are 0 on the 8-bit scale.
        EXPECT_EQ(o8->alwaysCheckShortcut(), c.always || c.q8 == 0);
    }
}

// The check's rules in their order, with the mode they leave; a rule that copies leaves the mode
// as it was (here a marker), and processTile resets it even for an empty piece.
TEST(Ipol3, ShortcutRulesAndKernelMode)
{
    auto op = makeIpol3Processing(-1, -1, -1, -1);
    auto& k = member<-1, -1, -1, -1>(*op);
    // The check takes pointers to values in each plane's own type, and a null pointer means that
    // the plane is not uniform in this piece.
    const uint8_t zero = 0, full = 255, part = 100, a = 10, b = 20;
    // The codes are 1 to copy a, 2 to copy b, -1 when all three sources are uniform and one result
    // fills the piece, and 0 to run the kernel in the mode left behind.
    struct Case {
        float opacity;
        const uint8_t *aU, *bU, *mU;
        int code;
        uint32_t mode; // 9: untouched
    };
    // The modes are 0 for mask times opacity, 1 for the mask alone at full opacity, and 2 for one
    // constant weight from a uniform mask. Opacity 0 wins over everything, and a zero mask copies
    // a. A full mask copies b at opacity 1.0 only: at 0.5 it leaves a constant weight of 128 in
    // 255, so the kernel still has to run.
    const Case cases[] = {
        {0.0f, &a, &b, &part, 1, 9},       {0.0f, nullptr, nullptr, nullptr, 1, 9},
        {1.0f, nullptr, nullptr, nullptr, 0, 1}, {0.5f, &a, &b, nullptr, 0, 0},
        {0.5f, nullptr, nullptr, &zero, 1, 9},   {1.0f, &a, nullptr, &full, 2, 9},
        {0.5f, nullptr, nullptr, &full, 0, 2},   {0.5f, &a, &b, &full, -1, 2},
        {1.0f, &a, nullptr, &part, 0, 2},        {1.0f, &a, &b, &part, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opacity << " " << bool(c.aU) << bool(c.bU) << bool(c.mU));
        // The rules read the scaled opacity, so it must be set before the check.
        op->setOpacity(c.opacity);
        // The marker is planted again for each row, since a row that chooses a mode overwrites it.
        k.kernelMode = 9;
        EXPECT_EQ(op->checkShortcut(c.aU, c.bU, c.mU), c.code);
        EXPECT_EQ(k.kernelMode, c.mode);
    }
    uint8_t d[4] = {}, s[4] = {};
    for (const Zenfa::ISize dims : {Zenfa::ISize(0, 1), Zenfa::ISize(1, 0), Zenfa::ISize(-3, 2)}) {
        // A chosen mode is meant for the one piece that follows. Were it left in place by an empty
        // piece, the next piece processed without a check would run with a constant weight instead
        // of mode 0.
        k.kernelMode = 2;
        op->processTile(d, s, s, s, dims, 0);
        EXPECT_EQ(k.kernelMode, 0u);
    }

    // A float mask is full only at exactly 1.0; a 16-bit mask at 65535.
    auto opf = makeIpol3Processing(-1, -1, -1, -3);
    // The mask is judged in its own type: 0.9999 * 255 = 254.97 would round to 255 and count as
    // full if it were brought to 8 bits first.
    const float nearly = 0.9999f, one = 1.0f;
    EXPECT_EQ(opf->checkShortcut(nullptr, nullptr, &nearly), 0);
    const uint32_t modeAfter = member<-1, -1, -1, -3>(*opf).kernelMode;
    EXPECT_EQ(modeAfter, 2u);
    EXPECT_EQ(opf->checkShortcut(nullptr, nullptr, &one), 2);
    auto op16 = makeIpol3Processing(-1, -1, -1, -2);
    // The same holds for 16 bits: 65534 / 257 rounds to 255, yet it is not full and the kernel
    // must run.
    const uint16_t m16 = 65535, m16p = 65534;
    EXPECT_EQ(op16->checkShortcut(nullptr, nullptr, &m16), 2);
    EXPECT_EQ(op16->checkShortcut(nullptr, nullptr, &m16p), 0);
}

// Runs one element through processTile after the check chose the mode: 1 for a mask at full
// opacity, 0 for a partial one (no uniform tile), 2 for a uniform mask.
Val runOne(int d, int a, int b, int m, float opacity, bool uniformMask, double av, double bv, double mv)
{
    auto op = makeIpol3Processing(d, a, b, m);
    op->setOpacity(opacity);
    // Each plane has one element in its own type, and make() takes integer planes as raw steps, so
    // 200 in an 8-bit mask means 200 / 255.
    Buffer bd(d, 1), ba(a, 1), bb(b, 1), bm(m, 1);
    ba.set(0, make(a, av));
    bb.set(0, make(b, bv));
    bm.set(0, make(m, mv));
    // The check must come before processTile because it leaves the mode there. The expected 0
    // limits the inputs: an opacity of 0, a uniform zero mask, or a uniform full mask at opacity
    // 1.0 would ask for a copy instead.
    EXPECT_EQ(op->checkShortcut(nullptr, nullptr, uniformMask ? bm.data() : nullptr), 0);
    // A piece one element wide runs the scalar loop, so the values worked out below follow the
    // loop's rounding.
    op->processTile(bd.data(), ba.data(), bb.data(), bm.data(), Zenfa::ISize(1, 1), 0);
    return bd.get(0);
}

TEST(Ipol3, WorkedValues)
{
    using lerpref::c16;
    using lerpref::c8;
    struct Case {
        int d, a, b, m;
        float opacity;
        bool uniformMask;
        double av, bv, mv;
        double expected;
    };
    // First row: opacity 0.5 is 128, the weight is 200 * 128 / 255 = 100, and 10 + 240 * 100 / 255
    // = 104. With 8-bit colours the plain mask mode brings a 16-bit mask down to 8 bits, so 128
    // becomes 0 and the result is a; below full opacity the mask keeps its 16 bits, so 100 at 0.99
    // weighs 99. A float colour with an 8-bit mask stays float in the plain mode (0.26) but moves
    // to 8-bit steps when weighted (66 / 255).
    const Case cases[] = {
        // 8-bit destination: weighted mask, in 8 and 16 bits; mask; constant weight.
        {-1, -1, -1, -1, 0.5f, false, 10, 250, 200, 104},
        {-1, -1, -1, -2, 0.5f, false, 10, 250, 51400, 104},
        {-1, -1, -1, -1, 1.0f, false, 10, 250, 200, 198},
        {-1, -1, -1, -2, 1.0f, false, 10, 250, 128, 10},
        {-1, -1, -1, -1, 0.5f, true, 10, 250, 255, 130},
        {-1, -1, -1, -2, 0.5f, true, 10, 250, 65535, 130},
        // 16-bit destination.
        {-2, -1, -1, -1, 1.0f, false, 0, 255, 128, 32896},
        {-2, -2, -2, -2, 0.5f, false, 0, 65535, 65535, 32768},
        {-2, -1, -1, -2, 1.0f, false, 0, 255, 100, 0},
        {-2, -1, -1, -2, 0.99f, false, 0, 255, 100, 99},
        {-2, -3, -3, -3, 1.0f, false, 0.0, 1.0, 0.5, 32768},
        {-2, -1, -1, -1, 1.0f, false, 0, 255, 255, 65535},
        {-2, -2, -2, -2, 1.0f, false, 0, 65535, 65535, 65535},
        // Float destination.
        {-3, -1, -1, -1, 1.0f, false, 0, 255, 128, 128 * c8},
        {-3, -1, -1, -1, 0.5f, false, 3, 3, 77, 3 * c8},
        {-3, -1, -1, -1, 1.0f, false, 1, 200, 0, c8},
        {-3, -1, -2, -2, 1.0f, false, 1, 200, 0, 257 * c16},
        {-3, -3, -1, -1, 1.0f, false, 0.5, 0, 0, 0.50196081f},
        {-3, -3, -3, -1, 1.0f, false, 0.0, 1.0, 51, 0.20000002f},
        {-3, -3, -3, -1, 1.0f, false, 0.1f, 0.9f, 51, 0.26f},
        {-3, -3, -3, -1, 0.99f, false, 0.1f, 0.9f, 51, 0.25882354f},
        {-3, -3, -3, -1, 0.5f, true, 0.0, 1.0, 255, 0.50196081f},
        {-3, -1, -1, -2, 1.0f, false, 10, 250, 100, 0.039215688f},
        {-3, -1, -1, -2, 0.99f, false, 10, 250, 100, 0.040634774f},
        {-3, -2, -2, -2, 0.5f, false, 0, 65535, 65535, 0.50000763f},
        {-3, -3, -3, -3, 1.0f, false, 0.25, 0.75, 0.5, 0.5},
        {-3, -3, -3, -3, 0.5f, false, 0.25, 0.75, 0.5, 0.375},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(lerpref::tuple(c.d, c.a, c.b, c.m) + " at " + std::to_string(c.opacity));
        const Val got = runOne(c.d, c.a, c.b, c.m, c.opacity, c.uniformMask, c.av, c.bv, c.mv);
        // The expected number is built in the destination's type, so an integer case must match to
        // the step and a float case is not compared with a wider double.
        const Val want = make(c.d, c.expected);
        EXPECT_TRUE(same(got, want)) << show(got) << " for " << show(want);
    }
    // Ties the decimal literals of the table to their meaning: each is a whole number of 8-bit
    // steps, which shows that those results passed through 8 bits although the destination is
    // float.
    EXPECT_EQ(0.50196081f, 128 * c8);
    EXPECT_EQ(0.20000002f, 51 * c8);
    EXPECT_EQ(0.25882354f, 66 * c8);
}

// Every tuple and opacity through the four-plane driver on the 200 x 130 fixture: uniform zero
// and full masks, a tile of three uniform sources, uniform partial masks over mixed sources in a
// whole tile, the 8-wide last column and the 2-high last row, and mixed tiles everywhere else.
// Pieces 64 wide take the vector road unless the scalar loop is forced; the 8-wide ones never.
TEST(Ipol3, DriverMatchesTheOracleForEveryTupleOpacityAndRoad)
{
    for (int a : kCodes)
        for (int b : kCodes)
            for (int m : kCodes) {
                // Tiles are counted along the rows, four across and three down. Tile 2 is uniform
                // in all three sources, and tiles 0 and 1 have the zero and the full mask. The
                // partial masks lie in tile 4, which is whole, in tile 7, which is 8 wide, and in
                // tile 9, which is 2 high.
                const AnyPlane A = fixture(a, 11, {{2, 0.25}, {3, 1.0}, {6, 0.5}});
                const AnyPlane B = fixture(b, 12, {{2, 0.75}, {3, 0.0}, {7, 0.5}});
                const AnyPlane M = fixture(m, 13, {{0, 0.0}, {1, 1.0}, {2, 0.5}, {4, 0.3}, {7, 0.6}, {9, 0.2}});
                const DataChannel ca = A.channel(), cb = B.channel(), cm = M.channel();
                for (int d : kCodes)
                    for (float opacity : {0.0f, 0.37f, 1.0f})
                        for (bool forced : {true, false}) {
                            SCOPED_TRACE(lerpref::tuple(d, a, b, m) + " at " + std::to_string(opacity) +
                                         (forced ? " scalar" : " vector"));
                            // Declared before the driver call and alive until the end of the
                            // iteration, so the whole run takes one road.
                            ScalarRoad road(forced);
                            auto op = makeIpol3Processing(d, a, b, m);
                            op->setOpacity(opacity);
                            // The destination starts with mixed content of its own, so a tile the
                            // driver failed to write would show up as a mismatch.
                            DataChannel dst = fixture(d, 14, {}).channel();
                            ProcessingTarget target;
                            target.channel = &dst;
                            target.region.unite(dst.rect());
                            // All offsets are zero, so one (x, y) addresses the same element in
                            // the destination and the sources, as the comparison below assumes.
                            applyProcessing(*op, target, {&ca, {0, 0}}, {&cb, {0, 0}}, {&cm, {0, 0}});
                            const AnyPlane out = AnyPlane::read(dst, d);

                            // The opacity is scaled into the common type of the three sources; d
                            // is left out on purpose.
                            const Val q = scaledOpacity(common({a, b, m}), opacity);
                            int bad = 0;
                            for (int ty = 0; ty < 130; ty += 64)
                                for (int tx = 0; tx < 200; tx += 64) {
                                    const Val* aU = A.uniformAt(tx, ty) ? &A.at(tx, ty) : nullptr;
                                    const Val* bU = B.uniformAt(tx, ty) ? &B.at(tx, ty) : nullptr;
                                    const Val* mU = M.uniformAt(tx, ty) ? &M.at(tx, ty) : nullptr;
                                    int mode = 0, code = 0;
                                    // Mirrors when the driver asks for the check: for a scaled
                                    // opacity of zero or full, or for a uniform source. A mixed
                                    // tile at 0.37 meets none of these and keeps code 0 and mode
                                    // 0.
                                    if (isZero(q) || isFull(q) || aU || bU || mU)
                                        code = ipol3Check(q, aU, bU, mU, mode);
                                    // Width alone decides. The last column starts at 192 and is
                                    // 200 - 192 = 8 wide, so it runs the loop, while the 2-high
                                    // last row still has 64-wide pieces for the vector road.
                                    const bool vec = !forced && std::min(200, tx + 64) - tx == 64;
                                    for (int y = ty; y < std::min(130, ty + 64); ++y)
                                        for (int x = tx; x < std::min(200, tx + 64); ++x) {
                                            const Val got = out.at(x, y);
                                            bool ok;
                                            Val want;
                                            if (code == 1 || code == 2) {
                                                // A copy does not go through the kernel, so either
                                                // of the two results that copied() allows is
                                                // accepted.
                                                const auto c = copied(code == 1 ? A.at(x, y) : B.at(x, y), d);
                                                want = c.first;
                                                ok = same(got, c.first) || same(got, c.second);
                                            } else if (code == -1) {
                                                // Code -1 implies that all three pointers are set.
                                                // The single fill value follows the loop's rule even
                                                // in a 64-wide tile on the vector road, hence the
                                                // final false.
                                                want = ipol3Element(d, 2, q, *aU, *bU, *mU, false);
                                                ok = same(got, want);
                                            } else {
                                                // In mode 2 the kernel takes its weight from the
                                                // first mask element of the piece, so the oracle is
                                                // given the tile's corner.
                                                want = ipol3Element(d, mode, q, A.at(x, y), B.at(x, y),
                                                                    mode == 2 ? M.at(tx, ty) : M.at(x, y), vec);
                                                ok = same(got, want, vec);
                                            }
                                            // Each mismatch is counted but only the first three of
                                            // a run are printed, which keeps a broken kernel from
                                            // flooding the log.
                                            if (!ok && ++bad <= 3)
                                                ADD_FAILURE() << "(" << x << ", " << y << ") code " << code
                                                              << " mode " << mode << ": " << show(got)
                                                              << " for " << show(want);
                                        }
                                }
                            EXPECT_EQ(bad, 0);
                        }
            }
}

// Each mode on one tile of every tuple's value pools (edges, ties, values outside 0..1,
// non-finite floats), as one row of 4096: the vector road against the oracle's rounding of
// ties to even, the scalar road against its loop rules, and both roads byte for byte alike
// where every plane is an integer.
TEST(Ipol3, BothRoadsForEveryTupleAndMode)
{
    for (int d : kCodes)
        for (int a : kCodes)
            for (int b : kCodes)
                for (int m : kCodes) {
                    const auto pa = pool(a, 21, 97), pb = pool(b, 22, 89), pm = pool(m, 23, 83);
                    Buffer ba(a, 4096), bb(b, 4096), bm(m, 4096);
                    for (int i = 0; i < 4096; ++i) {
                        // The three planes walk their pools with different strides and starts, so
                        // an edge value of one plane meets varied values of the others instead of
                        // the same partner each time.
                        ba.set(i, pa[(i * 7) % pa.size()]);
                        bb.set(i, pb[(i * 13 + 5) % pb.size()]);
                        bm.set(i, pm[(i * 3 + 1) % pm.size()]);
                    }
                    for (int mode = 0; mode < 3; ++mode) {
                        SCOPED_TRACE(lerpref::tuple(d, a, b, m) + " mode " + std::to_string(mode));
                        // Indexed by forced: 0 is the vector road and 1 the scalar one.
                        Buffer out[2] = {Buffer(d, 4096), Buffer(d, 4096)};
                        for (int forced = 0; forced < 2; ++forced) {
                            ScalarRoad road(forced);
                            auto op = makeIpol3Processing(d, a, b, m);
                            // With no uniform source, 1.0 makes the check choose mode 1 and 0.6
                            // leaves mode 0; a uniform mask at 0.6 gives mode 2.
                            op->setOpacity(mode == 1 ? 1.0f : 0.6f);
                            const Val m0 = bm.get(0);
                            Buffer one(m, 1);
                            // A uniform zero mask would be answered with a copy of a and mode 2
                            // would never be set, so a zero is replaced by a partial value.
                            one.set(0, mode == 2 && isZero(m0) ? make(m, m == F32 ? 0.5 : 99) : m0);
                            // The check sees the separate element while the kernel reads the
                            // plane, so both must hold the same weight. Mode 2 is the last one, so
                            // the changed element does not reach modes 0 and 1, and the second
                            // road finds it already in place.
                            if (mode == 2)
                                bm.set(0, one.get(0));
                            EXPECT_EQ(op->checkShortcut(nullptr, nullptr, mode == 2 ? one.data() : nullptr), 0);
                            op->processTile(out[forced].data(), ba.data(), bb.data(), bm.data(),
                                            Zenfa::ISize(4096, 1), 0);
                            const Val q = scaledOpacity(common({a, b, m}), op->opacity);
                            int bad = 0;
                            for (int i = 0; i < 4096; ++i) {
                                const Val want = ipol3Element(d, mode, q, ba.get(i), bb.get(i),
                                                              mode == 2 ? bm.get(0) : bm.get(i), !forced);
                                const Val got = out[forced].get(i);
                                if (!same(got, want, !forced) && ++bad <= 3)
                                    ADD_FAILURE() << (forced ? "scalar" : "vector") << " element " << i << ": "
                                                  << show(got) << " for " << show(want);
                            }
                        }
                        // Only the sources are asked about: a float destination is compared too,
                        // as long as a, b and the mask are integers.
                        if (a != F32 && b != F32 && m != F32) {
                            EXPECT_EQ(std::memcmp(out[0].data(), out[1].data(), 4096 * out[0].size), 0);
                        }
                    }
                }
}

// Widths 16, 32, 48 and collapsed whole rows take the vector road, 40 and 1 the loop: told apart
// by b x 255 = 126.5 in the mask mode of <-1, -3, -3, -3> (ties to even 126, the loop 127).
TEST(Ipol3, VectorGateByWidth)
{
    const float b = 126.5f / 255.0f;
    // The whole test hangs on an exact tie. If the product were slightly off, both roads would
    // round alike and the gate could not be seen.
    ASSERT_EQ(b * 255.0f, 126.5f);
    struct Case {
        Zenfa::ISize dims;
        bool vector;
    };
    // The vector cases are multiples of 16 in width; 320 x 1 stands for five 64-wide rows joined
    // into one. The 8 x 4 case has 32 elements and still runs the loop, so the gate looks at the
    // width and not at the element count.
    const Case cases[] = {{{16, 1}, true},  {{32, 2}, true},  {{48, 3}, true}, {{64 * 5, 1}, true},
                          {{40, 2}, false}, {{1, 1}, false}, {{8, 4}, false}};
    for (bool forced : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.dims.width << " x " << c.dims.height << (forced ? " forced" : ""));
            ScalarRoad road(forced);
            auto op = makeIpol3Processing(-1, -3, -3, -3);
            Buffer bd(U8, 4096), ba(F32, 4096), bb(F32, 4096), bm(F32, 4096);
            // With a at 0 and a mask of 1.0 the interpolation returns b itself, so the only
            // rounding left is the final conversion to 8 bits.
            for (int i = 0; i < 4096; ++i) {
                ba.set(i, vf(0.0f));
                bb.set(i, vf(b));
                bm.set(i, vf(1.0f));
            }
            // The mask is full everywhere but is not reported as uniform; otherwise the check
            // would answer with a copy of b and no kernel would run.
            EXPECT_EQ(op->checkShortcut(nullptr, nullptr, nullptr), 0);
            op->processTile(bd.data(), ba.data(), bb.data(), bm.data(), c.dims, 0);
            EXPECT_EQ(bd.get(0).i, c.vector && !forced ? 126u : 127u);
        }
}

} // namespace
