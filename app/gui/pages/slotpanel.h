// The input panel of a personal chart slot (One or Two): every field of the slot, the kind
// buttons, the daylight-saving and source cycling buttons, relocation and stored lists, and the
// calculation buttons. Widgets carry the control names with the slot prefix ("one_", "two_").
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

#include "core/slotinput.h"
#include "model/workspace.h"

namespace zd {

class TSlotPanel : public QWidget {
    Q_OBJECT
public:
    // prefix "one" or "two"; the panel's widgets are named prefix + "_" + field.
    TSlotPanel(const QString& prefix, QWidget* parent = nullptr);

    // Captions of the cycling buttons (language texts "cDST0".. and "LSrc0"..).
    void SetCaptions(const QStringList& dst, const QStringList& source);
    void SetDST(int state);      // also marks the slot modified
    void SetSource(int rating);  // also marks the slot modified
    int DST() const { return dst_; }
    int Source() const { return source_; }

    tChartKind Kind() const;
    void SetKind(tChartKind k);
    bool IsEvent() const { return Kind() == tChartKind::event; }
    bool RelocOn() const { return relocon->isChecked(); }
    void SetRelocOn(bool on);

    // All fields to and from the plain record of the slot.
    tSlotInput ToInput() const;
    void FromInput(const tSlotInput& in);

    // The save button and its label are visible while the slot has unsaved changes (and shows
    // its radix); the save-event button while it shows its radix.
    bool Modified() const { return modified_; }
    void SetModified(bool m);
    void SetCalcWhat(tDerivedMode calcWhat);
    tDerivedMode CalcWhat() const { return calcWhat_; }
    // Suppresses the "modified" mark while the program fills the fields itself.
    bool Filling = false;

    QString prefix;
    QLineEdit *person, *date, *time, *tz, *lon, *lat, *place, *country, *tzname, *via;
    QPlainTextEdit* comment;
    QPushButton *button_DST, *button_Source;
    QRadioButton *male, *fem, *event, *orga, *komb;
    QLineEdit *place_reloc, *lat_reloc, *lon_reloc, *country_reloc;
    QToolButton *relocon, *relocoff;
    QComboBox *cb_reloc, *cb_event;
    QPushButton *button_savereloc, *button_delreloc, *button_saveevent, *button_loadevent, *button_delevent;
    QLabel *LabelRelocList, *LabelEventList, *LabelSave;
    QPushButton *button_now, *button_load, *button_save;
    QPushButton *button_radix, *button_progr, *button_prtr, *button_dir, *button_list;
    // Return charts of the partner slot's natal chart: the first on or after this slot's date.
    QPushButton *button_solret, *button_lunret;
    // The return before and after the one shown (return charts only).
    QPushButton *button_retprev, *button_retnext;
    QPushButton *button_atlas, *button_atlas_reloc;  // the atlas for the place / relocation place
    QLabel* LabelHint;

    // Every single-line edit of the panel, for the "leave field" checks.
    QList<QLineEdit*> Edits() const;
    void RefreshListLabels();

signals:
    void Edited();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void onDSTClick();
    void onSourceClick();
    QStringList dstCaptions_, sourceCaptions_;
    int dst_ = 0, source_ = 0;
    bool modified_ = false;
    tDerivedMode calcWhat_ = tDerivedMode::radix;
    // Hidden data of the stored lists (parallel to the selection items).
    std::vector<std::string> countryList_, lonList_, latList_;
    std::vector<tStoredEvent> events_;
};

}  // namespace zd
