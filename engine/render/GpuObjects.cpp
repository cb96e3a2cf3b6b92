/*
 * Creates RGBA textures and framebuffers with immediate GL calls and records the bytes each
 * texture takes. createTextureFramebuffer() and uploadTexture() both build on createTexture(), so
 * a GL context must be current. An uploaded name is wrapped in an object whose destructor only
 * queues it for deletion, which needs no context.
 */
#include "engine/render/GpuObjects.h"

#include "engine/base/Log.h"
#include "engine/render/GpuGarbage.h"
#include "engine/render/GpuStorage.h"

namespace engine {
namespace {

// A picture's GPU name, given back to the renderer when the picture goes.
class UploadedTexture : public TextureUpload {
public:
    explicit UploadedTexture(GLuint name) : name_(name) {}
    ~UploadedTexture() override {
        if (name_ != 0) discardGpuTexture(name_);
    }
    unsigned name() const override { return name_; }

private:
    GLuint name_;
};

}  // namespace

GLuint createTexture(int width, int height, const void* pixels, GLint filter) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are read without padding: 3 pixels take exactly 12 bytes, where an alignment of 8 would
    // step 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Widened before multiplying, so large sizes do not overflow int; 256 x 128 is noted as 131072
    // bytes.
    noteTextureStorage(name, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

bool framebufferComplete(int width, int height, const char* purpose) {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    DL_LOGE("render", "cannot create a %dx%d %s (framebuffer status 0x%x)", width, height, purpose, status);
    return false;
}

TextureFramebuffer createTextureFramebuffer(int width, int height, const char* purpose) {
    TextureFramebuffer made;
    made.texture = createTexture(width, height);
    glGenFramebuffers(1, &made.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, made.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made.texture, 0);
    if (framebufferComplete(width, height, purpose)) return made;
    // Deleted directly, as the context is current here. The storage noted by createTexture() must
    // be forgotten too.
    glDeleteFramebuffers(1, &made.framebuffer);
    glDeleteTextures(1, &made.texture);
    forgetTextureStorage(made.texture);
    return {};
}

GLuint uploadTexture(Texture2D& texture) {
    const Image* pixels = texture.pendingPixels();
    const GLuint name = createTexture(texture.pixelsWide(), texture.pixelsHigh(), pixels ? pixels->data() : nullptr);
    texture.markUploaded(std::make_unique<UploadedTexture>(name));
    return name;
}

}  // namespace engine
