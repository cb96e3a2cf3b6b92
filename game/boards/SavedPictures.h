// SavedPictures: the saved drawings of both boards, numbered PNG files "1.png",
// "2.png", ... in the writable folder, counted by the integer setting "saveDraw"
// (the number of the last saved picture; 0 on a fresh install). There is no index:
// the store is the counter plus the files. Deleting a picture leaves a gap.
//
//     SavedPictures::save(board, visibleSize, saveButton, pen, {home, save, undo, clear});
//     for (const SavedPicture& p : SavedPictures::list()) ...;
//     SavedPictures::remove(4);
//
// Choosing the number of a save: a number is free when nothing in the writable folder
// has its name "N.png" (no picture, and no folder, FIFO, socket, device or link
// either). The search starts one past "saveDraw" and past every picture file there is
// (files past the counter: the settings were lost or came back from an old backup), so
// numbers follow the saving order; when that passes 2147483647, it starts one past
// "saveDraw" (at 1 when "saveDraw" is 2147483647). From the start it takes the first
// free number, going up to 2147483647 and then on from 1. So a save finds a number
// while any is free: it never overwrites a file and never takes the number of a
// picture the gallery shows; after the top it takes the numbers of deleted pictures
// again, lowest first. "saveDraw" then holds the number taken.
//
// The file is written atomically on the renderer's worker (no partial N.png is ever
// seen) and never replaces anything that took the name after the choice (the write
// fails instead). A refused request or a failed write is logged (tag "pictures") with
// its reason and reported to `done`. Either way the board's controls come back in the
// frame of the press.
//
// The strokes: a board that passes its StrokeStack has them written beside the
// picture as "N.strokes" (StrokesFile), through the same atomic writer, once the
// picture is written: a crash in between leaves a picture without strokes, which
// stays a picture. A stale "N.strokes" is taken away before picture N is written, so
// a picture never meets strokes that are not its own. The numbering looks at the
// pictures only.
//
// Main thread only; needs the context's settings, file system and renderer (audio is
// optional).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Button;
class Node;
class RenderTarget;
class StrokeStack;
}  // namespace engine

struct SavedPicture {
    int number = 0;
    std::string path;  // the full path in the writable folder
};

class SavedPictures {
public:
    // Called on the main thread when the picture is written (ok) or could not be
    // (refused at once, or failed on the worker): its number (0 when none was taken)
    // and the file's full path. Must not reach a board that may be gone by then.
    using Done = std::function<void(bool ok, int number, const std::string& path)>;
    // Called in the frame of the press, once the write is asked for, with the target
    // the board was drawn into (for a look at the picture: RenderTarget::texture()).
    using Drawn = std::function<void(engine::RenderTarget& picture)>;

    // Saves `board` as the next numbered picture of `visibleSize` (each side truncated to
    // a whole number): disables `saveButton`, hides `pen` and every visible control,
    // plays the camera sound, draws the board with everything still shown into an
    // offscreen target, takes the next number (storing it under "saveDraw" before the
    // file is written), asks for the PNG, calls `drawn` and shows what it hid again. The
    // celebrations under the board (feedback::Celebration) are hidden while it is drawn,
    // so that none is ever in a picture. Any of the nodes may be null. True when the
    // write was requested.
    // With `strokes`, its shown strokes are written beside the picture, in the picture's
    // coordinates, with `boardName` naming the board (StrokesFile).
    static bool save(engine::Node* board, engine::Size visibleSize, engine::Button* saveButton, engine::Node* pen,
                     const std::vector<engine::Node*>& controls, Done done = {}, Drawn drawn = {},
                     const engine::StrokeStack* strokes = nullptr, const std::string& boardName = {});

    // The number the next save takes, by the rule above; 0 when every number from 1 to
    // 2147483647 has its name taken.
    static int nextNumber();

    // The saved pictures whose file exists and looks like a whole PNG, in number order:
    // those of 1.."saveDraw", and any numbered past it (after a lost counter). Files are
    // only looked at (boards::checkPictureFile), never decoded, so a gallery can list a
    // child's whole history; a damaged or unreadable one (or a folder of that name...)
    // is left out and never changed, and logged once: the first listing that meets it
    // as it is, not every visit.
    static std::vector<SavedPicture> list();

    // A listed picture turned out not to decode (damage inside). Later listings leave it
    // out without looking again until the file changes. True the first time it is
    // noted as it is now: the caller logs it then, and not at every visit.
    static bool noteUndecodable(const std::string& path);

    // Drops picture k's image from the texture cache, then deletes its file and its
    // strokes file. "saveDraw"
    // is not changed. True when the file is gone (also when it was already missing);
    // false, logged with the reason, when it is still there (a read-only folder).
    static bool remove(int number);

    // "k.png" and its full path in the writable folder.
    static std::string fileName(int number);
    static std::string pathOf(int number);
    // "k.strokes" in the writable folder (full path).
    static std::string strokesPathOf(int number);
};
