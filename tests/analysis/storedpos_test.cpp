#include "analysis/storedpos.h"

#include "tests/analysis/analysis_fixture.h"

namespace {

using zd::test::AnalysisTest;

std::array<double, 12> Cusps(std::initializer_list<double> l) {
    std::array<double, 12> c{};
    size_t i = 0;
    for (double x : l) c[i++] = x;
    return c;
}

TEST_F(AnalysisTest, HouseOfPositionFollowsTheTwoDegreeRuleAndZeroCrossings) {
    // Placidus-like cusps: 1 at 200, passing 0 degrees between houses 6 and 7.
    const auto c = Cusps({200, 230, 260, 290, 320, 350, 20, 50, 80, 110, 140, 170});
    const auto even = Cusps({0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330});
    struct {
        double lon;
        const std::array<double, 12>* cusps;
        int house;
    } cases[] = {
        {355, &c, 6},    // cusps pass 0 between 6 and 7
        {17.9, &c, 6},   // 2.1 degrees before cusp 7
        {18.5, &c, 7},   // 1.5 degrees before cusp 7
        {318.5, &c, 5},  // 1.5 degrees before cusp 5
        {317.9, &c, 4},     {200, &c, 1},
        {199, &c, 1},                       // 1 degree before the AC
        {150, &c, 11},      {169, &c, 12},  // 1 degree before cusp 12
        {100, &c, 9},       {0, &even, 1},
        {358.5, &even, 1},                     // 1.5 degrees before cusp 1 across 0 degrees
        {357.9, &even, 12}, {269, &even, 10},  // 1 degree before the MC
        {45, &even, 2},
    };
    for (const auto& t : cases) EXPECT_EQ(zd::HouseOfPosition(t.lon, *t.cusps), t.house) << t.lon;
}

TEST_F(AnalysisTest, StoredChartReadsBodiesAndBothCuspForms) {
    const std::vector<std::string> lpos = {"#LPOS:So05ar07:09,Mo12ta00:00,Me29ar59:59,Ve00pi00:00,",
                                           "Sa15sg30:00,\"Ma01le02\",Xx10ar00:00,Ju10zz00:00,*",
                                           "#LPOS:AC20ar00:00,MC10cp00:00"};
    // Four values: cusps 2, 3, 11, 12, with the AC and MC of the positions.
    zd::tStoredChart quad;
    ASSERT_EQ(zd::ReadStoredChart(
                  Chart("A", lpos, {"#HPOS:PL,", "*,20ta00:00,20ge00:00,", "*,10aq00:00,10pi00:00"}), quad),
              zd::tStoredStatus::Ok);
    ASSERT_TRUE(quad.HasCusps);
    const double expect[12] = {20, 50, 80, 100, 130, 160, 200, 230, 260, 280, 310, 340};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(quad.Cusps[static_cast<size_t>(i)], expect[i], 1e-9) << i + 1;

    struct {
        int body;
        double lon;
    } bodies[] = {{0, 5 + 7 / 60.0 + 9 / 3600.0},
                  {1, 42},
                  {2, 29 + 59 / 60.0 + 59 / 3600.0},
                  {3, 330},
                  {7, 255.5},
                  {4, 121 + 2 / 60.0},
                  {19, 20},
                  {20, 280}};
    for (const auto& b : bodies) {
        const zd::tStoredPos* p = zd::FindStoredBody(quad, b.body);
        ASSERT_NE(p, nullptr) << b.body;
        EXPECT_NEAR(p->Lon, b.lon, 1e-9) << p->Text;
    }
    // A damaged sign code is no position (not Pisces); an unknown body code has no index.
    const zd::tStoredPos* ju = zd::FindStoredBody(quad, 6);
    ASSERT_NE(ju, nullptr);
    EXPECT_EQ(ju->Lon, -1);
    EXPECT_EQ(quad.Items[6].Index, zd::kNoBodyIndex);

    // Six values (the equal system): cusps 1, 2, 3, 10, 11, 12.
    zd::tStoredChart equal;
    ASSERT_EQ(zd::ReadStoredChart(
                  Chart("B", lpos,
                        {"#HPOS:EA,", "05ar00:00,05ta00:00,05ge00:00,", "05cp00:00,05aq00:00,05pi00:00"}),
                  equal),
              zd::tStoredStatus::Ok);
    ASSERT_TRUE(equal.HasCusps);
    EXPECT_NEAR(equal.Cusps[0], 5, 1e-9);
    EXPECT_NEAR(equal.Cusps[6], 185, 1e-9);
    EXPECT_NEAR(equal.Cusps[3], 95, 1e-9);

    // No time: no cusps. Other cusp counts: no cusps either.
    zd::tStoredChart none;
    ASSERT_EQ(zd::ReadStoredChart(Chart("C", {lpos[0]}), none), zd::tStoredStatus::Ok);
    EXPECT_FALSE(none.HasCusps);
    ASSERT_EQ(zd::ReadStoredChart(Chart("D", lpos, {"#HPOS:PL,", "*,20ta00:00,", "*,10aq00:00"}), none),
              zd::tStoredStatus::Ok);
    EXPECT_FALSE(none.HasCusps);
}

TEST_F(AnalysisTest, StoredChartRefusesFilesThatAreNoSingleChartWithPositions) {
    const std::string one = Chart("A", {"#LPOS:So05ar07:09"});
    zd::tStoredChart c;
    EXPECT_EQ(zd::ReadStoredChart("just some text\r\n", c), zd::tStoredStatus::NotChart);
    EXPECT_EQ(zd::ReadStoredChart(one + one, c), zd::tStoredStatus::MultiChart);
    EXPECT_EQ(zd::ReadStoredChart(Chart("A", {}), c), zd::tStoredStatus::NoPositions);
    EXPECT_EQ(zd::ReadStoredChart(Chart("A", {"#LPOS:"}), c), zd::tStoredStatus::NoPositions);
    EXPECT_EQ(zd::ReadStoredChart(one, c), zd::tStoredStatus::Ok);
    // Only the positions record's own lines: the comment after it is not read as positions.
    EXPECT_EQ(zd::StoredPositionItems(one + "#COM:Mo01ar00:00\r\n", "LPOS"),
              std::vector<std::string>{"So05ar07:09"});
}

}  // namespace
