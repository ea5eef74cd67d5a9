// The preferences page against real settings files in temporary program directories, and the
// window switching between English and German.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>

#include "app/gui/pages/aspectspane.h"
#include "app/gui/pages/prefspage.h"
#include "app/gui/pages/searchpages.h"
#include "app/gui/pages/wheelpage.h"
#include "app/gui/window/mainwindow.h"
#include "app/gui/window/prefsfile.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"
#include "render/qtstr.h"
#include "render/wheel.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

// A program directory of its own with the language files and, when given, a settings file.
class Prefs : public ::testing::Test {
protected:
    // Each test gets a fresh temporary directory that acts as the program directory. The language
    // files, the language index and the shipped default settings are copied into it from the
    // build's binary directory, so the window started there reads nothing from another
    // installation. A failed copy stops the test here with the file's name.
    void SetUp() override {
        TestApp("test_gui_prefs");
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/";
        for (const char* f : {"res.lng", "res_de.lng", "languages.idx", "zodiarch.default.ini"})
            ASSERT_TRUE(QFile::copy(QString(ZD_BIN_DIR) + "/" + f, root + f)) << f;
        // The program's own minor-body ephemeris, as beside the program.
        ASSERT_TRUE(CopyMinorBodyEphemeris(root));
    }
    // Writes the given bytes unchanged as the settings file, creating the settings folder first.
    // Call it before Start, because the file is read when the window is built. The QFile closes
    // when it goes out of scope, which flushes the bytes before Start runs. An ASSERT in this
    // helper leaves only the helper, not the test.
    void WriteSettings(const QByteArray& bytes) {
        ASSERT_TRUE(QDir(root).mkpath("settings"));
        QFile f(root + "settings/zodiarch.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Returns the raw bytes of the settings file, or an empty array when it cannot be opened, so a
    // missing file compares as empty and does not fail here.
    QByteArray ReadSettings() {
        QFile f(root + "settings/zodiarch.ini");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A second Start in the same test acts like a new program start that reads the settings file
    // again. The scripted messages are cleared so that each start's messages are counted on their
    // own. p is fetched again because the old page died with the old window.
    void Start() {
        // The old window is destroyed before the new one is built, so the two never exist at the
        // same time.
        w.reset();
        msg.Clear();
        w = std::make_unique<TMainWindow>(TestStartOptionsIn(root, &msg));
        w->show();
        QApplication::processEvents();
        p = w->Prefs;
        ASSERT_NE(p, nullptr);
    }
    // Acts like a user who types into a field and tabs away. The preferences page is brought to
    // the front, the text is set, and a FocusOut is sent directly to the field, so its check on
    // leaving runs at once without a real change of focus.
    void Leave(QLineEdit* e, const QString& text) {
        w->RightArea->setCurrentWidget(w->PagePrefs);
        e->setFocus();
        e->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &out);
    }
    // Looks the code up in the window's language list and clicks the radio button at that index,
    // the same path a user's click takes. An unknown code fails the assertion and returns without
    // clicking.
    void ChooseLanguage(const QString& code) {
        int i = w->LanList.indexOf(code);
        ASSERT_GE(i, 0) << S(code);
        p->rgLanguage->Button(i)->click();
    }
    // Scans the messages from newest to oldest and returns the text of the latest warning. With no
    // warning it returns an empty string, so find() on it gives npos.
    std::string LastWarning() const {
        for (auto it = msg.Shown.rbegin(); it != msg.Shown.rend(); ++it)
            if (it->Kind == tMsgType::Warning) return it->Text;
        return "";
    }

    // Members are destroyed in reverse order, so the window goes before this directory and its
    // files are removed.
    QTemporaryDir dir;
    QString root;
    // Declared before w, so it outlives the window that was given its address in Start.
    tScriptedMessages msg;
    std::unique_ptr<TMainWindow> w;
    TPrefsPage* p = nullptr;
};

// Without a settings file the shipped default is copied in and read without any message. Its
// values are skin 4, a weight sum of 100 and Zürich.
TEST_F(Prefs, WithoutSettingsTheShippedDefaultIsInstalled) {
    Start();
    EXPECT_TRUE(QFile::exists(root + "settings/zodiarch.ini"));
    EXPECT_EQ(w->PrefsPath(), root + "settings/zodiarch.ini");
    EXPECT_TRUE(msg.Shown.empty()) << msg.Shown.front().Text;
    EXPECT_EQ(w->DataDir(), root + "charts/");
    // The English entry of the language group is selected.
    EXPECT_EQ(p->rgLanguage->ItemIndex(), w->LanList.indexOf("_en"));
    EXPECT_EQ(p->rgSkin->ItemIndex(), 4);
    EXPECT_EQ(p->wSum->text(), "100");
    EXPECT_EQ(p->def_place->text(), QString::fromUtf8("Zürich"));
    // The shipped default location is the one the window computes "Now" for.
    EXPECT_NEAR(w->Ws.Slots[0].Data.Lon, 8 + 33 / 60.0, 1e-9);
}

// Every written key survives the round trip: page to file, file back to the page after the page
// has been spoiled, and on into the values the computations read.
TEST_F(Prefs, SaveThenRestoreRoundTripsEveryWrittenKey) {
    Start();
    const std::string glDeg = GlyphSet(false).glDeg;
    // The normal glyph set stays on, so the degree sign in glDeg matches the fields.
    p->LowGlyphs->SetChecked(0, false);
    p->rgLanguage->SetItemIndex(w->LanList.indexOf("_de"));
    p->rgSkin->SetItemIndex(2);
    p->def_lon->setText(Q("13" + glDeg + "24'30 " + Text("West")));
    p->def_lat->setText(Q("33" + glDeg + "05 S"));
    p->def_place->setText(QString::fromUtf8("Ağrı Dağı"));
    p->def_country->setText(QString::fromUtf8("Türkiye"));
    p->def_combo_hsys->setCurrentIndex(3);
    // The weight fields get 1, 2, 3, and so on. The expected sum 18*19/2 = 171 is 1+2+...+18, one
    // value per field.
    for (int i = 0; i < TPrefsPage::kWeightCount; ++i) p->wEdit[i]->setText(QString::number(i + 1));
    p->rgZodiacMode->SetItemIndex(1);
    p->rgColor->SetItemIndex(1);
    p->rgTablet->SetItemIndex(0);
    p->rgLilith->SetItemIndex(1);
    p->rgRulership->SetItemIndex(1);
    QLineEdit* orbs[5] = {p->se4, p->se8, p->se3, p->seQ, p->seH};
    const char* orbValues[5] = {"7", "3", "8", "5", "1"};
    for (int i = 0; i < 5; ++i) orbs[i]->setText(orbValues[i]);
    const bool minors[6] = {true, false, false, true, false, true};
    for (int i = 0; i < 6; ++i) p->cgShowMinors->SetChecked(i, minors[i]);
    p->LookForUpdates->SetChecked(0, true);

    // A successful save shows exactly one information message.
    p->SavePreferences->click();
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Information);
    EXPECT_EQ(msg.Shown[0].Text, Text("PrefsSaved"));
    const QByteArray file = ReadSettings();
    // The file uses CRLF line ends and two-digit minutes and seconds (05, 00). West is written as
    // "Lon EW=1" and South as "Lat NS=1".
    for (const char* line : {"Lon Deg=13\r\n",
                             "Lon Min=24\r\n",
                             "Lon Sec=30\r\n",
                             "Lon EW=1\r\n",
                             "Lat Deg=33\r\n",
                             "Lat Min=05\r\n",
                             "Lat Sec=00\r\n",
                             "Lat NS=1\r\n",
                             "LanguageCode=_de\r\n",
                             "Skin=2\r\n",
                             "House System=3\r\n",
                             "Sun=1\r\n",
                             "MC=18\r\n",
                             "Mode=1\r\n",
                             "BlackAndWhite=1\r\n",
                             "OnOff=0\r\n",
                             "CalcMode=1\r\n",
                             "Default=1\r\n",
                             "4=7\r\n",
                             "H=1\r\n",
                             "Pholus=1\r\n",
                             "Centaurs=0\r\n",
                             "Sedna=1\r\n",
                             "Verify=1\r\n",
                             "Asian=0\r\n"})
        EXPECT_TRUE(file.contains(line)) << line;
    // The non-ASCII place name is stored as UTF-8 bytes.
    EXPECT_TRUE(file.contains(QString::fromUtf8("Place=Ağrı Dağı\r\n").toUtf8()));
    // Keys the page does not write stay in the file.
    EXPECT_TRUE(file.contains("[Directories]\r\nDataDir=charts\r\n"));
    // The file was installed from the shipped default, so these sections come from there and not
    // from the page.
    EXPECT_TRUE(file.contains("[OpenGL]\r\nEnabled=1\r\n"));

    // Spoil the page, then restore it from the file.
    p->def_lon->setText("1" + Q(glDeg) + "00 " + Tx("East"));
    // Every field that was saved is changed to another value, so the restore has to rewrite each
    // one.
    p->def_place->setText("x");
    p->def_combo_hsys->setCurrentIndex(0);
    for (QLineEdit* e : p->wEdit) e->setText("9");
    // rgTablet was saved as 0, so for that group the checks below only show that it stays at 0.
    for (TRadioGroup* g : {p->rgSkin, p->rgZodiacMode, p->rgColor, p->rgTablet, p->rgLilith, p->rgRulership})
        g->SetItemIndex(0);
    for (QLineEdit* e : orbs) e->setText("2");
    for (int i = 0; i < 6; ++i) p->cgShowMinors->SetChecked(i, !minors[i]);
    p->LookForUpdates->SetChecked(0, false);
    msg.Clear();
    // Restore reads the file back into the page without showing a message that the checks below
    // depend on.
    p->RestorePreferences->click();

    EXPECT_EQ(p->def_lon->text(), Q("13" + glDeg + "24'30 " + Text("West")));
    EXPECT_EQ(p->def_lat->text(), Q("33" + glDeg + "05 S"));
    EXPECT_EQ(p->def_place->text(), QString::fromUtf8("Ağrı Dağı"));
    EXPECT_EQ(p->def_country->text(), QString::fromUtf8("Türkiye"));
    EXPECT_EQ(p->def_combo_hsys->currentIndex(), 3);
    for (int i = 0; i < TPrefsPage::kWeightCount; ++i) EXPECT_EQ(p->wEdit[i]->text(), QString::number(i + 1));
    // The sum is worked out again from the restored fields: 1+...+18 = 171.
    EXPECT_EQ(p->wSum->text(), QString::number(18 * 19 / 2));
    EXPECT_EQ(p->rgSkin->ItemIndex(), 2);
    EXPECT_EQ(p->rgZodiacMode->ItemIndex(), 1);
    EXPECT_EQ(p->rgColor->ItemIndex(), 1);
    EXPECT_EQ(p->rgTablet->ItemIndex(), 0);
    EXPECT_EQ(p->rgLilith->ItemIndex(), 1);
    EXPECT_EQ(p->rgRulership->ItemIndex(), 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(orbs[i]->text(), orbValues[i]);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p->cgShowMinors->Checked(i), minors[i]) << i;
    EXPECT_TRUE(p->LookForUpdates->Checked(0));
    // Restoring reads the language too: the window is German now.
    EXPECT_EQ(p->rgLanguage->ItemIndex(), w->LanList.indexOf("_de"));
    // Restoring also switched the whole window's language, not just the radio group.
    EXPECT_EQ(w->LanSuffix, "_de");
    // What the computations read follows the page.
    EXPECT_EQ(w->Ws.Settings.HouseSystem, 3);
    // Each setting read here was set to a value other than its spoiled one, so these checks show
    // the restore reaching the computations.
    EXPECT_EQ(w->Ws.Settings.ZodiacMode, 1);
    EXPECT_EQ(w->Ws.Settings.Lilith, 1);
    EXPECT_TRUE(w->Ws.Settings.LonWest);
    EXPECT_EQ(w->PrefOrbs().se4, 7);
    EXPECT_TRUE(w->PrefBlackWhite());
    EXPECT_EQ(w->PrefRulership(), 1);
    EXPECT_TRUE(w->PrefMinors().Sedna);
    EXPECT_EQ(w->Ws.PlanetWeights[13], 13);  // Chiron: 13th field, catalogue order 13
    EXPECT_EQ(w->Ws.PlanetWeights[12], 0);   // Sedna has no weight
    EXPECT_EQ(w->Ws.PlanetWeights[20], 18);  // MC
}

// The disk refuses the settings file (a file-size limit for the program, as a full disk would):
// an error naming the file and the reason, and the old file byte-identical, no leftovers.
TEST_F(Prefs, SettingsThatCannotBeWrittenLeaveTheOldFile) {
    // The file-size limit only hits a write longer than 100 bytes, so the current file must be
    // larger than that.
    Start();
    const QByteArray before = ReadSettings();
    ASSERT_GT(before.size(), 100);
    // The listing includes hidden files, so a temporary file left behind by the failed save would
    // show up in the comparison.
    const QStringList entries = QDir(root + "settings").entryList(QDir::Files | QDir::Hidden);
    p->def_place->setText("Elsewhere");
    w->RightArea->setCurrentWidget(w->PagePrefs);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // When the size limit is exceeded, POSIX would kill the process with SIGXFSZ. With the signal
    // ignored, the write fails with EFBIG instead.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised back to its old value without
    // privileges.
    small.rlim_cur = 100;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) GTEST_SKIP() << "no file-size limit can be set here";
    msg.Clear();
    QTest::mouseClick(p->SavePreferences, Qt::LeftButton);
    // The limit and the handler are restored right after the click and before any assertion, so a
    // failed check cannot leave the limit in place for the rest of the test run.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Error);
    const std::string& text = msg.Shown[0].Text;
    // rfind(..., 0) == 0 means the text starts with the "not saved" message.
    EXPECT_EQ(text.rfind(Text("PrefsNotSaved"), 0), 0u) << text;
    // After that prefix the message names the full path followed by the system's text for EFBIG.
    EXPECT_NE(text.find(S(root) + "settings/zodiarch.ini: " + std::strerror(EFBIG)), std::string::npos)
        << text;
    EXPECT_EQ(ReadSettings(), before);
    EXPECT_EQ(QDir(root + "settings").entryList(QDir::Files | QDir::Hidden), entries);
    // With room again the same click saves.
    msg.Clear();
    // Nothing on the page was reset by the failure, so the same edit is saved now.
    QTest::mouseClick(p->SavePreferences, Qt::LeftButton);
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Text, Text("PrefsSaved"));
    EXPECT_TRUE(ReadSettings().contains("Place=Elsewhere\r\n"));
}

TEST_F(Prefs, DefaultLocationAndDirectoriesFromTheFile) {
    // Lon EW is left out on purpose, and the place is written as one byte per character instead of
    // UTF-8.
    WriteSettings(
        "[Directories]\r\nDataDir=mycharts\r\nAtlasDir=/opt/atlas\r\n"
        "[Default Location]\r\nLon Deg=13\r\nLon Min=24\r\nLon Sec=30\r\n"
        "Lat Deg=52\r\nLat Min=31\r\nLat Sec=0\r\nLat NS=0\r\n"
        "Place=K\xF6ln\r\nCountry=Deutschland\r\n");
    Start();
    EXPECT_TRUE(msg.Shown.empty()) << msg.Shown.front().Text;
    // A bare directory is below the program directory; an absolute one is used as it is.
    EXPECT_EQ(w->DataDir(), root + "mycharts/");
    // The absolute directory also gets a trailing slash.
    EXPECT_EQ(w->AtlasDir(), "/opt/atlas/");
    // Without "Lon EW" the longitude is west.
    const std::string glDeg = GlyphSet(false).glDeg;
    EXPECT_EQ(p->def_lon->text(), Q("13" + glDeg + "24'30 " + Text("West")));
    EXPECT_EQ(p->def_lat->text(), Q("52" + glDeg + "31 N"));
    EXPECT_TRUE(w->Ws.Settings.LonWest);
    // Worked number: 13 + 24/60 + 30/3600 = 13.408333, negative for west.
    EXPECT_NEAR(w->Ws.Slots[0].Data.Lon, -(13 + 24 / 60.0 + 30 / 3600.0), 1e-9);
    // A place text that is not UTF-8 is read in the Windows code page.
    EXPECT_EQ(p->def_place->text(), QString::fromUtf8("Köln"));
}

// A language code that is not in the list leaves the window in English and is still kept in the
// file.
TEST_F(Prefs, UnknownLanguageCodeSelectsNoLanguage) {
    WriteSettings(
        "[Language Settings]\r\nLanguageCode=_xx\r\n"
        "[Default Location]\r\nLon Deg=8\r\nLon Min=33\r\nLon Sec=0\r\nLon EW=0\r\n"
        "Lat Deg=47\r\nLat Min=22\r\nLat Sec=0\r\nLat NS=0\r\n");
    Start();
    // Index -1 means no radio button is checked.
    EXPECT_EQ(p->rgLanguage->ItemIndex(), -1);
    // The group still offers its two entries.
    EXPECT_EQ(p->rgLanguage->Items().size(), 2);
    EXPECT_EQ(Text("One"), "One");  // the texts stay English
    // Saving keeps the code of the file.
    p->SavePreferences->click();
    EXPECT_TRUE(ReadSettings().contains("LanguageCode=_xx\r\n"));
}

// Fields are checked when they are left. Invalid weights zero the sum, and refused orbs and
// coordinates are reset.
TEST_F(Prefs, WeightsAndOrbsAreCheckedWhenLeft) {
    Start();
    // The default sum is 100. Setting field 0 to 12 gives 102, so that field's default was 10.
    Leave(p->wEdit[0], "12");
    EXPECT_EQ(p->wSum->text(), "102");
    // An invalid weight makes the sum 0, and every weight the computations read becomes 0.
    Leave(p->wEdit[3], "x");
    EXPECT_EQ(p->wSum->text(), "0");
    for (int v : w->Ws.PlanetWeights) EXPECT_EQ(v, 0);
    // The sum is 102 again, so 6 was the value field 3 held before "x".
    Leave(p->wEdit[3], "6");
    EXPECT_EQ(p->wSum->text(), "102");

    msg.Clear();
    // An orb of 20 is refused with one message. The field is set to 5, and the orb the
    // computations read follows it.
    Leave(p->se4, "20");
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(p->se4->text(), "5");
    EXPECT_EQ(w->PrefOrbs().se4, 5);
    msg.Clear();
    // A longitude of 200 degrees is refused, and the field is reset to 0 degrees East.
    Leave(p->def_lon, "200" + Q(GlyphSet(false).glDeg) + "00 " + Tx("East"));
    EXPECT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(p->def_lon->text(), Q("0" + GlyphSet(false).glDeg + "00 " + Text("East")));
}

// Clicking the glyph option switches to the low glyph set, writes the location fields again with
// that set's degree sign, and shows one note.
TEST_F(Prefs, GlyphOptionRebuildsTheLocationFields) {
    Start();
    p->LowGlyphs->Box(0)->click();
    EXPECT_TRUE(w->Ws.Settings.LowGlyphs);
    EXPECT_EQ(p->def_lon->text(), Q("8" + GlyphSet(true).glDeg + "33 " + Text("East")));
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Text, Text("LowGlyphsMsg"));
    // Saved and read at the next start.
    p->SavePreferences->click();
    // A new start reads the saved option and builds the latitude field with the low glyph set.
    Start();
    EXPECT_TRUE(p->LowGlyphs->Checked(0));
    EXPECT_EQ(p->def_lat->text(), Q("47" + GlyphSet(true).glDeg + "22 N"));
}

// A key with a count of parts shows one message. Its texts Err13*1 to Err13*3 are joined by blank
// lines (CRLF twice).
TEST_F(Prefs, MultiPartMessage) {
    Start();
    w->ShowTextMessage("Err13", 3, tMsgType::Information);
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Information);
    EXPECT_EQ(msg.Shown[0].Text,
              Text("Err13*1") + "\r\n\r\n" + Text("Err13*2") + "\r\n\r\n" + Text("Err13*3"));
}

// House system index 5 uses the "E" angle labels in the window's strings and in the list of the
// birth-planet combo. Index 0 brings back the standard labels and removes the E entry from that
// list.
TEST_F(Prefs, HouseSystemSetsTheAngleLabels) {
    Start();
    p->def_combo_hsys->setCurrentIndex(5);
    EXPECT_EQ(w->Ws.Settings.HouseSystem, 5);
    EXPECT_EQ(w->MCString, Tx("MCStringE"));
    EXPECT_EQ(w->ICStringH, Tx("ICStringE"));
    EXPECT_GE(w->combo_Birthplanet->findText(Tx("MCStringE")), 0);
    p->def_combo_hsys->setCurrentIndex(0);
    EXPECT_EQ(w->MCString, Tx("MCString"));
    EXPECT_EQ(w->MCStringH, Tx("MCStringH"));
    EXPECT_LT(w->combo_Birthplanet->findText(Tx("MCStringE")), 0);
}

// The sidereal mode chosen on the page changes the Sun's position in the next computation of
// "Now".
TEST_F(Prefs, SiderealZodiacFromThePageReachesTheComputation) {
    Start();
    // Computes "Now" into slot One directly, without a mouse click.
    w->one_button_nowClick();
    ASSERT_TRUE(w->Ws.Slots[0].Planets);
    double tropical = (*w->Ws.Slots[0].Planets)[0].PlanetPos;
    p->rgZodiacMode->Button(1)->click();
    w->one_button_nowClick();
    // The difference is wrapped into 0..360. For example, tropical 10 and sidereal 345.2 give
    // fmod(10 - 345.2 + 360, 360) = 24.8.
    double sidereal = (*w->Ws.Slots[0].Planets)[0].PlanetPos;
    // The ayanamsa is about 25 degrees in our time.
    EXPECT_NEAR(std::fmod(tropical - sidereal + 360.0, 360.0), 24.8, 0.6);
}

// Whole-sign houses and a sidereal mode with an ayanamsa reach the chart result, the lists, the
// wheel and the saved file.
TEST_F(Prefs, WholeSignAndLahiriReachTheChartTheListsAndTheSettingsFile) {
    Start();
    QTest::mouseClick(w->One->button_now, Qt::LeftButton);
    ASSERT_TRUE(w->Ws.Slots[0].Chart);
    // Kept so that a change of the natal list after the recomputation can be shown.
    const QString listBefore = w->reNatal[0]->toPlainText();
    // Today's six systems keep their places; the others follow.
    ASSERT_EQ(p->def_combo_hsys->count(), kHouseSysCount);
    // Item 5 is still the one the language text lists at position 5.
    EXPECT_EQ(p->def_combo_hsys->itemText(5), Q(CommaTextToList(Text("def_combo_hsys.Items")).at(5)));
    // Whole Sign's menu index is looked up by its letter, not hard-coded.
    const int wholeSign = HouseSysIndex('W');
    w->RightArea->setCurrentWidget(w->PagePrefs);
    QApplication::processEvents();
    ASSERT_TRUE(ChooseInCombo(p->def_combo_hsys, wholeSign));
    EXPECT_FALSE(p->def_combo_ayanamsa->isEnabled()) << "tropical: no ayanamsa to choose";
    // The click goes to the radio's indicator, like a user's click. Choosing sidereal is what
    // enables the ayanamsa combo.
    ClickIndicator(p->rgZodiacMode->Button(1));
    EXPECT_TRUE(p->def_combo_ayanamsa->isEnabled());
    ASSERT_TRUE(ChooseInCombo(p->def_combo_ayanamsa, 1));
    QTest::mouseClick(w->One->button_now, Qt::LeftButton);
    const tChartResult& r = *w->Ws.Slots[0].Chart;
    EXPECT_EQ(r.HouseSysUsed, 'W');
    EXPECT_TRUE(r.Sidereal);
    EXPECT_EQ(r.Ayanamsa, 1);
    // With whole signs the first cusp falls at 0 degrees of a sign, so the cusp modulo 30 is 0.
    EXPECT_NEAR(std::fmod(r.hcusps[1], 30.0), 0, 1e-9);
    EXPECT_NE(w->reNatal[0]->toPlainText(), listBefore);
    // The rows of cusps 1 and 10 are named as houses; the heading names the zodiac and the houses.
    auto* rows = w->findChild<QLabel*>("LabelPlanetsOne");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->text().split('\n').value(20), Tx("1. House"));
    EXPECT_EQ(rows->text().split('\n').value(23), Tx("MCStringE"));
    auto* head = w->findChild<QLabel*>("LabelHead");
    ASSERT_TRUE(head);
    EXPECT_EQ(S(head->text()),
              Text("LabelHead") + " (" + ZodiacCaption(true, 1) + ", " + HouseSystemName('W') + ")");
    // All lots on the wheel, not only Fortune: a box among the bodies shown in the graphics.
    const QImage fortuneOnly = w->WheelPages[0]->Image();
    ClickIndicator(p->cgShowMinors->Box(6));
    ASSERT_TRUE(p->cgShowMinors->Checked(6));
    // The wheel changes only after a new computation with the radix button.
    QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
    EXPECT_NE(w->WheelPages[0]->Image(), fortuneOnly);
    // The lots list of the data page shows chart One's lots.
    auto* lots = w->findChild<QWidget*>("reLots");
    ASSERT_TRUE(lots);
    // The lots widget is read through its plainText property, so its class does not matter here.
    EXPECT_TRUE(lots->property("plainText").toString().contains(Tx("LotFortune")));
    // Saved under their keys: the menu index, and the ayanamsa's number.
    QTest::mouseClick(p->SavePreferences, Qt::LeftButton);
    const QByteArray saved = ReadSettings();
    // The house system is saved as its menu index, and the ayanamsa as its number.
    EXPECT_TRUE(saved.contains("House System=" + QByteArray::number(wholeSign))) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Ayanamsa=1")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("AllLots=1")) << saved.toStdString();
}

// Every caption, hint and title the window shows, by widget and role.
std::map<QString, QString> Captions(QWidget* top) {
    // Keys are the widget id plus the role, so two calls on the same widget tree can be compared
    // key by key.
    std::map<QString, QString> out;
    int n = 0;
    for (QWidget* c : top->findChildren<QWidget*>()) {
        // Unnamed widgets get "#n" from their place in findChildren order. Their keys only line up
        // between calls while that order stays the same.
        QString id = c->objectName().isEmpty() ? QString("#%1").arg(n) : c->objectName();
        ++n;
        if (auto* l = qobject_cast<QLabel*>(c)) out[id + ".text"] = l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(c)) out[id + ".text"] = b->text();
        if (auto* g = qobject_cast<QGroupBox*>(c)) out[id + ".title"] = g->title();
        // A widget can add several entries, for example a button's text and its hint.
        if (!c->toolTip().isEmpty()) out[id + ".hint"] = c->toolTip();
        // The data page's tabs show chart names and list titles, not captions.
        if (auto* t = qobject_cast<QTabWidget*>(c); t && id != "LeftBox" && id != "RightBox")
            for (int i = 0; i < t->count(); ++i) out[id + QString(".tab%1").arg(i)] = t->tabText(i);
    }
    // When two widgets share an object name, the later one overwrites the earlier entry.
    return out;
}

// Every caption that has its own German text changes when German is chosen. Switching back to
// English restores every caption exactly.
TEST_F(Prefs, SwitchingToGermanAndBack) {
    Start();
    // An empty suffix means English.
    ASSERT_EQ(w->LanSuffix, "");
    w->One->person->setText("Eins");
    w->Two->person->setText("Somebody");
    // English texts against German texts, to know which captions must change.
    tLanguage en, de;
    // Both language files are loaded separately to build a map from English to German.
    ASSERT_TRUE(en.LoadFile(S(root + "res.lng")));
    ASSERT_TRUE(de.LoadFile(S(root + "res_de.lng")));
    std::map<QString, QString> german;  // English value -> German value
    {
        QFile f(root + "res.lng");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The raw file is decoded and read line by line, only to collect its keys.
        for (const QString& line : Q(DecodeTextBytes(f.readAll().toStdString())).split('\n')) {
            int eq = line.indexOf('=');
            // Lines with no '=' or with an empty key are skipped.
            if (eq <= 0) continue;
            std::string key = S(line.left(eq).trimmed());
            QString e = Q(en.Text(key)), d = Q(de.Text(key));
            // The first key with a given English text decides its German text. Empty English texts
            // are left out.
            if (!e.isEmpty() && !german.count(e)) german[e] = d;
            // Items of lists are captions of radio and check boxes.
            if (QString(key.c_str()).endsWith(".Items", Qt::CaseInsensitive)) {
                // List items are paired by position, up to the shorter list.
                auto ei = CommaTextToList(S(e)), di = CommaTextToList(S(d));
                for (size_t i = 0; i < ei.size() && i < di.size(); ++i)
                    if (!german.count(Q(ei[i]))) german[Q(ei[i])] = Q(di[i]);
            }
        }
    }
    // The English captions are taken after an explicit choice of English, so the baseline is a
    // known state.
    ChooseLanguage("_en");
    const auto english = Captions(w.get());
    // Cleared so that only the messages of the switch are counted.
    msg.Clear();
    ChooseLanguage("_de");
    EXPECT_EQ(w->LanSuffix, "_de");
    EXPECT_EQ(Text("One"), "Eins");
    EXPECT_EQ(msg.Shown.size(), 1u);  // the glyph-and-language note
    const auto inGerman = Captions(w.get());
    QStringList stayed;
    // A caption counts as stayed when its English text has a different German text but the widget
    // still shows the English one, ignoring surrounding spaces.
    for (auto& [id, text] : english) {
        QString t = text.trimmed();
        auto g = german.find(t);
        // Captions with no language text, or with the same text in both languages, cannot show a
        // change.
        if (g == german.end() || g->second == t) continue;  // no language text, or the same
        auto now = inGerman.find(id);
        if (now != inGerman.end() && now->second.trimmed() == t) stayed << id + " = " + t;
    }
    EXPECT_TRUE(stayed.isEmpty()) << S(stayed.join("\n"));
    // The button is looked up by its literal German caption.
    EXPECT_EQ(p->SavePreferences->text(), "Speichern");
    // Lists, column captions and the analysis diagram of the collection pages.
    EXPECT_EQ(w->PositionSearch->list_search_planets->item(0)->text(), "Sonne");
    EXPECT_EQ(w->PositionSearch->sg_search_results->horizontalHeaderItem(1)->text(), Tx("LabelPerson"));
    EXPECT_EQ(w->IncSearch->IncSearchModel->headerData(0, Qt::Horizontal).toString(), Tx("LabelPerson"));
    EXPECT_EQ(w->Analyze->list_analyze_weighed->item(1)->text(),
              Q(CommaTextToList(Text("list_analyze_weighed.Items"))[1]));
    // The tab caption keeps its padding spaces.
    EXPECT_EQ(w->RightArea->tabText(w->RightArea->indexOf(w->PagePrefs)), "  Einstellungen  ");
    // The coordinates now carry the German direction letters and still compute.
    EXPECT_TRUE(p->def_lon->text().endsWith(" " + Tx("East")));
    EXPECT_TRUE(w->One->lon->text().endsWith(" " + Tx("East")));
    // The German direction letter in the field is parsed, so the longitude is still 8.55.
    w->OneCalcClick(w->One->button_radix);
    EXPECT_NEAR(w->Ws.Slots[0].Data.Lon, 8 + 33 / 60.0, 1e-9);

    ChooseLanguage("_en");
    const auto back = Captions(w.get());
    QStringList differ;
    // The comparison is exact, spaces included. Widgets missing after the switch back are not
    // compared.
    for (auto& [id, text] : english) {
        auto b = back.find(id);
        if (b != back.end() && b->second != text) differ << id + ": " + text + " -> " + b->second;
    }
    EXPECT_TRUE(differ.isEmpty()) << S(differ.join("\n"));
}

// The language in the settings file is applied at start, with no note and with the German east
// letter in the coordinates.
TEST_F(Prefs, StartsInTheLanguageOfTheSettings) {
    WriteSettings(
        "[Language Settings]\r\nLanguageCode=_de\r\n[Default Location]\r\nLon Deg=8\r\n"
        "Lon Min=33\r\nLon Sec=0\r\nLon EW=0\r\nLat Deg=47\r\nLat Min=22\r\nLat Sec=0\r\n"
        "Lat NS=0\r\n");
    Start();
    EXPECT_TRUE(msg.Shown.empty());  // no note about the language at start-up
    EXPECT_EQ(w->LanSuffix, "_de");
    EXPECT_EQ(w->RightArea->tabText(w->RightArea->indexOf(w->PagePrefs)), "  Einstellungen  ");
    // The chart field shows the same text as the preferences field.
    EXPECT_EQ(p->def_lon->text(), Q("8" + GlyphSet(false).glDeg + "33 O"));
    EXPECT_EQ(w->One->lon->text(), p->def_lon->text());
    EXPECT_NEAR(w->Ws.Slots[0].Data.Lon, 8 + 33 / 60.0, 1e-9);
}

// When the chosen language file is missing, an error is shown. The texts, the suffix and the radio
// stay English.
TEST_F(Prefs, LanguageFileGoneKeepsTheTexts) {
    Start();
    const QString caption = p->SavePreferences->text();
    ASSERT_TRUE(QFile::remove(root + "res_de.lng"));
    ChooseLanguage("_de");
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Error);
    EXPECT_EQ(w->LanSuffix, "");
    EXPECT_EQ(p->SavePreferences->text(), caption);
    EXPECT_EQ(p->rgLanguage->ItemIndex(), w->LanList.indexOf("_en"));
}

// Slot names equal to a language's default names are replaced on a switch; other names are kept.
TEST_F(Prefs, DefaultSlotNamesFollowTheLanguage) {
    Start();
    ChooseLanguage("_de");
    // Set to the German defaults by hand, so they count as defaults too.
    w->One->person->setText("Eins");
    w->Two->person->setText("Zwei");
    ChooseLanguage("_en");
    EXPECT_EQ(w->One->person->text(), "One");
    EXPECT_EQ(w->Two->person->text(), "Two");
    // Not a default name, so it survives the switch. Slot Two still follows.
    w->One->person->setText("Einstein");
    ChooseLanguage("_de");
    EXPECT_EQ(w->One->person->text(), "Einstein");
    EXPECT_EQ(w->Two->person->text(), "Zwei");
}

// Each missing ephemeris folder is warned about once at start. Later computations stay silent, and
// a complete folder gives no message.
TEST_F(Prefs, MissingEphemerisFoldersAreReportedOnceEach) {
    // No minor-body ephemeris beside the program, and an ephemeris folder that does not exist.
    ASSERT_TRUE(QDir(root + "ephe").removeRecursively());
    const QByteArray location =
        "[Default Location]\r\nLon Deg=8\r\nLon Min=33\r\nLon Sec=0\r\nLon EW=0\r\n"
        "Lat Deg=47\r\nLat Min=22\r\nLat Sec=0\r\nLat NS=0\r\n";
    WriteSettings(location + "[Directories]\r\nEpheDir=/nonexistent/ephe\r\n");
    Start();
    ASSERT_TRUE(w->Ws.Slots[0].Planets);  // "Now" was computed all the same
    // Two warnings: the configured folder first, with a trailing slash, then the minor-body
    // folder.
    ASSERT_EQ(msg.Count(tMsgType::Warning), 2) << (msg.Shown.empty() ? "" : msg.Shown[0].Text);
    EXPECT_EQ(msg.Shown[0].Text, Text("EpheDirWarning") + "\r\n/nonexistent/ephe/");
    EXPECT_EQ(msg.Shown[1].Text, Text("MinorEpheWarning") + "\r\n" + S(root) + "ephe");
    // The next computation does not repeat them.
    msg.Clear();
    w->InBox->setCurrentWidget(w->PageOne);
    QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
    EXPECT_TRUE(msg.Shown.empty()) << msg.Shown.front().Text;
    // A folder with the data gives no message.
    ASSERT_TRUE(CopyMinorBodyEphemeris(root));
    WriteSettings(location + "[Directories]\r\nEpheDir=" + QByteArray(ZD_SWE_EPHE_DIR) + "\r\n");
    // A new start with both folders present shows no message.
    Start();
    EXPECT_TRUE(msg.Shown.empty()) << msg.Shown.front().Text;
}

// A missing star catalogue does not stop the chart. The warning comes once, when the star list is
// shown, and not at start.
TEST_F(Prefs, MissingStarCatalogueIsOneWarningAndTheChartIsComputed) {
    // An ephemeris folder with the planets' files but without the star catalogue.
    ASSERT_TRUE(QDir(root).mkpath("nostars"));
    // Only the *.se1 files are copied, so the catalogue is the only thing missing.
    for (const QString& f : QDir(ZD_SWE_EPHE_DIR).entryList({"*.se1"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(QString(ZD_SWE_EPHE_DIR) + "/" + f, root + "nostars/" + f)) << S(f);
    WriteSettings(
        "[Default Location]\r\nLon Deg=8\r\nLon Min=33\r\nLon Sec=0\r\nLon EW=0\r\n"
        "Lat Deg=47\r\nLat Min=22\r\nLat Sec=0\r\nLat NS=0\r\n[Directories]\r\nEpheDir=" +
        (root + "nostars").toUtf8() + "\r\n");
    Start();
    ASSERT_TRUE(w->Ws.Slots[0].Planets);
    // No warning at start: the catalogue is not read while computing "Now".
    ASSERT_TRUE(msg.Shown.empty()) << msg.Shown.front().Text;
    auto* pane = w->findChild<TAspectsPane*>("AspectsPane");
    ASSERT_NE(pane, nullptr);
    w->RightArea->setCurrentWidget(w->PageData);
    w->RightBox->setCurrentWidget(pane);
    // Showing the third list is what leads to the single warning here.
    pane->Lists->setCurrentIndex(2);
    QApplication::processEvents();
    ASSERT_EQ(msg.Count(tMsgType::Warning), 1);
    EXPECT_EQ(msg.Shown[0].Text.rfind(Text("StarCatalogueMissing"), 0), 0u) << msg.Shown[0].Text;
    // The star list stays empty and its note shows the warning text, while the aspects are still
    // listed.
    EXPECT_EQ(pane->StarList->topLevelItemCount(), 0);
    EXPECT_EQ(S(pane->StarNote->text()), Text("StarCatalogueMissing"));
    EXPECT_GT(pane->AspectList->topLevelItemCount(), 0);
    // Computed again: the chart and its aspects, no second warning.
    msg.Clear();
    w->InBox->setCurrentWidget(w->PageOne);
    // A new computation does not show the warning again.
    QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
    EXPECT_TRUE(msg.Shown.empty()) << msg.Shown.front().Text;
    EXPECT_GT(pane->AspectList->topLevelItemCount(), 0);
}

// Settings files that cannot be used still lead to a start with defaults. A warning names the
// missing or bad key, except where nothing is wrong.
TEST_F(Prefs, BrokenSettingsFilesStartWithDefaults) {
    const std::string location =
        "[Default Location]\r\nLon Deg=8\r\nLon Min=33\r\nLon Sec=0\r\nLon EW=0\r\n"
        "Lat Deg=47\r\nLat Min=22\r\nLat Sec=0\r\nLat NS=0\r\n";
    // Reported is looked for in the latest warning. nullptr means that no message at all is
    // expected.
    struct tCase {
        const char* Name;
        QByteArray Bytes;
        const char* Reported;  // part of the warning, or nullptr for none
    };
    QByteArray binary;
    // 4096 bytes from a fixed formula, the same on every run, with no text structure.
    for (int i = 0; i < 4096; ++i) binary.append(static_cast<char>((i * 131 + 7) % 256));
    // The empty and binary cases lack the location, so "Lon Deg" is reported. Sections with no
    // keys are accepted silently. A key holding text is reported with its section and key.
    const tCase cases[] = {
        {"empty", "", "Lon Deg"},
        {"binary", binary, "Lon Deg"},
        {"section without keys", QByteArray::fromStdString(location) + "[House Settings]\r\n[Orbs]", nullptr},
        {"numeric key holding text",
         QByteArray::fromStdString(location) + "[House Settings]\r\nHouse System=abc\r\n[Orbs]\r\n4=wide\r\n",
         "[House Settings] House System"},
        {"coordinate holding text",
         "[Default Location]\r\nLon Deg=east\r\nLon Min=33\r\nLon Sec=0\r\nLat Deg=47\r\nLat Min=22\r\nLat "
         "Sec=0\r\n",
         "[Default Location] Lon Deg"},
    };
    // Each case writes the file and starts the window again, so no case sees the previous one's
    // state.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteSettings(c.Bytes);
        Start();
        // The defaults checked after each start: house system 0, orb 10, skin 4, longitude degree
        // 8.
        ASSERT_TRUE(w->Ws.Slots[0].Planets);  // "Now" was computed
        EXPECT_EQ(p->def_combo_hsys->currentIndex(), 0);
        EXPECT_EQ(p->se4->text(), "10");
        EXPECT_EQ(p->rgSkin->ItemIndex(), 4);
        EXPECT_EQ(w->Ws.Settings.LonDeg, 8);
        // Without an expected warning, the message list must be empty.
        if (c.Reported) EXPECT_NE(LastWarning().find(c.Reported), std::string::npos) << LastWarning();
        else EXPECT_TRUE(msg.Shown.empty());
    }
    // Missing: the shipped default is installed and read without a word.
    QFile::remove(root + "settings/zodiarch.ini");
    Start();
    EXPECT_TRUE(msg.Shown.empty());
    EXPECT_EQ(p->rgSkin->ItemIndex(), 4);
}

// Parse keeps comment lines and sections the program does not know. Set changes a key where it
// stands and adds new keys at the end of their section.
TEST(PrefsFile, DocumentKeepsUnknownLinesAndSetsKeysInTheirSection) {
    tIniDocument d;
    d.Parse("; note\r\n[Actions]\r\nAction0=x,y\r\n[Orbs]\r\n4=10\r\n");
    // Written as "orbs" but placed into the existing [Orbs] section, after key 4.
    d.Set("orbs", "8", "3");
    d.Set("Orbs", "4", "7");
    // A section that is not in the text is added at the end, after a blank line.
    d.Set("Updates", "Verify", "1");
    EXPECT_EQ(d.Text(),
              "; note\r\n[Actions]\r\nAction0=x,y\r\n[Orbs]\r\n4=7\r\n8=3\r\n\r\n"
              "[Updates]\r\nVerify=1\r\n");
    // Place texts are cut to 255 bytes without splitting a character.
    std::string longPlace(254, 'a');
    longPlace += "\xC3\xBC\xC3\xBC";
    EXPECT_EQ(PlaceTextForFile(longPlace), std::string(254, 'a'));
    // Reading converts the single-byte text to UTF-8.
    EXPECT_EQ(PlaceTextFromFile("K\xF6ln"), "K\xC3\xB6ln");
}

TEST_F(Prefs, WithoutRoomBelowTheProgramTheUserConfigurationIsUsed) {
    // A file where the settings directory would be: nothing can be written below the program
    // (as in a read-only installation, for every user including the administrator).
    QFile blocker(root + "settings");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTemporaryDir config;
    // Qt's configuration location on Linux follows XDG_CONFIG_HOME, so the user's copy goes into
    // this temporary folder.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    Start();
    const QString path = w->PrefsPath();
    EXPECT_EQ(path, config.path() + "/Zodiarch/zodiarch.ini");
    EXPECT_TRUE(QFile::exists(path));  // the shipped default, copied there
    EXPECT_TRUE(msg.Shown.empty());
    // Saved to the user's copy and read from there at the next start.
    p->rgSkin->SetItemIndex(1);
    p->SavePreferences->click();
    Start();
    EXPECT_EQ(p->rgSkin->ItemIndex(), 1);
    qunsetenv("XDG_CONFIG_HOME");
}

// With no room below the program, an older version's user copy is read and carried over to the new
// path, and the old file is left alone.
TEST_F(Prefs, TheUsersSettingsOfAnOlderVersionAreTakenOver) {
    QFile blocker(root + "settings");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // Where older versions kept the user's copy.
    const QString old = config.path() + "/zodiarch/settings/zodiarch.ini";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(old).absolutePath()));
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Program Skins]\r\nSkin=2\r\n");
    f.close();
    // The old file only sets the skin; the check below shows that its value was taken over.
    Start();
    EXPECT_EQ(w->PrefsPath(), config.path() + "/Zodiarch/zodiarch.ini");
    EXPECT_EQ(p->rgSkin->ItemIndex(), 2);
    EXPECT_TRUE(QFile::exists(old));  // left as it was
    qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace zd
