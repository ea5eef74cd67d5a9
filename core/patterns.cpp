/*
 * Finds aspect patterns among a chart's list entries from its computed aspect list. FindPatterns
 * picks the bodies that take part in aspects and loads their aspects into a table by pair and
 * kind. tFinder then searches triples and quadruples, builds kites and grand sextiles from the
 * grand trines it found, and drops patterns that a containing pattern covers. Stelliums are found
 * from positions alone, among the selected bodies that are not house codes, and appended. The
 * result is sorted in the order of tPatternKind.
 */
#include "core/patterns.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace zd {

// The keys double as JSON names, so changing one changes the output.
const char* PatternKey(tPatternKind kind) {
    switch (kind) {
        case tPatternKind::GrandTrine:
            return "grandTrine";
        case tPatternKind::TSquare:
            return "tSquare";
        case tPatternKind::GrandCross:
            return "grandCross";
        case tPatternKind::Yod:
            return "yod";
        case tPatternKind::Kite:
            return "kite";
        case tPatternKind::MysticRectangle:
            return "mysticRectangle";
        case tPatternKind::GrandSextile:
            return "grandSextile";
        case tPatternKind::Stellium:
            return "stellium";
    }
    return "";
}

namespace {

using K = tAspectKind;

// The aspects between the entries of one list, by pair.
class tAspectGraph {
public:
    // The table holds n*n*kAspectKindCount orbs indexed by (a, b, kind), with -1 meaning no
    // aspect. Each aspect is stored for both orders of its pair as its absolute orb, so callers
    // need not care which body comes first.
    tAspectGraph(const tAspectSet& set, int n)
        : n_(n), orb_(static_cast<size_t>(n) * n * kAspectKindCount, -1.0) {
        for (const tAspect& a : set.Aspects) {
            // An aspect naming an index outside the list would address past the table, so it is
            // skipped. A later aspect of the same pair and kind overwrites an earlier one.
            if (a.A >= n || a.B >= n) continue;
            orb_[Index(a.A, a.B, a.Kind)] = orb_[Index(a.B, a.A, a.Kind)] = std::fabs(a.Orb);
        }
    }
    bool Has(int a, int b, K k) const { return orb_[Index(a, b, k)] >= 0; }
    double Orb(int a, int b, K k) const { return orb_[Index(a, b, k)]; }
    int Size() const { return n_; }

private:
    // The layout is row-major: with n = 10 and m kinds, entry (2, 3, k) sits at (2*10+3)*m + k =
    // 23m + k.
    size_t Index(int a, int b, K k) const {
        return (static_cast<size_t>(a) * n_ + b) * kAspectKindCount + static_cast<int>(k);
    }
    int n_;
    std::vector<double> orb_;
};

// Add keeps Entries sorted, so repeated finds compare equal and std::includes can test
// containment.
struct tFound {
    tPatternKind Kind;
    std::vector<int> Entries;  // sorted
    double Orb = 0;
};

// It keeps references to the graph and the body list, so both must outlive it. Run fills found_,
// and Result only filters what Run left there.
class tFinder {
public:
    tFinder(const tAspectGraph& g, const std::vector<int>& bodies) : g_(g), bodies_(bodies) {}

    // Each (a, b, kind) of the pattern must hold; the widest orb is kept.
    bool All(std::initializer_list<std::tuple<int, int, K>> edges, double& orb) const {
        // On a false return, orb may hold the widest orb of the edges checked so far, so callers
        // use it only when All succeeds.
        orb = 0;
        for (const auto& [a, b, k] : edges) {
            if (!g_.Has(a, b, k)) return false;
            orb = std::max(orb, g_.Orb(a, b, k));
        }
        return true;
    }
    // After sorting, the same bodies reached from another starting order count as one pattern, and
    // the first orb found for them is kept.
    void Add(tPatternKind kind, std::vector<int> entries, double orb) {
        std::sort(entries.begin(), entries.end());
        for (const tFound& f : found_)
            if (f.Kind == kind && f.Entries == entries) return;
        found_.push_back({kind, std::move(entries), orb});
    }

    // This is a brute-force search over ordered triples (n^3) and quadruples (n^4) of body list
    // indices. The ordering tests pick one representative where a shape is symmetric.
    void Run() {
        const std::vector<int>& v = bodies_;
        const size_t n = v.size();
        double orb = 0;
        for (size_t x = 0; x < n; ++x)
            for (size_t y = 0; y < n; ++y) {
                if (y == x) continue;
                const int a = v[x], b = v[y];
                for (size_t z = 0; z < n; ++z) {
                    if (z == x || z == y) continue;
                    const int c = v[z];
                    // Grand trine (each triple once: a < b < c).
                    if (a < b && b < c && All({{a, b, K::Trine}, {b, c, K::Trine}, {a, c, K::Trine}}, orb))
                        Add(tPatternKind::GrandTrine, {a, b, c}, orb);
                    // T-square: a opposite b, c square to both (apex c).
                    if (a < b && All({{a, b, K::Opposition}, {a, c, K::Square}, {b, c, K::Square}}, orb))
                        Add(tPatternKind::TSquare, {a, b, c}, orb);
                    // Yod: a sextile b, c quincunx to both (apex c).
                    if (a < b && All({{a, b, K::Sextile}, {a, c, K::Quincunx}, {b, c, K::Quincunx}}, orb))
                        Add(tPatternKind::Yod, {a, b, c}, orb);
                }
            }
        // Four bodies around two oppositions a-c and b-d.
        for (size_t x = 0; x < n; ++x)
            for (size_t y = 0; y < n; ++y)
                for (size_t z = 0; z < n; ++z)
                    for (size_t w = 0; w < n; ++w) {
                        const int a = v[x], b = v[y], c = v[z], d = v[w];
                        if (a == b || a == c || a == d || b == c || b == d || c == d) continue;
                        // Making a the smallest of the four, with a < c and b < d, fixes one
                        // labelling of each cycle a-b-c-d. This drops the rotations and
                        // reflections that describe the same figure.
                        if (!(a < c && b < d && a < b)) continue;
                        // This cheap reject runs before the six-edge checks.
                        if (!g_.Has(a, c, K::Opposition) || !g_.Has(b, d, K::Opposition)) continue;
                        if (All({{a, c, K::Opposition},
                                 {b, d, K::Opposition},
                                 {a, b, K::Square},
                                 {b, c, K::Square},
                                 {c, d, K::Square},
                                 {d, a, K::Square}},
                                orb))
                            Add(tPatternKind::GrandCross, {a, b, c, d}, orb);
                        // Around the cycle, the sides alternate sextile and trine. The second form
                        // covers the case where a-b is the trine, and it sets orb afresh if the
                        // first form failed.
                        if (All({{a, c, K::Opposition},
                                 {b, d, K::Opposition},
                                 {a, b, K::Sextile},
                                 {b, c, K::Trine},
                                 {c, d, K::Sextile},
                                 {d, a, K::Trine}},
                                orb) ||
                            All({{a, c, K::Opposition},
                                 {b, d, K::Opposition},
                                 {a, b, K::Trine},
                                 {b, c, K::Sextile},
                                 {c, d, K::Trine},
                                 {d, a, K::Sextile}},
                                orb))
                            Add(tPatternKind::MysticRectangle, {a, b, c, d}, orb);
                    }
        // Kites and grand sextiles from the grand trines.
        std::vector<tFound> trines;
        // The trines are copied because Add appends to found_, which would invalidate iterators
        // over it.
        for (const tFound& f : found_)
            if (f.Kind == tPatternKind::GrandTrine) trines.push_back(f);
        for (const tFound& t : trines) {
            for (int i = 0; i < 3; ++i) {
                // Each rotation tries a different trine body as the one that d opposes. The kite's
                // orb also takes in the trine's orb.
                const int a = t.Entries[i], b = t.Entries[(i + 1) % 3], c = t.Entries[(i + 2) % 3];
                for (int d : v) {
                    if (d == a || d == b || d == c) continue;
                    if (All({{d, a, K::Opposition}, {d, b, K::Sextile}, {d, c, K::Sextile}}, orb))
                        Add(tPatternKind::Kite, {a, b, c, d}, std::max(orb, t.Orb));
                }
            }
        }
        for (size_t i = 0; i < trines.size(); ++i)
            for (size_t j = i + 1; j < trines.size(); ++j) {
                const auto& t1 = trines[i].Entries;
                const auto& t2 = trines[j].Entries;
                bool disjoint = true;
                for (int x : t1)
                    for (int y : t2) disjoint = disjoint && x != y;
                // Trines that share a body cannot give six distinct bodies.
                if (!disjoint) continue;
                // Each body of one trine opposite one body of the other and sextile to the other two.
                double widest = std::max(trines[i].Orb, trines[j].Orb);
                bool ok = true;
                for (int x : t1) {
                    int opp = 0, sext = 0;
                    for (int y : t2) {
                        if (g_.Has(x, y, K::Opposition)) {
                            ++opp;
                            widest = std::max(widest, g_.Orb(x, y, K::Opposition));
                        } else if (g_.Has(x, y, K::Sextile)) {
                            ++sext;
                            widest = std::max(widest, g_.Orb(x, y, K::Sextile));
                        }
                    }
                    // For each pair, opposition is tested before sextile. Every body of t1 needs
                    // exactly one opposite and two sextiles in t2.
                    ok = ok && opp == 1 && sext == 2;
                }
                if (!ok) continue;
                std::vector<int> six(t1);
                six.insert(six.end(), t2.begin(), t2.end());
                Add(tPatternKind::GrandSextile, six, widest);
            }
    }

    // Drops a pattern whose bodies all belong to a larger pattern of a kind that contains it.
    std::vector<tFound> Result() const {
        // Stellium, Yod, GrandCross and GrandSextile never count as contained.
        auto contains = [](tPatternKind big, tPatternKind small) {
            using P = tPatternKind;
            switch (small) {
                case P::TSquare:
                    return big == P::GrandCross;
                case P::GrandTrine:
                    return big == P::Kite || big == P::GrandSextile;
                case P::Kite:
                case P::MysticRectangle:
                    return big == P::GrandSextile;
                default:
                    return false;
            }
        };
        std::vector<tFound> out;
        // This check is quadratic over found_, and std::includes relies on the sorted Entries. For
        // example, a grand trine inside a found kite is dropped while the kite stays.
        for (const tFound& f : found_) {
            bool inside = false;
            for (const tFound& g : found_)
                if (contains(g.Kind, f.Kind) &&
                    std::includes(g.Entries.begin(), g.Entries.end(), f.Entries.begin(), f.Entries.end()))
                    inside = true;
            if (!inside) out.push_back(f);
        }
        return out;
    }

private:
    const tAspectGraph& g_;
    const std::vector<int>& bodies_;
    std::vector<tFound> found_;
};

// Stelliums: four or more bodies in one sign, or within 10 degrees of each other (the largest
// such groups; a group inside another is not named again).
std::vector<tFound> Stelliums(const tPlanetList& list, const std::vector<int>& bodies) {
    std::vector<tFound> out;
    // Only maximal groups are kept. A group inside a kept one, or equal to it, is skipped, and
    // kept groups inside the new one are removed.
    auto add = [&](std::vector<int> entries, double span) {
        std::sort(entries.begin(), entries.end());
        for (const tFound& f : out)
            if (std::includes(f.Entries.begin(), f.Entries.end(), entries.begin(), entries.end())) return;
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [&](const tFound& f) {
                                     return std::includes(entries.begin(), entries.end(), f.Entries.begin(),
                                                          f.Entries.end());
                                 }),
                  out.end());
        out.push_back({tPatternKind::Stellium, std::move(entries), span});
    };
    // Example: positions 2, 5, 350 and 355 give a wrap gap of 360-355+2 = 7 and inner gaps of 3,
    // 345 and 5. The widest gap is 345, so the span is 15.
    auto spanOf = [&](const std::vector<int>& entries) {
        // The smallest arc holding them all: 360 less the widest gap between neighbours.
        std::vector<double> pos;
        for (int e : entries) pos.push_back(AspectPos(list[e]));
        std::sort(pos.begin(), pos.end());
        double gap = 360.0 - pos.back() + pos.front();
        for (size_t i = 1; i < pos.size(); ++i) gap = std::max(gap, pos[i] - pos[i - 1]);
        return 360.0 - gap;
    };
    // The sign index is capped at 11, so any SignOf result of 12 or more falls into the last sign.
    for (int sign = 0; sign < 12; ++sign) {
        std::vector<int> in;
        for (int e : bodies)
            if (std::min(SignOf(AspectPos(list[e])), 11) == sign) in.push_back(e);
        if (in.size() >= 4) add(in, spanOf(in));
    }
    // Each window covers 10 degrees measured forward from one body, and includes that body. The
    // difference is reduced modulo 360, so a start at 355 also takes a body at 3 (difference 8).
    for (int start : bodies) {
        const double p0 = AspectPos(list[start]);
        std::vector<int> in;
        for (int e : bodies)
            if (ReduceMod(AspectPos(list[e]) - p0, 360.0) <= 10.0) in.push_back(e);
        if (in.size() >= 4) add(in, spanOf(in));
    }
    return out;
}

}  // namespace

std::vector<tAspectPattern> FindPatterns(const tPlanetList& list, const tAspectSet& set, bool timeUnknown,
                                         bool showMinors, const tMinorDisplay& minors) {
    std::vector<int> bodies;
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (list[i].Valid && IsAspectBody(list[i].PlanetNo, timeUnknown, showMinors, minors))
            bodies.push_back(i);
    // The graph is sized by the whole list because the aspect set uses list indices. Aspects of
    // unselected entries are loaded but never queried.
    const tAspectGraph graph(set, static_cast<int>(list.size()));
    tFinder finder(graph, bodies);
    finder.Run();
    std::vector<tFound> found = finder.Result();
    std::vector<int> planets;
    for (int e : bodies)
        if (!IsHouseCode(list[e].PlanetNo)) planets.push_back(e);
    for (tFound& f : Stelliums(list, planets)) found.push_back(std::move(f));
    std::vector<tAspectPattern> out;
    for (const tFound& f : found) {
        tAspectPattern p;
        p.Kind = f.Kind;
        p.Entries = f.Entries;
        for (int e : f.Entries) p.Bodies.push_back(list[e].PlanetNo);
        p.Orb = f.Orb;
        out.push_back(std::move(p));
    }
    // A stable sort keeps each kind's patterns in the order they were found, and stelliums come
    // last.
    std::stable_sort(out.begin(), out.end(),
                     [](const tAspectPattern& a, const tAspectPattern& b) { return a.Kind < b.Kind; });
    return out;
}

}  // namespace zd
