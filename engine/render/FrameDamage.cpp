#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <type_traits>

#include "engine/assets/Texture2D.h"
#include "engine/render/Fingerprint.h"
#include "engine/render/SegmentCanvas.h"

namespace engine {
namespace {


bool finite(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

void grow(FrameRecord::Entry& e, const Rect& r) {
    e.bounds = e.hasBounds ? e.bounds.unionWith(r) : r;
    e.hasBounds = true;
}

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

// Builds the entries as the queue is walked, in drawing order.
class FrameRecorder : public RenderQueueVisitor {
public:
    explicit FrameRecorder(std::vector<FrameRecord::Entry>& root) { lists_.push_back(&root); }

    void quad(const Quad& q, Texture2D* texture) override {
        FrameRecord::Entry e;
        e.kind = FrameRecord::Entry::Kind::Quad;
        Fingerprint h;
        h.add(texture ? texture->serial() : std::uint64_t{0});
        for (const QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            h.add(v->position);
            h.add(v->uv);
            for (std::uint8_t c : {v->color.r, v->color.g, v->color.b, v->color.a}) h.add(c);
            grow(e, Rect(v->position, Size()));
        }
        e.key = h.value();
        e.drawnElsewhere = texture && texture->drawnElsewhere();
        push(std::move(e));
    }

    void segments(const SegmentRun& run, const Segment* segments) override {
        FrameRecord::Entry e;
        e.kind = FrameRecord::Entry::Kind::Segments;
        Fingerprint h;
        h.add(run.world);
        h.add(run.opacity);
        h.add(run.count);
        for (std::size_t i = 0; i < run.count; ++i) {
            const Segment& s = segments[i];
            h.add(s.from);
            h.add(s.to);
            h.add(s.radius);
            for (float c : {s.color.r, s.color.g, s.color.b, s.color.a}) h.add(c);
            grow(e, run.world.apply(s.bounds()));
        }
        e.key = h.value();
        push(std::move(e));
    }

    void canvas(const CanvasRun& run) override {
        FrameRecord::Entry e;
        e.kind = FrameRecord::Entry::Kind::Canvas;
        Fingerprint h;
        h.add(reinterpret_cast<std::uintptr_t>(run.canvas.get()));
        h.add(run.world);
        h.add(run.opacity);
        h.add(run.density);
        e.key = h.value();
        e.world = run.world;
        e.sourcesKey = run.sourcesKey;
        e.sources.reserve(run.sources.size());
        const std::size_t withBuffer =
            run.sources.size() - std::min(run.sources.size(), FrameRecord::kSourcesWithBuffer);
        for (std::size_t i = 0; i < run.sources.size(); ++i) {
            const CanvasSource& s = run.sources[i];
            FrameRecord::Source source;
            if (i >= withBuffer) source.buffer = s.buffer;
            source.id = s.buffer ? s.buffer->id() : 0;
            source.generation = s.buffer ? s.buffer->generation() : 0;
            source.count = s.count;
            e.sources.push_back(std::move(source));
        }
        if (run.canvas) {
            if (!run.canvas->blank()) grow(e, run.world.apply(run.canvas->rect()));
            const Segment* tail = run.canvas->tail();
            for (std::size_t i = 0; i < run.canvas->tailCount(); ++i) {
                const Rect r = run.world.apply(tail[i].bounds());
                grow(e, r);
                e.tailBounds = e.hasTail ? e.tailBounds.unionWith(r) : r;
                e.hasTail = true;
            }
            e.tailSource = run.canvas->tailSource();
            e.tailFirst = run.canvas->tailFirst();
        }
        push(std::move(e));
    }

    void clipBegin(float alphaThreshold, bool inverted, const Rect* rectangle, const Rect* stencilBounds,
                   const CanvasRun*) override {
        FrameRecord::Entry e;
        e.kind = FrameRecord::Entry::Kind::Clip;
        Fingerprint h;
        h.add(alphaThreshold);
        h.add(inverted);
        // The stencil's bounds follow from the stencil, which is compared on its own.
        h.add(rectangle != nullptr);
        if (rectangle) h.add(*rectangle);
        e.key = h.value();
        Open open;
        open.entry = std::move(e);
        if (!inverted && rectangle) open.limit = *rectangle, open.limited = true;
        else if (!inverted && stencilBounds) open.limit = *stencilBounds, open.limited = true;
        open_.push_back(std::move(open));
        // The stencil's own commands go into a list of their own, folded into the key.
        lists_.push_back(&open_.back().stencil);
    }

    void clipContent() override {
        if (open_.empty()) return;
        lists_.pop_back();
        lists_.push_back(&open_.back().entry.content);
    }

    void clipEnd() override {
        if (open_.empty()) return;
        lists_.pop_back();
        Open open = std::move(open_.back());
        open_.pop_back();
        FrameRecord::Entry e = std::move(open.entry);
        e.stencil = std::move(open.stencil);
        e.stencilKey = wholeKeyOf(e.stencil);
        for (const FrameRecord::Entry& c : e.content) {
            if (c.hasBounds) grow(e, c.bounds);
            e.drawnElsewhere = e.drawnElsewhere || c.drawnElsewhere;
        }
        for (const FrameRecord::Entry& s : e.stencil) e.drawnElsewhere = e.drawnElsewhere || s.drawnElsewhere;
        if (e.hasBounds && open.limited) e.bounds = intersection(e.bounds, open.limit);
        push(std::move(e));
    }

    // Everything an entry draws, sources included (for stencils, which have no damage
    // of their own: any change in one changes the whole group).
    static void addWhole(Fingerprint& h, const FrameRecord::Entry& e) {
        h.add(e.kind);
        h.add(e.key);
        h.add(e.sources.size());
        h.add(e.sourcesKey);
        if (!e.sourcesKey) {
            for (const FrameRecord::Source& s : e.sources) {
                h.add(s.id);
                h.add(s.generation);
                h.add(s.count);
            }
        }
        h.add(e.hasTail);
        h.add(e.tailSource);
        h.add(e.tailFirst);
        h.add(e.content.size());
        for (const FrameRecord::Entry& c : e.content) addWhole(h, c);
        h.add(e.stencilKey);
    }

    // Everything a list of entries draws (addWhole of each, in order).
    static std::uint64_t wholeKeyOf(const std::vector<FrameRecord::Entry>& list) {
        Fingerprint h;
        h.add(list.size());
        for (const FrameRecord::Entry& e : list) addWhole(h, e);
        return h.value();
    }

private:
    struct Open {
        FrameRecord::Entry entry;
        std::vector<FrameRecord::Entry> stencil;
        Rect limit;
        bool limited = false;
    };

    void push(FrameRecord::Entry e) {
        lists_.back()->push_back(std::move(e));
    }

    // The lists being filled, innermost last; they point into open_, a deque so that a
    // nested group does not move the lists of the groups around it.
    std::vector<std::vector<FrameRecord::Entry>*> lists_;
    std::deque<Open> open_;
};

FrameRecord FrameRecord::of(const RenderQueue& queue) {
    FrameRecord record;
    FrameRecorder recorder(record.entries_);
    queue.walk(recorder);
    return record;
}

FrameRecord FrameRecord::only(const std::vector<bool>& set) const {
    FrameRecord record;
    for (std::size_t i = 0; i < entries_.size() && i < set.size(); ++i)
        if (set[i]) record.entries_.push_back(entries_[i]);
    return record;
}

namespace {

using Entry = FrameRecord::Entry;

// Rectangles a little apart are kept apart (a pen and a button far from it are two
// small boxes, not one across the screen); overlapping or near ones are joined.
constexpr float kJoinDistance = 16.0f;
constexpr std::size_t kMostAreas = 6;

bool near(const Rect& a, const Rect& b) {
    return !(a.maxX() + kJoinDistance < b.minX() || b.maxX() + kJoinDistance < a.minX() ||
             a.maxY() + kJoinDistance < b.minY() || b.maxY() + kJoinDistance < a.minY());
}

struct Damage {
    std::vector<Rect> areas;
    bool everything = false;
    void add(const Entry& e) {
        if (e.hasBounds) add(e.bounds);  // else it draws nothing
    }
    void add(Rect r) {
        if (!finite(r)) {
            everything = true;
            return;
        }
        // Join every area near the new one into it, until none is near.
        for (bool joined = true; joined;) {
            joined = false;
            for (std::size_t i = 0; i < areas.size(); ++i) {
                if (!near(areas[i], r)) continue;
                r = r.unionWith(areas[i]);
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
                break;
            }
        }
        areas.push_back(r);
        if (areas.size() > kMostAreas) {
            Rect all = areas.front();
            for (const Rect& a : areas) all = all.unionWith(a);
            areas.assign(1, all);
        }
    }
};

void diff(const std::vector<Entry>& a, const std::vector<Entry>& b, Damage& damage);

// Canvases: the segments added since `a`, when `b` only added some.
bool grewOnly(const Entry& a, const Entry& b, Damage& damage) {
    // The same key: the same sources, so the same texture and tail.
    if (a.sourcesKey && a.sourcesKey == b.sourcesKey && a.sources.size() == b.sources.size()) return true;
    if (a.sources.size() > b.sources.size()) return false;
    // A tail that was drawn beside the texture and is baked into it now: the same
    // segments, but not to the last bit the same pixels.
    if (a.hasTail && (!b.hasTail || a.tailSource != b.tailSource || a.tailFirst != b.tailFirst))
        damage.add(a.tailBounds);
    for (std::size_t i = 0; i < a.sources.size(); ++i) {
        const FrameRecord::Source& x = a.sources[i];
        const FrameRecord::Source& y = b.sources[i];
        if (x.id != y.id || x.generation != y.generation || y.count < x.count) return false;
    }
    for (std::size_t i = 0; i < b.sources.size(); ++i) {
        const FrameRecord::Source& y = b.sources[i];
        const std::size_t from = i < a.sources.size() ? a.sources[i].count : 0;
        if (y.count == from) continue;
        if (!y.buffer || y.buffer->size() < y.count) return false;
        const Segment* s = y.buffer->segments().data();
        for (std::size_t k = from; k < y.count; ++k) damage.add(b.world.apply(s[k].bounds()));
    }
    return true;
}

// Whether the stencils of two clip groups clip the same but for `damage`: the same
// commands, or one canvas that only gained segments (a stroke growing in it).
bool sameStencil(const Entry& a, const Entry& b, Damage& damage) {
    if (a.stencilKey == b.stencilKey) return true;
    if (a.stencil.size() != 1 || b.stencil.size() != 1) return false;
    const Entry& x = a.stencil.front();
    const Entry& y = b.stencil.front();
    if (x.kind != Entry::Kind::Canvas || y.kind != Entry::Kind::Canvas || x.key != y.key) return false;
    Damage grown;
    if (!grewOnly(x, y, grown)) return false;
    for (const Rect& r : grown.areas) damage.add(r);
    damage.everything = damage.everything || grown.everything;
    return true;
}

// Whether `a` and `b` stand for each other in the line-up; their damage, if any, added.
bool pair(const Entry& a, const Entry& b, Damage& damage) {
    if (a.kind != b.kind || a.key != b.key) return false;
    switch (a.kind) {
        case Entry::Kind::Quad:
        case Entry::Kind::Segments:
            return true;
        case Entry::Kind::Canvas:
            if (!grewOnly(a, b, damage)) {
                damage.add(a);
                damage.add(b);
            }
            return true;
        case Entry::Kind::Clip:
            if (!sameStencil(a, b, damage)) return false;
            diff(a.content, b.content, damage);
            return true;
    }
    return false;
}

// Beyond this many cells the middle of two lists is not lined up entry by entry.
constexpr std::size_t kMostAlignmentCells = 1u << 20;

void diff(const std::vector<Entry>& a, const std::vector<Entry>& b, Damage& damage) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t front = 0;
    while (front < n && pair(a[front], b[front], damage)) ++front;
    std::size_t back = 0;
    while (back < n - front && pair(a[a.size() - 1 - back], b[b.size() - 1 - back], damage)) ++back;
    // The middle: the longest run of entries common to both, in order, stays; the rest
    // changed. (Equal entries between two changes must not count as changed.)
    const std::size_t na = a.size() - back - front, nb = b.size() - back - front;
    if (na == 0 || nb == 0 || (na + 1) * (nb + 1) > kMostAlignmentCells) {
        for (std::size_t i = front; i < a.size() - back; ++i) damage.add(a[i]);
        for (std::size_t i = front; i < b.size() - back; ++i) damage.add(b[i]);
        return;
    }
    auto same = [&](std::size_t i, std::size_t j) {
        const Entry& x = a[front + i];
        const Entry& y = b[front + j];
        return x.kind == y.kind && x.key == y.key;
    };
    // lengths[i][j]: the longest common run of a's middle from i on and b's from j on.
    std::vector<std::uint32_t> lengths((na + 1) * (nb + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return lengths[i * (nb + 1) + j]; };
    for (std::size_t i = na; i-- > 0;)
        for (std::size_t j = nb; j-- > 0;)
            at(i, j) = same(i, j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    std::size_t i = 0, j = 0;
    while (i < na && j < nb) {
        if (same(i, j)) {
            // A clip group may have the same key over a changed stencil.
            if (!pair(a[front + i], b[front + j], damage)) {
                damage.add(a[front + i]);
                damage.add(b[front + j]);
            }
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            damage.add(a[front + i++]);
        } else {
            damage.add(b[front + j++]);
        }
    }
    for (; i < na; ++i) damage.add(a[front + i]);
    for (; j < nb; ++j) damage.add(b[front + j]);
}

}  // namespace

FrameChange changedAreas(const FrameRecord& before, const FrameRecord& after, std::vector<Rect>& areas) {
    Damage damage;
    diff(before.entries(), after.entries(), damage);
    areas.clear();
    if (damage.everything) return FrameChange::Everything;
    if (damage.areas.empty()) return FrameChange::None;
    areas = std::move(damage.areas);
    return FrameChange::Area;
}

FrameChange changedArea(const FrameRecord& before, const FrameRecord& after, Rect& area) {
    std::vector<Rect> areas;
    const FrameChange change = changedAreas(before, after, areas);
    if (change == FrameChange::Area) {
        area = areas.front();
        for (const Rect& a : areas) area = area.unionWith(a);
    }
    return change;
}

}  // namespace engine
