// The renderer's shader programs and the buffers they draw from. Renderer-internal:
// includes GL, used only by engine/render sources.
//
// Two programs: textured quads (sprites, labels, colour layers with a white texel,
// canvases) and round-capped segments, each quad of which measures the distance to
// its segment in the fragment shader and feathers the edge over one pixel. Both
// discard fragments whose alpha is at or below an alpha cut, which is how the
// stencil pass applies a clipping node's alpha threshold. Blending, stencil and the
// bound framebuffer are the caller's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/render/GL.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Segment.h"

namespace engine {

// Maps destination points to normalised device coordinates: ndc = p * scale + offset.
struct Projection {
    float sx = 1, sy = 1, ox = 0, oy = 0;
    // The rectangle fills the viewport.
    static Projection ofRect(const Rect& r) {
        return {2.0f / r.size.width, 2.0f / r.size.height, -1.0f - 2.0f * r.origin.x / r.size.width,
                -1.0f - 2.0f * r.origin.y / r.size.height};
    }
};

struct SegmentVertex {
    float x, y;          // destination position
    float lx, ly;        // local position
    float ax, ay, bx, by;  // the segment's ends, local
    float radius, feather;  // local units
    std::uint8_t r, g, b, a;  // premultiplied
};

// Where content quads sample a mask canvas: mask uv = (u . (x, y, 1), v . (x, y, 1))
// for a destination position (x, y). Fragments whose mask alpha is at or below the
// cut are discarded; above it the content shows by (alpha - cut) / ramp, at most
// whole: with the ramp no wider than the mask's strokes rise above the cut, their
// feathered edges (one pixel) cut the content as softly as they are drawn, and their
// insides show it whole.
struct MaskMapping {
    unsigned texture = 0;
    float u[3] = {0, 0, 0};
    float v[3] = {0, 0, 0};
    float alphaCut = 0;
    float ramp = 1;
};

// Alpha cut that never discards.
inline constexpr float kNoAlphaCut = -1.0f;

class GpuPrograms {
public:
    GpuPrograms() = default;
    ~GpuPrograms();
    GpuPrograms(const GpuPrograms&) = delete;
    GpuPrograms& operator=(const GpuPrograms&) = delete;

    // Compiles and links; false with the reason on failure. Needs a current context.
    bool init(std::string* error);

    void drawQuads(const QuadVertex* vertices, std::size_t quadCount, GLuint texture,
                   const Projection& projection, float alphaCut);
    void drawMaskedQuads(const QuadVertex* vertices, std::size_t quadCount, GLuint texture,
                         const Projection& projection, const MaskMapping& mask);
    void drawSegments(const SegmentVertex* vertices, std::size_t quadCount,
                      const Projection& projection, float alphaCut);

    GLuint whiteTexture() const { return white_; }
    std::size_t drawCalls() const { return drawCalls_; }

    // Appends the four corners of one segment's quad: local geometry mapped through
    // `toDestination`; `feather` is half a destination pixel in local units.
    static void appendSegment(std::vector<SegmentVertex>& out, const Segment& segment,
                              const AffineTransform& toDestination, float feather, float opacity);

private:
    struct Program {
        GLuint id = 0;
        GLint projection = -1;
        GLint alphaCut = -1;
        GLint texture = -1;
    };
    bool build(Program& program, const char* vertexSource, const char* fragmentSource,
               const std::vector<const char*>& attributes, std::string* error);
    void use(const Program& program, const Projection& projection, float alphaCut);
    void quadsWithBoundProgram(const QuadVertex* vertices, std::size_t quadCount, GLuint texture);

    Program sprite_;
    Program spritePlain_;
    Program masked_;
    GLint maskU_ = -1;
    GLint maskV_ = -1;
    GLint maskSampler_ = -1;
    GLint maskRamp_ = -1;
    Program segment_;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint white_ = 0;
    std::size_t drawCalls_ = 0;
};

}  // namespace engine
