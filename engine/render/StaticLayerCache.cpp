/*
 * Plans, for each frame, which root entries can be shown from a texture and what must be redrawn
 * into it first. plan() compares the record's keys with those of the previous plan, ages them,
 * checks that the held set still fits, and then keeps, extends, replaces or refuses it. Selection
 * goes through chooseLayers(), and the worth of a set is measured in screens by the overdraw
 * functions. Work asked for stays in buildDue_ and pending_ until drawn() clears it, so plan()
 * comes first and drawn() follows only once that work is done.
 */
#include "engine/render/StaticLayerCache.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using Entry = FrameRecord::Entry;

bool finite(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// Negative and non-finite sizes count as no area, so a screen without a usable size gives an
// overdraw of 0 and starts no cache.
double areaOf(const Rect& r) {
    if (!std::isfinite(r.size.width) || !std::isfinite(r.size.height)) return 0;
    return static_cast<double>(std::max(0.0f, r.size.width)) * static_cast<double>(std::max(0.0f, r.size.height));
}

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    // Rectangles that do not meet get size 0 instead of a negative one: 0..10 against 20..30 gives
    // x0 = 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Pixels an entry draws inside `limit` (a clip group: its content inside its clip).
double covered(const Entry& e, const Rect& limit) {
    if (!e.hasBounds) return 0;
    if (e.kind != Entry::Kind::Clip) return areaOf(intersection(e.bounds, limit));
    const Rect inside = intersection(e.bounds, limit);
    double sum = 0;
    // Each level hands down its own narrowed rectangle, so a nested clip group counts only what
    // lies inside all the clips round it.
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

// Leaves ages_ and lastKeys_ alone, so a plan() that drops the cache can still choose a new set in
// the same call from entries that are already steady.
void StaticLayerCache::drop() {
    holding_ = false;
    cached_ = FrameRecord();
    cachedKeys_.clear();
    cachedSet_.clear();
    buildDue_ = false;
    pending_.clear();
}

std::vector<bool> StaticLayerCache::chooseLayers(const FrameRecord& record, const std::vector<bool>& candidates,
                                                float margin) {
    const std::vector<Entry>& entries = record.entries();
    std::vector<bool> chosen(entries.size(), false);
    std::vector<Rect> moving;  // the bounds of the entries drawn over the texture so far
    bool everywhere = false;   // one of them has no finite bounds
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // Once an entry without finite bounds has been left out, it may lie under anything after
        // it, so no later entry is taken.
        bool take = i < candidates.size() && candidates[i] && !everywhere;
        if (take && e.hasBounds) {
            if (!finite(e.bounds)) {
                // Unbounded entries overlap whatever was left out before them, so they are taken
                // only while nothing has been.
                take = moving.empty();
            } else {
                const Rect grown(e.bounds.minX() - margin, e.bounds.minY() - margin, e.bounds.size.width + 2 * margin,
                                 e.bounds.size.height + 2 * margin);
                // Edges that only touch count as apart. With a margin of 2, an entry spanning
                // 10..20 grows to 8..22: a moving one starting at 22 does not exclude it, one
                // starting at 21 does if they also overlap on the other axis.
                for (const Rect& m : moving)
                    if (!(grown.maxX() <= m.minX() || m.maxX() <= grown.minX() || grown.maxY() <= m.minY() ||
                          m.maxY() <= grown.minY()))
                        take = false;
            }
        }
        if (take) {
            chosen[i] = true;
        } else if (e.hasBounds) {
            if (finite(e.bounds)) moving.push_back(e.bounds);
            else everywhere = true;
        }
    }
    return chosen;
}

double StaticLayerCache::overdrawOf(const FrameRecord& record, const Rect& screen, const std::vector<bool>& set) {
    double sum = 0;
    for (std::size_t i = 0; i < set.size() && i < record.entries().size(); ++i)
        if (set[i]) sum += estimatedOverdraw(record, screen, i, i + 1);
    return sum;
}

StaticLayerCache::Use StaticLayerCache::plan(const FrameRecord& record, Size design, std::pair<int, int> pixels,
                                             Color4F clear) {
    Use use;
    if (disabled_) return use;
    std::vector<Key> keys = keysOf(record);
    // How many frames in a row each entry has kept its command (a picture drawn
    // elsewhere may change under the same key: never).
    std::vector<std::uint32_t> ages(keys.size(), 0);
    // Entries are matched by position, so one inserted low in the frame resets those above it
    // unless their keys happen to agree. An unchanged entry has ages 0, 1, 2, 3 and so first
    // counts as steady in its fourth planned frame.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (haveLast_ && i < lastKeys_.size() && keys[i] == lastKeys_[i] && !record.entries()[i].drawnElsewhere)
            ages[i] = (i < ages_.size() ? ages_[i] : 0) + 1;
    ages_ = std::move(ages);
    const Rect screen(0, 0, design.width, design.height);
    const bool sameFrame = pixels == pixels_ && design.width == design_.width && design.height == design_.height &&
                           clear == clear_;
    // Two pixels round every entry: segments feather and pictures filter past their bounds.
    const float scale = std::min(static_cast<float>(pixels.first) / std::max(design.width, 1.0f),
                                 static_cast<float>(pixels.second) / std::max(design.height, 1.0f));
    // Converts two pixels to design units by the smaller of the two scales: 960 pixels over a
    // design width of 480 is scale 2 and margin 1. The lower limits avoid a division by zero.
    const float margin = 2.0f / std::max(scale, 1e-3f);
    if (holding_) {
        // The cached entries keep their commands, and nothing drawn over the texture
        // has come under one of them.
        bool same = sameFrame && keys.size() == cachedSet_.size();
        for (std::size_t i = 0; same && i < cachedSet_.size(); ++i) same = !cachedSet_[i] || keys[i] == cachedKeys_[i];
        // The cached set is offered as its own candidates; getting it back unchanged means that no
        // left-out entry now lies under a member.
        if (same) same = chooseLayers(record, cachedSet_, margin) == cachedSet_;
        if (!same) drop();
    }
    lastKeys_ = std::move(keys);
    haveLast_ = true;
    std::vector<bool> steady(ages_.size(), false);
    for (std::size_t i = 0; i < ages_.size(); ++i) steady[i] = ages_[i] >= kSteadyFrames;
    const std::vector<bool> candidate = chooseLayers(record, steady, margin);
    // More entries have settled beside the cached ones (buttons that came to rest):
    // cached too when what they add is worth a redraw of the whole texture.
    bool longer = false;
    if (holding_) {
        std::vector<bool> added(candidate.size(), false);
        bool superset = candidate.size() == cachedSet_.size();
        for (std::size_t i = 0; superset && i < candidate.size(); ++i) {
            // An extension must contain every cached entry. If one is no longer a candidate, the
            // present set stays as it is.
            if (cachedSet_[i] && !candidate[i]) superset = false;
            added[i] = candidate[i] && !cachedSet_[i];
        }
        longer = superset && overdrawOf(record, screen, added) >= kWorthExtending;
    }
    if (!holding_ || longer) {
        const double overdraw = overdrawOf(record, screen, candidate);
        // The covering threshold applies only to starting a cache; an extension has already passed
        // kWorthExtending.
        if (overdraw < kWorthCovering && !holding_) return use;
        holding_ = true;
        cachedSet_ = candidate;
        cachedKeys_ = lastKeys_;
        cached_ = record.only(cachedSet_);
        design_ = design;
        pixels_ = pixels;
        clear_ = clear;
        buildDue_ = true;
        pending_.clear();
        use.layers = cachedSet_;
        use.entries = static_cast<std::size_t>(std::count(cachedSet_.begin(), cachedSet_.end(), true));
        use.build = true;
        use.overdraw = overdraw;
        return use;
    }
    FrameRecord now = record.only(cachedSet_);
    use.layers = cachedSet_;
    use.entries = static_cast<std::size_t>(std::count(cachedSet_.begin(), cachedSet_.end(), true));
    // The restricted record is measured here, so this is the overdraw of the cached entries as
    // they are in this frame.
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
    // The next plan compares against this frame, not against what the texture holds. Differences
    // not yet drawn therefore survive only in pending_ and buildDue_.
    cached_ = std::move(now);
    if (!buildDue_ && !pending_.empty()) {
        double changed = 0;
        // Overlapping parts are counted once each, so the sum may exceed the area really changed
        // and tip towards a whole redraw sooner.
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

// Call this only after the last plan's build or updates have reached the texture; calling it
// earlier would lose the record of parts that are still out of date.
void StaticLayerCache::drawn() {
    buildDue_ = false;
    pending_.clear();
}

}  // namespace engine
