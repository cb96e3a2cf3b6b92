// One more-games catalogue file: the Base64 form of a JSON document whose root object's
// first member is the array of entries. Each element that is an object is one `game`;
// its members are read by key, as strings ("id" as a number). Other keys are ignored,
// elements that are not objects are skipped.
//
// Reading never fails hard: a text that is not Base64, not JSON, whose root has no
// member or whose first member is no array gives no entries and says which.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// One catalogue entry. (In the kit's namespace: the game's own code lives in a
// namespace called "game".)
struct game {
    int id = 0;            // "id": its text through CH::toInt (not a number: 0)
    std::string name_en;   // English name
    std::string name_ch;   // Chinese name
    std::string file;      // icon frame, relative to the catalogue folder
    std::string url_a;
    std::string url_i;     // the address the download button opens
    std::string open_appname;
};

enum class CatalogueStatus { Read, NotBase64, NotJson, NoMember, NotArray };

// A short phrase for the log: "not Base64", "not JSON", ...
const char* describe(CatalogueStatus status);

struct CatalogueContents {
    CatalogueStatus status = CatalogueStatus::Read;
    int gameCount = 0;  // the array's size (objects or not); 0 unless read
    std::vector<std::unique_ptr<game>> entries;
};

// Decodes and parses the file's text (CH::Decode, then the kit's JSON parse).
CatalogueContents readCatalogueText(std::string_view encoded);

}  // namespace kit
