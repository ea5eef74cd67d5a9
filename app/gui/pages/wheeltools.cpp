/*
 * Builds a slot's print, copy and export buttons and, for slots 0 and 1, a step panel that moves
 * the slot's date and time by a month, day, hour or minute; swipes on the page become view
 * changes, touch-hint toggles or overlay toggles. Print, copy and export all begin with
 * PrintSource, which fills the printed page from the wheel page's drawing input. The page is then
 * painted to the printer, rendered to an image for the clipboard, or written as PDF, SVG or PNG.
 * The printer object lives as long as the tools, so its page size also sizes exported PDF and PNG
 * pages.
 */
#include "app/gui/pages/wheeltools.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGestureEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QSwipeGesture>

#include "app/gui/pages/wheelpage.h"
#include "app/gui/widgets/waitcursor.h"
#include "app/gui/window/prefsfile.h"
#include "core/format.h"
#include "core/lang.h"
#include "render/qtstr.h"

namespace zd {
namespace {

// Indexed by the page's slot (0, 1, 2), so each slot's widgets get their own names, e.g. slot 1
// gives "PrintButtonTwo".
const char* const kSuffix[3] = {"One", "Two", "Comp"};
// Index u (0 to 3) is the unit passed to MoveClick: 0 and 1 step the date, 2 and 3 step the time.
const char* const kUnitKeys[4] = {"MoveMonth", "MoveDay", "MoveHour", "MoveMinute"};
const char* const kUnitNames[4] = {"Month", "Day", "Hour", "Minute"};

}  // namespace

// The page is the QObject parent, so the tools are deleted with the page.
TWheelTools::TWheelTools(TPageHost& host, TWheelPage* page, QWidget* parent, TFlowLayout* column)
    : QObject(page), h_(host), page_(page), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    const QString sfx = kSuffix[page->Slot];
    setObjectName("WheelTools" + sfx);
    // Without a system printer the paper follows the locale (A4, or Letter in the US).
    if (printer_->printerName().isEmpty()) printer_->setPageSize(DefaultPaper());

    // Print and copy share the first row and export sits in a second one.
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    // row is captured by reference, so each button goes into whichever row the variable holds at
    // that moment; after row is replaced, export lands in the new row.
    auto button = [&](const QString& name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name + sfx);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    PrintButton = button("PrintButton", Tx("PrintButton"), Tx("PrintButton.Hint"));
    CopyWheel = button("CopyWheel", Tx("CopyButton"), Tx("CopyWheel.Hint"));
    column->AddLayout(row);
    row = new QHBoxLayout;
    ExportButton = button("ExportButton", Tx("ExportButton"), Tx("ExportButton.Hint"));
    connect(PrintButton, &QPushButton::clicked, this, [this] { PrintButtonClick(false); });
    connect(CopyWheel, &QPushButton::clicked, this, [this] { PrintButtonClick(true); });
    connect(ExportButton, &QPushButton::clicked, this, &TWheelTools::ExportClick);
    column->AddLayout(row);

    // The composite (slot 2) gets no step panel; ApplyView, ShowMoveButtonsClick and
    // SetMoveButtonsInRow test the pointers before use, and MoveClick returns early for slot 2.
    if (page->Slot < 2) {
        ShowMoveButtons = new QToolButton(parent);
        ShowMoveButtons->setObjectName("ShowMoveButtons" + sfx);
        ShowMoveButtons->setText("< >");
        ShowMoveButtons->setToolTip(Tx("MoveButtons"));
        connect(ShowMoveButtons, &QToolButton::clicked, this, &TWheelTools::ShowMoveButtonsClick);
        column->AddWidget(ShowMoveButtons, Qt::AlignLeft);

        MoveButtons = new QFrame(parent);
        MoveButtons->setObjectName("MoveButtons" + sfx);
        MoveButtons->setFrameShape(QFrame::StyledPanel);
        MoveButtons->setToolTip(Tx("MoveButtons"));
        auto* grid = new QGridLayout(MoveButtons);
        grid->setContentsMargins(4, 3, 4, 3);
        grid->setHorizontalSpacing(2);
        grid->setVerticalSpacing(1);
        moveCaption_ = new QLabel(Tx("MoveButtons"), MoveButtons);
        moveCaption_->setWordWrap(true);
        // Each unit gets a caption and two buttons: k = 0 is "<" with delta -1, k = 1 is ">" with
        // delta +1.
        for (int u = 0; u < 4; ++u) {
            auto* l = new QLabel(Tx(kUnitKeys[u]), MoveButtons);
            l->setObjectName(QString("LabelMove%1%2").arg(kUnitNames[u], sfx));
            moveLabels_[u] = l;
            for (int k = 0; k < 2; ++k) {
                auto* b = new QToolButton(MoveButtons);
                b->setObjectName(QString("Move%1%2%3").arg(kUnitNames[u], k ? "More" : "Less", sfx));
                b->setText(k ? ">" : "<");
                b->setAutoRepeat(false);
                const int delta = k ? 1 : -1;
                connect(b, &QToolButton::clicked, this, [this, u, delta] { MoveClick(u, delta); });
                Move[u][k] = b;
            }
        }
        // The panel starts in column form and hidden, and opens only through the "< >" button.
        SetMoveButtonsInRow(false);
        MoveButtons->hide();
        column->AddWidget(MoveButtons);
    }

    // Swipes on the page switch the views (touch screens).
    parent->grabGesture(Qt::SwipeGesture);
    // The filter on the page widget receives the swipe gesture events grabbed above.
    parent->installEventFilter(this);
}

// Print, copy, export and the step switch show only on the wheel view. Every view change hides the
// step panel, even a change to the wheel view, so it reopens only by a click.
void TWheelTools::ApplyView(tWheelView view) {
    const bool wheel = view == tWheelView::Wheel;
    for (QWidget* b : {static_cast<QWidget*>(PrintButton), static_cast<QWidget*>(CopyWheel),
                       static_cast<QWidget*>(ExportButton)})
        b->setVisible(wheel);
    if (ShowMoveButtons) ShowMoveButtons->setVisible(wheel);
    if (MoveButtons) MoveButtons->hide();
}

// Returns false when the slot has no chart, and every caller then does nothing.
bool TWheelTools::PrintSource(tPrintSource& src) const {
    if (!page_->DrawingInput(src.In, src.Settings)) return false;
    const int slot = page_->Slot;
    const tSlotDrawing& in = src.In;
    tPrintPage& pg = src.Page;
    const tSlotInput one = h_.SlotFields(0), two = h_.SlotFields(1);
    const tOverlay compSyn = h_.Workspace().Slots[2].Overlay;
    // Slots 0 and 1 take their person. The composite takes its caption when it carries an overlay,
    // otherwise both names joined by "and".
    if (slot == 0) pg.Title = one.Person;
    else if (slot == 1) pg.Title = two.Person;
    else if (compSyn != tOverlay::none) pg.Title = Text("Composite");
    else pg.Title = one.Person + " " + Text("and") + " " + two.Person;
    // The overlaid chart's name follows in the second ring's colour (decided by its ninth body).
    if (in.IsSyn && in.SynList && !in.SynList->empty()) {
        // Slot 0 overlays chart two and slot 1 overlays chart one. The composite overlays chart
        // two only when its overlay is chartTwo, otherwise chart one.
        const tSlotInput& other = slot == 0                       ? two
                                  : slot == 1                     ? one
                                  : compSyn == tOverlay::chartTwo ? two
                                                                  : one;
        pg.TitleSuffix = " / " + other.Person;
        // A list of fewer than nine bodies falls back to its first body. Progressed wins over
        // directed, which wins over plain synastry.
        const tPlanet& p = in.SynList->size() > 8 ? (*in.SynList)[8] : in.SynList->front();
        pg.SuffixColor = p.Progressed ? kColProgressed : p.Directed ? kColDirected : kColSynastry;
    }
    // The data block: the chart's own fields, unless a second chart other than an event is
    // overlaid; the composite shows its caption, or both names when it carries an overlay.
    const bool otherIsEvent = slot == 0   ? two.Kind == tChartKind::event
                              : slot == 1 ? one.Kind == tChartKind::event
                                          : false;
    // E.g. slot 0 with a person's chart overlaid shows no data block, but with an event overlaid
    // it does. The composite always shows one.
    pg.HasDataBlock = otherIsEvent || !in.IsSyn || slot == 2;
    // The block is filled even when HasDataBlock is false.
    if (slot < 2) {
        pg.Data = ChartDataBlock(slot == 0 ? one : two);
    } else if (compSyn != tOverlay::none) {
        pg.Data = tPrintDataBlock{};
        pg.Data.TopLeft = one.Person;
        pg.Data.BottomLeft = two.Person;
        pg.Data.BoldBottomLeft = true;
    } else {
        pg.Data = tPrintDataBlock{};
        pg.Data.TopLeft = Text("Composite");
        pg.Data.BigTopLeft = true;
    }
    // A sidereal chart in slot 0 or 1 replaces the preferences' mode name with its ayanamsa
    // caption. The composite keeps the preferences' name.
    if (h_.Workspace().Prefs.Known) pg.ZodiacMode = h_.Workspace().Prefs.ZodiacModeName;
    // A sidereal chart names its ayanamsa.
    if (slot < 2 && h_.Workspace().Slots[slot].Chart && h_.Workspace().Slots[slot].Chart->Sidereal)
        pg.ZodiacMode = ZodiacCaption(true, h_.Workspace().Slots[slot].Chart->Ayanamsa);
    pg.HouseSystem = HouseSystemName(src.Settings.HouseSystem);
    pg.Mult1 = page_->Ui().Mult1;
    pg.Mult2 = page_->Ui().Mult2;
    pg.PrintedOn = QDate::currentDate().toString("dd.MM.yyyy").toStdString();
    pg.ShowDignity = page_->View() == tWheelView::Dignity;
    return true;
}

// Copying skips the dialog and the printing_ guard's flag: it renders the page to an image under
// the wait cursor and puts it on the clipboard.
void TWheelTools::PrintButtonClick(bool copying) {
    if (printing_) {
        h_.Messages().Information(Text("Already printing"));
        return;
    }
    tPrintSource src;
    if (!PrintSource(src)) return;
    if (copying) {
        QImage img;
        {
            tWaitCursor wait;
            img = PrintPageImage(src, true);
        }
        QGuiApplication::clipboard()->setImage(img);
        h_.Messages().Information(Text("ChartCopied"));
        return;
    }
    QPrinter& printer = *printer_;
    {
        // Cancelling returns before printing_ is set, so nothing needs undoing.
        QPrintDialog dialog(&printer, page_->Space->window());
        if (dialog.exec() != QDialog::Accepted) return;
    }
    // Set only around the painting and cleared on every path that reaches it, including a failed
    // begin.
    printing_ = true;
    bool ok = false;
    {
        tWaitCursor wait;
        printer.setDocName(Q("Zodiarch - " + src.Page.Title));
        QPainter p;
        if (p.begin(&printer)) {
            // The placement comes from the printer's resolution on both axes and its printable
            // area in device pixels. The painter is translated to its offset first and then
            // scaled, so the page is drawn at the placement's scale from that corner.
            const int res = printer.resolution();
            const QSize printable = printer.pageLayout().paintRectPixels(res).size();
            const tPrintPlacement at = PrintPlacement(res, res, printable);
            p.translate(at.OffsetX, at.OffsetY);
            p.scale(at.ScaleX, at.ScaleY);
            PaintPrintPage(p, src, false);
            ok = p.end();
            // A failed end aborts the job and leads to the error message below.
            if (!ok) printer.abort();
        }
    }
    printing_ = false;
    if (!ok) h_.Messages().Error(Text("Error while printing"));
}

void TWheelTools::ExportClick() {
    tPrintSource src;
    if (!PrintSource(src)) return;
    const QString pdf = "PDF (*.pdf)", svg = "SVG (*.svg)", png = "PNG (*.png)";
    QString filter = pdf;
    // The folder of the last export (in this session), else the chart folder.
    static QString lastFolder;
    QString start = lastFolder.isEmpty() ? Q(h_.ChartDir()) : lastFolder;
    // The name without the mark of a moved chart (" *") and without characters no file name takes.
    QString proposed = QString::fromStdString(src.Page.Title);
    proposed.replace(" *", " ");
    proposed.remove(QRegularExpression("[\\\\/:*?\"<>|]"));
    proposed = proposed.simplified();
    if (proposed.isEmpty()) proposed = "chart";
    // The proposed name ends in .pdf because PDF is the preselected filter.
    start = QDir(start).filePath(proposed + ".pdf");
    QString file;
    // When set, AskExportName stands in for the file dialog; it receives the proposed path and may
    // change the filter.
    if (AskExportName) {
        file = AskExportName(start, &filter);
    } else {
        file = QFileDialog::getSaveFileName(page_->Space->window(), Tx("ExportButton.Hint"), start,
                                            pdf + ";;" + svg + ";;" + png, &filter);
    }
    // An empty name means the dialog was cancelled.
    if (file.isEmpty()) return;
    lastFolder = QFileInfo(file).absolutePath();
    // The type by the name's ending, else by the chosen filter (and the ending added).
    QString kind = QFileInfo(file).suffix().toLower();
    // E.g. "wheel.png" stays PNG whatever the filter; "wheel" with the SVG filter becomes
    // "wheel.svg"; "wheel.txt" with the PDF filter becomes "wheel.txt.pdf".
    if (kind != "pdf" && kind != "svg" && kind != "png") {
        kind = filter.startsWith("SVG") ? "svg" : filter.startsWith("PNG") ? "png" : "pdf";
        file += "." + kind;
    }
    std::string why;
    QByteArray bytes;
    {
        tWaitCursor wait;
        // SVG takes no page size. PNG and PDF use the printer's current page size, which is the
        // paper last chosen in the print dialog or the default paper.
        bytes = kind == "svg"   ? PrintPageSvg(src, &why)
                : kind == "png" ? PrintPagePng(src, printer_->pageLayout().pageSize(), &why)
                                : PrintPagePdf(src, printer_->pageLayout().pageSize(), &why);
    }
    QString error;
    // Empty bytes report the renderer's reason. A failed write that gives no message reports the
    // file name.
    if (bytes.isEmpty()) error = Q(why);
    else if (!WriteFileAtomically(file, bytes, &error) && error.isEmpty()) error = file;
    if (!error.isEmpty()) h_.Messages().Error(Text("Error while printing") + "\n\n" + S(error));
}

void TWheelTools::ShowMoveButtonsClick() {
    if (MoveButtons) MoveButtons->setVisible(MoveButtons->isHidden());
}

// In a row, unit u fills row 0 in columns 3u to 3u+2 (caption, "<", ">"), e.g. the hour in columns
// 6, 7 and 8. In the column, the heading spans row 0 and unit u takes row u+1. Each widget is
// removed before it is added again, so the method can switch either way.
void TWheelTools::SetMoveButtonsInRow(bool row) {
    if (!MoveButtons) return;
    auto* grid = static_cast<QGridLayout*>(MoveButtons->layout());
    // In a row the caption stays in the hint; in the column it heads the units.
    grid->removeWidget(moveCaption_);
    moveCaption_->setVisible(!row);
    if (!row) grid->addWidget(moveCaption_, 0, 0, 1, 3);
    for (int u = 0; u < 4; ++u) {
        const int r = row ? 0 : u + 1, c = row ? 3 * u : 0;
        grid->removeWidget(moveLabels_[u]);
        grid->addWidget(moveLabels_[u], r, c);
        for (int k = 0; k < 2; ++k) {
            grid->removeWidget(Move[u][k]);
            grid->addWidget(Move[u][k], r, c + k + 1);
        }
    }
}

void TWheelTools::MoveClick(int unit, int delta) {
    if (page_->Slot > 1) return;
    const tSlotInput f = h_.SlotFields(page_->Slot);
    // The field texts as they stand: what cannot be read stays and the computation reports it.
    std::string date = f.Date, time = f.Time;
    // Units 0 and 1 step the date. Units 2 and 3 step the time, and when the step succeeds and
    // reports a day change, the date moves by that many days; e.g. a DayChange of -1 moves it one
    // day back.
    if (unit <= 1) {
        date = (unit == 0 ? StepMonth(f.Date, delta) : StepDay(f.Date, delta)).Text;
    } else {
        const tStepResult r = unit == 2 ? StepHour(f.Time, delta) : StepMinute(f.Time, delta);
        time = r.Text;
        if (r.Ok && r.DayChange != 0) date = StepDay(f.Date, r.DayChange).Text;
    }
    // The moment goes to the slot through the host, and the slot's wheel page is shown again.
    h_.SetSlotMoment(page_->Slot, date, time);
    // The stepped chart stays in view.
    h_.ShowWheelPage(page_->Slot);
}

void TWheelTools::GestureExecute(tWheelGesture g) {
    switch (g) {
        case tWheelGesture::Left:
        case tWheelGesture::Right:
            // A left swipe passes true to NextView, a right swipe false.
            page_->SetView(NextView(page_->View(), g == tWheelGesture::Left));
            break;
        case tWheelGesture::Down:
            if (h_.TabletMode()) h_.ToggleTouchHints();
            break;
        case tWheelGesture::Up:
            if (page_->Slot < 2) h_.ToggleOverlay(page_->Slot);
            break;
    }
}

// Only finished swipes act, but every event that carries a swipe is consumed, even while a label
// is being dragged. The horizontal direction is tested first, so a diagonal swipe counts as a left
// or right swipe. Other events go on to the base filter.
bool TWheelTools::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::Gesture) {
        auto* ge = static_cast<QGestureEvent*>(e);
        if (auto* swipe = static_cast<QSwipeGesture*>(ge->gesture(Qt::SwipeGesture))) {
            // A body label being dragged is not a swipe.
            if (swipe->state() == Qt::GestureFinished && !page_->DragDropOngoing) {
                if (swipe->horizontalDirection() == QSwipeGesture::Left) GestureExecute(tWheelGesture::Left);
                else if (swipe->horizontalDirection() == QSwipeGesture::Right)
                    GestureExecute(tWheelGesture::Right);
                else if (swipe->verticalDirection() == QSwipeGesture::Down)
                    GestureExecute(tWheelGesture::Down);
                else if (swipe->verticalDirection() == QSwipeGesture::Up) GestureExecute(tWheelGesture::Up);
            }
            ge->accept(swipe);
            return true;
        }
    }
    return QObject::eventFilter(obj, e);
}

}  // namespace zd
