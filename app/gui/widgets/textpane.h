// Rich-text panes of the main window and the one operation that writes a line into them.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextEdit>

#include "core/outstyle.h"

namespace zd {

// Font families standing in for the program's fonts.
QString SansFamily();    // "Arial"
QString MonoFamily();    // "Courier New"
QString SymbolFamily();  // the astrological symbol font

// A read-only rich-text pane that knows how many lines were written into it.
class TTextPane : public QTextEdit {
    Q_OBJECT
public:
    explicit TTextPane(QWidget* parent = nullptr);
    void Clear();
    int LinesWritten() const { return lines_; }
    // Plain text of line n (0-based), "" beyond the end.
    QString Line(int n) const;
    QStringList AllLines() const;
    // Takes the line count from the document after lines were inserted or removed directly.
    void SyncLineCount();
    // The mouse press being handled acts on a line of a list: the pane's own context menu does
    // not open for it.
    void SkipContextMenu() { skipMenu_ = true; }

signals:
    void MouseDown(TTextPane* pane, Qt::MouseButton button, QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    friend void LineOut(TTextPane* fld, tOutStyle outstyle, const QString& what);
    int lines_ = 0;
    bool skipMenu_ = false;
};

// The symbol shown for an aspect character of the symbol font ("q" conjunction ... "u"
// sesquiquadrate); any other character is returned unchanged.
QChar AspectSymbol(QChar c);

// Appends what as a new last line of fld in the given style. An empty string appends an empty
// line. The aspect styles set the line's first character in the symbol font (an aspect
// character becomes its symbol).
void LineOut(TTextPane* fld, tOutStyle outstyle, const QString& what);

// Replaces lines 0..n-1 of the pane by the given lines (the body lines of a positions list),
// in style Courier, leaving every later line untouched, and puts the caret at 0.
void ReplaceLeadingLines(TTextPane* fld, const QStringList& lines);

}  // namespace zd
