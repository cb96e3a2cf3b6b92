/*
 * Turns a picture's groups and strokes into nested property-list maps and returns them written out
 * as one string. Each stroke's map is filled first and moved into its group's, and each group's
 * into the top one.
 */
#include "content/builder/lessons/StrokeDataFile.h"

#include "engine/assets/PropertyList.h"

namespace content {

std::string strokeDataFile(const Picture& picture) {
    engine::ValueMap top;
    for (std::size_t g = 0; g < picture.groups.size(); ++g) {
        const Group& group = picture.groups[g];
        engine::ValueMap gm;
        gm["name"] = group.name;
        for (std::size_t i = 0; i < group.strokes.size(); ++i) {
            const Stroke& s = group.strokes[i];
            engine::ValueMap sm;
            sm["type"] = static_cast<int>(s.type);
            sm["size"] = s.size;
            sm["time"] = s.time;
            sm["endTime"] = s.endTime;
            sm["angle"] = s.angle;
            sm["startPointX"] = s.centre.x;  // oval centre, or the first vertex
            sm["startPointY"] = s.centre.y;
            sm["centerPointX"] = s.centre.x;
            sm["centerPointY"] = s.centre.y;
            // back() is undefined on an empty vector, so a stroke without points ends at its
            // centre.
            const Point last = s.points.empty() ? s.centre : s.points.back();
            const bool round = s.type == StrokeType::Oval || s.type == StrokeType::Arc;
            // The points of ovals and arcs are radii, not positions, so the centre stands in as
            // their end.
            sm["endPointX"] = round ? s.centre.x : last.x;
            sm["endPointY"] = round ? s.centre.y : last.y;
            // Coordinates go in flat, x before y: (1, 2), (3, 4) becomes 1, 2, 3, 4.
            engine::ValueVector pv;
            for (Point p : s.points) {
                pv.emplace_back(p.x);
                pv.emplace_back(p.y);
            }
            sm["pointVector"] = std::move(pv);
            gm["date" + std::to_string(i + 1)] = std::move(sm);
        }
        top[std::to_string(g + 1)] = std::move(gm);
    }
    return engine::writePropertyList(top);
}

}  // namespace content
