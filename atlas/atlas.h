// Atlas: country list, place databases (one SQLite file per country), region lists, the search
// key and the place search, and the evaluation of a chosen place at a date and time.
// Everything the atlas dialog needs except its widgets.
#pragma once

#include <string>
#include <vector>

#include "atlas/tzrules.h"

struct sqlite3;

namespace zd {

// Search key of a place name: Cyrillic transliterated, cut at "(", ß/Æ/æ/Ð/ð spelt out,
// upper case without diacritics, blanks, "-", "." and "'" removed. "St. Gallen" -> "STGALLEN".
std::string SearchKey(const std::string& placeUtf8);

// Country field as typed -> country code: upper case, "UK" -> "GB", "USA" -> "US".
std::string NormaliseCountryCode(const std::string& text);

// Countries with a place database in the atlas directory: codes and display names at the same
// index, sorted by display name (case ignored). German picks the German names of countries.idx.
struct tCountryList {
    std::vector<std::string> CountryListShort;
    std::vector<std::string> CountryListLong;
};
tCountryList LoadCountryList(const std::string& atlasDir, bool german);

// The warning shown instead of the dialog when the atlas holds no place database at all
// ("aMsgOldAtlas" ... when only place indexes of an older atlas are there, else "aMsgNoAtlas" ...).
// Empty when the atlas has place databases.
std::string AtlasMissingWarning(const std::string& atlasDir);

// One open place database.
class tPlaceDB {
public:
    tPlaceDB() = default;
    ~tPlaceDB();
    tPlaceDB(const tPlaceDB&) = delete;
    tPlaceDB& operator=(const tPlaceDB&) = delete;

    bool Open(const std::string& path, std::string* error = nullptr);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    // The fullname texts of all places whose search key begins with key, in table order, each
    // place once. The key is bound as a parameter, never pasted into the statement.
    std::vector<std::string> Search(const std::string& key, std::string* error = nullptr) const;

private:
    sqlite3* db_ = nullptr;
};

// The four fields of a fullname text: name, region, longitude, latitude.
struct tPlaceFields {
    std::string Name, Region;
    double Lon = 0, Lat = 0;
    bool Ok = false;
};
tPlaceFields SplitFullname(const std::string& fullname);

// The list entry of a found place: "Name (NY)" in the United States, "Name (Region)" with a
// region list, else the name alone.
std::string PlaceListEntry(const std::string& fullname, const std::string& countryCode,
                           const std::vector<std::string>& regionList);

// Code of the rule file of a place: "us_" + region in the United States, else the text after
// "*" in the region field, else the lower-case country code.
std::string RuleFileCode(const std::string& fullname, const std::string& countryCode);
// Path of "tz_" + code + ".idx"; tries the code as it stands and in lower case.
std::string RuleFilePath(const std::string& atlasDir, const std::string& code);

// The dialog's state and steps without widgets.
class tAtlasSession {
public:
    explicit tAtlasSession(std::string atlasDir) : dir_(std::move(atlasDir)) {}

    // Country field left: opens the country's database and loads its regions. Returns false and
    // a warning text when there is no database for the country.
    bool CountryLeft(const std::string& countryText, std::string* warning = nullptr);
    const std::string& CountryCode() const { return code_; }
    bool SearchEnabled() const { return searchCleared_; }

    // Search for the place text; fills PlacesList and returns the list entries as shown.
    std::vector<std::string> Search(const std::string& placeText, std::string* error = nullptr);
    const std::vector<std::string>& PlacesList() const { return placesList_; }
    const std::vector<std::string>& RegionList() const { return regionList_; }
    bool NoRegions() const { return noRegions_; }

    struct tResult {
        bool Ok = false;  // false: nothing selected or rule file unusable
        std::string atlas_place;
        std::string atlas_lon, atlas_lat;  // FormatGeo texts
        double Lon = 0, Lat = 0;
        std::string atlas_tz, atlas_dst, atlas_tzname;
        std::string RuleCode;               // rule-file code ("de", "us_ny", ...)
        std::string RuleDesc;               // the rule label
        std::vector<std::string> Messages;  // information messages shown by the evaluation
        std::string Error;                  // "aMsgSelect" or "aMsgTZ" ... text when not Ok
    };
    // Select entry index (-1: none; with exactly one entry that one is taken) and evaluate the
    // rule file at the date and time texts.
    tResult Select(int index, const std::string& dateText, const std::string& timeText, bool german,
                   const tTZQuestions& ui = {}, const std::string& degreeChar = "\xC2\xB0");

    // Dialog closed: database, results and region list released.
    void Close();

private:
    std::string dir_;
    std::string code_;
    tPlaceDB db_;
    bool searchCleared_ = false;
    std::vector<std::string> placesList_;
    std::vector<std::string> regionList_;
    bool noRegions_ = true;
};

}  // namespace zd
