// DataManager: the stroke groups of one lesson picture, handed out stroke by stroke.
//
// The constructor reads "res/DrawDemo/" + <setting "type_"> + "/date" + name + ".plist"
// through the engine context's file system and settings. The file's top level maps
// "1".."N" to group dictionaries; a group holds "name" and its strokes "date1".."dateM",
// each stroke a dictionary of numbers and a "pointVector" array (see Date.h).
//
// A file that breaks that format (a key missing, a gap in the numbering, an odd
// "pointVector", no number where a number belongs, a group or stroke that is no
// dictionary) is rejected whole and logged (tag "lessons") with the file and the key:
// the manager is then empty, exactly as for a missing file, and the player uses its
// scene-file demonstration. Construction never fails.
#pragma once

#include <string>
#include <vector>

#include "game/lessons/Date.h"

class DataManager {
public:
    explicit DataManager(std::string name);

    // Removes and returns the next record: the strokes of the first group in order;
    // once that group is used up, removes it and returns an end-of-group record
    // (a default Date). With no groups left, every call returns an end-of-group record.
    Date getDate();

    // The resource path of a picture's stroke data within a category.
    static std::string filePath(const std::string& category, const std::string& name);

    bool empty = true;                      // no usable stroke data (missing, empty or rejected file)
    std::string name;                       // the picture name given to the constructor
    std::vector<std::vector<Date>> groups;  // in file order; consumed from the front by getDate()
};
