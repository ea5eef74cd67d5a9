// The atlas dialog: a place, its country and a local date and time become longitude, latitude,
// zone, daylight-saving state and zone name. Three steps: (1) type the place, choose the country,
// enter date and time and search; (2) pick one of the found places and select it; (3) read the
// result and accept or discard it. The place databases, the search and the time-zone evaluation
// are the widget-free atlas library (tAtlasSession); this is only its window.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

#include "app/gui/window/messages.h"
#include "atlas/atlas.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zd {

// The button of the main window that opened the dialog; it decides which fields are put in and
// which are taken back.
enum class tAtlasCaller {
    One,       // one_button_atlas
    Two,       // two_button_atlas
    OneReloc,  // one_button_atlas_reloc
    TwoReloc,  // two_button_atlas_reloc
    Default,   // def_button_atlas
    Geo,       // geo_button_atlas
};

// What the caller puts into the dialog's input fields.
struct tAtlasInput {
    QString Place, Country, Date, Time;
};

// The accepted result, as the caller reads it back.
struct tAtlasResult {
    QString Date, Time;             // the dialog's date and time texts
    QString Place;                  // "Name" or, in the United States, "Name (NY)"
    QString Country;                // the country code ("DE", "US", ...)
    QString Lon, Lat;               // coordinate texts with the degree character ("11°35 East")
    double LonDeg = 0, LatDeg = 0;  // the same as decimal degrees, east and north positive
    QString TZ;                     // zone text: "+1", "-5:30", "L" for local mean time
    QString TZName;                 // "CET", "LMT", ...
    QString DSTText;                // "0", "1", "2" or "0:30"
    int DST = 0;                    // daylight-saving state: 0, 1, 2, or 3 for half-hour summer time
};

class TAtlasDialog : public QDialog {
    Q_OBJECT
public:
    // Messages and questions go through msg (the main window's message interface).
    explicit TAtlasDialog(tMessages& msg, QWidget* parent = nullptr);
    ~TAtlasDialog() override;

    // ---- Set by the main window at start-up and when settings change -----------------------
    void SetAtlasDir(const QString& dir);
    // CountryListShort / CountryListLong of the main window: codes and display names at the same
    // index, sorted by display name.
    void SetCountryList(const std::vector<std::string>& codes, const std::vector<std::string>& names);
    void SetCountryList(const tCountryList& list) {
        SetCountryList(list.CountryListShort, list.CountryListLong);
    }
    void SetGerman(bool german) { german_ = german; }  // German zone names and messages
    void SetDegreeChar(const std::string& glDeg) { glDeg_ = glDeg; }
    void SetTabletMode(bool on) { tablet_ = on; }
    void SetMessages(tMessages& msg) { msg_ = &msg; }

    // ---- Opening -------------------------------------------------------------------------
    // Prepares the dialog for the calling button: warns and returns false when the atlas holds no
    // place database at all; otherwise places the dialog (centred on mainWindow, or beside the
    // touch keyboard area in tablet mode), clears the results, fills the inputs and returns true.
    // The caller then shows it (Open does both).
    bool Prepare(tAtlasCaller caller, const tAtlasInput& input, QWidget* mainWindow);
    // Prepare and run modally. True when the user accepted; read Result() then.
    bool Open(tAtlasCaller caller, const tAtlasInput& input, QWidget* mainWindow);

    tAtlasCaller Caller() const { return caller_; }
    const tAtlasResult& Result() const { return result_; }

    // ---- The dialog's steps (also run by its buttons) ------------------------------------
    void atlas_countryExit();   // country field left
    void atlas_Search();        // search button
    void button_selectClick();  // select button, double click in the list
    void button_acceptClick();
    void button_discardClick();

    // The found places in result order (fullname texts) and the open session.
    const std::vector<std::string>& PlacesList() const { return session_->PlacesList(); }
    bool SearchCleared() const { return searchCleared_; }

    // ---- Widgets (object names as the fields) ----------------------------------------------
    QLineEdit *atlas_place = nullptr, *atlas_date = nullptr, *atlas_time = nullptr;
    QComboBox* atlas_country = nullptr;
    QListWidget* lb_places = nullptr;
    QLineEdit *atlas_lon = nullptr, *atlas_lat = nullptr, *atlas_tz = nullptr, *atlas_dst = nullptr,
              *atlas_tzname = nullptr;
    QLabel* lb_ruledesc = nullptr;
    QPushButton *button_search = nullptr, *button_select = nullptr, *button_accept = nullptr,
                *button_discard = nullptr;
    QGroupBox *Step1 = nullptr, *Step2 = nullptr, *Step3 = nullptr;
    QLabel *LabelPlace = nullptr, *LabelCountry = nullptr, *LabelDate = nullptr, *LabelTime = nullptr,
           *LabelLon = nullptr, *LabelLat = nullptr, *LabelTZ = nullptr, *LabelDST = nullptr,
           *LabelTZName = nullptr;

signals:
    // Tablet mode: a click into the place, date or time field wants the touch keyboard.
    void TouchKeyboardWanted(QWidget* field);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void SetCaptions();
    void FillCountries();
    void ClearResults();
    void CountryChosen(int index);
    void DateTimeEdited();
    // The code for a country text: a display name of the list gives its code; otherwise the text
    // upper-cased, "UK" -> "GB", "USA" -> "US".
    std::string CountryCodeOf(const QString& text) const;
    void Release();

    tMessages* msg_;
    std::unique_ptr<tAtlasSession> session_;
    QString atlasDir_;
    std::vector<std::string> countryShort_, countryLong_;
    bool german_ = false, tablet_ = false;
    std::string glDeg_ = "\xC2\xB0";
    tAtlasCaller caller_ = tAtlasCaller::One;
    tAtlasResult result_;
    bool searchCleared_ = false;   // the current country's database is open
    std::string selectedCountry_;  // country code of the selected place
};

}  // namespace zd
