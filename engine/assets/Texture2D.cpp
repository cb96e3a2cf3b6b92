/*
 * Builds textures either from decoded pixels, which wait on the CPU until the renderer hands over
 * a GPU copy, or around a GPU copy that exists from the start. Both constructors draw their serial
 * from one shared counter.
 */
#include "engine/assets/Texture2D.h"

#include <cstddef>
#include <utility>

#include "engine/base/Log.h"

namespace engine {
namespace {
std::uint64_t gNextSerial = 1;  // main thread only, like textures
}  // namespace

Texture2D* Texture2D::create(Image image, std::string key) {
    if (!image.valid()) {
        DL_LOGW("texture", "refusing an invalid image%s%s", key.empty() ? "" : " for ", key.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D(std::move(image), std::move(key));
    texture->autorelease();
    return texture;
}

// The size is read from pixels_, not from the moved-from parameter, which relies on pixels_ being
// declared before width_ and height_.
Texture2D::Texture2D(Image image, std::string key)
    : pixels_(std::move(image)), key_(std::move(key)), width_(pixels_.width()), height_(pixels_.height()), serial_(gNextSerial++) {
    pixels_.premultiplyAlpha();
    const std::uint8_t* rgba = pixels_.data();
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    opaque_ = true;
    // Stops at the first pixel whose alpha byte is not 255.
    for (std::size_t i = 0; i < count && opaque_; ++i) opaque_ = rgba[i * 4 + 3] == 255;
}

Texture2D* Texture2D::createFromGpuCopy(int width, int height, std::unique_ptr<TextureUpload> gpuCopy) {
    if (width < 1 || height < 1 || !gpuCopy) return nullptr;
    auto* texture = new Texture2D(width, height, std::move(gpuCopy));
    texture->autorelease();
    return texture;
}

// With upload_ set from the start, pendingPixels() is null; opaque_ stays false because there are
// no pixels to check.
Texture2D::Texture2D(int width, int height, std::unique_ptr<TextureUpload> gpuCopy)
    : width_(width), height_(height), serial_(gNextSerial++), drawnElsewhere_(true), upload_(std::move(gpuCopy)) {}

Texture2D::~Texture2D() = default;

void Texture2D::markUploaded(std::unique_ptr<TextureUpload> upload) {
    upload_ = std::move(upload);
    pixels_ = Image();
}

}  // namespace engine
