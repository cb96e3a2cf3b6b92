/*
 * Compiles the renderer's shader programs and draws batches of textured quads, masked quads and
 * soft-edged line segments with them. init must succeed before any draw: it builds the programs,
 * one shared index buffer and a white texel. A draw then goes through use, which selects the
 * program and binds the shared buffers, and uploads its vertices in chunks that the 16-bit indices
 * can reach. Segments are first turned into quads by appendSegment, and the fragment shader cuts
 * the round-ended shape out of them. The target framebuffer, viewport and blending are not touched
 * here, so they stay as the caller set them.
 */
#include "engine/render/GpuPrograms.h"

#include "engine/render/GpuObjects.h"
#include "engine/render/GpuStorage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {
namespace {

// Quads per draw call: 16-bit indices address 65536 vertices.
constexpr std::size_t kQuadsPerDraw = 16384;

// The projection is a scale in xy and an offset in zw, enough for an axis-aligned mapping to clip
// space without a matrix.
const char* kSpriteVertex = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
}
)";

// The test is "at or below", so a cut of 0 already drops fully transparent pixels.
const char* kSpriteFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_alphaCut;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    vec4 c = texture2D(u_texture, v_uv) * v_color;
    if (c.a <= u_alphaCut) discard;
    gl_FragColor = c;
}
)";

// Without the alpha cut: no discard, which lets the rasteriser take its fast path.
const char* kSpritePlainFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// Quads drawn through a canvas used as a mask: the mask coordinate is an affine
// function of the position.
const char* kMaskedVertex = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_projection;
uniform vec3 u_maskU;
uniform vec3 u_maskV;
varying vec2 v_uv;
varying vec4 v_color;
varying vec2 v_mask;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_mask = vec2(dot(u_maskU.xy, a_position) + u_maskU.z, dot(u_maskV.xy, a_position) + u_maskV.z);
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
}
)";

// Above the cut, the mask fades in over u_maskRamp instead of switching on. With a cut of 0.25 and
// a ramp of 0.5, a mask alpha of 0.5 gives (0.5 - 0.25) / 0.5 = half strength, and 0.75 or more
// gives full strength. High precision is optional in ES 2 fragment shaders, hence the fallback.
const char* kMaskedFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform sampler2D u_mask;
uniform float u_alphaCut;
uniform float u_maskRamp;
varying vec2 v_uv;
varying vec4 v_color;
varying vec2 v_mask;
void main() {
    float a = texture2D(u_mask, v_mask).a;
    if (a <= u_alphaCut) discard;
    gl_FragColor = texture2D(u_texture, v_uv) * v_color * min((a - u_alphaCut) / u_maskRamp, 1.0);
}
)";

// a_position is in destination space, while a_local, a_ends and a_shape stay in the segment's own
// space, where the distance is measured. All four corners of a quad carry the same ends, shape and
// colour, so interpolation leaves those constant and only v_local varies.
const char* kSegmentVertex = R"(
attribute vec2 a_position;
attribute vec2 a_local;
attribute vec4 a_ends;
attribute vec2 a_shape;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_local;
varying vec4 v_ends;
varying vec2 v_shape;
varying vec4 v_color;
void main() {
    v_local = a_local;
    v_ends = a_ends;
    v_shape = a_shape;
    v_color = a_color;
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
}
)";

// Distances are in canvas points up to a few thousand: they need high precision.
const char* kSegmentFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform float u_alphaCut;
varying vec2 v_local;
varying vec4 v_ends;
varying vec2 v_shape;
varying vec4 v_color;
void main() {
    vec2 pa = v_local - v_ends.xy;
    vec2 ba = v_ends.zw - v_ends.xy;
    float h = clamp(dot(pa, ba) / max(dot(ba, ba), 1e-12), 0.0, 1.0);
    float d = length(pa - ba * h);
    float coverage = 1.0 - smoothstep(v_shape.x - v_shape.y, v_shape.x + v_shape.y, d);
    vec4 c = v_color * coverage;
    if (c.a <= max(u_alphaCut, 0.0)) discard;
    gl_FragColor = c;
}
)";

// Returns 0 on failure, which GL never uses as a shader name, and leaves no shader object behind.
// `error` may be null; the log is then dropped.
GLuint compile(GLenum type, const char* source, std::string* error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        if (error) *error = std::string("shader compile failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// While a buffer is bound to GL_ARRAY_BUFFER, GL reads the pointer argument of
// glVertexAttribPointer as a byte offset into it.
void* offsetOf(std::size_t bytes) { return reinterpret_cast<void*>(bytes); }

// Clamping comes first so that the cast cannot wrap; 0.5 becomes 127.5 and rounds to 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

GpuPrograms::~GpuPrograms() {
    // The renderer is destroyed while its context is still current.
    if (sprite_.id) glDeleteProgram(sprite_.id);
    if (spritePlain_.id) glDeleteProgram(spritePlain_.id);
    if (masked_.id) glDeleteProgram(masked_.id);
    if (segment_.id) glDeleteProgram(segment_.id);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    // This texture is deleted directly, not through the discard list, so its storage record has to
    // be dropped here as deleteDiscardedGpuObjects does for the others.
    if (white_) {
        glDeleteTextures(1, &white_);
        forgetTextureStorage(white_);
    }
}

// Attribute locations follow the order of `attributes`, and the draw methods address them by those
// numbers: reordering a list means changing the matching glVertexAttribPointer calls. On failure
// program.id is 0, so the destructor skips it.
bool GpuPrograms::build(Program& program, const char* vertexSource, const char* fragmentSource,
                        const std::vector<const char*>& attributes, std::string* error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program.id = glCreateProgram();
    glAttachShader(program.id, vs);
    glAttachShader(program.id, fs);
    // Bindings take effect only at the next link, so they must come before glLinkProgram.
    for (std::size_t i = 0; i < attributes.size(); ++i) glBindAttribLocation(program.id, static_cast<GLuint>(i), attributes[i]);
    glLinkProgram(program.id);
    // Attached shaders are only flagged here; GL frees them once the program itself is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetProgramInfoLog(program.id, sizeof log - 1, nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
        glDeleteProgram(program.id);
        program.id = 0;
        return false;
    }
    // A uniform the program lacks yields -1, as u_alphaCut does in the plain sprite program and
    // u_texture in the segment one; use tests for that.
    program.projection = glGetUniformLocation(program.id, "u_projection");
    program.alphaCut = glGetUniformLocation(program.id, "u_alphaCut");
    program.texture = glGetUniformLocation(program.id, "u_texture");
    return true;
}

bool GpuPrograms::init(std::string* error) {
    if (!build(sprite_, kSpriteVertex, kSpriteFragment, {"a_position", "a_uv", "a_color"}, error)) return false;
    if (!build(spritePlain_, kSpriteVertex, kSpritePlainFragment, {"a_position", "a_uv", "a_color"}, error)) return false;
    if (!build(masked_, kMaskedVertex, kMaskedFragment, {"a_position", "a_uv", "a_color"}, error)) return false;
    maskU_ = glGetUniformLocation(masked_.id, "u_maskU");
    maskV_ = glGetUniformLocation(masked_.id, "u_maskV");
    maskSampler_ = glGetUniformLocation(masked_.id, "u_mask");
    maskRamp_ = glGetUniformLocation(masked_.id, "u_maskRamp");
    if (!build(segment_, kSegmentVertex, kSegmentFragment, {"a_position", "a_local", "a_ends", "a_shape", "a_color"}, error))
        return false;
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    std::vector<GLushort> indices(kQuadsPerDraw * 6);
    // The last quad starts at vertex 16383 * 4 = 65532 and ends at 65535, the largest value a
    // GLushort holds. A larger kQuadsPerDraw would wrap.
    for (std::size_t q = 0; q < kQuadsPerDraw; ++q) {
        const auto v = static_cast<GLushort>(q * 4);
        // bl, br, tl, tr
        GLushort* i = &indices[q * 6];
        i[0] = v; i[1] = static_cast<GLushort>(v + 1); i[2] = static_cast<GLushort>(v + 2);
        i[3] = static_cast<GLushort>(v + 2); i[4] = static_cast<GLushort>(v + 1); i[5] = static_cast<GLushort>(v + 3);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(), GL_STATIC_DRAW);
    const std::uint8_t texel[4] = {255, 255, 255, 255};
    white_ = createTexture(1, 1, texel, GL_NEAREST);
    return true;
}

// glUniform calls act on the current program, so glUseProgram comes first. The buffers bound here
// are the ones the following uploads and glDrawElements calls rely on.
void GpuPrograms::use(const Program& program, const Projection& projection, float alphaCut) {
    glUseProgram(program.id);
    glUniform4f(program.projection, projection.sx, projection.sy, projection.ox, projection.oy);
    if (program.alphaCut >= 0) glUniform1f(program.alphaCut, alphaCut);
    if (program.texture >= 0) glUniform1i(program.texture, 0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
}

void GpuPrograms::drawMaskedQuads(const QuadVertex* vertices, std::size_t quadCount, GLuint texture,
                                  const Projection& projection, const MaskMapping& mask) {
    if (quadCount == 0) return;
    use(masked_, projection, mask.alphaCut);
    glUniform3f(maskU_, mask.u[0], mask.u[1], mask.u[2]);
    glUniform3f(maskV_, mask.v[0], mask.v[1], mask.v[2]);
    // The floor of one 8-bit alpha step keeps the shader from dividing by zero when the ramp is 0,
    // and makes the edge practically hard.
    glUniform1f(maskRamp_, std::max(mask.ramp, 1.0f / 255.0f));
    glUniform1i(maskSampler_, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, mask.texture);
    // Unit 0 is made active again so that later texture binds do not replace the mask on unit 1.
    glActiveTexture(GL_TEXTURE0);
    quadsWithBoundProgram(vertices, quadCount, texture);
}

void GpuPrograms::drawQuads(const QuadVertex* vertices, std::size_t quadCount, GLuint texture,
                            const Projection& projection, float alphaCut) {
    if (quadCount == 0) return;
    // The plain program is chosen only on an exact match with kNoAlphaCut; a cut of 0 still takes
    // the discarding one.
    use(alphaCut == kNoAlphaCut ? spritePlain_ : sprite_, projection, alphaCut);
    quadsWithBoundProgram(vertices, quadCount, texture);
}

// Expects use to have run, with four vertices per quad in the order bl, br, tl, tr. Texture 0
// falls back to the white texel, so the quad shows its vertex colours alone.
void GpuPrograms::quadsWithBoundProgram(const QuadVertex* vertices, std::size_t quadCount, GLuint texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    for (GLuint a = 3; a < 5; ++a) glDisableVertexAttribArray(a);
    // 40000 quads go out as 16384, 16384 and 7232, three draw calls. Each upload replaces the
    // whole buffer store, so the indices start from 0 again for every chunk.
    for (std::size_t first = 0; first < quadCount; first += kQuadsPerDraw) {
        const std::size_t n = std::min(kQuadsPerDraw, quadCount - first);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * 4 * sizeof(QuadVertex)), vertices + first * 4, GL_STREAM_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(QuadVertex, position)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(QuadVertex, uv)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offsetOf(offsetof(QuadVertex, color)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls_;
    }
}

void GpuPrograms::drawSegments(const SegmentVertex* vertices, std::size_t quadCount,
                               const Projection& projection, float alphaCut) {
    if (quadCount == 0) return;
    use(segment_, projection, alphaCut);
    for (GLuint a = 0; a < 5; ++a) glEnableVertexAttribArray(a);
    for (std::size_t first = 0; first < quadCount; first += kQuadsPerDraw) {
        const std::size_t n = std::min(kQuadsPerDraw, quadCount - first);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * 4 * sizeof(SegmentVertex)), vertices + first * 4, GL_STREAM_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(SegmentVertex));
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(SegmentVertex, x)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(SegmentVertex, lx)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(SegmentVertex, ax)));
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(SegmentVertex, radius)));
        glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offsetOf(offsetof(SegmentVertex, r)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls_;
    }
    // Quads use only locations 0 to 2; an array left enabled would still be fetched by later
    // draws.
    for (GLuint a = 3; a < 5; ++a) glDisableVertexAttribArray(a);
}

// Appends one quad that covers the segment with its round ends. Only the position goes through
// toDestination, so radius and feather are in the segment's own units and scale with the
// transform. The feather has to be above zero, as smoothstep is undefined when its edges meet.
void GpuPrograms::appendSegment(std::vector<SegmentVertex>& out, const Segment& segment,
                                const AffineTransform& toDestination, float feather, float opacity) {
    const Vec2 a = segment.from, b = segment.to;
    const float radius = std::max(segment.radius, 0.0f);
    Vec2 dir = b - a;
    const float length = dir.length();
    // A segment of no length gets an arbitrary direction; its quad is then a square around the
    // point and the shader draws a round dot.
    dir = length > 1e-6f ? dir / length : Vec2(1.0f, 0.0f);
    const Vec2 normal(-dir.y, dir.x);
    // Coverage reaches zero at radius + feather, so the second feather is margin. With radius 3
    // and feather 0.5 the quad extends 4, while coverage is full up to 2.5, half at 3 and gone at
    // 3.5.
    const float e = radius + 2.0f * feather;
    // The order has to match the index pattern set up in init.
    const Vec2 corners[4] = {a - dir * e - normal * e, b + dir * e - normal * e, a - dir * e + normal * e,
                             b + dir * e + normal * e};
    // Colours are stored multiplied by alpha: pure red with alpha 0.5 at opacity 0.5 gives alpha
    // 0.25, so red and alpha are both 64.
    const float alpha = std::clamp(segment.color.a, 0.0f, 1.0f) * std::clamp(opacity, 0.0f, 1.0f);
    const std::uint8_t r = toByte(segment.color.r * alpha), g = toByte(segment.color.g * alpha),
                       bl = toByte(segment.color.b * alpha), al = toByte(alpha);
    for (const Vec2& c : corners) {
        const Vec2 p = toDestination.apply(c);
        out.push_back(SegmentVertex{p.x, p.y, c.x, c.y, a.x, a.y, b.x, b.y, radius, feather, r, g, bl, al});
    }
}

}  // namespace engine
