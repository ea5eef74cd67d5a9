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
    page.Title = in.Name;
    zd::tSlotInput s;
    s.Person = name;
    s.Date = opts.Input.Date;
    s.Time = r.Moment.TimeUnknown ? std::string() : opts.Input.Time;
    s.TZ = opts.Input.Zone;
    s.Lat = zd::FormatGeo(r.Lat, false, "\xC2\xB0");
    s.Lon = zd::FormatGeo(r.Lon, true, "\xC2\xB0");
    page.Data = zd::ChartDataBlock(s);
    const std::vector<std::string> zodiac = zd::CommaTextToList(zd::Text("rgZodiacMode.Items"));
    const size_t z = opts.Settings.Sidereal ? 1 : 0;
    if (z < zodiac.size()) page.ZodiacMode = zodiac[z];
    if (!r.Moment.TimeUnknown) page.HouseSystem = zd::HouseSystemName(r.HouseSysUsed);
    page.PrintedOn = QDate::currentDate().toString("dd.MM.yyyy").toStdString();
    page.ShowDignity = dignity;
    return page;
}

int RunWheel(const zd::cli::Args& args) {
    zd::cli::tChartOptions opts;
    std::string error;
    if (!zd::cli::ParseChartOptions(args, opts, error)) return Bad(error);

    zd::cli::tPartner partner;
    if (!zd::cli::TakePartnerOptions(opts.Rest, partner, error)) return Bad(error);

    std::string png, pdf, svg, paper, name, view = "wheel", aspects, harmonics, selectName;
    bool print = false, minors = false, bw = false, overlay = false, aspectsGiven = false;
    zd::tRulerSystem rulership = zd::tRulerSystem::Classical;
    const zd::cli::Args& rest = opts.Rest;
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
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
            aspectsGiven = true;
        } else if (a == "--harmonics") {
            if (!value(harmonics)) return Bad("harmonics: list missing");
        } else if (a == "--select") {
            if (!value(selectName)) return Bad("select: body name missing");
        } else if (a == "--rulership") {
            std::string v;
            if (!value(v) || !zd::cli::ParseRulership(v, rulership))
                return Bad("rulership: expected classical or modern");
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
    const int outputs = (png.empty() ? 0 : 1) + (pdf.empty() ? 0 : 1) + (svg.empty() ? 0 : 1);
    if (outputs == 0) return Bad("png: --png FILE, --pdf FILE or --svg FILE is required");
    if (outputs > 1) return Bad("output: give one of --png, --pdf and --svg");
    if (!paper.empty() && pdf.empty()) return Bad("paper: only with --pdf");
    if (overlay && !partner.Given)
        return Bad("overlay: needs a partner chart (--partner-aaf FILE or --partner-date ... options)");
    if (partner.Given && !overlay) return Bad("partner: the partner chart is drawn with --overlay");

    // Without --aspects a single chart shows the groups a new chart starts with in the window,
    // an overlay every group; "none" switches them all off.
    zd::tAspectSwitches sw = overlay ? zd::tAspectSwitches{} : zd::DefaultAspectSwitches();
    if (overlay) sw.Aspects = {true, true, true, true};
    sw.ShowMinors = minors;
    if (aspectsGiven) {
        sw.Aspects = {};
        // Groups by their glyph letters: "w r", "y u", "e", "t o".
        std::stringstream ss(aspects);
        std::string g;
        while (aspects != "none" && std::getline(ss, g, ',')) {
            if (g == "w r") sw.Aspects[0] = true;
            else if (g == "y u") sw.Aspects[1] = true;
            else if (g == "e") sw.Aspects[2] = true;
            else if (g == "t o") sw.Aspects[3] = true;
            else
                return Bad("aspects: unknown group \"" + g +
                           "\" (use \"w r\", \"y u\", \"e\", \"t o\" or none)");
        }
    }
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

    const zd::tChartResult r = zd::ComputeChart(opts.Input, opts.Settings);
    if (r.BadField != zd::tInputField::none) return Bad(std::string("bad ") + zd::InputFieldName(r.BadField));

    zd::tChartResult second;
    if (overlay) {
        second = zd::ComputeChart(partner.Input, opts.Settings);
        if (second.BadField != zd::tInputField::none)
            return Bad(std::string("bad partner ") + zd::InputFieldName(second.BadField));
    }

    zd::tSelection sel;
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

    auto app = MakeGuiApp();
    zd::tWheelSettings ws = zd::DefaultWheelSettings();
    ws.BlackWhite = bw;
    ws.LowGlyphs = opts.Settings.LowGlyphs;
    ws.PlanetPhaseShort = zd::CommaTextToList(zd::Text("PlanetPhaseShort"));
    ws.MCString = zd::Text("MCString");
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
    if (overlay) {
        // The partner's bodies as the second ring in the synastry colour.
        in.SynList = &second.Planets;
        in.IsSyn = true;
        in.SynColor = zd::kColSynastry;
        in.SynUnknown = second.Moment.TimeUnknown;
        in.SynName = partner.Name;
    }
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
    in.Printing = print;
    in.ColorPrint = print && !bw;
    in.GlyphsIntoBitmap = true;
    zd::tSlotPicture pic;
    zd::DrawSlot(in, ws, pic);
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

ZD_CLI_COMMAND(
    "wheel",
    "render a chart wheel to PNG, or its print page to PDF or SVG: <chart options> (--png FILE | --pdf FILE "
    "[--paper a4|letter] | --svg FILE) [--name TEXT] [--view wheel|aspects|dignity] [--print] "
    "[--rulership classical|modern] [--aspects \"w r,y u,e,t o\"|none (default \"w r,e,t o\")] [--harmonics "
    "5,7,9] [--minors] [--select "
    "NAME] [--bw] "
    "[--overlay --partner-aaf FILE | --partner-date D.M.Y --partner-time H:MM --partner-zone Z "
    "--partner-lon 8e33 --partner-lat 47n22]",
    RunWheel);
