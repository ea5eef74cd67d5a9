// The wheel pages driven like a user: the picture and body labels after start-up, selecting a
// body by its label, the aspect boxes, the multiple-aspect slider, the three views, the second
// ring of an overlay, and the preferences the drawing reads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <QProcess>

#include <cmath>
#include <cstdlib>

#include "app/gui/pages/prefspage.h"
#include "app/gui/pages/wheelpage.h"
#include "app/gui/window/mainwindow.h"
#include "core/catalogue.h"
#include "core/format.h"
#include "core/lang.h"
#include "model/modemenus.h"
#include "render/surface.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

// Pixels that differ between two pictures of the same size.
int DiffPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

int NonWhite(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
}

int BirthItemOf(int code, bool lil) {
    for (int i = 0; i < BirthMenuCount(); ++i)
        if (BirthMenuCode(i, lil) == code) return i;
    return -1;
}
int TransitItemOf(int code) {
    for (int i = 0; i < TransitMenuCount(); ++i)
        if (TransitMenuCode(i) == code) return i;
    return -1;
}

class WheelPage : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp("test_gui_wheel");
        w = ShowWindowOnWheelOne(&msg);
        page = w->WheelPages[0];
        ASSERT_NE(page, nullptr);
        // A new chart starts with the major groups; the tests start from the plain wheel.
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(page->AspectBoxes[i]->isChecked(), i != 1) << i;
            if (i != 1) Click(page->AspectBoxes[i]);
        }
        ASSERT_FALSE(page->Switches().AnyChecked());
    }
    void TearDown() override { Shot(""); }
    // Pictures of the window for looking at the page: ZD_WHEEL_SHOTS=<folder>.
    void Shot(const QString& step) {
        if (const char* dir = std::getenv("ZD_WHEEL_SHOTS"); dir && w) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            w->grab().save(QDir(dir).filePath(QString("%1%2.png").arg(info->name(), step)));
        }
    }
    // Clicks a label as a user does (press and release on it).
    void Click(QWidget* c) {
        QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
        QApplication::processEvents();
    }
    // A check box is clicked on its indicator.
    void Click(QCheckBox* c) { ClickIndicator(c); }
    int VisibleLabels(TWheelPage* p, int ring) {
        int n = 0;
        for (int i = 1; i <= 22; ++i) n += p->Label(ring, i)->isVisible() ? 1 : 0;
        return n;
    }

    tScriptedMessages msg;
    std::unique_ptr<TMainWindow> w;
    TWheelPage* page = nullptr;
};

TEST_F(WheelPage, StartUpShowsTheNowWheelWithItsBodyLabels) {
    ASSERT_TRUE(page->HasPicture());
    const QImage& img = page->Image();
    EXPECT_EQ(img.size(), QSize(kPictureW, kPictureH));
    EXPECT_GT(NonWhite(img), 20000);  // rings, coloured signs, text column
    ASSERT_NE(page->Space->pixmap().toImage().size(), QSize());
    EXPECT_EQ(page->Space->objectName(), "WheelSpaceOne");
    // The picture fills the space as far as its aspect allows, never below its designed size.
    const double scale = page->Scale();
    EXPECT_GE(scale, 1.0);
    EXPECT_GE(page->Space->width(), kPictureW);
    EXPECT_GE(page->Space->height(), kPictureH);
    EXPECT_TRUE(std::abs(page->Space->width() - kPictureW * scale) < 1 ||
                std::abs(page->Space->height() - kPictureH * scale) < 1)
        << page->Space->width() << "x" << page->Space->height() << " at " << scale;

    // Every label the drawing placed is shown at its glyph, inside the picture.
    int placed = 0;
    for (int i = 1; i <= 22; ++i) {
        const tBodyLabel& d = page->Picture().Labels[0][i - 1];
        TBodyLabel* l = page->Label(0, i);
        EXPECT_EQ(l->isVisible(), d.Placed) << i;
        EXPECT_EQ(l->Tag(), i);
        if (!d.Placed) continue;
        ++placed;
        EXPECT_EQ(l->pos(), QPoint(static_cast<int>(std::lround((d.X + kViewX - 1) * scale)),
                                   static_cast<int>(std::lround((d.Y - 1) * scale))))
            << i;
        EXPECT_TRUE(page->Space->rect().contains(l->geometry())) << i;
        EXPECT_EQ(l->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_FALSE(l->pixmap().isNull());
        EXPECT_FALSE(l->toolTip().contains('@')) << i;
        // Bodies with a speed show position, speed and declination on three lines.
        if (d.Hint.find('@') != std::string::npos) {
            EXPECT_EQ(l->toolTip().count('\n'), 2) << i;
        }
    }
    // The ten planets, the nodes, Chiron, the angles and the minor bodies of the start-up
    // preferences (Ceres, Quaoar, Lilith).
    EXPECT_GE(placed, 18);
    EXPECT_EQ(VisibleLabels(page, 1), 0);  // no second chart
    const QRegularExpression dash("^\\d+");
    EXPECT_TRUE(page->Label(0, 1)->toolTip().contains(dash)) << page->Label(0, 1)->toolTip().toStdString();

    // The distant minor bodies come from the program's own ephemeris.
    ASSERT_TRUE(w->Ws.Slots[0].Planets);
    int found = 0;
    for (const tPlanet& p : *w->Ws.Slots[0].Planets)
        if (p.PlanetNo == body::Quaoar || p.PlanetNo == body::Sedna || p.PlanetNo == body::Nessus ||
            p.PlanetNo == body::Asbolus) {
            ++found;
            EXPECT_TRUE(p.Valid) << BodyName(p.PlanetNo);
            EXPECT_EQ(p.StdLine.find("./."), std::string::npos) << p.StdLine;
        }
    EXPECT_EQ(found, 4);

    // Without a language in the environment the dates read day.month.year.
    if (QLocale::system().language() == QLocale::C) {
        EXPECT_TRUE(w->One->date->text().contains(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4}$")))
            << w->One->date->text().toStdString();
    }
    EXPECT_TRUE(msg.Shown.empty());
}

TEST_F(WheelPage, ClickingALabelSelectsAndClickingAgainDeselects) {
    const QImage before = page->Image();
    ASSERT_TRUE(page->Label(0, 1)->isVisible());
    Click(page->Label(0, 1));  // the Sun
    EXPECT_EQ(w->Ws.Slots[0].SelPlanet, 1);
    EXPECT_TRUE(page->Picture().AspectsShown);  // the aspect disc of the selected body
    EXPECT_GT(DiffPixels(before, page->Image()), 1000);
    EXPECT_EQ(w->InBox->currentWidget(), w->PageOne);
    EXPECT_TRUE(page->Label(0, 1)->isVisible());  // labels are placed again after the drawing

    Click(page->Label(0, 1));
    EXPECT_EQ(w->Ws.Slots[0].SelPlanet, 0);
    EXPECT_FALSE(page->Picture().AspectsShown);
    EXPECT_EQ(DiffPixels(before, page->Image()), 0);

    // The south node stands for the north node.
    ASSERT_TRUE(page->Label(0, 19)->isVisible());
    Click(page->Label(0, 19));
    EXPECT_EQ(w->Ws.Slots[0].SelPlanet, 18);
    EXPECT_TRUE(msg.Shown.empty());
}

TEST_F(WheelPage, ASelectedBodyStaysSelectedWhenTheSlotIsRecomputed) {
    Click(page->Label(0, 1));  // the Sun
    ASSERT_EQ(w->Ws.Slots[0].SelPlanet, 1);
    Click(page->AspectBoxes[0]);  // a recomputation that is not a click on the body
    EXPECT_EQ(w->Ws.Slots[0].SelPlanet, 1);
    w->RefreshAll(false);
    EXPECT_EQ(w->Ws.Slots[0].SelPlanet, 1);
    Click(page->Label(0, 1));  // a second click on the body deselects it
    EXPECT_EQ(w->Ws.Slots[0].SelPlanet, 0);
}

TEST_F(WheelPage, AspectBoxesRecomputeAndChangeThePicture) {
    const QImage plain = page->Image();
    EXPECT_EQ(page->AspectBoxes[0]->objectName(), "cgAspectsOne0");
    EXPECT_EQ(page->cgAspects->objectName(), "cgAspectsOne");
    const double jd = w->Ws.Slots[0].Data.JD;

    Click(page->AspectBoxes[0]);  // oppositions and squares
    EXPECT_TRUE(page->Switches().Aspects[0]);
    EXPECT_TRUE(page->Picture().AspectsShown);
    const QImage squares = page->Image();
    EXPECT_GT(DiffPixels(plain, squares), 1000);
    EXPECT_EQ(w->Ws.Slots[0].Data.JD, jd);  // the same chart, drawn again

    // Each further family adds its chords; the harmonic boxes and "M" are switches too.
    Click(page->AspectBoxes[2]);  // trines
    EXPECT_GT(DiffPixels(squares, page->Image()), 0);
    Click(page->HarmonicBoxes[0]);
    EXPECT_TRUE(page->Switches().Harmonics[0]);
    Click(page->MinorsBox);
    EXPECT_TRUE(page->Switches().ShowMinors);
    Shot("_all");

    // All off again: the plain wheel.
    for (QCheckBox* b : {page->AspectBoxes[0], page->AspectBoxes[2], page->HarmonicBoxes[0], page->MinorsBox})
        Click(b);
    EXPECT_FALSE(page->Switches().AnyChecked());
    EXPECT_EQ(DiffPixels(plain, page->Image()), 0);
    EXPECT_TRUE(msg.Shown.empty());
}

TEST_F(WheelPage, ViewButtonsSwitchPicturesWithoutDrawing) {
    const qint64 wheelKey = page->Picture().Wheel.cacheKey();
    const QImage wheel = page->Image();
    EXPECT_EQ(page->ShowRadix->objectName(), "ShowRadixOne");
    EXPECT_TRUE(page->ShowRadix->isChecked());
    EXPECT_FALSE(page->RulerSwitch->isVisible());

    Click(page->ShowAspects);
    EXPECT_EQ(page->View(), tWheelView::Aspects);
    EXPECT_EQ(page->Image(), ComposeSlotPicture(page->Picture(), tWheelView::Aspects));
    EXPECT_GT(DiffPixels(wheel, page->Image()), 1000);
    EXPECT_EQ(VisibleLabels(page, 0), 0);
    EXPECT_FALSE(page->cgAspects->isVisible());
    EXPECT_FALSE(page->cgHarmonics->isVisible());
    EXPECT_FALSE(page->tbShowMultipleAspects->isVisible());
    Shot("_aspects");

    Click(page->ShowDignity);
    EXPECT_EQ(page->Image(), ComposeSlotPicture(page->Picture(), tWheelView::Dignity));
    EXPECT_TRUE(page->RulerSwitch->isVisible());
    EXPECT_EQ(VisibleLabels(page, 0), 0);
    Shot("_dignity");

    Click(page->ShowRadix);
    EXPECT_EQ(page->Image(), wheel);
    EXPECT_TRUE(page->cgAspects->isVisible());
    EXPECT_FALSE(page->RulerSwitch->isVisible());
    EXPECT_GE(VisibleLabels(page, 0), 18);
    // A view change composes only: the wheel surface was not drawn again.
    EXPECT_EQ(page->Picture().Wheel.cacheKey(), wheelKey);
}

TEST_F(WheelPage, MultipleAspectSliderCollectsBodies) {
    page->tbShowMultipleAspects->setValue(1);
    QApplication::processEvents();
    EXPECT_EQ(w->Ws.Slots[0].SelPlanet, 200);
    EXPECT_FALSE(page->cgAspects->isVisible());
    EXPECT_FALSE(page->cgShowAspectsToMinors->isVisible());
    EXPECT_TRUE(page->MultipleAspects->isVisible());

    Click(page->Label(0, 1));
    Click(page->Label(0, 2));
    EXPECT_EQ(w->Ws.Slots[0].SelPlanet, 200);  // the multiple mode survives the recomputations
    EXPECT_TRUE(page->Ui().Sel.SelPlanetSet.test(1));
    EXPECT_TRUE(page->Ui().Sel.SelPlanetSet.test(2));
    EXPECT_EQ(page->l1MultPlanets->property("Glyphs").toString(), "Q W ");
    Shot("_two");
    Click(page->Label(0, 2));  // a second click takes the Moon out again
    EXPECT_FALSE(page->Ui().Sel.SelPlanetSet.test(2));
    EXPECT_EQ(page->l1MultPlanets->property("Glyphs").toString(), "Q ");

    page->tbShowMultipleAspects->setValue(0);
    QApplication::processEvents();
    EXPECT_EQ(w->Ws.Slots[0].SelPlanet, 0);
    EXPECT_TRUE(page->cgAspects->isVisible());
    EXPECT_FALSE(page->MultipleAspects->isVisible());
    EXPECT_FALSE(page->Picture().AspectsShown);
}

TEST_F(WheelPage, OverlaidChartShowsTheSecondRing) {
    // Chart Two (the prepared event chart), then slot One with Two overlaid.
    w->InBox->setCurrentWidget(w->PageTwo);
    w->CalcAll(tComputeScope::chart, false, false);
    ASSERT_TRUE(w->Ws.Slots[1].Planets);
    TWheelPage* two = w->WheelPages[1];
    ASSERT_TRUE(two->HasPicture());
    EXPECT_EQ(VisibleLabels(two, 1), 0);

    w->Ws.Slots[0].Overlay = tOverlay::chartTwo;
    w->RightArea->setCurrentWidget(w->PageWheelOne);
    w->InBox->setCurrentWidget(w->PageOne);
    w->CalcAll(tComputeScope::chart, false, false);
    QApplication::processEvents();
    EXPECT_GE(VisibleLabels(page, 0), 18);
    EXPECT_GE(VisibleLabels(page, 1), 12);
    // A second-ring label selects with its ring in the tag.
    Click(page->Label(1, 1));
    EXPECT_EQ(w->Ws.Slots[0].SelPlanet, 101);
    // Views hide and show both rings.
    Click(page->ShowAspects);
    EXPECT_EQ(VisibleLabels(page, 1), 0);
    Click(page->ShowRadix);
    EXPECT_GE(VisibleLabels(page, 1), 12);
}

// A larger window: the space grows, the wheel is drawn at its size (not stretched from the
// designed one) with the labels on their glyphs, and a click where a body's glyph is seen
// selects that body.
TEST_F(WheelPage, ALargerWindowDrawsTheWheelLargerAndClicksFollowIt) {
    const double before = page->Scale();
    w->resize(1900, 1050);
    QApplication::processEvents();
    const double s = page->Scale();
    ASSERT_GT(s, before + 0.2) << page->Space->width() << "x" << page->Space->height();
    const QImage& shown = page->ShownImage();
    EXPECT_EQ(shown.size(), QSize(static_cast<int>(std::ceil(kPictureW * s - 1e-9)),
                                  static_cast<int>(std::ceil(kPictureH * s - 1e-9))));
    EXPECT_EQ(page->Image().size(), QSize(kPictureW, kPictureH));  // the designed picture stays
    // The ink grows with the area: rings, segments and text column drawn at the scale.
    const double ink = static_cast<double>(NonWhite(shown)) / NonWhite(page->Image());
    EXPECT_NEAR(ink / (s * s), 1.0, 0.2) << ink << " at " << s;
    Shot("_large");

    for (int i : {1, 2, 5}) {  // Sun, Moon, Mars
        SCOPED_TRACE(i);
        const tBodyLabel& d = page->Picture().Labels[0][i - 1];
        ASSERT_TRUE(d.Placed);
        // The middle of the body's glyph in the picture, scaled into the space.
        const QPoint at(static_cast<int>(std::lround((d.X + kViewX + d.W / 2.0) * s)),
                        static_cast<int>(std::lround((d.Y + d.H / 2.0) * s)));
        TBodyLabel* l = page->Label(0, i);
        EXPECT_TRUE(l->geometry().contains(at)) << l->geometry().x() << "," << l->geometry().y();
        EXPECT_NEAR(l->width(), (d.W + 2) * s, 2.0);
        QWidget* hit = page->Space->childAt(at);
        ASSERT_EQ(hit, l);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(page->Space, at));
        QApplication::processEvents();
        EXPECT_EQ(w->Ws.Slots[0].SelPlanet, i);
        Click(page->ShowRadix);  // the page again after the selection's computation
        w->RightArea->setCurrentWidget(w->PageWheelOne);
        QApplication::processEvents();
    }
    // Back to the start size: the designed picture again.
    w->resize(1280, 800);
    QApplication::processEvents();
    EXPECT_NEAR(page->Scale(), before, 1e-9);
}

// On a screen of device pixel ratio 2 the picture and the labels are drawn with twice the
// pixels in each direction: this test program run again under QT_SCALE_FACTOR=2.
TEST_F(WheelPage, HighDensityScreensGetTwiceThePixels) {
    if (qEnvironmentVariableIsSet("ZD_DPR_CHILD")) {
        ASSERT_DOUBLE_EQ(page->Space->devicePixelRatioF(), 2.0);
        const QImage& shown = page->ShownImage();
        EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), 2.0);
        const double s = page->Scale();
        EXPECT_EQ(shown.width(), static_cast<int>(std::ceil(kPictureW * s * 2 - 1e-9)));
        EXPECT_EQ(shown.height(), static_cast<int>(std::ceil(kPictureH * s * 2 - 1e-9)));
        // Shown at the space's size in its own (logical) pixels.
        EXPECT_NEAR(page->Space->pixmap().deviceIndependentSize().width(), kPictureW * s, 1.0);
        TBodyLabel* sun = page->Label(0, 1);
        ASSERT_TRUE(sun->isVisible());
        EXPECT_DOUBLE_EQ(sun->pixmap().devicePixelRatio(), 2.0);
        EXPECT_NEAR(sun->pixmap().width(), 2.0 * sun->width(), 2.0);
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", "2");
    env.insert("ZD_DPR_CHILD", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=WheelPage.HighDensityScreensGetTwiceThePixels"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray out = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

// Pictures of the wheel page filling common screens, for looking at: ZD_WHEEL_SHOTS=<folder>.
TEST_F(WheelPage, ShotsAtScreenSizes) {
    if (!std::getenv("ZD_WHEEL_SHOTS")) GTEST_SKIP() << "pictures only with ZD_WHEEL_SHOTS";
    for (QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
        w = std::make_unique<TMainWindow>(TestStartOptions(&msg, screen));
        w->show();
        w->resize(screen);
        QApplication::processEvents();
        w->RightArea->setCurrentWidget(w->PageWheelOne);
        QApplication::processEvents();
        Shot(QString("_%1x%2").arg(screen.width()).arg(screen.height()));
    }
}

TEST_F(WheelPage, SmallScreensShowThePictureAndControlsWhole) {
    for (QSize screen : {QSize(800, 600), QSize(1024, 700), QSize(1280, 800)}) {
        SCOPED_TRACE(screen.width());
        w = std::make_unique<TMainWindow>(TestStartOptions(&msg, screen));
        w->show();
        QApplication::processEvents();
        w->RightArea->setCurrentWidget(w->PageWheelOne);
        QApplication::processEvents();
        TWheelPage* p = w->WheelPages[0];
        const QRect area = w->PageWheelOne->rect();
        auto inPage = [&](QWidget* c) { return QRect(c->mapTo(w->PageWheelOne, QPoint(0, 0)), c->size()); };
        EXPECT_TRUE(area.contains(inPage(p->Space))) << area.width() << "x" << area.height();
        p->tbShowMultipleAspects->setValue(1);
        QApplication::processEvents();
        for (QWidget* c : {static_cast<QWidget*>(p->ShowDignity), static_cast<QWidget*>(p->cgHarmonics),
                           static_cast<QWidget*>(p->MultipleAspects)})
            EXPECT_TRUE(area.contains(inPage(c))) << c->objectName().toStdString();
        // The controls stay clear of the picture.
        EXPECT_FALSE(inPage(p->Space).intersects(inPage(p->cgHarmonics)));
        Shot(QString("_%1").arg(screen.width()));
    }
}

TEST_F(WheelPage, BodyHintShowsItsTextInBothLanguages) {
    for (const char* language : {"_en", "_de"}) {
        SCOPED_TRACE(language);
        const int item = w->LanList.indexOf(language);
        ASSERT_GE(item, 0);
        QTest::mouseClick(w->Prefs->rgLanguage->Button(item), Qt::LeftButton);
        QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
        w->RightArea->setCurrentWidget(w->PageWheelOne);
        QApplication::processEvents();
        TBodyLabel* l = page->Label(0, 1);  // the Sun
        ASSERT_TRUE(l->isVisible());
        ASSERT_FALSE(l->toolTip().isEmpty());
        // The mouse rests on the glyph: the label is asked for its hint.
        const QPoint at = l->rect().center();
        QHelpEvent rest(QEvent::ToolTip, at, l->mapToGlobal(at));
        QApplication::sendEvent(l, &rest);
        QLabel* tip = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible()) tip = qobject_cast<QLabel*>(top);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->text(), l->toolTip());
        // An opaque box in the hint colour with the text drawn on it.
        const QImage img = tip->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(img.isNull());
        const QRgb ground = img.pixel(img.width() / 2, 2);
        EXPECT_EQ(qAlpha(ground), 255);
        EXPECT_EQ(QColor(ground).rgb(), tip->palette().color(QPalette::ToolTipBase).rgb());
        int ink = 0, transparent = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                transparent += qAlpha(c) < 255;
                ink += qGray(c) + 60 < qGray(ground);
            }
        EXPECT_EQ(transparent, 0);
        EXPECT_GT(ink, 30);
        QToolTip::hideText();
        QApplication::processEvents();
    }
}

// One item of a label's menu as it was shown.
struct tMenuItem {
    QString Text;
    bool Separator = false, Enabled = true;
};

// Opens a body label's menu with a right click through the window, as a user does, notes its
// items and chooses the one at pick with the keyboard (none: -1, the menu is closed).
std::vector<tMenuItem> RightClickMenu(TMainWindow& w, QWidget* label, int pick) {
    std::vector<tMenuItem> items;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !items.empty()) return;
        for (QAction* a : menu->actions()) items.push_back({a->text(), a->isSeparator(), a->isEnabled()});
        if (pick < 0 || pick >= static_cast<int>(items.size())) {
            menu->close();
            return;
        }
        menu->setActiveAction(menu->actions()[pick]);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    watch.start();
    QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, label->mapTo(&w, label->rect().center()));
    QElapsedTimer t;
    t.start();
    while (QApplication::activePopupWidget() && t.elapsed() < 30000) QTest::qWait(10);
    watch.stop();
    return items;
}

TEST_F(WheelPage, LabelMenuChoosesListBodies) {
    const bool lil = w->Ws.Settings.Lilith == 1;
    QWidget* mars = page->Label(0, 5);
    std::vector<tMenuItem> items = RightClickMenu(*w, mars, 0);
    ASSERT_GE(items.size(), 5u) << "no menu opened";
    EXPECT_EQ(items[0].Text, QString::fromStdString(BodyName(body::Mars) + " " + Text("wl0")));
    EXPECT_EQ(w->combo_Birthplanet->currentIndex(), BirthItemOf(body::Mars, lil));
    EXPECT_EQ(w->InBox->currentWidget(), w->PageOne);
    // Heading and separators around the midpoint items; "Reset" last.
    EXPECT_TRUE(items[1].Separator);
    EXPECT_FALSE(items[2].Enabled);
    EXPECT_TRUE(items[2].Text.endsWith(QString::fromStdString(Text("onmidpoint"))));
    ASSERT_EQ(items.back().Text, QString::fromStdString(Text("Reset")));
    // A midpoint item sets birth planet and midpoint partner and recomputes.
    for (size_t i = 4; i + 2 < items.size(); ++i) {
        if (!items[i].Enabled || items[i].Separator) continue;
        const QStringList pair = items[i].Text.split(" / ");
        ASSERT_EQ(pair.size(), 2);
        RightClickMenu(*w, mars, static_cast<int>(i));
        EXPECT_EQ(w->combo_Birthplanet->currentText(), pair[0]);
        EXPECT_NE(w->combo_midpoint->currentIndex(), 0);
        break;
    }
    RightClickMenu(*w, mars, static_cast<int>(items.size()) - 1);
    EXPECT_EQ(w->combo_Birthplanet->currentIndex(), 0);
    EXPECT_EQ(w->combo_midpoint->currentIndex(), 0);

    // The second ring of a synastry offers its bodies as transits.
    w->InBox->setCurrentWidget(w->PageTwo);
    w->CalcAll(tComputeScope::chart, false, false);
    w->Ws.Slots[0].Overlay = tOverlay::chartTwo;
    w->InBox->setCurrentWidget(w->PageOne);
    w->CalcAll(tComputeScope::chart, false, false);
    QApplication::processEvents();
    items = RightClickMenu(*w, page->Label(1, 7), 0);  // Jupiter of chart Two
    ASSERT_GE(items.size(), 3u) << "no menu opened";
    EXPECT_EQ(items[0].Text, QString::fromStdString(BodyName(body::Jupiter) + " " + Text("wl2")));
    EXPECT_EQ(w->combo_transits->currentIndex(), TransitItemOf(body::Jupiter));
    EXPECT_TRUE(items[2].Text.contains("(Syn)"));
    EXPECT_TRUE(msg.Shown.empty());
}

TEST_F(WheelPage, RulerSwitchRedrawsTheDignityTable) {
    // Marked pixels of the dignity surface inside the table's window-coloured body.
    auto marked = [](const QImage& img, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixelColor(x, y) != col::Window) ++n;
        return n;
    };
    const QRect degreeColumns(190, 88, 140, 345), rulerColumn(95, 88, 30, 345);
    Click(page->ShowDignity);
    ASSERT_TRUE(page->RulerSwitch->isVisible());
    ASSERT_TRUE(page->RulerItems[0]->isChecked());  // the preference's default: classical
    EXPECT_GT(marked(page->Picture().Dignity, rulerColumn), 300);
    EXPECT_GT(marked(page->Picture().Dignity, degreeColumns), 1000);

    ClickIndicator(page->RulerItems[1]);
    EXPECT_TRUE(page->RulerItems[1]->isChecked());
    EXPECT_EQ(marked(page->Picture().Dignity, degreeColumns), 0);
    EXPECT_GT(marked(page->Picture().Dignity, rulerColumn), 300);
    // The view stays and shows the new table.
    EXPECT_EQ(page->View(), tWheelView::Dignity);
    EXPECT_EQ(page->Image(), ComposeSlotPicture(page->Picture(), tWheelView::Dignity));
    Shot("_modern");

    ClickIndicator(page->RulerItems[0]);
    EXPECT_GT(marked(page->Picture().Dignity, degreeColumns), 1000);
    Shot("_classical");
    Click(page->ShowRadix);
    EXPECT_FALSE(page->RulerSwitch->isVisible());
    EXPECT_TRUE(msg.Shown.empty());
}

TEST_F(WheelPage, RulerSwitchesStartFromThePreference) {
    // A settings file whose "Rulership" default is "Modern".
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile in(QString(ZD_BIN_DIR) + "/zodiarch.default.ini");
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray ini = in.readAll();
    ASSERT_TRUE(ini.contains("[Rulership]\r\nDefault=0"));
    ini.replace("[Rulership]\r\nDefault=0", "[Rulership]\r\nDefault=1");
    QFile out(dir.filePath("zodiarch.ini"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(ini), ini.size());
    out.close();

    tScriptedMessages msg2;
    tStartOptions o = TestStartOptions(&msg2);
    o.SettingsFile = dir.filePath("zodiarch.ini");
    TMainWindow modern(o);
    modern.show();
    QApplication::processEvents();
    for (TWheelPage* p : modern.WheelPages) {
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->RulerItems[1]->isChecked()) << p->Slot;
    }
    // The Now chart of slot one was drawn in the modern system: no triplicity, bound or face.
    const QImage& table = modern.WheelPages[0]->Picture().Dignity;
    int marked = 0;
    for (int y = 88; y < 433; ++y)
        for (int x = 190; x < 330; ++x) marked += table.pixelColor(x, y) != col::Window ? 1 : 0;
    EXPECT_EQ(marked, 0);
    EXPECT_TRUE(msg2.Shown.empty());
}

TEST_F(WheelPage, TheSectOfTheChartChoosesTheTriplicity) {
    // 1 August 2013 in Zurich: the Sun in Leo, above the horizon at 14:00, below at 02:00.
    TypeAndLeave(*w, w->One->person, "Sect");
    TypeAndLeave(*w, w->One->date, QString::fromStdString(FormatDate(2013, 8, 1)));
    TypeAndLeave(*w, w->One->tz, "+2");
    const QRect sunTriplicity(198, 90, 24, 22);
    auto computeAt = [&](const char* time) {
        TypeAndLeave(*w, w->One->time, time);
        QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
        QApplication::processEvents();
        return page->Picture().Dignity.copy(sunTriplicity);
    };
    const QImage day = computeAt("14:00");
    EXPECT_FALSE(w->Ws.Slots[0].Night);
    const QImage night = computeAt("02:00");
    EXPECT_TRUE(w->Ws.Slots[0].Night);
    // Fire by day: the Sun itself (red); by night Jupiter.
    auto reddish = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += (c.red() > 180 && c.green() < 130) ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(reddish(day), 10);
    EXPECT_EQ(reddish(night), 0);
    EXPECT_GT(DiffPixels(day, night), 20);
    // A chart without a time counts as a night chart.
    const QImage unknown = computeAt("");
    EXPECT_TRUE(w->Ws.Slots[0].Night);
    EXPECT_EQ(unknown, night);
    EXPECT_TRUE(msg.Shown.empty());
}

TEST_F(WheelPage, PreferencesReachTheDrawing) {
    ASSERT_NE(w->Prefs, nullptr);
    auto recompute = [&] {
        w->InBox->setCurrentWidget(w->PageOne);
        w->CalcAll(tComputeScope::chart, false, false);
        QApplication::processEvents();
    };
    // Minor bodies: Sedna (label 13) is drawn only while its item is checked.
    const bool sedna = w->Prefs->cgShowMinors->Checked(5);
    w->Prefs->cgShowMinors->SetChecked(5, !sedna);
    recompute();
    EXPECT_EQ(page->Picture().Labels[0][12].Placed, !sedna);
    EXPECT_EQ(page->Label(0, 13)->isVisible(), !sedna);
    w->Prefs->cgShowMinors->SetChecked(5, sedna);
    recompute();
    EXPECT_EQ(page->Label(0, 13)->isVisible(), sedna);

    // Black and white: no coloured sign segments.
    const int colour = NonWhite(page->Image());
    w->Prefs->rgColor->SetItemIndex(1);
    recompute();
    EXPECT_LT(NonWhite(page->Image()), colour - 20000);
    w->Prefs->rgColor->SetItemIndex(0);

    // Orbs: a wider square orb draws more of the square family.
    Click(page->AspectBoxes[0]);
    w->Prefs->se4->setText("1");
    recompute();
    const int narrow = NonWhite(page->Image());
    w->Prefs->se4->setText("15");
    recompute();
    EXPECT_GT(NonWhite(page->Image()), narrow);
    EXPECT_TRUE(msg.Shown.empty());
}

}  // namespace
}  // namespace zd
