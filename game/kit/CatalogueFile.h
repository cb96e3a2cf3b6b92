// One more-games catalogue file: the Base64 form of a JSON document whose root object's
// first member is the array of entries. Each element that is an object is one `game`;
// its members are read by key, as strings ("id" as a number). Other keys are ignored,
// elements that are not objects are skipped.
//
// Reading never fails hard: a text that is too large, not Base64, not JSON, whose root
// has no member or whose first member is no array gives no entries and says which.
//
// A file holds at most what the screens show at once without a wait: the first
// kMaxCatalogueEntries entries are kept, a name is cut after kMaxCatalogueNameLength
// characters, and an entry with an address, icon or app name longer than
// kMaxCatalogueTextBytes is left out (a cut address would open the wrong page). The
// contents count what was cut, for the caller's warning.
#pragma once

#include <cstddef>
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

// The bounds of one file.
constexpr std::size_t kMaxCatalogueFileBytes = 256 * 1024;  // the encoded text
constexpr int kMaxCatalogueEntries = 100;
constexpr std::size_t kMaxCatalogueNameLength = 60;   // characters (code points) of a name
constexpr std::size_t kMaxCatalogueTextBytes = 1024;  // "file", "url_a", "url_i", "open_appname"

enum class CatalogueStatus { Read, TooLarge, NotBase64, NotJson, NoMember, NotArray };

// A short phrase for the log: "not Base64", "not JSON", ...
const char* describe(CatalogueStatus status);

struct CatalogueContents {
    CatalogueStatus status = CatalogueStatus::Read;
    int gameCount = 0;  // the array's size (objects or not); 0 unless read
    std::vector<std::unique_ptr<game>> entries;
    int entriesOverLimit = 0;  // entries after the first kMaxCatalogueEntries, left out
    int namesCut = 0;          // names cut to kMaxCatalogueNameLength characters
    int entriesTooLong = 0;    // entries left out for a text over kMaxCatalogueTextBytes
};

// Decodes and parses the file's text (CH::Decode, then the kit's JSON parse).
CatalogueContents readCatalogueText(std::string_view encoded);

}  // namespace kit
