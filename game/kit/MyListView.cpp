#include "game/kit/MyListView.h"

MyListView* MyListView::create() {
    auto* list = new MyListView();
    return engine::finishCreate(list, list->init());
}

int MyListView::getVerticalPercent() const {
    const float d = contentSize().height - innerContainerSize().height;
    if (d >= 0.0f) return 0;
    const float y = innerContainer()->position().y;
    // A hair over, so that a position set to a whole percent reads back as that percent.
    const float percent = (y - d) / -d * 100.0f + 1e-3f;
    return std::clamp(static_cast<int>(percent), 0, 100);
}
