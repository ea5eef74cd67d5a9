/*
 * Provides the read-only rich-text panes that lists are written into line by line, and the font
 * families they use. LineOut appends one styled block per line and raises the pane's own line
 * counter; Line, AllLines and ReplaceLeadingLines all rely on that counter. Text put in by any
 * other means needs SyncLineCount afterwards. Each font family is chosen once, as the first
 * installed family from a preference list. Mouse presses are forwarded as the MouseDown signal,
 * and a handler can suppress the context menu that follows through SkipContextMenu.
 */
#include "app/gui/widgets/textpane.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zd {
namespace {

// Names are compared without regard to case, and the first listed family that is present wins. For
// example, with only Noto Sans installed, SansFamily yields Noto Sans; with none of the four it
// yields "Sans Serif".
QString FirstInstalled(const QStringList& families, const QString& fallback) {
    const QStringList have = QFontDatabase::families();
    for (const QString& f : families)
        if (have.contains(f, Qt::CaseInsensitive)) return f;
    return fallback;
}

// The two Arial styles map to the sans family and every other style to the mono family. Only the
// two gray styles get fixed gray; the rest take the palette's window text color, so the text
// follows the theme.
QTextCharFormat StyleFormat(tOutStyle s, const QPalette& pal) {
    QTextCharFormat f;
    bool sans = s == tOutStyle::Arial || s == tOutStyle::ArialBold;
    f.setFontFamilies({sans ? SansFamily() : MonoFamily()});
    f.setFontPointSize(9);
    f.setFontWeight(s == tOutStyle::ArialBold ? QFont::Bold : QFont::Normal);
    bool grey = s == tOutStyle::CourierGray || s == tOutStyle::CourierAspectGray;
    f.setForeground(grey ? QColor(128, 128, 128) : pal.color(QPalette::WindowText));
    return f;
}

QTextBlockFormat LineBlockFormat(const QTextDocument* doc) {
    QTextBlockFormat b;
    // One tab stop at 16 points.
    Q_UNUSED(doc);
    // 16 points converted to pixels at 96 per inch: 16 × 96 / 72 ≈ 21.3 pixels.
    QTextOption::Tab tab(16.0 * 96.0 / 72.0, QTextOption::LeftTab);
    b.setTabPositions({tab});
    return b;
}

}  // namespace

QChar AspectSymbol(QChar c) {
    // The aspect characters "q w e r t o y u" of the symbol font as Unicode symbols.
    switch (c.unicode()) {
        case 'q':
            return QChar(0x260C);  // conjunction
        case 'w':
            return QChar(0x260D);  // opposition
        case 'e':
            return QChar(0x25B3);  // trine
        case 'r':
            return QChar(0x25A1);  // square
        case 't':
            return QChar(0x26B9);  // sextile
        case 'o':
            return QChar(0x26BB);  // quincunx
        case 'y':
            return QChar(0x2220);  // semi-square
        case 'u':
            return QChar(0x26BC);  // sesquiquadrate
        default:
            return c;
    }
}

QString SansFamily() {
    // A function-local static: the font database is searched once, on first use, and the choice
    // holds for the rest of the process.
    static const QString f =
        FirstInstalled({"DejaVu Sans", "Liberation Sans", "Noto Sans", "Arial"}, "Sans Serif");
    return f;
}

QString MonoFamily() {
    static const QString f =
        FirstInstalled({"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Courier New"}, "Monospace");
    return f;
}

QString SymbolFamily() {
    static const QString f = FirstInstalled({"Symbola", "Noto Sans Symbols", "DejaVu Sans"}, "Sans");
    return f;
}

TTextPane::TTextPane(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setAcceptRichText(true);
    // An arrow rather than the text I-beam, since the text cannot be edited.
    viewport()->setCursor(Qt::ArrowCursor);
}

void TTextPane::Clear() {
    clear();
    lines_ = 0;
}

QString TTextPane::Line(int n) const {
    // Bounds come from the counter, not from the document, so blocks beyond the written lines read
    // as an empty string.
    if (n < 0 || n >= lines_) return QString();
    return document()->findBlockByNumber(n).text();
}

void TTextPane::SyncLineCount() {
    // An empty document still has one block, which counts as zero lines; any other document counts
    // all its blocks.
    lines_ = document()->isEmpty() && document()->blockCount() <= 1 ? 0 : document()->blockCount();
}

QStringList TTextPane::AllLines() const {
    QStringList out;
    for (int i = 0; i < lines_; ++i) out << Line(i);
    return out;
}

void TTextPane::mousePressEvent(QMouseEvent* e) {
    // Cleared before the base handler and the signal run, so only a MouseDown handler reacting to
    // this press can suppress the context menu that follows it.
    skipMenu_ = false;
    QTextEdit::mousePressEvent(e);
    emit MouseDown(this, e->button(), e->position().toPoint());
}

void TTextPane::contextMenuEvent(QContextMenuEvent* e) {
    // The flag is used up by one menu event, and the event is accepted so that no menu opens.
    if (skipMenu_) {
        skipMenu_ = false;
        e->accept();
        return;
    }
    QTextEdit::contextMenuEvent(e);
}

void LineOut(TTextPane* fld, tOutStyle outstyle, const QString& what) {
    QTextDocument* doc = fld->document();
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    QTextCharFormat f = StyleFormat(outstyle, fld->palette());
    // The first line goes into the document's existing empty block rather than a new one, so no
    // blank first line appears; every later line opens a new block.
    if (fld->lines_ == 0) {
        c.setBlockFormat(LineBlockFormat(doc));
        c.setBlockCharFormat(f);
    } else {
        c.insertBlock(LineBlockFormat(doc), f);
    }
    // Start of this line's text, kept so that its first character can be restyled below.
    int start = c.position();
    bool aspect = outstyle == tOutStyle::CourierAspect || outstyle == tOutStyle::CourierAspectGray;
    QString text = what;
    // The first character is swapped for its aspect symbol and then set in the symbol family
    // below; for example, a line starting with 'e' comes out starting with the trine symbol.
    if (aspect && !text.isEmpty()) text[0] = AspectSymbol(text[0]);
    c.insertText(text, f);
    ++fld->lines_;
    if (aspect && !what.isEmpty()) {
        QTextCursor g(doc);
        g.setPosition(start);
        g.setPosition(start + 1, QTextCursor::KeepAnchor);
        QTextCharFormat sym;
        sym.setFontFamilies({SymbolFamily()});
        // Merging changes only the font family, so the character keeps the line's size, weight and
        // color.
        g.mergeCharFormat(sym);
    }
}

void ReplaceLeadingLines(TTextPane* fld, const QStringList& lines) {
    QTextDocument* doc = fld->document();
    int n = lines.size();
    // The replaced range ends at the start of line n, so the pane needs more than n lines; with n
    // or fewer lines nothing changes.
    if (fld->LinesWritten() <= n) return;  // a list shorter than its body lines: nothing to do
    QTextCursor c(doc);
    c.setPosition(0);
    // Selects from the start up to the beginning of line n, including the line break before it.
    c.setPosition(doc->findBlockByNumber(n).position(), QTextCursor::KeepAnchor);
    // The lines are joined with newlines and end with one more, so the n new lines end just before
    // the old line n. The block count stays the same and the line counter needs no update.
    c.insertText(lines.join(QChar('\n')) + QChar('\n'), StyleFormat(tOutStyle::Courier, fld->palette()));
    QTextCursor caret(doc);
    caret.setPosition(0);
    fld->setTextCursor(caret);
}

}  // namespace zd
