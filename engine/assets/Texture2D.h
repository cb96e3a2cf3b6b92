// A picture that sprites draw: its size and, until the renderer uploads it, its pixels.
//
// A texture is created from a decoded Image (straight alpha is premultiplied on the
// way in) and is uploaded to the GPU by the renderer the first time it is drawn; the
// CPU copy is dropped then. Textures can be made and measured without a GPU (node
// tests do that). Reference counted; the texture cache keeps one reference to each
// picture it loaded. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/Image.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// The GPU copy of a texture's pixels. The renderer makes it when it first draws the
// texture and hands it to the texture, which owns it from then on; destroying it gives
// the GPU name back to the renderer (which deletes it on the GL thread). Assets never
// touch the GPU themselves.
class TextureUpload {
public:
    virtual ~TextureUpload() = default;
    virtual unsigned name() const = 0;
};

class Texture2D : public Ref {
public:
    // Takes the image's pixels. Null (and a logged warning) for an invalid image.
    // Autoreleased.
    static Texture2D* create(Image image, std::string key = {});
    // A picture of `width` x `height` pixels whose GPU copy is made elsewhere (a render
    // target's colour): it has no pixels of its own and is never uploaded; it draws
    // nothing while `gpuCopy` has no name yet. Autoreleased; null for a size below 1.
    static Texture2D* createFromGpuCopy(int width, int height, std::unique_ptr<TextureUpload> gpuCopy);

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    // The size in design points (one pixel is one point).
    Size contentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // The path the cache knows this texture by (empty for textures made in code).
    const std::string& key() const { return key_; }
    // A process-wide number that no other texture has, ever (an address may be reused).
    std::uint64_t serial() const { return serial_; }
    // Every pixel fully opaque (found once, from the pixels it was made of): the renderer
    // may then draw it without blending, which gives the same pixels for less work.
    bool opaque() const { return opaque_; }
    // Made from a GPU copy drawn elsewhere (a render target's colour): its pixels may
    // change while it stays the same texture.
    bool drawnElsewhere() const { return drawnElsewhere_; }

    // Renderer use only: the GPU name (0 until uploaded), the pixels still to upload
    // (null once uploaded) and the hand-over after the upload.
    unsigned gpuName() const { return upload_ ? upload_->name() : 0; }
    const Image* pendingPixels() const { return upload_ ? nullptr : &pixels_; }
    // Whether the GPU copy exists or is made elsewhere: no upload is due.
    bool hasGpuCopy() const { return upload_ != nullptr; }
    void markUploaded(std::unique_ptr<TextureUpload> upload);

protected:
    Texture2D(Image image, std::string key);
    Texture2D(int width, int height, std::unique_ptr<TextureUpload> gpuCopy);
    ~Texture2D() override;

private:
    Image pixels_;
    std::string key_;
    int width_ = 0;
    int height_ = 0;
    std::uint64_t serial_;
    bool opaque_ = false;
    bool drawnElsewhere_ = false;
    std::unique_ptr<TextureUpload> upload_;
};

}  // namespace engine
