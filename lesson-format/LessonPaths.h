// Resource paths of a lesson picture's files, relative to the resource root: what the
// content builder writes and what the demonstration, the trace mode, the colouring board
// and the picture selector read. `category` is the folder name ("classification1" ..
// "classification6"), `name` the picture's name in it ("1", "2", ...); numbers are decimal
// without leading zeros.
#pragma once

#include <string>

namespace lessonformat {

// The pen of the demonstration and the trace mode.
inline constexpr const char* kPenImage = "res/DrawDemo/05.png";

// "res/DrawDemo/<category>/": the pieces, line drawings, final pictures and stroke data.
inline std::string demoFolder(const std::string& category) { return "res/DrawDemo/" + category + "/"; }
// "res/FollowDrawing/<category>/": checkpoint files, colouring areas and progress images.
inline std::string traceFolder(const std::string& category) { return "res/FollowDrawing/" + category + "/"; }

// The stroke-data property list (pictures demonstrated from their strokes only).
inline std::string strokeData(const std::string& category, const std::string& name) {
    return demoFolder(category) + "date" + name + ".plist";
}
// Piece k (from 1) of the demonstration; the same image is the trace mode's group picture k.
inline std::string piece(const std::string& category, const std::string& name, int k) {
    return demoFolder(category) + name + "/" + std::to_string(k) + ".png";
}
// The finished line drawing, also the colouring board's outline.
inline std::string lineDrawing(const std::string& category, const std::string& name) {
    return demoFolder(category) + name + "_.png";
}
// The painted picture shown after "Next".
inline std::string finalPicture(const std::string& category, const std::string& name) {
    return demoFolder(category) + name + ".png";
}
// The colouring board's area image: paint shows only where it is opaque.
inline std::string colouringArea(const std::string& category, const std::string& name) {
    return traceFolder(category) + name + ".png";
}
// Progress image i (from 1) of the trace mode.
inline std::string progressImage(const std::string& category, const std::string& name, int i) {
    return traceFolder(category) + name + "/" + std::to_string(i) + ".png";
}
// The checkpoint scene file: one child per group, each holding its checkpoints.
inline std::string checkpointFile(const std::string& category, const std::string& name) {
    return traceFolder(category) + "FollowDemoDrawing" + name + ".csb";
}
// The picture's button in the selector.
inline std::string pictureButton(const std::string& category, const std::string& name) {
    return "res/SwitchDemo/" + category + "/" + name + ".png";
}

}  // namespace lessonformat
