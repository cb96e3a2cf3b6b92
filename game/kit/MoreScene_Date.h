// MoreScene_Date: the more-games catalogue's data holder, a process-wide singleton.
//
// The first getInstance() reads the three catalogue files of the screen's orientation
// (landscape when the visible width is greater than the height: "MoreGames/...",
// otherwise "MoreGames_Vertical/..."), children first, then young children learn, then
// puzzle games. A file that is missing or damaged leaves its list empty and logs one
// warning that names the file; the screens come up all the same. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/kit/CatalogueFile.h"

class MoreScene_Date {
public:
    // The holder; reads the files on the first call. Never null.
    static MoreScene_Date* getInstance();
    // Forgets the holder and its entries, so that the next getInstance() reads again.
    // For tests and tools: the game keeps the holder for the whole run.
    static void purgeInstance();

    // Reads `path` into `list` and into the list of all games. `code` ("c", "y", "p")
    // names the list for the reader and is not used.
    void initMore(const std::string& path, const std::string& code, std::vector<kit::game*>* list);

    virtual int getGameCounts() const { return gameCounts_; }
    virtual void setGameCounts(int count) { gameCounts_ = count; }
    virtual std::vector<kit::game*>* getAllGame_V() { return &allGames_; }
    virtual void setAllGame_V(const std::vector<kit::game*>& list) { allGames_ = list; }
    virtual std::vector<kit::game*>* getChildrenGame_V() { return &childrenGames_; }
    virtual void setChildrenGame_V(const std::vector<kit::game*>& list) { childrenGames_ = list; }
    virtual std::vector<kit::game*>* getPuzzleGames_V() { return &puzzleGames_; }
    virtual void setPuzzleGames_V(const std::vector<kit::game*>& list) { puzzleGames_ = list; }
    virtual std::vector<kit::game*>* getYoungChildrenLearn_V() { return &youngChildrenLearn_; }
    virtual void setYoungChildrenLearn_V(const std::vector<kit::game*>& list) { youngChildrenLearn_ = list; }

    virtual ~MoreScene_Date() = default;
    MoreScene_Date(const MoreScene_Date&) = delete;
    MoreScene_Date& operator=(const MoreScene_Date&) = delete;

private:
    MoreScene_Date() = default;
    void load();

    int gameCounts_ = 0;  // the entry array's size of the file read last
    std::vector<kit::game*> allGames_;
    std::vector<kit::game*> childrenGames_;
    std::vector<kit::game*> puzzleGames_;
    std::vector<kit::game*> youngChildrenLearn_;
    std::vector<std::unique_ptr<kit::game>> owned_;  // every entry read

    static MoreScene_Date* instance;
};
