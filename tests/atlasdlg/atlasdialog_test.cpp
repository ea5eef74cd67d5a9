// The atlas dialog driven like a user (offscreen): on the generated atlas a place is searched,
// picked and evaluated at several dates; on small atlases made here the warnings for a missing
// atlas, a missing or old country database and a missing rule file.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/gui/dialogs/atlasdialog.h"
#include "core/format.h"
#include "core/lang.h"
#include "render/qtstr.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

namespace fs = std::filesystem;

const std::string kDeg = "\xC2\xB0";

class AtlasDialog : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp("test_atlasdlg");
        const zd::tStatus loaded = CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng");
        ASSERT_TRUE(loaded) << loaded.Message;
        ReloadDirectionTexts();
        dlg = std::make_unique<TAtlasDialog>(msg);
    }
    void TearDown() override {
        // Keeps a picture of the dialog for a look at its layout when asked for.
        if (const char* dir = std::getenv("ZD_ATLASDLG_SHOTS"); dir && dlg && dlg->isVisible()) {
            const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
            dlg->grab().save(QString(dir) + "/" + t->name() + ".png");
        }
        dlg.reset();
        (void)CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng");
        ReloadDirectionTexts();
    }

    void UseAtlas(const std::string& dir, bool german = false) {
        const tCountryList list = LoadCountryList(dir, german);
        dlg->SetAtlasDir(Q(dir));
        dlg->SetCountryList(list);
        dlg->SetGerman(german);
    }
    // Prepares and shows the dialog as the main window's button does, and makes it active so
    // that focus moves between its fields.
    bool OpenDialog(const tAtlasInput& in, tAtlasCaller caller = tAtlasCaller::One) {
        if (!dlg->Prepare(caller, in, nullptr)) return false;
        dlg->show();
        dlg->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        return true;
    }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    void ClickAt(QWidget* w, QPoint p) { QTest::mouseClick(w, Qt::LeftButton, {}, p); }
    // Replaces the text of a field by typing, as a user does.
    void Type(QLineEdit* e, const QString& text) {
        Click(e);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Delete);
        KeyClicks(e, text);
    }
    // Types text key by key; letters beyond ASCII come as the key events of a keyboard that has
    // them (QTest::keyClicks knows only ASCII).
    static void KeyClicks(QWidget* w, const QString& text) {
        for (QChar ch : text) {
            if (ch.unicode() < 128) {
                QTest::keyClick(w, ch.toLatin1());
                continue;
            }
            const QChar up = ch.toUpper();
            const auto key = up.unicode() < 256 ? Qt::Key(up.unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Press, w, key, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, key, QString(ch), Qt::NoModifier);
        }
    }
    // Opens the country list and clicks the entry with that name.
    void ChooseCountry(const QString& name) {
        QComboBox* c = dlg->atlas_country;
        const int i = c->findText(name);
        ASSERT_GE(i, 0) << S(name);
        Click(c->lineEdit());
        c->showPopup();
        QAbstractItemView* view = c->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        const QModelIndex idx = view->model()->index(i, 0);
        view->scrollTo(idx);
        ClickAt(view->viewport(), view->visualRect(idx).center());
        QTRY_VERIFY(!view->window()->isVisible());
    }
    // Clicks the first list entry whose text starts with prefix; -1 when there is none.
    int PickPlace(const QString& prefix, bool doubleClick = false) {
        QListWidget* l = dlg->lb_places;
        QApplication::processEvents();  // the list lays out its new items
        for (int i = 0; i < l->count(); ++i) {
            if (!l->item(i)->text().startsWith(prefix)) continue;
            l->scrollToItem(l->item(i));
            const QPoint p = l->visualItemRect(l->item(i)).center();
            // A double click begins with a click (QTest's double click alone lacks the first
            // press and release).
            ClickAt(l->viewport(), p);
            if (doubleClick) QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, p);
            return i;
        }
        return -1;
    }
    QStringList Entries() const {
        QStringList out;
        for (int i = 0; i < dlg->lb_places->count(); ++i) out << dlg->lb_places->item(i)->text();
        return out;
    }
    std::string Shown() const {
        std::string out;
        for (const auto& s : msg.Shown) out += "[" + s.Text + "]";
        return out;
    }

    tScriptedMessages msg;
    std::unique_ptr<TAtlasDialog> dlg;
};

std::string GeneratedAtlas() { return std::string(ZD_BIN_DIR) + "/atlas"; }
bool HaveGeneratedAtlas() { return fs::exists(GeneratedAtlas() + "/places_de.db3"); }
#define NEED_GENERATED_ATLAS() \
    if (!HaveGeneratedAtlas()) \
    GTEST_SKIP() << "no generated atlas in " << GeneratedAtlas() << " (build the target zodiarch_atlas_data)"

// Munich: picked from a search for "München" in Germany, then evaluated at several local
// moments: summer and winter 1980 (rules of the Federal Republic), summer 1940 (war-time summer
// time, which ran on over the turn of the year), and accepted.
TEST_F(AtlasDialog, MunichThroughTheThreeSteps) {
    NEED_GENERATED_ATLAS();
    UseAtlas(GeneratedAtlas());
    ASSERT_TRUE(OpenDialog({"", "", "15.07.1980", "14:30"}));
    EXPECT_EQ(S(dlg->windowTitle()), Text("Atlas"));
    EXPECT_EQ(S(dlg->button_accept->text()), Text("abaccept"));
    EXPECT_FALSE(dlg->button_accept->isEnabled());

    ChooseCountry("Germany");
    EXPECT_EQ(dlg->atlas_country->currentText(), "DE");
    Type(dlg->atlas_place, QString::fromUtf8("München"));  // leaving the country opens DE
    EXPECT_TRUE(dlg->SearchCleared());
    EXPECT_TRUE(dlg->button_search->isEnabled());
    Click(dlg->button_search);
    const QStringList entries = Entries();
    ASSERT_GE(entries.size(), 2) << S(entries.join("|"));
    EXPECT_TRUE(entries.contains("Munich (Bavaria)")) << S(entries.join("|"));
    EXPECT_TRUE(entries.contains(QString::fromUtf8("Münchenbernsdorf (Thuringia)"))) << S(entries.join("|"));

    // Several places and none picked: Select asks for a choice.
    Click(dlg->button_select);
    ASSERT_EQ(msg.Shown.size(), 1u) << Shown();
    EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Information);
    EXPECT_EQ(msg.Shown[0].Text, Text("aMsgSelect"));
    EXPECT_FALSE(dlg->button_accept->isEnabled());
    msg.Clear();

    ASSERT_GE(PickPlace("Munich"), 0);
    Click(dlg->button_select);
    EXPECT_EQ(msg.Shown.size(), 0u) << Shown();
    EXPECT_EQ(S(dlg->atlas_place->text()), "Munich");
    EXPECT_EQ(S(dlg->atlas_lon->text()), "11" + kDeg + "35 " + Text("East"));
    EXPECT_EQ(S(dlg->atlas_lat->text()), "48" + kDeg + "08 N");
    EXPECT_EQ(S(dlg->atlas_tz->text()), "+2");
    EXPECT_EQ(S(dlg->atlas_dst->text()), "1");
    EXPECT_EQ(S(dlg->atlas_tzname->text()), "CEST");
    EXPECT_TRUE(dlg->lb_ruledesc->text().contains("Europe/Berlin")) << S(dlg->lb_ruledesc->text());
    EXPECT_TRUE(dlg->button_accept->isEnabled());

    // Another date: the zone found for the old one may no longer be accepted until the place is
    // selected again (here with a double click).
    struct Case {
        const char* date;
        const char* time;
        const char* tz;
        const char* dst;
        const char* name;
    };
    const Case cases[] = {
        {"15.01.1980", "14:30", "+1", "0", "CET"},
        {"15.07.1940", "10:00", "+2", "1", "CEST"},
        {"06.04.1980", "02:00", "+2", "1", "CEST"},  // the very moment the clocks went forward
        {"06.04.1980", "01:59", "+1", "0", "CET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date + std::string(" ") + c.time);
        Type(dlg->atlas_date, c.date);
        Type(dlg->atlas_time, c.time);
        EXPECT_FALSE(dlg->button_accept->isEnabled());
        EXPECT_TRUE(dlg->atlas_tz->text().isEmpty());
        ASSERT_GE(PickPlace("Munich", true), 0);
        EXPECT_EQ(S(dlg->atlas_tz->text()), c.tz);
        EXPECT_EQ(S(dlg->atlas_dst->text()), c.dst);
        EXPECT_EQ(S(dlg->atlas_tzname->text()), c.name);
        EXPECT_TRUE(dlg->button_accept->isEnabled());
    }
    EXPECT_EQ(msg.Shown.size(), 0u) << Shown();

    Type(dlg->atlas_date, "20.08.1940");
    Type(dlg->atlas_time, "21:15");
    ASSERT_GE(PickPlace("Munich"), 0);
    Click(dlg->button_select);
    Click(dlg->button_accept);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(dlg->isVisible());
    const tAtlasResult& r = dlg->Result();
    EXPECT_EQ(S(r.Date), "20.08.1940");
    EXPECT_EQ(S(r.Time), "21:15");
    EXPECT_EQ(S(r.Place), "Munich");
    EXPECT_EQ(S(r.Country), "DE");
    EXPECT_NEAR(r.LonDeg, 11.575, 0.01);
    EXPECT_NEAR(r.LatDeg, 48.137, 0.01);
    EXPECT_EQ(S(r.TZ), "+2");
    EXPECT_EQ(S(r.TZName), "CEST");
    EXPECT_EQ(S(r.DSTText), "1");
    EXPECT_EQ(r.DST, 1);
    EXPECT_EQ(dlg->Caller(), tAtlasCaller::One);
    // Closing released the database and the results.
    EXPECT_TRUE(dlg->PlacesList().empty());
    EXPECT_EQ(dlg->lb_places->count(), 0);
}

// The clock time 02:30 occurred twice in Munich on 28 September 1980. The question goes through
// the window's message interface; Yes means the first time (still summer time).
TEST_F(AtlasDialog, RepeatedHourIsAsked) {
    NEED_GENERATED_ATLAS();
    UseAtlas(GeneratedAtlas());
    ASSERT_TRUE(OpenDialog({QString::fromUtf8("München"), "DE", "28.09.1980", "02:30"}));
    Click(dlg->button_search);
    const struct {
        tMsgAnswer answer;
        const char* tz;
        const char* dst;
    } cases[] = {
        {tMsgAnswer::Yes, "+2", "1"},
        {tMsgAnswer::No, "+1", "0"},
    };
    for (const auto& c : cases) {
        msg.Clear();
        msg.Answers.push_back(c.answer);
        ASSERT_GE(PickPlace("Munich"), 0);
        Click(dlg->button_select);
        ASSERT_EQ(msg.Shown.size(), 1u) << Shown();
        EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Confirmation);
        EXPECT_EQ(msg.Shown[0].Buttons, tMsgButtons::YesNo);
        EXPECT_EQ(msg.Shown[0].Text, Text("aMsgOverlap") + "\r\n\r\n" + Text("aMsgOverlapQ"));
        EXPECT_EQ(msg.Unanswered, 0);
        EXPECT_EQ(S(dlg->atlas_tz->text()), c.tz);
        EXPECT_EQ(S(dlg->atlas_dst->text()), c.dst);
        EXPECT_TRUE(dlg->button_accept->isEnabled());
    }
    // An hour later the time is unambiguous.
    msg.Clear();
    Type(dlg->atlas_time, "03:30");
    Click(dlg->button_select);
    EXPECT_EQ(msg.Shown.size(), 0u) << Shown();
    EXPECT_EQ(S(dlg->atlas_tz->text()), "+1");
}

// German: the country list shows the German names, the zone its German name; the countries
// are typed as codes ("uk", "usa") or picked by name.
TEST_F(AtlasDialog, GermanNamesAndTypedCountries) {
    NEED_GENERATED_ATLAS();
    const zd::tStatus loaded = CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res_de.lng");
    ASSERT_TRUE(loaded) << loaded.Message;
    UseAtlas(GeneratedAtlas(), true);
    ASSERT_TRUE(OpenDialog({"", "", "15.07.1980", "12:00"}));
    EXPECT_GE(dlg->atlas_country->findText("Deutschland"), 0);
    EXPECT_LT(dlg->atlas_country->findText("Germany"), 0);
    ChooseCountry("Deutschland");
    EXPECT_EQ(dlg->atlas_country->currentText(), "DE");
    Type(dlg->atlas_place, QString::fromUtf8("münchen"));
    QTest::keyClick(dlg->atlas_place, Qt::Key_Return);  // Return in the place field searches
    ASSERT_GE(PickPlace("Munich", true), 0);
    EXPECT_EQ(S(dlg->atlas_tzname->text()), "MESZ");
    EXPECT_EQ(S(dlg->atlas_tz->text()), "+2");

    const struct {
        const char* typed;
        const char* code;
    } typed[] = {{"uk", "GB"}, {"deutschland", "DE"}, {"fr", "FR"}, {"usa", "US"}};
    for (const auto& c : typed) {
        SCOPED_TRACE(c.typed);
        Type(dlg->atlas_country->lineEdit(), c.typed);
        Click(dlg->atlas_place);  // leaves the country field
        EXPECT_EQ(S(dlg->atlas_country->currentText()), c.code);
        EXPECT_TRUE(dlg->SearchCleared());
        EXPECT_TRUE(dlg->button_search->isEnabled());
        EXPECT_EQ(dlg->lb_places->count(), 0);  // a new country empties the list
    }
    // In the United States the state is part of the place.
    Type(dlg->atlas_place, "Albany");
    Click(dlg->button_search);
    ASSERT_GE(PickPlace("Albany (NY)"), 0);
    Click(dlg->button_select);
    EXPECT_EQ(S(dlg->atlas_place->text()), "Albany (NY)");
    EXPECT_EQ(S(dlg->atlas_tz->text()), "-4");
    EXPECT_EQ(msg.Shown.size(), 0u) << Shown();
}

// A small atlas of its own: one country with regions and a place whose rule file is missing,
// one country with only an index of the old generation.
class SmallAtlas : public AtlasDialog {
protected:
    void SetUp() override {
        AtlasDialog::SetUp();
        ASSERT_TRUE(tmp.isValid());
        dir = S(tmp.path());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir + "/places_zz.db3").c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE placesdata (searchname TEXT, fullname TEXT)", nullptr, nullptr,
                     nullptr);
        const char* rows[][2] = {
            {"STGALLEN", "St. Gallen,2,9.3767,47.4245"},
            {"STGALLENKAPPEL", "St. Gallenkappel,2*zz_east,8.8638,47.2432"},
            {"NOWHERE", "Nowhere,0*zz_gone,1.5,-2.25"},
            {"HALFWAY", "Halfway,1*zz_half,-0.5,10"},
        };
        for (const auto& r : rows) {
            const std::string sql =
                std::string("INSERT INTO placesdata VALUES ('") + r[0] + "', '" + r[1] + "')";
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        sqlite3_close(db);
        Write("regions_zz.idx", "North\nEast\n");
        Write("countries.idx", "|ZZ|Zedland~Zedland<|YY|Ypsland~Ypsland<");
        Write("places_yy.idx", "");
        Write("tz_zz.idx",
              "<zone.desc>\nZedland standard time\n<zone.start>\n1900,1,1,+1,ZST,ZST\n</zone.start>\n");
        Write("tz_zz_east.idx",
              "<zone.desc>\nZedland east\n<zone.start>\n1900,1,1,+2,ZET,ZET\n</zone.start>\n");
        Write("tz_zz_half.idx",
              "<zone.desc>\nZedland half\n<zone.start>\n1900,1,1,+1,ZHT,ZHT\n</zone.start>\n"
              "<dsth.start>\n1900,3,1,2\n</dsth.start>\n<dsth.end>\n1900,10,1,2\n</dsth.end>\n");
        UseAtlas(dir);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    QTemporaryDir tmp;
    std::string dir;
};

TEST_F(SmallAtlas, RegionsRuleFilesAndMissingDatabases) {
    ASSERT_TRUE(OpenDialog({"st gallen", "zz", "1.6.2000", ""}));
    EXPECT_EQ(msg.Shown.size(), 0u) << Shown();
    EXPECT_EQ(dlg->atlas_country->currentText(), "ZZ");  // opening ran "country left"
    Click(dlg->button_search);
    EXPECT_EQ(Entries(), QStringList({"St. Gallen (East)", "St. Gallenkappel (East)"}));
    ASSERT_GE(PickPlace("St. Gallenkappel", true), 0);
    EXPECT_EQ(S(dlg->atlas_tz->text()), "+2");  // the rule file of the region
    EXPECT_EQ(S(dlg->lb_ruledesc->text()), "Zedland east");

    // A single place needs no pick; its rule file is missing: the coordinates stay, the zone
    // cannot be taken.
    Type(dlg->atlas_place, "nowhere");
    Click(dlg->button_search);
    EXPECT_EQ(Entries(), QStringList({"Nowhere"}));
    Click(dlg->button_select);
    ASSERT_EQ(msg.Shown.size(), 1u) << Shown();
    EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Information);
    EXPECT_EQ(msg.Shown[0].Text, Text("aMsgTZ") + " ZZ_GONE " + Text("aNotFound"));
    EXPECT_EQ(S(dlg->atlas_place->text()), "Nowhere");
    EXPECT_EQ(S(dlg->atlas_lat->text()), "2" + kDeg + "15 S");
    EXPECT_TRUE(dlg->atlas_tz->text().isEmpty());
    EXPECT_FALSE(dlg->button_accept->isEnabled());
    msg.Clear();

    // Countries without a database: search is switched off with a warning.
    const struct {
        const char* typed;
        std::string warning;
    } missing[] = {
        {"yy", Text("aMsgIndex") + " YY " + Text("aMsgOldIndex") + "\r\n\r\n" + Text("aMsgDLNew")},
        {"xq", Text("aMsgIndex") + " XQ " + Text("aNotFound") + "\r\n\r\n" + Text("aMsgDL")},
    };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.typed);
        msg.Clear();
        Type(dlg->atlas_country->lineEdit(), c.typed);
        EXPECT_TRUE(dlg->button_search->isEnabled());  // typing switches search on again
        Click(dlg->atlas_place);
        ASSERT_EQ(msg.Shown.size(), 1u) << Shown();
        EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Warning);
        EXPECT_EQ(msg.Shown[0].Text, c.warning);
        EXPECT_FALSE(dlg->button_search->isEnabled());
        EXPECT_FALSE(dlg->SearchCleared());
        EXPECT_EQ(dlg->lb_places->count(), 0);
    }
    // A search started before the typed country was left only switches search off.
    msg.Clear();
    Type(dlg->atlas_country->lineEdit(), "zz");
    dlg->atlas_Search();
    EXPECT_FALSE(dlg->button_search->isEnabled());
    EXPECT_EQ(dlg->lb_places->count(), 0);
    EXPECT_EQ(msg.Shown.size(), 0u) << Shown();

    Click(dlg->button_discard);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_FALSE(dlg->isVisible());
}

// Half-hour summer time is taken back as daylight-saving state 3.
TEST_F(SmallAtlas, HalfHourSummerTimeAccepted) {
    ASSERT_TRUE(OpenDialog({"", "", "", "9:00"}, tAtlasCaller::Two));
    EXPECT_FALSE(dlg->button_search->isEnabled());  // no country yet
    ChooseCountry("Zedland");
    Type(dlg->atlas_place, "half");
    Click(dlg->button_search);
    EXPECT_EQ(Entries(), QStringList({"Halfway (North)"}));
    Type(dlg->atlas_date, "1.7.1990");
    Click(dlg->button_select);
    Click(dlg->button_accept);
    ASSERT_EQ(dlg->result(), QDialog::Accepted) << Shown();
    const tAtlasResult& r = dlg->Result();
    EXPECT_EQ(S(r.DSTText), "0:30");
    EXPECT_EQ(r.DST, 3);
    EXPECT_EQ(S(r.TZ), "+1:30");
    EXPECT_EQ(S(r.Lon), "0" + kDeg + "30 " + Text("West"));
    EXPECT_EQ(S(r.Country), "ZZ");
    EXPECT_EQ(S(r.Date), "1.7.1990");
    EXPECT_EQ(dlg->Caller(), tAtlasCaller::Two);
}

// Tablet mode: the dialog stands right of the touch keyboard area; a click into the place, date or
// time field asks for the keyboard. Otherwise the dialog is centred on the main window.
TEST_F(SmallAtlas, PlacementAndTouchKeyboard) {
    QWidget mainWindow;
    mainWindow.setGeometry(40, 60, 1000, 700);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    QList<QWidget*> wanted;
    QObject::connect(dlg.get(), &TAtlasDialog::TouchKeyboardWanted, [&](QWidget* field) { wanted << field; });

    ASSERT_TRUE(dlg->Prepare(tAtlasCaller::OneReloc, {"", "ZZ", "", ""}, &mainWindow));
    EXPECT_LE((dlg->frameGeometry().center() - mainWindow.frameGeometry().center()).manhattanLength(), 2);
    dlg->hide();

    dlg->SetTabletMode(true);
    ASSERT_TRUE(dlg->Prepare(tAtlasCaller::OneReloc, {"", "ZZ", "", ""}, &mainWindow));
    EXPECT_EQ(dlg->pos(), mainWindow.frameGeometry().topLeft() + QPoint(316, 4));
    dlg->show();
    Click(dlg->atlas_country->lineEdit());
    Click(dlg->atlas_date);
    Click(dlg->atlas_place);
    EXPECT_EQ(wanted, QList<QWidget*>({dlg->atlas_date, dlg->atlas_place}));
    EXPECT_EQ(dlg->Caller(), tAtlasCaller::OneReloc);
}

// No place database at all: a warning instead of the dialog.
TEST_F(AtlasDialog, NoAtlasNoDialog) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = S(tmp.path());
    const struct {
        bool oldIndex;
        std::string warning;
    } cases[] = {
        {false, Text("aMsgNoAtlas") + "\r\n\r\n" + Text("aMsgDL")},
        {true, Text("aMsgOldAtlas") + "\r\n\r\n" + Text("aMsgDLNew")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oldIndex);
        msg.Clear();
        if (c.oldIndex) std::ofstream(dir + "/places_de.idx") << "";
        UseAtlas(dir);
        EXPECT_FALSE(dlg->Open(tAtlasCaller::Geo, {}, nullptr));
        EXPECT_FALSE(dlg->isVisible());
        ASSERT_EQ(msg.Shown.size(), 1u) << Shown();
        EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Warning);
        EXPECT_EQ(msg.Shown[0].Text, c.warning);
    }
}

}  // namespace
}  // namespace zd
