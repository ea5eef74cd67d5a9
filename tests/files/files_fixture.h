// Shared set-up of the chart-file tests: English texts, the default date format, helpers.
#pragma once

#include <string>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/catalogue.h"
#include "core/format.h"
#include "core/lang.h"
#include "core/slotinput.h"
#include "files/savefile.h"

class FilesTest : public ::testing::Test {
public:
    void SetUp() override {
        const zd::tStatus st = zd::CurrentLanguage().LoadFile(ZD_BIN_DIR "/res.lng");
        ASSERT_TRUE(st) << st.Message;
        zd::ReloadDirectionTexts();
        zd::SetCurrentDateFormat(zd::tDateFormat{});
    }

    static constexpr const char* kDeg = "\xC2\xB0";  // the degree sign
    static std::string Geo(const std::string& deg, const std::string& rest) { return deg + kDeg + rest; }

    // A plain chart: Zurich, 12 March 1960, 14:30, zone +1.
    static zd::tSlotInput BaseSlot() {
        zd::tSlotInput s;
        s.Person = "Muster, Hans";
        s.Date = "12.03.1960";
        s.Time = "14:30";
        s.TZ = "+1";
        s.Lat = Geo("47", "22 N");
        s.Lon = Geo("8", "33 E");
        s.Place = "Zurich";
        s.Country = "CH";
        s.Kind = zd::tChartKind::male;
        return s;
    }

    // A full 31-entry list with distinct positions (no computation needed for the file format).
    static zd::tPlanetList SyntheticList() {
        zd::tPlanetList list;
        for (int i = 0; i < zd::kBodyCount; ++i) {
            zd::tPlanet p;
            p.PlanetNo = zd::CatalogueBody(i);
            p.OrderNo = i;
            p.PlanetPos = 5.0 + 18.7 * i + 7.0 / 60 + 9.5 / 3600;
            list.push_back(p);
        }
        for (int h = 1; h <= 12; ++h) {
            zd::tPlanet p;
            p.PlanetNo = 100 + h;
            p.OrderNo = 100 + h;
            p.PlanetPos = 30.0 * (h - 1) + 12.5;
            if (h == 10) p.MCPos = 282.25;
            list.push_back(p);
        }
        return list;
    }

    static std::vector<std::string> Lines(std::initializer_list<const char*> l) {
        return std::vector<std::string>(l.begin(), l.end());
    }
};

// Whole-file helpers of the tests: read a file (it must be readable), write one, list a folder.
inline std::string Slurp(const std::string& path) {
    const zd::tResult<std::string> bytes = zd::ReadWholeFile(path);
    EXPECT_TRUE(bytes.IsOk()) << path << ": " << bytes.Message();
    return bytes ? bytes.Value() : std::string();
}

inline void Spit(const std::string& path, const std::string& bytes) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

// Sets a file's modification time two minutes back (a leftover of a save killed a while ago).
inline void AgeFile(const std::string& path) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
}

inline QStringList Entries(const std::string& dir) {
    return QDir(QString::fromStdString(dir))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
