// The "Data" page: on the left the positions-and-houses lists of the slots and of the present
// moment, on the right each slot's long list (midpoints, Sabian symbols, the time search) with
// its title, its lock and its copy button. A click on a positions list switches it between its
// short and its extended form; the lock keeps a list across computations.
#pragma once

#include <QLabel>
#include <QString>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include <array>

#include "app/gui/pages/pagemodule.h"
#include "app/gui/widgets/textpane.h"

namespace zd {

class TLotsPane;
class TAspectsPane;

class TDataPage : public QWidget, public TPageModule {
public:
    // mcString: the caption of the positions lists' MC row.
    TDataPage(const QString& mcString, QWidget* parent);

    void Init(TPageHost& host) override;

    // The list pane's tab of a slot: captioned, shown and in front.
    void SetRight(int slot, const QString& caption);
    // The title and subtitle of a slot's list (the title moves up to make room for a subtitle).
    void ListHeading(int slot, const QString& title, const QString& subtitle);
    // The lock's mark in the caption of a slot's list pane.
    void LockClick(int slot);
    // A slot's list to the clipboard, with a message naming it.
    void CopyClick(int slot);
    // The short or the extended form of a slot's positions list.
    void TogglePositions(int slot);

    QTabWidget *LeftBox = nullptr, *RightBox = nullptr;
    std::array<TTextPane*, 3> reNatal{};  // reNatalOne, reNatalTwo, reComp
    TTextPane* reNow = nullptr;
    std::array<QWidget*, 3> tabNatal{};  // tabNatalOne, tabNatalTwo, tabComp
    QWidget* tabNow = nullptr;
    std::array<QLabel*, 3> LabelPlanets{};
    std::array<TTextPane*, 3> reText{};  // reTextOne, reTextTwo, reTextComp
    std::array<QWidget*, 3> tabText{};
    std::array<QToolButton*, 3> Lock{};
    std::array<QToolButton*, 3> Copy{};
    std::array<QLabel*, 3> LabelListhead{}, LabelListsub{};
    TLotsPane* Lots = nullptr;  // the Hermetic lots of the slots (a page of its own)
    // The aspects, patterns and fixed stars of a slot: the last tab of the right box (a page of
    // its own).
    TAspectsPane* Aspects = nullptr;

private:
    TPageHost* host_ = nullptr;
};

}  // namespace zd
