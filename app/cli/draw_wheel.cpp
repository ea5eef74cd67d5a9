// zodiarch-cli wheel (in the drawing program): computes a chart and renders its slot picture (wheel or harmonic strips
// beside the text column) to a PNG file, with the body glyphs drawn into the image.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QBuffer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/cli/chartopts.h"
#include "app/cli/cli.h"
#include "app/cli/drawapp.h"
#include "app/cli/partner.h"
#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "files/savefile.h"
#include "core/lang.h"

#include "render/selection.h"
#include "render/wheel.h"

namespace {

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

int RunWheel(const zd::cli::Args& args) {
    zd::cli::tChartOptions opts;
    std::string error;
    if (!zd::cli::ParseChartOptions(args, opts, error)) return Bad(error);

    zd::cli::tPartner partner;
    if (!zd::cli::TakePartnerOptions(opts.Rest, partner, error)) return Bad(error);

    std::string png, view = "wheel", aspects, harmonics, selectName;
    bool print = false, minors = false, bw = false, overlay = false;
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
    if (png.empty()) return Bad("png: --png FILE is required");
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
            if (g == "w r") sw.Aspects[0] = true;
            else if (g == "y u") sw.Aspects[1] = true;
            else if (g == "e") sw.Aspects[2] = true;
            else if (g == "t o") sw.Aspects[3] = true;
            else return Bad("aspects: unknown group \"" + g + "\" (use \"w r\", \"y u\", \"e\", \"t o\")");
        }
    }
    // The overlay shows the synastry chords unless other aspect groups were chosen.
    if (overlay && aspects.empty()) sw.Aspects = {true, true, true, true};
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
    if (r.BadField != zd::tInputField::none)
        return Bad(std::string("bad ") + zd::InputFieldName(r.BadField));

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
    in.Name = opts.Input.Date + (opts.Input.Time.empty() ? "" : " " + opts.Input.Time);
    in.HouseSysUsed = r.HouseSysUsed;
    if (overlay) {
        // The partner's bodies as the second ring in the synastry colour.
        in.SynList = &second.Planets;
        in.IsSyn = true;
        in.SynColor = zd::kColSynastry;
        in.SynUnknown = second.Moment.TimeUnknown;
        in.SynName = partner.Name;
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
    // Encoded in memory, then written whole or not at all.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    if (!buffer.open(QIODevice::WriteOnly) || !img.save(&buffer, "PNG")) {
        std::cerr << "png: cannot encode the picture for " << png << "\n";
        return 1;
    }
    std::string why;
    if (!zd::WriteFileAtomic(png, encoded.toStdString(), &why)) {
        std::cerr << "png: " << why << "\n";
        return 1;
    }
    zd::CloseEphemeris();
    return 0;
}

}  // namespace

ZD_CLI_COMMAND("wheel",
               "render a chart wheel to PNG: <chart options> --png FILE [--view wheel|aspects|dignity] [--print] "
               "[--rulership classical|modern] [--aspects \"w r,y u,e,t o\"] [--harmonics 5,7,9] [--minors] [--select NAME] [--bw] "
               "[--overlay --partner-aaf FILE | --partner-date D.M.Y --partner-time H:MM --partner-zone Z "
               "--partner-lon 8e33 --partner-lat 47n22]",
               RunWheel);
