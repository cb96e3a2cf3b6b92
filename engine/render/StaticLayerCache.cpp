#include "engine/render/StaticLayerCache.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using Entry = FrameRecord::Entry;

double areaOf(const Rect& r) {
    if (!std::isfinite(r.size.width) || !std::isfinite(r.size.height)) return 0;
    return static_cast<double>(std::max(0.0f, r.size.width)) * static_cast<double>(std::max(0.0f, r.size.height));
}

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Pixels an entry draws inside `limit` (a clip group: its content inside its clip).
double covered(const Entry& e, const Rect& limit) {
    if (!e.hasBounds) return 0;
    if (e.kind != Entry::Kind::Clip) return areaOf(intersection(e.bounds, limit));
    const Rect inside = intersection(e.bounds, limit);
    double sum = 0;
    for (const Entry& c : e.content) sum += covered(c, inside);
    return sum;
}

}  // namespace

double estimatedOverdraw(const FrameRecord& record, const Rect& screen, std::size_t begin, std::size_t end) {
    const double screenArea = areaOf(screen);
    if (screenArea <= 0) return 0;
    const std::vector<Entry>& entries = record.entries();
    double sum = 0;
    for (std::size_t i = begin; i < std::min(end, entries.size()); ++i) sum += covered(entries[i], screen);
    return sum / screenArea;
}

std::vector<StaticLayerCache::Key> StaticLayerCache::keysOf(const FrameRecord& record) {
    std::vector<Key> keys;
    keys.reserve(record.entries().size());
    for (const Entry& e : record.entries()) keys.push_back({e.kind, e.key});
    return keys;
}

void StaticLayerCache::drop() {
    holding_ = false;
    entries_ = 0;
    cached_ = FrameRecord();
    cachedKeys_.clear();
    buildDue_ = false;
    pending_.clear();
}

StaticLayerCache::Use StaticLayerCache::plan(const FrameRecord& record, Size design, std::pair<int, int> pixels,
                                             Color4F clear) {
    Use use;
    if (disabled_) return use;
    std::vector<Key> keys = keysOf(record);
    if (haveLast_) {
        std::size_t steady = 0;
        // A picture drawn elsewhere may change under the same key: never cached.
        while (steady < keys.size() && steady < lastKeys_.size() && keys[steady] == lastKeys_[steady] &&
               !record.entries()[steady].drawnElsewhere)
            ++steady;
        steadyRuns_.push_back(steady);
        while (steadyRuns_.size() > kSteadyFrames) steadyRuns_.pop_front();
    }
    const Rect screen(0, 0, design.width, design.height);
    const bool sameFrame = pixels == pixels_ && design.width == design_.width && design.height == design_.height &&
                           clear == clear_;
    if (holding_) {
        bool same = sameFrame && keys.size() >= entries_;
        for (std::size_t i = 0; same && i < entries_; ++i) same = keys[i] == cachedKeys_[i];
        if (!same) drop();
    }
    lastKeys_ = std::move(keys);
    haveLast_ = true;
    const std::size_t run = steadyRuns_.size() == kSteadyFrames
                                ? *std::min_element(steadyRuns_.begin(), steadyRuns_.end())
                                : 0;
    // A longer run has settled above the cached one (buttons that came to rest): cached
    // too when what it adds is worth a redraw of the whole texture.
    const bool longer = holding_ && run > entries_ &&
                        estimatedOverdraw(record, screen, entries_, run) >= kWorthExtending;
    if (!holding_ || longer) {
        if (run == 0) return use;
        const double overdraw = estimatedOverdraw(record, screen, 0, run);
        if (overdraw < kWorthCovering && !holding_) return use;
        holding_ = true;
        entries_ = run;
        cached_ = record.leading(run);
        cachedKeys_.assign(lastKeys_.begin(), lastKeys_.begin() + static_cast<std::ptrdiff_t>(run));
        design_ = design;
        pixels_ = pixels;
        clear_ = clear;
        buildDue_ = true;
        pending_.clear();
        use.entries = run;
        use.build = true;
        use.overdraw = overdraw;
        return use;
    }
    FrameRecord now = record.leading(entries_);
    use.entries = entries_;
    use.overdraw = estimatedOverdraw(now, screen);
    std::vector<Rect> areas;
    switch (changedAreas(cached_, now, areas)) {
        case FrameChange::None:
            break;
        case FrameChange::Everything:
            buildDue_ = true;
            break;
        case FrameChange::Area:
            pending_.insert(pending_.end(), areas.begin(), areas.end());
            break;
    }
    cached_ = std::move(now);
    if (!buildDue_ && !pending_.empty()) {
        double changed = 0;
        for (const Rect& a : pending_) changed += areaOf(intersection(a, screen));
        if (changed > kWholeShare * areaOf(screen) || pending_.size() > kMostPending) buildDue_ = true;
    }
    if (buildDue_) {
        pending_.clear();
        use.build = true;
    } else {
        use.update = pending_;
    }
    return use;
}

void StaticLayerCache::drawn() {
    buildDue_ = false;
    pending_.clear();
}

}  // namespace engine
