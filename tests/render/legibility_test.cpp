// Legibility of drawn wheels over many random charts and the known crowded ones: no glyphs that
// touch, none on the aspect chords, strips clear of the captions, text rows whole and names in
// full. Measured on the layout the drawing reports.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <random>

#include "core/ephemeris.h"
#include "core/lang.h"
#include "core/minorbodies.h"
#include "render/glyphs.h"
#include "tests/render/legibility_check.h"

namespace zd {
namespace {

class Legibility : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QGuiApplication::instance()) {
            if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
            static int argc = 1;
            static char name[] = "legibility_tests";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);
        }
        ASSERT_TRUE(CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng"));
        SetEphePath(ZD_SWE_EPHE_DIR);
        SetMinorBodyDataDir(std::string(ZD_BIN_DIR) + "/ephe");
    }
    static tChartResult Compute(const tChartInput& in) {
        tCalcSettings cs;
        cs.EphDir = ZD_SWE_EPHE_DIR;
        return ComputeChart(in, cs);
    }
    static std::string Describe(const tChartInput& in, const legibility::tFaults& f) {
        std::string s = in.Date + " " + in.Time + " " + in.Zone + " " + in.Lon + " " + in.Lat + ":";
        for (size_t i = 0; i < f.Notes.size() && i < 6; ++i) s += "\n  " + f.Notes[i];
        return s;
    }
};

// The charts of the reports: Venus/Saturn and Uranus/Ceres touched, and the strips ran into
// the chart name and the caption above.
TEST_F(Legibility, CrowdedChartsOfTheReports) {
    const tChartInput charts[] = {
        legibility::ChartOf("21.11.1899", "19:06", "0", "173e00", "8n00"),
        legibility::ChartOf("5.2.1962", "6:00", "+5:30", "77e12", "28n36"),
    };
    const tChartResult partner = Compute(legibility::ChartOf("5.2.1962", "6:00", "+5:30", "77e12", "28n36"));
    for (const tChartInput& in : charts) {
        const tChartResult ch = Compute(in);
        ASSERT_EQ(ch.BadField, tInputField::none);
        for (const tChartResult* second : {static_cast<const tChartResult*>(nullptr), &partner}) {
            const tSlotPicture pic = legibility::DrawChart(ch, second);
            const legibility::tFaults f = legibility::Measure(pic);
            EXPECT_EQ(f.Total(), 0) << Describe(in, f);
            // The aspect disc is there and the glyphs and chords were measured.
            EXPECT_GT(pic.Layout.ChordRadius, ScreenMetrics().RadiusCenter);
            EXPECT_GE(pic.Layout.Glyphs.size(), 18u);
            EXPECT_FALSE(pic.Layout.Chords.empty());
            // Every body stands on each of the six strips, or is counted in a "+n" mark.
            size_t onStrips = pic.Layout.StripGlyphs.size();
            for (int c : pic.Layout.StripCut) onStrips += c;
            EXPECT_EQ(onStrips % 6, 0u);
            EXPECT_GE(onStrips, 6u * 19);
        }
    }
}

// Random charts with a fixed seed; every third one with a random partner as the second ring.
// The full thousand run in the tool tools/wheel_legibility.
TEST_F(Legibility, RandomCharts) {
    std::mt19937 rng(20261213);
    int charts = 0, faulty = 0;
    legibility::tFaults sum;
    for (int i = 0; i < 300; ++i) {
        const tChartInput in = legibility::RandomChart(rng);
        const tChartResult ch = Compute(in);
        ASSERT_EQ(ch.BadField, tInputField::none) << in.Date << " " << in.Time << " " << in.Zone;
        tChartResult partner;
        const bool syn = i % 3 == 2;
        if (syn) partner = Compute(legibility::RandomChart(rng));
        const legibility::tFaults f =
            legibility::Measure(legibility::DrawChart(ch, syn ? &partner : nullptr));
        ++charts;
        if (f.Total() > 0) {
            ++faulty;
            if (faulty <= 3) ADD_FAILURE() << Describe(in, f);
        }
        sum.GlyphOverlaps += f.GlyphOverlaps;
        sum.GlyphsOnChords += f.GlyphsOnChords;
        sum.StripFaults += f.StripFaults;
        sum.CutRows += f.CutRows;
        sum.ShortNames += f.ShortNames;
    }
    EXPECT_EQ(faulty, 0) << "of " << charts << ": overlaps " << sum.GlyphOverlaps << ", on chords "
                         << sum.GlyphsOnChords << ", strips " << sum.StripFaults << ", cut rows "
                         << sum.CutRows << ", short names " << sum.ShortNames;
}

// The second ring is drawn in a colour that no aspect family uses, so that its glyphs and the
// chords are not taken for one another.
TEST_F(Legibility, SecondRingColourIsNoAspectColour) {
    for (uint32_t c : {kAspectGrey, kAspectBlue, kAspectGreen, kAspectOrange, kAspectRed})
        EXPECT_NE(kColSynastry, c);
    const tChartResult a = Compute(legibility::ChartOf("21.11.1899", "19:06", "0", "173e00", "8n00"));
    const tChartResult b = Compute(legibility::ChartOf("5.2.1962", "6:00", "+5:30", "77e12", "28n36"));
    const tSlotPicture pic = legibility::DrawChart(a, &b);
    int second = 0;
    for (const tBodyLabel& l : pic.Labels[1])
        if (l.Placed) {
            ++second;
            EXPECT_EQ(l.Color, kColSynastry) << l.Name;
        }
    EXPECT_GE(second, 18);
}

// The print picture keeps the same rules at its own size.
TEST_F(Legibility, PrintPictureOfACrowdedChart) {
    const tChartResult ch = Compute(legibility::ChartOf("21.11.1899", "19:06", "0", "173e00", "8n00"));
    const tSlotPicture pic = legibility::DrawChart(ch, nullptr, true);
    const legibility::tFaults f = legibility::Measure(pic, 7.5);
    EXPECT_EQ(f.Total(), 0) << f.Notes.size() << (f.Notes.empty() ? "" : " " + f.Notes[0]);
    EXPECT_EQ(pic.Layout.Centre, QPoint(875, 875));
    EXPECT_EQ(pic.Wheel.size(), QSize(kPrintWheelW, kPrintWheelH));
}

}  // namespace
}  // namespace zd
