// The dignities of the chart subcommand's JSON, run as a separate process.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <string>

#include "tests/support/cli_run.h"

namespace {

class CliDignities : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli"))
            GTEST_SKIP() << "zodiarch-cli is not built";
    }
    // The JSON object of "chart <args> --json".
    QJsonObject Chart(const std::string& args) {
        const zd::tCliRun r = zd::RunZodiarchCli("chart " + args + " --json");
        EXPECT_EQ(r.status, 0) << r.err;
        QJsonParseError e;
        const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << e.errorString().toStdString();
        return d.object();
    }
    static QJsonObject RowOf(const QJsonObject& chart, int body) {
        for (const QJsonValue& v : chart["dignities"].toArray())
            if (v.toObject()["body"].toInt() == body) return v.toObject();
        return {};
    }
};

const std::string kNoon = "--date 1.1.2000 --time 12:30 --zone +1 --lon 8e33 --lat 47n22";

TEST_F(CliDignities, RowsOfADayChartInBothSystems) {
    const QJsonObject c = Chart(kNoon);
    EXPECT_EQ(c["rulership"].toString(), "classical");  // the settings' default
    EXPECT_FALSE(c["night"].toBool());
    std::vector<int> bodies;
    for (const QJsonValue& v : c["dignities"].toArray()) bodies.push_back(v.toObject()["body"].toInt());
    EXPECT_EQ(bodies, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 160, 101, 110}));

    // The Sun at 10 Capricorn by day.
    const QJsonObject sun = RowOf(c, 0);
    EXPECT_EQ(sun["ruler"].toInt(), 6);
    EXPECT_EQ(sun["exaltation"].toInt(), 4);
    EXPECT_EQ(sun["triplicity"].toInt(), 3);
    EXPECT_EQ(sun["bound"].toInt(), 5);
    EXPECT_EQ(sun["face"].toInt(), 4);
    EXPECT_EQ(sun["fall"].toInt(), 5);
    EXPECT_EQ(sun["detriment"].toInt(), 1);
    EXPECT_EQ(sun["own"].toArray().size(), 0);
    // Venus in Sagittarius holds the Sun's earth triplicity by day, the Sun Venus's fire one.
    EXPECT_EQ(sun["receptions"].toArray(), (QJsonArray{QJsonObject{{"dignity", "triplicity"}, {"body", 3}}}));
    // Saturn in Taurus, Venus in Sagittarius, Jupiter in Aries, Mars in Aquarius: a cycle of
    // four, entered by the Sun at Saturn and by the Moon (in Scorpio) at Mars.
    EXPECT_EQ(sun["finalDispositors"].toArray(), (QJsonArray{6, 3, 5, 4}));
    EXPECT_EQ(RowOf(c, 1)["finalDispositors"].toArray(), (QJsonArray{4, 6, 3, 5}));

    const QJsonObject m = Chart(kNoon + " --rulership modern");
    EXPECT_EQ(m["rulership"].toString(), "modern");
    const QJsonObject msun = RowOf(m, 0);
    for (const char* k : {"triplicity", "bound", "face"}) EXPECT_TRUE(msun[k].isNull()) << k;
    EXPECT_EQ(msun["fall"].toArray(), (QJsonArray{5, 8}));  // Jupiter and Neptune
    // Every row names its final dispositor(s) in both systems.
    for (const QJsonObject& chart : {c, m})
        for (const QJsonValue& v : chart["dignities"].toArray())
            EXPECT_FALSE(v.toObject()["finalDispositors"].toArray().isEmpty());
}

TEST_F(CliDignities, UnknownTimeIsANightChartWithoutAngles) {
    const QJsonObject c = Chart("--date 1.1.2000 --zone +1 --lon 8e33 --lat 47n22");
    EXPECT_TRUE(c["night"].toBool());
    EXPECT_EQ(c["dignities"].toArray().size(), 12);
    EXPECT_TRUE(RowOf(c, 101).isEmpty());
    EXPECT_EQ(RowOf(c, 0)["triplicity"].toInt(), 1);  // earth by night: the Moon
}

TEST_F(CliDignities, BadRulershipIsRefused) {
    for (const char* v : {"--rulership egyptian", "--rulership"}) {
        const zd::tCliRun r = zd::RunZodiarchCli("chart " + kNoon + " --json " + v);
        EXPECT_EQ(r.status, 2) << v;
        EXPECT_TRUE(r.out.empty()) << v;
        EXPECT_NE(r.err.find("rulership"), std::string::npos) << r.err;
    }
}

}  // namespace
