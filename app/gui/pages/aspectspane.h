// The aspects tab of the Data page: for the slot chosen at its top the chart's aspects (from the
// set the slot's wheel was drawn with: body A, the aspect, body B, the signed orb, applying or
// separating), its aspect patterns (choosing one highlights it on the slot's wheel) and its fixed
// stars with the bodies, angles and cusps they stand on.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>

#include "app/gui/pages/pagemodule.h"

namespace zd {

class TAspectsPane : public QWidget, public TPageModule {
    Q_OBJECT
public:
    explicit TAspectsPane(QWidget* parent = nullptr);

    void Init(TPageHost& host) override;
    void Update(tOneTwoCo slot) override;
    void WheelDrawn(tOneTwoCo slot) override;
    void Retranslate() override;
    void PreferencesChanged() override;

    // The slot whose lists are shown (0 One, 1 Two, 2 Comp).
    int Slot() const { return SlotChoice->currentIndex(); }

    QComboBox* SlotChoice;
    QTabWidget* Lists;
    QTreeWidget *AspectList, *PatternList, *StarList;
    QLabel *AspectNote, *PatternNote, *StarNote;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TPageHost* h_ = nullptr;
    bool starsStale_ = true;        // the star list waits for the pane to be shown
    bool warnedCatalogue_ = false;  // the missing catalogue was reported once
    bool choseOnPress_ = false;     // the pattern under the mouse was chosen by this click
    bool highlighting_ = false;     // the wheel is drawn for a pattern chosen here
    void ShowAspects();
    void ShowPatterns();
    void ShowStars();
    void PatternChosen();
};

}  // namespace zd
