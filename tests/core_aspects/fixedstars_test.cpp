// Fixed stars: positions as the library gives them in the chart's zodiac, conjunctions, the
// settings list, and a missing catalogue.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "core/fixedstars.h"

namespace zd {
namespace {

// The bare library call, tropical or with the library's sidereal zodiac.
void Bare(const std::string& name, double jd, int32_t flags, double* xx) {
    // The buffer is writable and larger than the name because swe_fixstar2_ut writes the
    // catalogue's full star name back into it; copying sizeof star - 1 bytes into a zero-filled
    // array keeps the terminating zero even for an over-long name.
    char star[SE_MAX_STNAME * 2 + 2] = {0};
    std::strncpy(star, name.c_str(), sizeof star - 1);
    char serr[AS_MAXCH] = {0};
    // A negative return is the library's error, with its text in serr; the fatal assertion ends
    // only Bare, and the calling test goes on.
    ASSERT_GE(swe_fixstar2_ut(star, jd, flags, xx, serr), 0) << serr;
}

TEST(FixedStars, PositionsAreTheLibrarysInTheChartsZodiac) {
    SetEphePath(ZD_SWE_EPHE_DIR);
    const std::vector<std::string>& stars = DefaultFixedStars();
    // Only the first twenty default stars are compared, and the list must hold at least that many.
    ASSERT_GE(stars.size(), 20u);
    const double dates[] = {2415020.5, 2440587.5, 2451545.0, 2460000.25, 2469807.5};
    for (bool sidereal : {false, true}) {
        const int32_t flags = ChartFlags(sidereal);
        for (double jd : dates) {
            tPlanetList none;
            const std::vector<std::string> twenty(stars.begin(), stars.begin() + 20);
            // With an empty body list there is nothing to be conjunct with, so only the positions
            // are checked.
            const tStarList list = ChartFixedStars(twenty, jd, flags, none, false, 1.0);
            ASSERT_TRUE(list.Status) << list.Status.Message;
            ASSERT_EQ(list.Stars.size(), 20u);
            for (const tFixedStar& s : list.Stars) {
                double xx[6];
                Bare(s.Query, jd, sidereal ? SEFLG_SIDEREAL : 0, xx);
                // The tolerance is a thousandth of an arc second, so the program's longitude and
                // latitude must equal the library's with the matching zodiac flag.
                EXPECT_NEAR(s.Lon, xx[0], 0.001 / 3600) << s.Name << " " << jd;
                EXPECT_NEAR(s.Lat, xx[1], 0.001 / 3600) << s.Name << " " << jd;
            }
        }
    }
    // Names and magnitudes from the catalogue.
    const tResult<tFixedStar> regulus = FixedStarAt("Regulus,alLeo", 2451545.0, ChartFlags(false));
    // FixedStarAt converts to true only when the star was found in the catalogue.
    ASSERT_TRUE(regulus);
    EXPECT_EQ(regulus->Name, "Regulus");
    EXPECT_EQ(regulus->Nomenclature, "alLeo");
    EXPECT_NEAR(regulus->Magnitude, 1.4, 0.05);
    EXPECT_NEAR(regulus->Lon, 149.83, 0.01);  // 29 Leo 50 at J2000
}

TEST(FixedStars, ConjunctionsWithBodiesAnglesAndCusps) {
    SetEphePath(ZD_SWE_EPHE_DIR);
    const double jd = 2451545.0;
    const double regulus = FixedStarAt("Regulus,alLeo", jd, 0)->Lon;
    // With the orb of 1.0 passed below, the Sun (0.5 after the star) and the AC (0.9 before it)
    // lie inside it, and cusp 5 (1.2 after) lies outside.
    tPlanetList list(3);
    list[0].PlanetNo = body::Sun;
    list[0].PlanetPos = regulus + 0.5;
    list[1].PlanetNo = body::AC;
    list[1].PlanetPos = regulus - 0.9;
    list[2].PlanetNo = 105;  // cusp 5
    list[2].PlanetPos = regulus + 1.2;
    for (bool unknown : {false, true}) {
        const tStarList out = ChartFixedStars({"Regulus,alLeo", "Nosuchstar"}, jd, 0, list, unknown, 1.0);
        ASSERT_EQ(out.Stars.size(), 1u);
        // A name the catalogue lacks is not listed in Stars but reported in Unknown, whether or
        // not the time is known.
        EXPECT_EQ(out.Unknown, std::vector<std::string>{"Nosuchstar"});
        const auto& c = out.Stars[0].Conjunctions;
        ASSERT_EQ(c.size(), unknown ? 1u : 2u);  // the cusp is 1.2 away; the AC only with a known time
        EXPECT_EQ(c[0].PlanetNo, body::Sun);
        // The orb is signed: positive for a body ahead of the star (Sun +0.5) and negative behind
        // it (AC −0.9).
        EXPECT_NEAR(c[0].Orb, 0.5, 1e-9);
        if (!unknown) EXPECT_NEAR(c[1].Orb, -0.9, 1e-9);
    }
}

TEST(FixedStars, MissingCatalogueIsOneStatus) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "zd_no_star_catalogue";
    std::filesystem::create_directories(empty);
    SetEphePath(empty.string());
    const tStarList out = ChartFixedStars(DefaultFixedStars(), 2451545.0, 0, {}, false, 1.0);
    // The real path is restored before any assertion, so that later tests see the catalogue even
    // when this one fails or skips.
    SetEphePath(ZD_SWE_EPHE_DIR);
    if (out.Status && !out.Stars.empty())
        GTEST_SKIP() << "the library finds its catalogue in its own default folder";
    // A missing catalogue gives one failed status, not every star listed as unknown.
    EXPECT_FALSE(out.Status);
    EXPECT_TRUE(out.Stars.empty());
    EXPECT_TRUE(out.Unknown.empty());
}

TEST(FixedStars, SettingsListText) {
    // Entries are split at semicolons and trimmed; empty entries are dropped, and a comma inside
    // an entry is kept. Joining and splitting the default list gives it back unchanged.
    EXPECT_EQ(SplitStarList(" Aldebaran ;; Deneb Algedi,deCap; "),
              (std::vector<std::string>{"Aldebaran", "Deneb Algedi,deCap"}));
    EXPECT_EQ(SplitStarList(JoinStarList(DefaultFixedStars())), DefaultFixedStars());
    EXPECT_TRUE(SplitStarList("").empty());
}

}  // namespace
}  // namespace zd
