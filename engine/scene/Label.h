// Label: a line or a paragraph of text in a TrueType font.
//
// The text is laid out at the font size (points per em), wrapped at spaces to fit the
// maximum line width when one is given (a word longer than the width is broken
// between characters; "\n" starts a new line), and drawn in the text colour, further
// tinted by the node colour and faded by the opacity. The content size is the laid-out
// block in whole points (the maximum line width, when given, is its width). The anchor defaults to the
// centre. Font files are resource names (through the file system) or absolute paths; a
// font is checked before use (FontCheck.h). A font that cannot be read or is refused is
// logged once (tag "label", naming the file and the fault) and the default font
// (kDefaultFont) stands in; without that too, the label stays empty.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class StateWriter;

enum class TextAlignment { Left, Center, Right };

class Label : public Node {
public:
    static Label* create(const std::string& text, const std::string& fontFile, float fontSize,
                         float maxLineWidth = 0.0f, TextAlignment alignment = TextAlignment::Left);
    // The same with the font's bytes at hand (named `fontName` in the log), checked but
    // not kept for other labels and without the default font (tests, fuzzing).
    static Label* createWithFontData(const std::string& text, std::string fontBytes, const std::string& fontName,
                                     float fontSize, float maxLineWidth = 0.0f);
    // The font that stands in for one that cannot be used (a resource of the content).
    static constexpr const char* kDefaultFont = "fonts/default.ttf";

    std::string_view typeName() const override { return "Label"; }
    // State dumps: "text" and "font".
    void describe(StateWriter& out) const override;

    const std::string& string() const { return text_; }
    void setString(const std::string& text);
    Color4B textColor() const { return textColor_; }
    void setTextColor(Color4B color) { textColor_ = color; }
    float fontSize() const { return fontSize_; }
    void setFontSize(float size);
    const std::string& fontFile() const { return fontFile_; }
    float maxLineWidth() const { return maxLineWidth_; }
    void setMaxLineWidth(float width);
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment);
    // Lines after wrapping.
    int lineCount() const { return lines_; }
    // Rasterises the text now rather than at its first draw on the canvas.
    void renderText();

    void draw(RenderQueue& queue, const AffineTransform& world, float opacity) override;

    struct Font;
    struct Lines;

protected:
    Label();

private:
    // Breaks the text into lines and sets the content size; the bitmap waits for the
    // next draw, so a label changed several times in a row is rasterised once.
    void layout();
    void rasterise();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12.0f;
    float maxLineWidth_ = 0.0f;
    TextAlignment alignment_ = TextAlignment::Left;
    Color4B textColor_{255, 255, 255, 255};
    std::shared_ptr<Font> font_;
    RefPtr<Texture2D> texture_;
    std::shared_ptr<Lines> laidOut_;
    bool rasterPending_ = false;
    int lines_ = 0;
    float rasterScale_ = 1.0f;  // bitmap pixels per point
};

}  // namespace engine
