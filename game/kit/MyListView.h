// MyListView: the engine's list view with the catalogue's scroll position in whole
// percent (0 at the top of the list, 100 at the bottom).
#pragma once

#include "engine/ui/ListView.h"

class MyListView : public engine::ListView {
public:
    // Vertical, bounce on, clipping on. Autoreleased; null when it cannot be set up.
    static MyListView* create();

    std::string_view typeName() const override { return "MyListView"; }

    // The integer part of (y - d) / -d * 100, with d = list height - inner height and y
    // the inner container's position; 0 when the content fits (nothing to scroll).
    int getVerticalPercent() const;

protected:
    MyListView() = default;
};
