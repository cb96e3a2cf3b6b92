// The engine's node classes as scene files name them (docs/scene-format.md).
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneClassRegistry.h"
#include "engine/scenefile/SceneProperties.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuImageItem.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"

namespace engine {

namespace {

// Reads a picture property and hands it to `load`, which reports whether it was found
// (the caches log why not).
template <class Load>
void readPicture(SceneProperties& props, std::string_view key, Load load) {
    // A missing property and one of the wrong type both give no picture here (the second is
    // already reported by `picture`), so `load` is not called and the node keeps what it had. Only
    // a well-formed name that `load` rejects adds the "not found" problem.
    if (auto picture = props.picture(key)) {
        if (!load(picture->name, picture->source))
            props.report("the picture \"" + picture->name + "\" of \"" + std::string(key) + "\" was not found");
    }
}

// The cast is unchecked: it holds because the registry pairs this reader with make<Sprite>. The
// readers below rely on the same pairing.
void readSprite(Node& node, SceneProperties& props) {
    auto& sprite = static_cast<Sprite&>(node);
    readPicture(props, "image", [&](const std::string& name, PictureSource source) {
        return source == PictureSource::File ? sprite.setTexture(name) : sprite.setSpriteFrame(name);
    });
    if (auto f = props.boolean("flipX")) sprite.setFlippedX(*f);
    if (auto f = props.boolean("flipY")) sprite.setFlippedY(*f);
}

// Every property except the text colour is an argument of Label::create, so they are read here and
// Label is registered without a reader. Values out of range are reported and replaced, so a bad
// number does not cost the node.
Node* createLabel(SceneProperties& props) {
    const std::string text = props.text("text").value_or("");
    const std::string font = props.text("font").value_or("");
    float size = props.number("fontSize").value_or(24.0f);
    if (size <= 0.0f) {
        props.report("\"fontSize\" must be above 0; 24 used");
        size = 24.0f;
    }
    float width = props.number("maxLineWidth").value_or(0.0f);
    if (width < 0.0f) {
        props.report("\"maxLineWidth\" must be 0 or more; 0 used");
        width = 0.0f;
    }
    TextAlignment alignment = TextAlignment::Left;
    // The file spells the middle value "centre"; "center" lands in the last branch, is reported
    // and stays Left.
    if (auto a = props.text("alignment")) {
        if (*a == "centre") alignment = TextAlignment::Center;
        else if (*a == "right") alignment = TextAlignment::Right;
        else if (*a != "left") props.report("\"alignment\" must be \"left\", \"centre\" or \"right\"; left used");
    }
    if (font.empty()) props.report("a Label needs a \"font\"; it shows nothing");
    Label* label = Label::create(text, font, size, width, alignment);
    if (label) {
        // Colours in the file have three channels, so the text is made opaque here: [255, 0, 0]
        // becomes {255, 0, 0, 255}.
        if (auto c = props.colour("textColor")) label->setTextColor(Color4B{c->r, c->g, c->b, 255});
    }
    return label;
}

void readButton(Node& node, SceneProperties& props) {
    auto& button = static_cast<Button&>(node);
    readPicture(props, "normal",
                [&](const std::string& n, PictureSource s) { return button.loadNormalPicture(n, s); });
    readPicture(props, "pressed",
                [&](const std::string& n, PictureSource s) { return button.loadPressedPicture(n, s); });
    readPicture(props, "disabled",
                [&](const std::string& n, PictureSource s) { return button.loadDisabledPicture(n, s); });
    if (auto e = props.boolean("enabled")) button.setEnabled(*e);
    if (auto t = props.boolean("touchEnabled")) button.setTouchEnabled(*t);
}

// Also the first step of the ScrollView and PageView readers, and through the former of
// ListView's, so a key added here becomes known to all four classes.
void readLayout(Node& node, SceneProperties& props) {
    auto& layout = static_cast<Layout&>(node);
    readPicture(props, "background",
                [&](const std::string& n, PictureSource s) { return layout.setBackgroundPicture(n, s); });
    const std::optional<Color3B> colour = props.colour("backgroundColor");
    const std::optional<int> opacity = props.integer("backgroundOpacity", 0, 255);
    // One setter takes both values, so either key alone triggers it with the other at its default:
    // opacity 128 alone gives white at 128, and a colour alone gets opacity 255. With neither key
    // the setter is not called.
    if (colour || opacity)
        layout.setBackgroundColor(colour.value_or(Color3B{255, 255, 255}), static_cast<std::uint8_t>(opacity.value_or(255)));
    if (auto c = props.boolean("clip")) layout.setClippingEnabled(*c);
}

// `directionAllowed` is false for a ListView. There "horizontal" falls through to the second test,
// differs from "vertical" and is reported as ignored. "vertical" passes silently in both cases and
// leaves the view's direction as it was created.
void readScrollView(Node& node, SceneProperties& props, bool directionAllowed) {
    readLayout(node, props);
    auto& view = static_cast<ScrollView&>(node);
    if (auto d = props.text("direction")) {
        if (*d == "horizontal" && directionAllowed) view.setDirection(ScrollDirection::Horizontal);
        else if (*d != "vertical")
            props.report(directionAllowed ? "\"direction\" must be \"vertical\" or \"horizontal\"; vertical used"
                                          : "a ListView scrolls vertically only; \"direction\" ignored");
    }
    if (auto s = props.size("innerSize")) view.setInnerContainerSize(*s);
    if (auto b = props.boolean("bounce")) view.setBounceEnabled(*b);
    if (auto s = props.boolean("swallowTouches")) view.setSwallowTouches(*s);
}

// Readers chain from the general to the specific: layout keys, then scrolling keys, then the
// list's own. No adopt function is registered for ListView, so its items arrive through addChild.
void readListView(Node& node, SceneProperties& props) {
    readScrollView(node, props, false);
    auto& list = static_cast<ListView&>(node);
    if (auto m = props.number("itemMargin")) list.setItemMargin(*m);
    if (auto g = props.text("gravity")) {
        if (*g == "centre") list.setGravity(ListGravity::Centre);
        else if (*g == "right") list.setGravity(ListGravity::Right);
        else if (*g != "left") props.report("\"gravity\" must be \"left\", \"centre\" or \"right\"; left used");
    }
}

// Builds on the layout reader, not the scroll view's, so "direction", "innerSize" or "bounce" on a
// PageView is reported as an unknown property.
void readPageView(Node& node, SceneProperties& props) {
    readLayout(node, props);
    if (auto s = props.boolean("swallowTouches")) static_cast<PageView&>(node).setSwallowTouches(*s);
}

// Runs once the child has been built with its own children. A refused child is attached nowhere,
// so its whole subtree is missing from the result; the other pages are unaffected.
bool adoptPage(Node& parent, Node& child, SceneProperties& childProps) {
    auto* page = dynamic_cast<Layout*>(&child);
    // A ScrollView or PageView is a Layout too, but not a page.
    if (!page || page->typeName() != "Layout") {
        childProps.report("a page of a PageView must be a Layout; skipped");
        return false;
    }
    static_cast<PageView&>(parent).addPage(page);
    return true;
}

void readMenuImageItem(Node& node, SceneProperties& props) {
    auto& item = static_cast<MenuImageItem&>(node);
    readPicture(props, "normal", [&](const std::string& n, PictureSource s) { return item.loadNormalPicture(n, s); });
    readPicture(props, "pressed", [&](const std::string& n, PictureSource s) { return item.loadPressedPicture(n, s); });
    if (auto e = props.boolean("enabled")) item.setEnabled(*e);
}

template <class T>
Node* make(SceneProperties&) {
    return T::create();
}

}  // namespace

// Each entry is a factory, a reader and an adopter. An empty reader leaves only the common
// properties, and an empty adopter means addChild. add() replaces by name, so a repeated call
// leaves the same set.
void registerEngineSceneClasses(SceneClassRegistry& registry) {
    registry.add("Node", SceneClass{make<Node>, {}, {}});
    registry.add("Layer", SceneClass{make<Layer>, {}, {}});
    // Starts opaque white; the common "size" and "color" properties are applied after the factory
    // returns.
    registry.add("ColorLayer",
                 SceneClass{[](SceneProperties&) -> Node* { return ColorLayer::create(Color4B{255, 255, 255, 255}); }, {},
                            {}});
    registry.add("Sprite", SceneClass{make<Sprite>, readSprite, {}});
    registry.add("Label", SceneClass{createLabel, {}, {}});
    registry.add("Button", SceneClass{make<Button>, readButton, {}});
    registry.add("Layout", SceneClass{make<Layout>, readLayout, {}});
    registry.add("ScrollView",
                 SceneClass{make<ScrollView>, [](Node& n, SceneProperties& p) { readScrollView(n, p, true); }, {}});
    registry.add("ListView", SceneClass{make<ListView>, readListView, {}});
    registry.add("PageView", SceneClass{make<PageView>, readPageView, adoptPage});
    registry.add("Menu", SceneClass{make<Menu>,
                                    [](Node& n, SceneProperties& p) {
                                        if (auto e = p.boolean("enabled")) static_cast<Menu&>(n).setEnabled(*e);
                                    },
                                    {}});
    registry.add("MenuImageItem", SceneClass{make<MenuImageItem>, readMenuImageItem, {}});
}

}  // namespace engine
