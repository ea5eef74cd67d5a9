// The glyph layer: astrological symbols addressed by the character codes of the symbol font
// (signs "a".."c", bodies "Q", "W", ..., aspects "q w e r t o y u", the codes 130, 189, 186,
// 172, 173, 139, 140 ...), drawn from Unicode symbol fonts or as vector paths, and the Moon
// phase pictures drawn as discs. Extents are the ink boxes of what is drawn.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <string>

namespace zd {

// Registers the symbol and text fonts with the application (once; needs a QGuiApplication).
// Returns false when the symbol font file is missing (symbols then fall back to any font).
bool LoadRenderFonts();

// A glyph font: the symbol font (hasglyph) or the text font, in points on a 96 dpi canvas.
struct tGlyphFont {
    bool Symbol = true;
    int Points = 15;
    bool Underline = false;
};
// The wheel glyph font for a size base a: symbol a div 14, text a div 18; underlined when retro.
tGlyphFont GlyphFont(int sizeBase, bool hasglyph, bool retro);

// Ink extent of a glyph string (UTF-8; symbol codes as Windows-1252 characters).
QSize GlyphExtent(const std::string& text, const tGlyphFont& font);
// Draws the glyph string so that its ink box starts at (x, y).
void DrawGlyph(QPainter& p, int x, int y, const std::string& text, const tGlyphFont& font,
               const QColor& color);
// A transparent picture of the glyph string (for body labels laid over a wheel): the ink box
// with a one-unit margin, at scale device pixels per unit.
QImage GlyphImage(const std::string& text, const tGlyphFont& font, const QColor& color, double scale = 1.0);

// The text fonts: "Arial" (proportional) in points on a 96 dpi canvas.
QFont TextFont(int points, bool bold = false, bool underline = false);
// Text at a top-left point and its extent in the painter's font.
void DrawTextTL(QPainter& p, int x, int y, const QString& text);
QSize TextExtent(const QFont& font, const QString& text);

// Moon phase picture of octant k (0 new, 2 first quarter, 4 full, 6 last quarter; 8 solar
// eclipse as new, 9 lunar eclipse as full) as a disc of the given diameter at (x, y).
void DrawMoonPhase(QPainter& p, int x, int y, int diameter, int octant, const QColor& color);

}  // namespace zd
