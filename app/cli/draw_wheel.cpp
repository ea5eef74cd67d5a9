// zodiarch-cli wheel (in the drawing program): computes a chart and renders its slot picture (wheel or
// harmonic strips beside the text column) to a PNG file, with the body glyphs drawn into the image; or writes
// the print page of the chart as a PDF or SVG document.
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDate>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/cli/chartopts.h"
#include "app/cli/chartsource.h"
#include "app/cli/cli.h"
#include "app/cli/drawapp.h"
#include "app/cli/partner.h"
#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"
#include "files/savefile.h"

#include "render/printpage.h"
#include "render/selection.h"
#include "render/wheel.h"

namespace {

constexpr int kPngQualityFastest = 80;  // deflate level 1

using zd::cli::MakeGuiApp;

// Splits the text on commas and appends each decimal number to out. Empty text fails because
// nothing is added; "5,,7" fails on its empty item, and "5,x" fails because strtol stops before
// the end. "5,7,9" gives {5,7,9}. Items are appended, so out should start empty.
bool ParseIntList(const std::string& text, std::vector<int>& out) {
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        if (item.empty()) return false;
        char* end = nullptr;
        const long v = std::strtol(item.c_str(), &end, 10);
        if (*end != '\0') return false;
        out.push_back(static_cast<int>(v));
    }
    return !out.empty();
}

using zd::cli::Bad;

// The page texts of a chart given on the command line: the name (or date and time) as the
// title, the data block from the options, the zodiac and the house system in use, today's date.
zd::tPrintPage PageOf(const zd::cli::tChartOptions& opts, const zd::tChartResult& r,
                      const zd::tSlotDrawing& in, const std::string& name, bool dignity) {
    zd::tPrintPage page;
    // The title is the slot's name, which RunWheel sets from --name, from the chart file's person,
    // or from the date and time.
    page.Title = in.Name;
    zd::tSlotInput s;
    s.Person = name;
    s.Date = opts.Input.Date;
    // With an unknown time the data block shows no time, and the house system is left out below as
    // well.
    s.Time = r.Moment.TimeUnknown ? std::string() : opts.Input.Time;
    s.TZ = opts.Input.Zone;
    s.Lat = zd::FormatGeo(r.Lat, false, "\xC2\xB0");
    s.Lon = zd::FormatGeo(r.Lon, true, "\xC2\xB0");
    page.Data = zd::ChartDataBlock(s);
    page.ZodiacMode = zd::ZodiacCaption(r.Sidereal, r.Ayanamsa);
    if (!r.Moment.TimeUnknown) page.HouseSystem = zd::HouseSystemName(r.HouseSysUsed);
    // The printed-on date is today's date, written as day.month.year.
    page.PrintedOn = QDate::currentDate().toString("dd.MM.yyyy").toStdString();
    page.ShowDignity = dignity;
    return page;
}

// Takes options in this order: --aaf, the chart options, the partner options, then the wheel
// options. It computes the chart, plus a natal or partner chart for the second ring, and fills one
// slot drawing. It then writes either the print page as PDF or SVG, or the slot picture as PNG.
// Returns Bad's status for bad input, 1 when writing fails, and 0 otherwise.
int RunWheel(const zd::cli::Args& argsIn) {
    // --aaf FILE supplies the chart fields.
    zd::cli::Args args;
    std::string aaf;
    // TakeAafOption copies the arguments without --aaf FILE into args, so the chart options parser
    // never sees it. The file itself is read only after every option has been checked.
    if (const std::string e = zd::cli::TakeAafOption(argsIn, args, aaf); !e.empty()) return Bad(e);
    zd::cli::tChartOptions opts;
    std::string error;
    if (!zd::cli::ParseChartOptions(args, opts, error)) return Bad(error);

    zd::cli::tPartner partner;
    // The partner options are removed from the rest before the loop below, which rejects any
    // option it does not know.
    if (!zd::cli::TakePartnerOptions(opts.Rest, partner, error)) return Bad(error);

    std::string png, pdf, svg, paper, name, view = "wheel", aspects, harmonics, selectName, returnKind,
                                            natalAaf;
    bool print = false, minors = false, bw = false, overlay = false, allLots = false;
    zd::tRulerSystem rulership = zd::tRulerSystem::Classical;
    const zd::cli::Args& rest = opts.Rest;
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        // Takes the next argument as the option's value and moves i past it; returns false when
        // the option is the last argument.
        auto value = [&](std::string& dst) {
            if (i + 1 >= rest.size()) return false;
            dst = rest[++i];
            return true;
        };
        if (a == "--png") {
            if (!value(png)) return Bad("png: file name missing");
        } else if (a == "--pdf") {
            if (!value(pdf)) return Bad("pdf: file name missing");
        } else if (a == "--svg") {
            if (!value(svg)) return Bad("svg: file name missing");
        } else if (a == "--paper") {
            if (!value(paper) || (paper != "a4" && paper != "letter"))
                return Bad("paper: expected a4 or letter");
        } else if (a == "--name") {
            if (!value(name)) return Bad("name: text missing");
        } else if (a == "--view") {
            if (!value(view) || (view != "wheel" && view != "aspects" && view != "dignity"))
                return Bad("view: expected wheel, aspects or dignity");
        } else if (a == "--aspects") {
            if (!value(aspects)) return Bad("aspects: list missing");
        } else if (a == "--harmonics") {
            if (!value(harmonics)) return Bad("harmonics: list missing");
        } else if (a == "--select") {
            if (!value(selectName)) return Bad("select: body name missing");
        } else if (a == "--rulership") {
            std::string v;
            if (!value(v) || !zd::cli::ParseRulership(v, rulership))
                return Bad("rulership: expected classical or modern");
        } else if (a == "--return") {
            if (!value(returnKind) || (returnKind != "solar" && returnKind != "lunar"))
                return Bad("return: expected solar or lunar");
        } else if (a == "--natal-aaf") {
            if (!value(natalAaf)) return Bad("natal-aaf: file name missing");
        } else if (a == "--all-lots") {
            allLots = true;
        } else if (a == "--print") {
            print = true;
        } else if (a == "--minors") {
            minors = true;
        } else if (a == "--bw") {
            bw = true;
        } else if (a == "--overlay") {
            overlay = true;
        } else {
            return Bad("unknown option: " + a);
        }
    }
    // Exactly one output is allowed; --png a.png --svg b.svg counts 2 and is rejected.
    const int outputs = (png.empty() ? 0 : 1) + (pdf.empty() ? 0 : 1) + (svg.empty() ? 0 : 1);
    if (outputs == 0) return Bad("png: --png FILE, --pdf FILE or --svg FILE is required");
    if (outputs > 1) return Bad("output: give one of --png, --pdf and --svg");
    // --paper only sets the PDF page size, so it is refused with the other outputs.
    if (!paper.empty() && pdf.empty()) return Bad("paper: only with --pdf");
    // --overlay and the partner options each require the other.
    if (overlay && !partner.Given)
        return Bad("overlay: needs a partner chart (--partner-aaf FILE or --partner-date ... options)");
    if (partner.Given && !overlay) return Bad("partner: the partner chart is drawn with --overlay");

    zd::tAspectSwitches sw;
    sw.ShowMinors = minors;
    if (!aspects.empty()) {
        // Groups by their glyph letters: "w r", "y u", "e", "t o".
        std::stringstream ss(aspects);
        std::string g;
        while (std::getline(ss, g, ',')) {
            // Items are split on commas only, so each group must match exactly, including its
            // single space. "w r,e" works, but "w r, e" fails on " e".
            if (g == "w r") sw.Aspects[0] = true;
            else if (g == "y u") sw.Aspects[1] = true;
            else if (g == "e") sw.Aspects[2] = true;
            else if (g == "t o") sw.Aspects[3] = true;
            else return Bad("aspects: unknown group \"" + g + "\" (use \"w r\", \"y u\", \"e\", \"t o\")");
        }
    }
    // The overlay shows the synastry chords unless other aspect groups were chosen.
    if (overlay && aspects.empty()) sw.Aspects = {true, true, true, true};
    // Each number turns on one of three harmonic switches, 5 the first, 7 the second and 9 the
    // third. "5,9" turns on the first and the third; a repeated number sets the same switch again.
    if (!harmonics.empty()) {
        std::vector<int> hs;
        if (!ParseIntList(harmonics, hs)) return Bad("harmonics: expected a list such as 5,7,9");
        for (int h : hs) {
            if (h == 5) sw.Harmonics[0] = true;
            else if (h == 7) sw.Harmonics[1] = true;
            else if (h == 9) sw.Harmonics[2] = true;
            else return Bad("harmonics: only 5, 7 and 9");
        }
    }

    // The chart file replaces the birth data given by options. Its person name is used only when
    // --name was not given.
    if (!aaf.empty()) {
        zd::cli::tChartSource source;
        if (const int status = zd::cli::ReadChartSource("--aaf", aaf, source)) return status;
        opts.Input = source.Birth;
        if (name.empty()) name = source.Slot.Person;
    }
    // The name is checked whether it came from --name or from the chart file.
    if (!zd::IsValidUtf8(name)) return Bad("--name", "not valid UTF-8 text");

    // A return chart: the natal chart of the file is its second ring.
    zd::tDerivedInput din;
    zd::tChartResult natal;
    std::string natalName;
    // --return and --natal-aaf each require the other, and both exclude --overlay, since either
    // fills the second ring.
    if (!returnKind.empty() || !natalAaf.empty()) {
        if (returnKind.empty()) return Bad("natal-aaf: only with --return solar|lunar");
        if (natalAaf.empty()) return Bad("missing --natal-aaf (chart file of the natal chart)");
        if (overlay) return Bad("return: cannot be given with --overlay");
        zd::cli::tChartSource source;
        if (const int status = zd::cli::ReadChartSource("--natal-aaf", natalAaf, source)) return status;
        // The natal chart uses the same settings as the return chart, so both rings share one
        // zodiac and one house system.
        natal = zd::ComputeChart(source.Birth, opts.Settings);
        if (natal.BadField != zd::tInputField::none)
            return Bad("bad --natal-aaf: " + std::string(zd::InputFieldName(natal.BadField)) +
                       " of the chart file");
        natalName = source.Slot.Person;
        // din turns the next ComputeChart into a solar or lunar return against the natal chart.
        // NatalList points into natal, which stays alive until RunWheel returns.
        din.CalcWhat = returnKind == "solar" ? zd::cwSolarReturn : zd::cwLunarReturn;
        din.Natal = source.Birth;
        din.NatalList = &natal.Planets;
    }
    const zd::tChartResult r = zd::ComputeChart(opts.Input, opts.Settings, din);
    if (r.BadField != zd::tInputField::none) return Bad(std::string("bad ") + zd::InputFieldName(r.BadField));

    // second stays default unless --overlay is given, and only then does the slot point to it.
    zd::tChartResult second;
    if (overlay) {
        second = zd::ComputeChart(partner.Input, opts.Settings);
        if (second.BadField != zd::tInputField::none)
            return Bad(std::string("bad partner ") + zd::InputFieldName(second.BadField));
    }

    zd::tSelection sel;
    // A match on the full name or the abbreviation selects that body by its wheel index. An index
    // still 0 after the loop counts as no match.
    if (!selectName.empty()) {
        int idx = 0;
        for (const zd::tPlanet& p : r.Planets) {
            if (zd::BodyName(p.PlanetNo) == selectName || zd::BodyAbbrev(p.PlanetNo) == selectName) {
                idx = zd::WheelIndex(p.PlanetNo);
                break;
            }
        }
        if (idx == 0) return Bad("select: unknown body \"" + selectName + "\"");
        sel.SelPlanet = idx;
    }

    // The application object must exist before any glyph or picture is drawn; it lives until
    // RunWheel returns.
    auto app = MakeGuiApp();
    zd::tWheelSettings ws = zd::DefaultWheelSettings();
    ws.BlackWhite = bw;
    ws.LowGlyphs = opts.Settings.LowGlyphs;
    ws.PlanetPhaseShort = zd::CommaTextToList(zd::Text("PlanetPhaseShort"));
    // House system E, and systems whose angles lie apart from the cusps, get the other MC text.
    ws.MCString = zd::Text(r.HouseSysUsed == 'E' || zd::AnglesApartFromCusps(r.HouseSysUsed) ? "MCStringE"
                                                                                             : "MCString");
    ws.HouseSystem = r.HouseSysUsed;  // Porphyry where Placidus or Koch have no solution

    zd::tSlotDrawing in;
    in.Slot = zd::tOneTwoCo::one;
    in.PlanetList = &r.Planets;
    in.TimeUnknown = r.Moment.TimeUnknown;
    in.Night = r.Night;
    in.RulerSystem = rulership;
    in.Switches = sw;
    in.Selection = sel;
    in.Name = !name.empty() ? name : opts.Input.Date + (opts.Input.Time.empty() ? "" : " " + opts.Input.Time);
    in.HouseSysUsed = r.HouseSysUsed;
    if (r.Sidereal) in.ZodiacCaption = zd::ZodiacCaption(true, r.Ayanamsa);
    in.Lots = &r.Lots;
    in.AllLots = allLots;
    // A return chart draws the natal bodies as its second ring. Without --name, the title becomes
    // the return's name for its year.
    if (r.Derived.Return != zd::tReturnKind::none) {
        in.SynList = &natal.Planets;
        in.IsSyn = true;
        in.SynColor = zd::kColSynastry;
        in.SynUnknown = natal.Moment.TimeUnknown;
        in.SynName = natalName;
        if (name.empty()) in.Name = zd::ReturnChartName(r.Derived.Return, r.Moment.iyear, natalName);
    }
    // --overlay and --return exclude each other, so at most one of these blocks sets the second
    // ring.
    if (overlay) {
        // The partner's bodies as the second ring in the synastry colour.
        in.SynList = &second.Planets;
        in.IsSyn = true;
        in.SynColor = zd::kColSynastry;
        in.SynUnknown = second.Moment.TimeUnknown;
        in.SynName = partner.Name;
    }
    // Document output returns from inside this block and never reaches the PNG path. Here --view
    // matters only as the dignity choice passed to PageOf, and --print is not used.
    if (!pdf.empty() || !svg.empty()) {
        // The print page: the wheel, the text column, the strips or the dignity table, the
        // title, the chart data and the footer, drawn to a document in memory, then written.
        zd::tPrintSource src;
        src.In = in;
        src.Settings = ws;
        src.Page = PageOf(opts, r, in, name, view == "dignity");
        if (overlay) {
            src.Page.TitleSuffix = " / " + partner.Name;
            src.Page.SuffixColor = zd::kColSynastry;
            // With a second chart the names head the page instead of the chart's data.
            src.Page.HasDataBlock = false;
        }
        std::string why;
        // The paper is the default unless --paper chose A4 or Letter. An empty byte array means
        // drawing failed, and why holds the reason.
        const QByteArray bytes = !pdf.empty()
                                     ? zd::PrintPagePdf(src,
                                                        paper.empty()   ? zd::DefaultPaper()
                                                        : paper == "a4" ? QPageSize(QPageSize::A4)
                                                                        : QPageSize(QPageSize::Letter),
                                                        &why)
                                     : zd::PrintPageSvg(src, &why);
        const std::string& file = !pdf.empty() ? pdf : svg;
        const char* what = !pdf.empty() ? "pdf: " : "svg: ";
        if (bytes.isEmpty()) {
            std::cerr << what << "cannot draw the page for " << file << ": " << why << "\n";
            return 1;
        }
        if (const zd::tStatus st = zd::WriteFileAtomic(file, bytes.toStdString()); !st) {
            std::cerr << what << st.Message << "\n";
            return 1;
        }
        zd::CloseEphemeris();
        return 0;
    }
    // For PNG, --print picks the print composition, in colour unless --bw is given.
    in.Printing = print;
    in.ColorPrint = print && !bw;
    in.GlyphsIntoBitmap = true;
    zd::tSlotPicture pic;
    zd::DrawSlot(in, ws, pic);
    // With --print, the aspects view gives the bare aspect picture and any other view gives the
    // composed print picture. Without --print, the chosen view is composed into the slot picture.
    const QImage img = print ? (view == "aspects" ? pic.Aspect : zd::ComposePrintPicture(pic))
                             : zd::ComposeSlotPicture(pic, view == "aspects"   ? zd::tWheelView::Aspects
                                                           : view == "dignity" ? zd::tWheelView::Dignity
                                                                               : zd::tWheelView::Wheel);
    // PNG stays lossless at every level; the fastest deflate level (the writer's quality 80)
    // makes the file a little larger and the encoding several times faster than the default.
    if (const int status = zd::cli::WritePngFile(img, png, kPngQualityFastest)) return status;
    zd::CloseEphemeris();
    return 0;
}

}  // namespace

// Registers the wheel command with its usage text and RunWheel.
ZD_CLI_COMMAND(
    "wheel",
    "render a chart wheel to PNG, or its print page to PDF or SVG: <chart options or --aaf FILE> (--png FILE "
    "| --pdf FILE "
    "[--paper a4|letter] | --svg FILE) [--name TEXT] [--view wheel|aspects|dignity] [--print] "
    "[--rulership classical|modern] [--aspects \"w r,y u,e,t o\"] [--harmonics 5,7,9] [--minors] [--select "
    "NAME] [--bw] "
    "[--overlay --partner-aaf FILE | --partner-date D.M.Y --partner-time H:MM --partner-zone Z "
    "--partner-lon 8e33 --partner-lat 47n22] [--return solar|lunar --natal-aaf FILE (the return on or after "
    "the "
    "date, natal chart as the second ring)] [--all-lots]",
    RunWheel);
