#include "render/glyphs.h"

#include "core/dirs.h"
#include "render/surface.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace zd {

namespace {

int UnderlineWidth(int px) { return std::max(1, px / 14); }
int UnderlineGap(int px) { return std::max(1, px / 10); }

// Font files of the Debian packages fonts-symbola, fonts-noto-core and fonts-dejavu-core.
const char* const kSymbolFile = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
const char* const kSymbol2File = "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf";
const char* const kSansFiles[] = {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                  "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

struct tFamilies {
    QString Symbol = "Symbola";
    QString Symbol2 = "Noto Sans Symbols2";
    QString Sans = "Noto Sans";
    bool SymbolOk = false;
};

tFamilies& Families() {
    static tFamilies f;
    return f;
}

QString AddFont(const char* file, const QString& fallback, bool* ok = nullptr) {
    // The copy shipped in the program's "fonts" folder first, so every machine draws the same.
    const QString name = QFileInfo(QString::fromUtf8(file)).fileName();
    const QString own = QString::fromStdString(ProgramDirs().ProgramDir) + "fonts/" + name;
    int id = QFile::exists(own) ? QFontDatabase::addApplicationFont(own) : -1;
    if (id < 0) id = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
    if (ok) *ok = id >= 0;
    if (id < 0) return fallback;
    const QStringList fams = QFontDatabase::applicationFontFamilies(id);
    return fams.isEmpty() ? fallback : fams.first();
}

// Where a character of the symbol font is drawn from.
enum class tSrc { Symbol, Symbol2, Sans, SansBold, Quaoar };
struct tPiece {
    tSrc Src;
    QString Text;
    double Scale;  // relative to the glyph font size
};

// The symbol font's character codes (as Unicode after Windows-1252 decoding) and the
// Unicode astrological symbols that stand for them.
tPiece MapSymbol(char32_t c) {
    auto sym = [](char32_t u, double s = 1.0) { return tPiece{tSrc::Symbol, QString::fromUcs4(&u, 1), s}; };
    auto sym2 = [](char32_t u, double s = 1.0) { return tPiece{tSrc::Symbol2, QString::fromUcs4(&u, 1), s}; };
    switch (c) {
        // Bodies
        case U'Q':
            return sym(0x2609);  // Sun
        case U'W':
            return sym(0x263D);  // Moon
        case U'E':
            return sym(0x263F);  // Mercury
        case U'R':
            return sym(0x2640);  // Venus
        case U'T':
            return sym(0x2642);  // Mars
        case U'Y':
            return sym(0x2643);  // Jupiter
        case U'U':
            return sym(0x2644);  // Saturn
        case 0x201A:
        case U'I':
            return sym(0x2645);  // Uranus (code 130; "I" as low glyph)
        case U'O':
            return sym(0x2646);  // Neptune
        case U'P':
            return sym(0x2647);  // Pluto
        case 0x2039:
        case U'{':
            return sym(0x260A);  // North node (code 139)
        case 0x0152:
        case U'}':
            return sym(0x260B);  // South node (code 140)
        case U'`':
            return sym(0x26B8);  // Lilith
        case U'M':
            return sym(0x26B7);  // Chiron
        case U'C':
            return sym(0x26B3);  // Ceres
        case 0x00AC:
            return sym2(0x2BDB);  // Pholus (code 172)
        case 0x00AD:
            return sym2(0x2BDC);  // Nessus (code 173)
        case 0x00BA:
            return sym2(0x2BF2);  // Sedna (code 186)
        case 0x00BD:
            return tPiece{tSrc::Quaoar, QString(), 1.0};  // Quaoar (code 189)
        case U'Z':
            return tPiece{tSrc::SansBold, "AC", 0.62};
        case U'X':
            return tPiece{tSrc::SansBold, "MC", 0.62};
        // Signs Aries .. Pisces
        case U'a':
            return sym(0x2648);
        case U's':
            return sym(0x2649);
        case U'd':
            return sym(0x264A);
        case U'f':
            return sym(0x264B);
        case U'g':
            return sym(0x264C);
        case U'h':
            return sym(0x264D);
        case U'j':
            return sym(0x264E);
        case U'k':
            return sym(0x264F);
        case U'l':
            return sym(0x2650);
        case U'v':
            return sym(0x2651);
        case U'x':
            return sym(0x2652);
        case U'c':
            return sym(0x2653);
        // Aspects
        case U'q':
            return sym(0x260C);  // conjunction
        case U'w':
            return sym(0x260D);  // opposition
        case U'e':
            return sym(0x25B3, 0.9);  // trine
        case U'r':
            return sym(0x25A1, 0.9);  // square
        case U't':
            return sym(0x26B9);  // sextile
        case U'o':
            return sym(0x26BB);  // quincunx
        case U'y':
            return sym(0x2220);  // semi-square
        case U'u':
            return sym(0x26BC);  // sesquiquadrate
        // Buttons and marks
        case 0x00D9:
            return sym(0x2609);  // wheel view
        case 0x201E:
            return sym(0x2715, 0.8);  // clear
        case 0x00B0:
            return tPiece{tSrc::Sans, QString(QChar(0xB0)), 1.0};
        case U'^':
            return tPiece{tSrc::Sans, QString(QChar(0xB0)), 1.0};
        default:
            return tPiece{tSrc::Sans, QString::fromUcs4(&c, 1), 0.8};
    }
}

// A laid-out glyph string: its outline with the ink box at the origin, and the same as text
// runs (with the drawn figures apart) for devices that keep text as text.
struct tRun {
    QFont Font;
    QPointF Baseline;
    QString Text;
};
struct tLayout {
    QPainterPath Path;
    QSize Size;
    std::vector<tRun> Runs;
    QPainterPath Figures;  // what no font holds (Quaoar)
};

// Devices that keep text as text (a PDF or SVG document, a printer); bitmaps get outlines.
bool KeepsText(const QPainter& p) {
    const QPaintEngine* e = p.paintEngine();
    return e && (e->type() == QPaintEngine::Pdf || e->type() == QPaintEngine::SVG);
}

// The Quaoar sign, a "Q"-like figure: a ring with a tail running down to the right that ends
// in a short cross stroke (outline of about one em).
void AddQuaoar(QPainterPath& path, double x, double em) {
    const double r = em * 0.31, cx = x + em * 0.38, cy = -em * 0.46;
    const double t = std::max(1.2, em * 0.085);
    QPainterPath outer, inner;
    outer.addEllipse(QPointF(cx, cy), r, r);
    inner.addEllipse(QPointF(cx, cy), r - t, r - t);
    QPainterPath tail;
    tail.addRect(QRectF(-t / 2, 0, t, em * 0.40));
    QTransform tr;
    tr.translate(cx + r * 0.55, cy + r * 0.55);
    tr.rotate(-40);
    QPainterPath bar;
    bar.addRect(QRectF(-em * 0.16, -t / 2, em * 0.32, t));
    QTransform tb;
    tb.translate(cx + r * 0.55 + std::sin(40 * M_PI / 180) * em * 0.28,
                 cy + r * 0.55 + std::cos(40 * M_PI / 180) * em * 0.28);
    tb.rotate(50);
    // One outline without overlaps, so that any fill rule paints it whole.
    QPainterPath q = outer.subtracted(inner).united(tr.map(tail)).united(tb.map(bar));
    q.setFillRule(Qt::WindingFill);
    path.addPath(q);
}

tLayout Layout(const std::string& text, const tGlyphFont& gf) {
    const tFamilies& fam = Families();
    const int px = PointsToPixels(gf.Points);
    tLayout out;
    double x = 0;
    const QString s = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    for (char32_t c : s.toUcs4()) {
        tPiece piece = gf.Symbol ? MapSymbol(c) : tPiece{tSrc::Sans, QString::fromUcs4(&c, 1), 1.0};
        const int size = std::max(1, static_cast<int>(std::lround(px * piece.Scale)));
        if (piece.Src == tSrc::Quaoar) {
            AddQuaoar(out.Path, x, size);
            AddQuaoar(out.Figures, x, size);
            x += size * 0.9;
            continue;
        }
        QFont f;
        switch (piece.Src) {
            case tSrc::Symbol:
                f = QFont(fam.Symbol);
                break;
            case tSrc::Symbol2:
                f = QFont(fam.Symbol2);
                break;
            case tSrc::SansBold:
                f = QFont(fam.Sans);
                f.setBold(true);
                break;
            default:
                f = QFont(fam.Sans);
                break;
        }
        f.setPixelSize(size);
        f.setHintingPreference(QFont::PreferNoHinting);
        out.Path.addText(QPointF(x, 0), f, piece.Text);
        out.Runs.push_back({f, QPointF(x, 0), piece.Text});
        x += QFontMetricsF(f).horizontalAdvance(piece.Text);
    }
    QRectF box = out.Path.boundingRect();
    if (box.isEmpty()) box = QRectF(0, -px * 0.7, std::max(x, px * 0.3), px * 0.7);
    out.Path.translate(-box.left(), -box.top());
    out.Figures.translate(-box.left(), -box.top());
    for (tRun& r : out.Runs) r.Baseline -= box.topLeft();
    int w = static_cast<int>(std::ceil(box.width())), h = static_cast<int>(std::ceil(box.height()));
    if (gf.Underline) h += UnderlineGap(px) + UnderlineWidth(px);
    out.Size = QSize(std::max(w, 1), std::max(h, 1));
    return out;
}

const tLayout& CachedLayout(const std::string& text, const tGlyphFont& gf) {
    static std::unordered_map<std::string, tLayout> cache;
    std::string key;
    key.reserve(text.size() + 8);
    key += gf.Symbol ? 'S' : 'T';
    key += gf.Underline ? 'U' : 'N';
    key += std::to_string(gf.Points);
    key += '|';
    key += text;
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, Layout(text, gf)).first;
    return it->second;
}

}  // namespace

bool LoadRenderFonts() {
    static bool done = false;
    if (done) return Families().SymbolOk;
    done = true;
    tFamilies& f = Families();
    f.Symbol = AddFont(kSymbolFile, f.Symbol, &f.SymbolOk);
    f.Symbol2 = AddFont(kSymbol2File, f.Symbol2);
    f.Sans = AddFont(kSansFiles[0], f.Sans);
    AddFont(kSansFiles[1], f.Sans);
    return f.SymbolOk;
}

tGlyphFont GlyphFont(int sizeBase, bool hasglyph, bool retro) {
    return tGlyphFont{hasglyph, hasglyph ? sizeBase / 14 : sizeBase / 18, retro};
}

QSize GlyphExtent(const std::string& text, const tGlyphFont& font) {
    LoadRenderFonts();
    return CachedLayout(text, font).Size;
}

void DrawGlyph(QPainter& p, int x, int y, const std::string& text, const tGlyphFont& font,
               const QColor& color) {
    LoadRenderFonts();
    const tLayout& l = CachedLayout(text, font);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(x, y);
    if (KeepsText(p)) {
        p.setPen(color);
        for (const tRun& r : l.Runs) {
            p.setFont(r.Font);
            p.drawText(r.Baseline, r.Text);
        }
        if (!l.Figures.isEmpty()) p.fillPath(l.Figures, color);
    } else {
        p.fillPath(l.Path, color);
    }
    if (font.Underline) {
        const int px = PointsToPixels(font.Points);
        const int uw = UnderlineWidth(px);
        const int uy = l.Size.height() - uw;
        p.fillRect(QRect(0, uy, l.Size.width(), uw), color);
    }
    p.restore();
}

QImage GlyphImage(const std::string& text, const tGlyphFont& font, const QColor& color, double scale) {
    const QSize sz = GlyphExtent(text, font);
    QImage img(static_cast<int>(std::ceil((sz.width() + 2) * scale - 1e-9)),
               static_cast<int>(std::ceil((sz.height() + 2) * scale - 1e-9)),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    if (scale != 1.0) p.scale(scale, scale);
    DrawGlyph(p, 1, 1, text, font, color);
    return img;
}

QFont TextFont(int points, bool bold, bool underline) {
    LoadRenderFonts();
    QFont f(Families().Sans);
    f.setPixelSize(PointsToPixels(points));
    f.setStretch(92);  // the narrower proportions of the usual sans-serif system font
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

void DrawTextTL(QPainter& p, int x, int y, const QString& text) {
    const QFontMetrics fm(p.font());
    p.drawText(x, y + fm.ascent(), text);
}

QSize TextExtent(const QFont& font, const QString& text) {
    const QFontMetrics fm(font);
    return QSize(fm.horizontalAdvance(text), fm.height());
}

void DrawMoonPhase(QPainter& p, int x, int y, int diameter, int octant, const QColor& color) {
    if (octant == 8) octant = 0;  // solar eclipse: the new Moon
    if (octant == 9) octant = 4;  // lunar eclipse: the full Moon
    const double r = diameter / 2.0;
    const QPointF c(x + r, y + r);
    const double phi = octant * 45.0 * M_PI / 180.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The dark disc, then the lit part between the limb and the terminator (an ellipse
    // of half-width r cos(phase)); waxing Moons are lit on the right, waning on the left.
    p.setPen(QPen(color, std::max(1.0, diameter / 24.0)));
    p.setBrush(color);
    p.drawEllipse(c, r, r);
    if (octant != 0) {
        const bool waxing = octant <= 4;
        const double side = waxing ? 1.0 : -1.0;
        const double term = waxing ? std::cos(phi) : -std::cos(phi);
        QPainterPath lit;
        const int n = 48;
        const double ri = r - std::max(1.0, diameter / 24.0);
        for (int i = 0; i <= n; ++i) {  // limb from top to bottom
            const double t = M_PI * i / n;
            const QPointF q(c.x() + side * ri * std::sin(t), c.y() - ri * std::cos(t));
            if (i == 0) lit.moveTo(q);
            else lit.lineTo(q);
        }
        for (int i = n; i >= 0; --i) {  // terminator back to the top
            const double t = M_PI * i / n;
            lit.lineTo(c.x() + term * ri * std::sin(t), c.y() - ri * std::cos(t));
        }
        lit.closeSubpath();
        p.setPen(Qt::NoPen);
        p.fillPath(lit, Qt::white);
    }
    p.restore();
}

}  // namespace zd
