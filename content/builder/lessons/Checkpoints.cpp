/*
 * Thins the strokes of each group to a short list of points and writes the lists as a scene file.
 * addPath appends every path of a group to one growing list, so the last point already there
 * decides whether the next path starts with a pen lift. checkpointSceneFile then numbers the
 * groups from 1 and converts the points to the file's coordinates.
 */
#include "content/builder/lessons/Checkpoints.h"

#include <cmath>
#include <cstdio>

#include "content/builder/screens/SceneFile.h"

namespace content {
namespace {

double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // A segment of zero length takes t = 0, which gives the distance to a.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Greedy: from each checkpoint, reach as far along the path as a straight chord allows.
void addPath(const Polyline& path, CheckpointGroup& out) {
    if (path.empty()) return;
    std::size_t i = 0;
    if (!out.empty() && distance(out.back().position, path.front()) < 0.5) {
        // The pen goes on from where the last stroke ended.
    } else {
        out.push_back({path.front(), true});
    }
    while (i + 1 < path.size()) {
        std::size_t best = i + 1;
        // The search ends at the first vertex that is too far away or whose chord strays from a
        // skipped vertex. The next vertex is accepted untested, so i always advances.
        for (std::size_t j = i + 2; j < path.size(); ++j) {
            if (distance(path[i], path[j]) > kCheckpointSpacing) break;
            bool close = true;
            for (std::size_t k = i + 1; k < j && close; ++k)
                close = distanceToSegment(path[k], path[i], path[j]) <= kCheckpointDeviation;
            if (!close) break;
            best = j;
        }
        // Only the untested next vertex can be this far away. A length of 70 gives ceil(70 / 30) =
        // 3 parts, so two points are added, about 23.3 apart.
        if (distance(path[i], path[best]) > kCheckpointSpacing) {
            // A long straight segment of the source: split it evenly.
            const int parts = static_cast<int>(std::ceil(distance(path[i], path[best]) / kCheckpointSpacing));
            for (int k = 1; k < parts; ++k) {
                const double t = static_cast<double>(k) / parts;
                out.push_back({{path[i].x + (path[best].x - path[i].x) * t, path[i].y + (path[best].y - path[i].y) * t}, false});
            }
        }
        out.push_back({path[best], false});
        i = best;
    }
}

}  // namespace

CheckpointGroup groupCheckpoints(const Group& group, double arcTrimSeconds) {
    CheckpointGroup out;
    for (const Stroke& s : group.strokes)
        for (const Polyline& p : strokePaths(s, arcTrimSeconds)) addPath(p, out);
    return out;
}

std::string checkpointSceneFile(const std::vector<CheckpointGroup>& groups, const std::string& title) {
    SceneNode root("Node", title);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        SceneNode& group = root.add(SceneNode("Node", std::to_string(g + 1)));
        for (const Checkpoint& c : groups[g]) group.add(SceneNode("Node", c.penLift ? "c" : "p")).at(pictureToCheckpoint(c.position));
    }
    return sceneFileText(root);
}

}  // namespace content
