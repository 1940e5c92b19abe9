/*
 * Turns path text into drawing commands in two stages: a tokenizer cuts the byte source into
 * letter runs and numbers, and a parser takes one command per pass and appends its normalised form
 * to a list. The parser carries the current point, the last control point, the sub-path start and
 * the last command letter from pass to pass, which is how relative, smooth and repeated commands
 * are resolved. Arcs go through a separate conversion to cubics. The source must outlive the
 * parser, whose tokenizer keeps only a raw pointer to it.
 */
#include "formats/svg/PathData.h"

#include "formats/FileFormatError.h"
#include "formats/svg/StyleSheet.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/XmlData.h"
#include "formats/svg/XmlReader.h"

#include <QVariantList>

#include <cmath>
#include <cstring>
#include <memory>

namespace Zenfa::Document::FileFormat {

using namespace XmlBytes;
using Zenfa::DPoint;

PathTokenizer::PathTokenizer(DataSource* source) : source(source)
{
    ReadToken();
}

QByteArray PathTokenizer::ReadToken()
{
    token.clear();
    ++scanned;
    uint8_t c = 0;
    // Bytes that cannot start a token are skipped, so spaces, commas and a plus sign all act as
    // separators.
    do {
        if (!source->GetChar(c))
            return token;
    } while (!(IsLetter(c) || IsDigit(c) || c == '-' || c == '.'));
    token.append(char(c));
    const bool word = IsLetter(c);
    bool point = c == '.';
    while (source->GetChar(c)) {
        // Numbers may touch: "10-5" splits into "10" and "-5", and "1.5.5" into "1.5" and ".5". A
        // minus stays inside a number only straight after an exponent letter, as in "1e-5". The
        // byte that ends a token is pushed back for the next one.
        bool take = false;
        if (word) {
            take = IsLetter(c);
        } else if (IsDigit(c) || c == 'e' || c == 'E') {
            take = true;
        } else if (c == '.') {
            take = !point;
            point = true;
        } else if (c == '-') {
            take = token.endsWith('e') || token.endsWith('E');
        }
        if (!take) {
            source->UngetChar(c);
            break;
        }
        token.append(char(c));
    }
    return token;
}

namespace {

bool isCommandLetter(char c)
{
    // The zero test is needed because strchr also finds the terminating null of the string.
    return c != 0 && std::strchr("ACHLMQSTVZachlmqstvz", c) != nullptr;
}

} // namespace

char PathTokenizer::TakeCommand()
{
    if (token.isEmpty() || !isCommandLetter(token[0]))
        return 0;
    const char c = token[0];
    // Adjacent letters arrive as one token, so "zM" yields 'z' and leaves "M" as the current token
    // without a new scan.
    if (token.size() > 1)
        token.remove(0, 1);
    else
        ReadToken();
    return c;
}

std::vector<DPoint> ArcToCubics(double phi, double rx, double ry, DPoint from, DPoint to, bool largeArc,
                                bool sweep)
{
    if (from == to)
        return {};
    const std::vector<DPoint> line = {from, to, to};
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0.0 || ry == 0.0)
        return line;
    const double angle = phi * M_PI / 180.0;
    const double cs = std::cos(angle), sn = std::sin(angle);
    // Half the chord, turned into the ellipse's own axes, is the start of the usual step from end
    // points to a centre.
    const double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
    const double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
    const double rx2 = rx * rx, ry2 = ry * ry;
    const double q = (rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / (rx2 * y1 * y1 + ry2 * x1 * x1);
    // Radii too small to span the chord make q negative, and the centre then falls on the chord's
    // midpoint. With both radii 5 from (0,0) to (20,0), q is -0.75, the centre is (10,0) and the
    // unit points are (-2,0) and (2,0), so the arc is drawn with radius 10.
    const double s = q > 0.0 ? std::sqrt(q) : 0.0;
    const double sigma = largeArc == sweep ? -1.0 : 1.0;
    const double ccx = sigma * s * rx * y1 / ry, ccy = -sigma * s * ry * x1 / rx;
    const double cx = cs * ccx - sn * ccy + (from.x + to.x) / 2;
    const double cy = sn * ccx + cs * ccy + (from.y + to.y) / 2;
    // These two lambdas are inverses: unit maps the ellipse to a circle about the origin, where
    // splitting is a plain rotation, and back returns to document coordinates.
    auto unit = [&](DPoint p) {
        return DPoint((cs * (p.x - cx) + sn * (p.y - cy)) / rx, (-sn * (p.x - cx) + cs * (p.y - cy)) / ry);
    };
    auto back = [&](DPoint u) {
        const double X = u.x * rx, Y = u.y * ry;
        return DPoint(cs * X - sn * Y + cx, sn * X + cs * Y + cy);
    };
    const DPoint u1 = unit(from), u2 = unit(to);
    // atan2 gives the shorter turn, between minus and plus pi. The sweep flag fixes the sign, so a
    // turn the wrong way is replaced by its complement to a full circle.
    double delta = std::atan2(u1.x * u2.y - u1.y * u2.x, u1.x * u2.x + u1.y * u2.y);
    if (sweep && delta < 0)
        delta += 6.283185307179586;
    else if (!sweep && delta > 0)
        delta -= 6.283185307179586;
    if (!std::isfinite(delta))
        return line;
    // The divisor is slightly above pi/2, so an exact quarter turn stays one cubic and a half turn
    // becomes two. The cap of 3 cuts limits an arc to four pieces.
    const int m = std::min(3, int(std::fabs(delta) / 1.5708));
    const double step = delta / (m + 1);
    // The handle length scales with the piece's angle and keeps its sign, so it also points the
    // right way for a negative turn. For a quarter turn from (1,0) to (0,1) the controls are (1,k)
    // and (k,1).
    const double k = step * circleConstant / 1.5707963267948966;
    std::vector<DPoint> units = {u1};
    for (int i = 0; i < m; ++i) {
        const DPoint& a = units.back();
        units.emplace_back(a.x * std::cos(step) - a.y * std::sin(step),
                           a.x * std::sin(step) + a.y * std::cos(step));
    }
    // The last point is the mapped end itself, not another rotation, so rounding from the steps
    // does not move the arc's end.
    units.push_back(u2);
    std::vector<DPoint> out;
    for (size_t i = 0; i + 1 < units.size(); ++i) {
        const DPoint a = units[i], b = units[i + 1];
        out.push_back(back(DPoint(a.x - k * a.y, a.y + k * a.x)));
        out.push_back(back(DPoint(b.x + k * b.y, b.y - k * b.x)));
        out.push_back(back(b));
    }
    // Extreme input can overflow along the way; a straight cubic replaces the whole arc rather
    // than letting infinite or NaN points out.
    for (const DPoint& p : out)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return line;
    return out;
}

namespace {

class PathParser {
public:
    explicit PathParser(DataSource* source) : tokens(source) {}

    QVariantList Parse()
    {
        while (!tokens.token.isEmpty()) {
            const uint64_t before = tokens.scanned;
            const QByteArray head = tokens.token;
            const int emitted = out.size();
            const State saved = state;
            char c = tokens.TakeCommand();
            // A number where a letter could stand repeats the last command. At the very start
            // there is none, so c stays 0 and the check below throws.
            if (c == 0)
                c = state.previous;
            // Drawing on after a closepath needs a moveto of its own: "M0 0 L10 0 Z L5 5" emits M,
            // L, Z, then M at (0,0) and L.
            if (state.previous == 'Z' && c != 'M' && c != 'm') {
                add('M', {state.start});
                state.current = state.control = state.start;
                state.previous = 'L';
            }
            if (!isCommandLetter(c))
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            const bool done = Command(c);
            // Both tests are needed: taking 'z' from "zM" scans no token but changes the current
            // one, which is progress.
            if (tokens.scanned == before && tokens.token == head) {
                // Nothing consumed: the same token would come back in every pass.
                out.erase(out.begin() + emitted, out.end());
                state = saved;
                break;
            }
            // Numbers already read by the failed command stay consumed; only its output and state
            // are undone. Parsing resumes at the token that did not fit.
            if (!done) {
                out.erase(out.begin() + emitted, out.end());
                state = saved;
            }
        }
        return out;
    }

private:
    // Kept as one copyable value so that a failed command can be rolled back by assignment.
    struct State {
        DPoint current, control, start;
        char previous = 0;
    };

    // Moves on only after success, so a token that is not a finite number remains for the next
    // pass to try as a command.
    bool Number(double& v)
    {
        bool ok = false;
        v = tokens.token.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return false;
        tokens.ReadToken();
        return true;
    }

    bool Flag(bool& v)
    {
        bool ok = false;
        const qlonglong n = tokens.token.toLongLong(&ok, 10);
        if (!ok)
            return false;
        v = n != 0;
        tokens.ReadToken();
        return true;
    }

    bool Point(DPoint& p, bool relative)
    {
        double x = 0, y = 0;
        if (!Number(x) || !Number(y))
            return false;
        p = relative ? DPoint(state.current.x + x, state.current.y + y) : DPoint(x, y);
        return true;
    }

    void add(char letter, std::vector<DPoint> points)
    {
        SVG::Command command;
        command.command = letter;
        command.points = std::move(points);
        out.append(QVariant::fromValue(command));
    }

    bool Command(char c)
    {
        const bool rel = c >= 'a';
        const DPoint cur = state.current;
        switch (c) {
        case 'M':
        case 'm': {
            DPoint p;
            if (!Point(p, rel))
                return false;
            add('M', {p});
            state.current = state.control = state.start = p;
            // Further pairs after a moveto are lines in the same mode: "m10 10 5 0" moves to
            // (10,10), then draws to (15,10).
            state.previous = rel ? 'l' : 'L';
            return true;
        }
        case 'L':
        case 'l': {
            DPoint p;
            if (!Point(p, rel))
                return false;
            return line(p, c);
        }
        case 'H':
        case 'h': {
            double x = 0;
            if (!Number(x))
                return false;
            return line(DPoint(rel ? cur.x + x : x, cur.y), c);
        }
        case 'V':
        case 'v': {
            double y = 0;
            if (!Number(y))
                return false;
            return line(DPoint(cur.x, rel ? cur.y + y : y), c);
        }
        case 'C':
        case 'c': {
            DPoint p1, p2, p;
            if (!Point(p1, rel) || !Point(p2, rel) || !Point(p, rel))
                return false;
            return curve('C', {p1, p2, p}, p2, c);
        }
        case 'S':
        case 's': {
            DPoint p2, p;
            if (!Point(p2, rel) || !Point(p, rel))
                return false;
            return curve('C', {reflected(), p2, p}, p2, c);
        }
        case 'Q':
        case 'q': {
            DPoint p1, p;
            if (!Point(p1, rel) || !Point(p, rel))
                return false;
            return curve('Q', {p1, p}, p1, c);
        }
        case 'T':
        case 't': {
            DPoint p;
            if (!Point(p, rel))
                return false;
            const DPoint k = reflected();
            return curve('Q', {k, p}, k, c);
        }
        case 'A':
        case 'a': {
            double rx = 0, ry = 0, phi = 0;
            bool large = false, sweep = false;
            DPoint p;
            if (!Number(rx) || !Number(ry) || !Number(phi) || !Flag(large) || !Flag(sweep) || !Point(p, rel))
                return false;
            const std::vector<DPoint> cubics = ArcToCubics(phi, rx, ry, cur, p, large, sweep);
            for (size_t i = 0; i + 2 < cubics.size(); i += 3)
                add('C', {cubics[i], cubics[i + 1], cubics[i + 2]});
            // The target is stored directly because an arc with equal end points yields no cubics
            // to take it from.
            state.current = state.control = p;
            state.previous = c;
            return true;
        }
        case 'Z':
        case 'z':
            add('Z', {state.start});
            state.current = state.start;
            state.previous = 'Z';
            return true;
        default:
            return false;
        }
    }

    // Mirrors the last control about the current point: with current (10,10) and control (8,6) it
    // gives (12,14). Lines, moves and arcs set the control to the current point, so the mirror is
    // then that point itself.
    DPoint reflected() const
    {
        return DPoint(2 * state.current.x - state.control.x, 2 * state.current.y - state.control.y);
    }

    bool line(DPoint p, char c)
    {
        add('L', {p});
        state.current = state.control = p;
        state.previous = c;
        return true;
    }

    bool curve(char letter, std::vector<DPoint> points, DPoint control, char c)
    {
        // The end point must be read before the vector is moved into the command.
        state.current = points.back();
        add(letter, std::move(points));
        state.control = control;
        state.previous = c;
        return true;
    }

    PathTokenizer tokens;
    State state;
    QVariantList out;
};

} // namespace

QVariant ParsePathData(const QVariant& value, SvgFileStruct& file)
{
    const std::unique_ptr<DataSource> source = file.ValueSource(value);
    PathParser parser(source.get());
    return QVariant(parser.Parse());
}

} // namespace Zenfa::Document::FileFormat
