#include "game/boards/SavedPictures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>

#include "engine/app/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/Image.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "game/boards/SavedPictureCheck.h"
#include "game/boards/StrokesFile.h"
#include "game/feedback/Celebration.h"
#include "game/voice/Speaker.h"

namespace {

constexpr const char* kTag = "pictures";
constexpr const char* kCounterKey = "saveDraw";
constexpr const char* kShutterSound = "sounds/paizhaosheng.wav";

int counter() {
    engine::Context& services = engine::context();
    const int n = services.settings ? services.settings->getInteger(kCounterKey, 0) : 0;
    return n < 0 ? 0 : n;
}

// The number a picture file name stands for ("12.png" -> 12), or 0 for any other
// name (temporary files, "012.png", the settings).
int numberOfFile(std::string_view name) {
    constexpr std::string_view suffix = ".png";
    if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix) return 0;
    const std::string_view digits = name.substr(0, name.size() - suffix.size());
    if (digits.front() == '0' || digits.size() > 10) return 0;
    long long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n <= INT_MAX ? static_cast<int>(n) : 0;
}

// The numbers of the picture files in the writable folder, ascending.
std::vector<int> storedNumbers() {
    std::vector<int> numbers;
    engine::FileSystem* files = engine::context().files;
    if (!files) return numbers;
    for (const engine::WritableFileInfo& file : files->listWritableFiles())
        if (const int n = numberOfFile(file.name)) numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The numbers whose name is taken by any entry of the writable folder, of any kind (a
// picture, a folder, a FIFO, a socket, a device, a link, a link to nothing), ascending.
std::vector<int> takenNumbers() {
    std::vector<int> numbers;
    engine::FileSystem* files = engine::context().files;
    if (!files) return numbers;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(files->writablePath(), ec), end; !ec && it != end; it.increment(ec))
        if (const int n = numberOfFile(it->path().filename().string())) numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// The first number in from..to that `taken` (ascending, no repeats) does not hold; 0
// when there is none. Steps over at most taken.size() numbers.
int firstFree(long long from, long long to, const std::vector<int>& taken) {
    auto it = std::lower_bound(taken.begin(), taken.end(), from);
    for (long long k = from; k <= to; ++k, ++it)
        if (it == taken.end() || *it != k) return static_cast<int>(k);
    return 0;
}

// What a file is now, to tell whether it changed since it was last looked at: its
// kind of damage, and the file's identity, size and times (of what a link leads to,
// else of the name itself).
using FileStamp = std::tuple<int, dev_t, ino_t, off_t, time_t, long, time_t, long>;

FileStamp stampOf(const std::string& path, int verdict) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && ::lstat(path.c_str(), &info) != 0) info = {};
    return {verdict,          info.st_dev,          info.st_ino,         info.st_size,
            info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

// Damaged pictures already told about, as they were then. Main thread.
std::map<std::string, FileStamp>& noticed() {
    static std::map<std::string, FileStamp> files;
    return files;
}

// A verdict of its own for "looks whole, does not decode".
constexpr int kUndecodable = -1;

// True the first time a listing meets this damage in this file as it is now; false at
// the next visits of the gallery. A file that changes is told about again.
bool firstNoticeOf(const std::string& path, int verdict) {
    const FileStamp stamp = stampOf(path, verdict);
    auto [it, added] = noticed().try_emplace(path, stamp);
    if (added) return true;
    if (it->second == stamp) return false;
    it->second = stamp;
    return true;
}

bool knownUndecodable(const std::string& path) {
    const auto it = noticed().find(path);
    return it != noticed().end() && it->second == stampOf(path, kUndecodable);
}

// Hides the pen, the visible controls and the celebrations under the board for the
// drawing into the picture, and shows them again (with "Save" enabled) when it goes,
// whatever path the save took.
class ControlsHidden {
public:
    ControlsHidden(engine::Node* board, engine::Button* saveButton, engine::Node* pen,
                   const std::vector<engine::Node*>& controls)
        : saveButton_(saveButton), hidden_(feedback::Celebration::hideAllUnder(board)) {
        if (saveButton_) saveButton_->setEnabled(false);
        hide(pen);
        for (engine::Node* control : controls) hide(control);
    }
    ~ControlsHidden() {
        for (engine::Node* node : hidden_) node->setVisible(true);
        if (saveButton_) saveButton_->setEnabled(true);
    }
    ControlsHidden(const ControlsHidden&) = delete;
    ControlsHidden& operator=(const ControlsHidden&) = delete;

private:
    void hide(engine::Node* node) {
        if (!node || !node->isVisible()) return;
        node->setVisible(false);
        hidden_.push_back(node);
    }
    engine::Button* saveButton_;
    std::vector<engine::Node*> hidden_;
};

// Takes picture `number`'s strokes away with it (there may be none).
void removeStrokes(int number) {
    const std::string path = SavedPictures::strokesPathOf(number);
    if (!path.empty() && ::unlink(path.c_str()) != 0 && errno != ENOENT)
        DL_LOGW(kTag, "%s could not be deleted (%s)", path.c_str(), std::strerror(errno));
}

}  // namespace

std::string SavedPictures::fileName(int number) { return std::to_string(number) + ".png"; }

std::string SavedPictures::strokesPathOf(int number) {
    engine::FileSystem* files = engine::context().files;
    return files ? files->writableFilePath(std::to_string(number) + ".strokes") : std::string();
}

std::string SavedPictures::pathOf(int number) {
    engine::FileSystem* files = engine::context().files;
    return files ? files->writableFilePath(fileName(number)) : std::string();
}

int SavedPictures::nextNumber() {
    const int last = counter();
    const std::vector<int> pictures = storedNumbers();
    const int largest = pictures.empty() ? 0 : pictures.back();
    long long start = std::max(last, largest) + 1LL;
    if (start > INT_MAX) start = last == INT_MAX ? 1 : last + 1LL;
    const std::vector<int> taken = takenNumbers();
    if (const int number = firstFree(start, INT_MAX, taken)) return number;
    return firstFree(1, start - 1, taken);
}

bool SavedPictures::save(engine::Node* board, engine::Size visibleSize, engine::Button* saveButton, engine::Node* pen,
                         const std::vector<engine::Node*>& controls, Done done, Drawn drawn,
                         const engine::StrokeStack* strokes, const std::string& boardName) {
    engine::Context& services = engine::context();
    auto refuse = [&done](int number, const std::string& path, const char* reason) {
        DL_LOGW(kTag, "the drawing was not saved: %s", reason);
        if (done) done(false, number, path);
        return false;
    };

    // The controls are shown again when this scope ends: in the frame of the press.
    ControlsHidden hidden(board, saveButton, pen, controls);
    if (services.audio) services.audio->playEffect(kShutterSound, false, 1.0f, 0.0f, 1.0f);

    if (!board) return refuse(0, {}, "there is no board to draw");
    if (!services.settings || !services.files) return refuse(0, {}, "there is no settings store or writable folder");
    if (!services.renderer) return refuse(0, {}, "there is no renderer to draw the picture");
    const int width = static_cast<int>(std::trunc(visibleSize.width));
    const int height = static_cast<int>(std::trunc(visibleSize.height));
    engine::RenderTarget* target = engine::RenderTarget::create(width, height);
    if (!target) return refuse(0, {}, "no picture of that size can be made");
    target->beginWithClear();
    target->draw(board);
    target->end();

    const int previous = counter();
    const int number = nextNumber();
    if (number == 0) return refuse(0, {}, "no picture number is left");
    if (number <= previous)
        DL_LOGW(kTag, "\"%s\" is %d and no number above it is free: this drawing becomes %d.png, the lowest free one",
                kCounterKey, previous, number);
    else if (number != previous + 1)
        DL_LOGW(kTag, "\"%s\" is %d but pictures or other entries up to %d.png are in the way: this drawing becomes %d.png",
                kCounterKey, previous, number - 1, number);
    // The counter moves before the file is written, so a number is never given twice.
    if (!services.settings->setInteger(kCounterKey, number))
        DL_LOGW(kTag, "\"%s\" = %d could not be stored; the next save still moves past %d.png", kCounterKey, number,
                number);

    const std::string path = pathOf(number);
    // Strokes left by a picture of this number that is gone are not this picture's.
    const std::string strokesPath = strokesPathOf(number);
    if (::unlink(strokesPath.c_str()) != 0 && errno != ENOENT)
        DL_LOGW(kTag, "%s could not be taken away (%s): picture %d is saved without strokes", strokesPath.c_str(),
                std::strerror(errno), number);
    // The strokes as they are at the press, written once the picture is.
    std::shared_ptr<std::string> strokesText;
    if (strokes && boards::validBoard(boardName))
        strokesText = std::make_shared<std::string>(boards::encodeStrokes(boards::strokesOnPage(
            *strokes, engine::Size{static_cast<float>(width), static_cast<float>(height)}, boardName)));
    // A number used again after the wrap must not show an older picture's cached copy.
    if (services.textures) services.textures->removeTextureForKey(path);
    // Keep: whatever takes the name between this choice and the write stays as it is.
    const bool accepted = target->saveToPath(
        path,
        [number, done, strokesText, strokesPath](bool ok, const std::string& written, const std::string& error) {
            if (ok) {
                DL_LOGI(kTag, "picture %d saved as %s", number, written.c_str());
                if (strokesText) {
                    engine::AtomicFileWriter out(strokesPath);
                    if (!out.ok() || !out.write(strokesText->data(), strokesText->size()) || !out.commit())
                        DL_LOGW(kTag, "the strokes of picture %d were not saved: %s", number, out.error().c_str());
                }
                Speaker::praise();
            } else {
                DL_LOGW(kTag, "picture %d was not saved: %s", number, error.empty() ? "the write failed" : error.c_str());
            }
            if (done) done(ok, number, written);
        },
        engine::ExistingTarget::Keep);
    if (!accepted) return refuse(number, path, "the renderer refused the write request");
    DL_LOGI(kTag, "screenshot success");
    if (drawn) drawn(*target);
    return true;
}

std::vector<SavedPicture> SavedPictures::list() {
    std::vector<SavedPicture> pictures;
    // Numbers without a file (deleted, or a failed write) are skipped silently. Files
    // numbered past the counter (the settings were lost) are listed too. Each file is
    // only looked at (boards::checkPictureFile), never decoded: a gallery lists a
    // child's whole history and loads the pictures it shows. Anything else of a
    // picture's name (damaged, unreadable, a folder, a link to nothing) is logged once.
    for (const int k : takenNumbers()) {
        const std::string path = pathOf(k);
        const boards::PictureFileState state = boards::checkPictureFile(path);
        if (state == boards::PictureFileState::Usable) {
            if (!knownUndecodable(path)) pictures.push_back({k, path});
        } else if (state != boards::PictureFileState::Missing && firstNoticeOf(path, static_cast<int>(state))) {
            DL_LOGW(kTag, "%s is %s: it is not listed, and left as it is", path.c_str(), boards::describe(state));
        }
    }
    return pictures;
}

bool SavedPictures::noteUndecodable(const std::string& path) { return firstNoticeOf(path, kUndecodable); }

bool SavedPictures::remove(int number) {
    engine::Context& services = engine::context();
    const std::string path = pathOf(number);
    if (path.empty()) return false;
    if (services.textures) services.textures->removeTextureForKey(path);
    // unlink, not remove: a folder of that name is never taken away.
    if (::unlink(path.c_str()) == 0) {
        DL_LOGI(kTag, "picture %d deleted", number);
        removeStrokes(number);
        return true;
    }
    if (errno == ENOENT) {  // already gone: only its strokes may be left
        removeStrokes(number);
        return true;
    }
    DL_LOGW(kTag, "picture %d could not be deleted (%s): %s stays", number, std::strerror(errno), path.c_str());
    return false;
}
