/*
 * Keeps the catalogue entries that the screens list and open. The first getInstance() creates the
 * holder and runs load(), which chooses the folder and hands each file to initMore(). An entry
 * read there is owned by owned_, while the category list and the list of all games refer to it by
 * plain pointer, so those pointers are good only as long as the holder lives.
 */
#include "game/kit/MoreScene_Date.h"

#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/assets/FileSystem.h"
#include "engine/base/Log.h"

namespace {
constexpr const char* kTag = "catalogue";
}  // namespace

MoreScene_Date* MoreScene_Date::instance = nullptr;

MoreScene_Date* MoreScene_Date::getInstance() {
    if (!instance) {
        instance = new MoreScene_Date();
        instance->load();
    }
    return instance;
}

void MoreScene_Date::purgeInstance() {
    // Deleting the holder frees its entries as well, so lists and entry pointers obtained earlier
    // must not be used afterwards.
    delete instance;
    instance = nullptr;
}

void MoreScene_Date::load() {
    // Landscape is assumed when there is no stage to ask. A square view counts as portrait,
    // because the comparison is strict.
    bool landscape = true;
    if (engine::hasContext() && engine::context().stage) {
        const engine::Size visible = engine::context().stage->visibleSize();
        landscape = visible.width > visible.height;
    }
    const std::string folder = landscape ? "MoreGames/" : "MoreGames_Vertical/";
    initMore(folder + "ChildrensGameDT", "c", &childrenGames_);
    initMore(folder + "YoungChildrenLearnDT", "y", &youngChildrenLearn_);
    initMore(folder + "PuzzleGamesDT", "p", &puzzleGames_);
}

void MoreScene_Date::initMore(const std::string& path, const std::string& /*code*/, std::vector<kit::game*>* list) {
    std::optional<std::string> text;
    if (engine::hasContext() && engine::context().files) text = engine::context().files->readFile(path);
    if (!text) {
        DL_LOGW(kTag, "%s: the catalogue file cannot be read; its list stays empty", path.c_str());
        return;
    }
    kit::CatalogueContents contents = kit::readCatalogueText(*text);
    if (contents.status != kit::CatalogueStatus::Read) {
        DL_LOGW(kTag, "%s: %s; its list stays empty", path.c_str(), kit::describe(contents.status));
        return;
    }
    if (contents.entriesOverLimit > 0)
        DL_LOGW(kTag, "%s: %d entries more than the %d a catalogue file may hold are left out", path.c_str(),
                contents.entriesOverLimit, kit::kMaxCatalogueEntries);
    if (contents.entriesTooLong > 0)
        DL_LOGW(kTag, "%s: %d entries with an address, icon or app name over %zu bytes are left out", path.c_str(),
                contents.entriesTooLong, kit::kMaxCatalogueTextBytes);
    if (contents.namesCut > 0)
        DL_LOGW(kTag, "%s: %d entries have a name over %zu characters; it is cut there", path.c_str(),
                contents.namesCut, kit::kMaxCatalogueNameLength);
    gameCounts_ = contents.gameCount;
    for (std::unique_ptr<kit::game>& one : contents.entries) {
        // Both lists take the plain pointer before the move below, which leaves `one` null.
        if (list) list->push_back(one.get());
        allGames_.push_back(one.get());
        owned_.push_back(std::move(one));
    }
}
