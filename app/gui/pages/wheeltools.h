// The tools of a wheel page beside the picture: print, copy the picture, export the print page
// (PDF, SVG, PNG), the "< >" time-step panel of the personal slots, and the swipe gestures
// that switch the views.
#pragma once

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>

#include <array>
#include <functional>
#include <memory>

#include "app/gui/pages/pagemodule.h"
#include "app/gui/widgets/flowlayout.h"
#include "render/printpage.h"
#include "render/wheel.h"

namespace zd {

class TWheelPage;

enum class tWheelGesture { Left, Right, Down, Up };

class TWheelTools : public QObject {
    Q_OBJECT
public:
    // Adds the buttons and the step panel to the page's controls (column).
    TWheelTools(TPageHost& host, TWheelPage* page, QWidget* parent, TFlowLayout* column);

    // Visibility by view: print, copy, export and "< >" only with the wheel; the step panel is
    // hidden at every view switch.
    void ApplyView(tWheelView view);

    // The print page of the slot as it stands (false when the slot has no chart).
    bool PrintSource(tPrintSource& src) const;

    // Handlers.
    void PrintButtonClick(bool copying);
    void ExportClick();
    // Opens the step panel, or closes it when it is open.
    void ShowMoveButtonsClick();
    // The step panel's units one below the other (beside the picture) or side by side in one
    // row (in the strip above it), so that it adds a row's height at most.
    void SetMoveButtonsInRow(bool row);
    // unit 0 month, 1 day, 2 hour, 3 minute; delta -1 or +1.
    void MoveClick(int unit, int delta);
    void GestureExecute(tWheelGesture g);

    // The printer of the page, kept between jobs so that the dialog's choices stay.
    QPrinter& Printer() { return *printer_; }
    // Asks for the export file name (unset: the file dialog). Returns an empty text when
    // cancelled; filter receives the chosen type's filter.
    std::function<QString(const QString& start, QString* filter)> AskExportName;

    QPushButton *PrintButton, *CopyWheel, *ExportButton;
    QToolButton* ShowMoveButtons = nullptr;  // slots one and two
    QFrame* MoveButtons = nullptr;
    // [unit][0 less, 1 more]
    std::array<std::array<QToolButton*, 2>, 4> Move{};

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    TPageHost& h_;
    TWheelPage* page_;
    std::unique_ptr<QPrinter> printer_;
    bool printing_ = false;
    QLabel* moveCaption_ = nullptr;
    std::array<QLabel*, 4> moveLabels_{};
};

}  // namespace zd
