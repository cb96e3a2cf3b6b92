// The more-games catalogue: its two scene files (landscape and portrait), their atlases,
// pictures and the six Base64 JSON data files, encoded from content/screens/catalogue/.
// Every picture is written as a file and also put into its orientation's atlas under
// the same name, so that it resolves whichever way the screen asks for it.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "content/builder/screens/ScreenBuilder.h"
#include "content/builder/screens/ScreenWriter.h"
#include "engine/assets/PropertyList.h"

namespace content {
namespace {

// The name labels' colour and the catalogue's text font (copied from Debian's package).
constexpr Colour kNameColour{0, 82, 97};

std::string base64(const std::string& data) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(data[i]) << 16) | (static_cast<unsigned char>(data[i + 1]) << 8) |
                           static_cast<unsigned char>(data[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    if (i < data.size()) {
        unsigned v = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < data.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

void source(cairo_t* cr, Colour c, double a = 1.0) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, a); }
Colour darker(Colour c, double f) {
    return {static_cast<std::uint8_t>(c.r * f), static_cast<std::uint8_t>(c.g * f), static_cast<std::uint8_t>(c.b * f)};
}

Surface newSurface(int w, int h) { return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)); }

// A pale gradient with soft dots, any size (the portrait screen is 640 x 1136).
Surface gradient(int w, int h, Colour top, Colour bottom) {
    Surface s = newSurface(w, h);
    cairo_t* cr = cairo_create(s.s);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    unsigned state = static_cast<unsigned>(w * 31 + h);
    for (int i = 0; i < w * h / 12000; ++i) {
        state = state * 1664525u + 1013904223u;
        const double x = (state >> 8) % static_cast<unsigned>(w);
        state = state * 1664525u + 1013904223u;
        const double y = (state >> 8) % static_cast<unsigned>(h);
        cairo_arc(cr, x, y, 6 + (state >> 4) % 14, 0, 6.2832);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return s;
}

// A catalogue card: white with a coloured rim, `left` points of clear margin at its left
// (the portrait list places its cards 5 points past its left edge).
Surface card(int w, int h, Colour colour, int left) {
    Surface s = newSurface(w, h);
    cairo_t* cr = cairo_create(s.s);
    roundedRectangle(cr, 3 + left, 6, w - 6 - left, h - 8, 20);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.16);
    cairo_fill(cr);
    roundedRectangle(cr, 3 + left, 3, w - 6 - left, h - 9, 20);
    source(cr, lighter(colour, 0.88));
    cairo_fill_preserve(cr);
    source(cr, colour);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return s;
}

// A category tab with its words (the words are the picture here). The pressed (and
// disabled: the chosen category) look is the full colour, the normal one paler.
Surface tab(int w, int h, Colour colour, const std::string& text, bool pressed, bool pale = true) {
    Surface s = newSurface(w, h);
    cairo_t* cr = cairo_create(s.s);
    const double off = pressed ? 3 : 0;
    if (!pressed) {
        roundedRectangle(cr, 3, 8, w - 6, h - 11, (h - 11) / 2.0);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
        cairo_fill(cr);
    }
    roundedRectangle(cr, 3, 3 + off, w - 6, h - 11, (h - 11) / 2.0);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    roundedRectangle(cr, 8, 8 + off, w - 16, h - 21, (h - 21) / 2.0);
    const Colour face = pressed || !pale ? colour : lighter(colour, 0.45);
    source(cr, face);
    cairo_fill(cr);
    if (!text.empty()) drawText(cr, text, w / 2.0, (h - 8) / 2.0 + off, h * 0.36, face);
    cairo_destroy(cr);
    return s;
}

// The download button's caption: the word in English, an arrow for the other language
// (the font the builder has carries no Chinese).
Surface caption(int w, int h, bool english) {
    Surface s = newSurface(w, h);
    cairo_t* cr = cairo_create(s.s);
    if (english) {
        // A little smaller than the pill, so its white rim shows clear on both sides.
        drawText(cr, "GET", w / 2.0, h / 2.0, h * 0.6, kGreen);
    } else {
        cairo_set_source_rgb(cr, 1, 1, 1);
        drawIcon(cr, Icon::ArrowRight, w / 2.0, h / 2.0, h * 0.9);
    }
    cairo_destroy(cr);
    return s;
}

// The made-up games' icons: a bright rounded square with a white symbol.
Surface gameIcon(int size, int n) {
    static const Colour colours[8] = {kOrange, kBlue, kPink, kPurple, kGreen, kYellow, kRed, {38, 166, 154}};
    static const Icon icons[8] = {Icon::Star, Icon::Palette, Icon::Play, Icon::Camera, Icon::Pencil, Icon::Gallery, Icon::Home, Icon::Tick};
    Surface s = newSurface(size, size);
    cairo_t* cr = cairo_create(s.s);
    roundedRectangle(cr, 2, 4, size - 4, size - 5, size * 0.24);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_fill(cr);
    roundedRectangle(cr, 2, 2, size - 4, size - 6, size * 0.24);
    source(cr, colours[(n - 1) % 8]);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, size * 0.04);
    cairo_stroke(cr);
    drawIcon(cr, icons[(n - 1) % 8], size / 2.0, size / 2.0 - 1, size * 0.55);
    cairo_destroy(cr);
    return s;
}

// A page arrow pointing left, without a drop shadow and with round ends whichever side
// is longer, so that it looks the same turned either way.
Surface arrow(int w, int h, Colour colour, bool pressed) {
    Surface s = newSurface(w, h);
    cairo_t* cr = cairo_create(s.s);
    const double shortSide = std::min(w, h);
    roundedRectangle(cr, 2, 2, w - 4, h - 4, shortSide / 2.0 - 2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    roundedRectangle(cr, 6, 6, w - 12, h - 12, shortSide / 2.0 - 6);
    source(cr, pressed ? darker(colour, 0.8) : colour);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    drawIcon(cr, Icon::ArrowLeft, w / 2.0, h / 2.0, shortSide * 0.6);
    cairo_destroy(cr);
    return s;
}

Surface dot(int size, Colour colour) {
    Surface s = newSurface(size, size);
    cairo_t* cr = cairo_create(s.s);
    cairo_arc(cr, size / 2.0, size / 2.0, size / 2.0 - 2, 0, 6.2832);
    source(cr, colour);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return s;
}

struct Frame {
    std::string name;
    Surface image;
};

// Shelf-packs the frames into one texture beside the property list and writes both.
void writeFrameAtlas(ScreenWriter& w, const std::string& plistPath, const std::vector<Frame>& frames) {
    constexpr int kWidth = 1024, kPad = 2;
    std::vector<std::size_t> order(frames.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto fw = [&](std::size_t i) { return cairo_image_surface_get_width(frames[i].image.s); };
    auto fh = [&](std::size_t i) { return cairo_image_surface_get_height(frames[i].image.s); };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return fh(a) > fh(b); });
    std::vector<std::pair<int, int>> at(frames.size());
    int x = kPad, y = kPad, shelf = 0;
    for (std::size_t i : order) {
        if (fw(i) + 2 * kPad > kWidth) {
            w.fail(plistPath + ": " + frames[i].name + " is wider than the atlas");
            return;
        }
        if (x + fw(i) + kPad > kWidth) {
            x = kPad;
            y += shelf + kPad;
            shelf = 0;
        }
        at[i] = {x, y};
        x += fw(i) + kPad;
        shelf = std::max(shelf, fh(i));
    }
    Surface sheet = newSurface(kWidth, y + shelf + kPad);
    cairo_t* cr = cairo_create(sheet.s);
    engine::ValueMap frameMap;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        cairo_set_source_surface(cr, frames[i].image.s, at[i].first, at[i].second);
        cairo_paint(cr);
        engine::ValueMap m;
        m["x"] = at[i].first;
        m["y"] = at[i].second;
        m["width"] = fw(i);
        m["height"] = fh(i);
        frameMap[frames[i].name] = std::move(m);
    }
    cairo_destroy(cr);
    const std::string folder = plistPath.substr(0, plistPath.find_last_of('/') + 1);
    const std::string stem = plistPath.substr(folder.size(), plistPath.size() - folder.size() - 6);
    w.png(folder + stem + ".png", sheet);
    engine::ValueMap top;
    top["texture"] = stem + ".png";
    top["frames"] = std::move(frameMap);
    w.file(plistPath, engine::writePropertyList(top));
}

std::string frameImage(const std::string& frame) { return "{ \"frame\": " + jsonString(frame) + " }"; }

SceneNode label(const std::string& name, const std::string& text, const std::string& font, double size, Point at,
                Colour colour, double maxWidth = 0) {
    SceneNode n("Label", name);
    n.set("text", jsonString(text)).set("font", jsonString(font)).set("fontSize", std::to_string(static_cast<int>(size)));
    n.set("alignment", "\"centre\"");
    n.set("textColor", "[" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " + std::to_string(colour.b) + "]");
    if (maxWidth > 0) n.set("maxLineWidth", std::to_string(static_cast<int>(maxWidth)));
    n.at(at);
    return n;
}

// One orientation's layout.
struct Orientation {
    std::string folder;       // "MoreGames" or "MoreGames_Vertical"
    std::string bgSuffix;     // "_Bg.png" or "_bg.png"
    int width, height;        // the canvas
    int cardW, cardH, cardLeft, iconSize, buttonW, buttonH;
    double fontSize, nameWidth;
    Point iconAt, nameAt, buttonAt;
    int tabW, tabH;
    int arrowW, arrowH;  // the page arrow's picture, pointing left
    std::vector<std::pair<std::string, std::string>> tabs;  // button name, words
    std::vector<Point> tabAt;
    Point returnAt, titleAt;
    std::string firstBackground;
    std::string templateCard;
};

struct Catalogue {
    std::vector<Frame> frames;
    ScreenWriter& w;
    // Writes the picture as a file and keeps it as a frame of the same name.
    void both(const std::string& path, Surface s) {
        w.png(path, s);
        frames.push_back({path, std::move(s)});
    }
};

void buildOrientation(ScreenWriter& w, const Orientation& o) {
    Catalogue c{{}, w};
    const std::string img = o.folder + "/Img/";
    const Colour cards[3] = {kOrange, kBlue, kGreen};
    for (int i = 0; i < 3; ++i) c.both(img + std::to_string(11 + i) + ".png", card(o.cardW, o.cardH, cards[i], o.cardLeft));
    for (int n = 1; n <= 8; ++n) c.both(o.folder + "/Icons/" + std::to_string(n) + ".png", gameIcon(o.iconSize, n));
    c.both(img + "download_text_e.png", caption(o.buttonW - 20, o.buttonH / 2, true));
    c.both(img + "download_text_c.png", caption(o.buttonW - 20, o.buttonH / 2, false));
    c.both(img + "dian1.png", dot(20, {180, 190, 200}));
    c.both(img + "dian2.png", dot(26, kOrange));
    // Page arrows point left; the game mirrors or turns them for the other ways. The
    // landscape ones (x 35 and 1100) are 60 wide, so that they keep clear of the cards;
    // the portrait ones, turned to lie over the list's top and bottom edges, are 42 high
    // there, so that the last card's name shows above the lower one.
    if (o.tabs.size() == 3) {
        c.both(img + "page1.png", pillButton(o.arrowW, o.arrowH, kPurple, Icon::ArrowLeft, false));
        c.both(img + "page2.png", pillButton(o.arrowW, o.arrowH, kPurple, Icon::ArrowLeft, true));
    } else {
        c.both(img + "page1.png", arrow(o.arrowW, o.arrowH, kPurple, false));
        c.both(img + "page2.png", arrow(o.arrowW, o.arrowH, kPurple, true));
    }
    const Colour tabColours[4] = {kPurple, kOrange, kBlue, kGreen};
    for (std::size_t t = 0; t < o.tabs.size(); ++t) {
        const Colour colour = tabColours[(t + (o.tabs.size() == 3 ? 1 : 0)) % 4];
        c.both(img + o.tabs[t].first + "1e.png", tab(o.tabW, o.tabH, colour, o.tabs[t].second, false));
        c.both(img + o.tabs[t].first + "2e.png", tab(o.tabW, o.tabH, colour, o.tabs[t].second, true));
    }
    c.both(img + "download_r.png", tab(o.buttonW, o.buttonH, kGreen, "", false, false));
    c.both(img + "download_c.png", tab(o.buttonW, o.buttonH, darker(kGreen, 0.85), "", true));
    w.roundPair(img + "return", 92, kOrange, Icon::ArrowLeft);
    const std::pair<const char*, Colour> backgrounds[3] = {
        {"ChildrenGame", {255, 224, 178}}, {"YoungChildrenLearn", {200, 230, 201}}, {"PuzzleGames", {187, 222, 251}}};
    for (const auto& [name, top] : backgrounds)
        w.png(img + name + o.bgSuffix, gradient(o.width, o.height, top, lighter(top, 0.7)));
    writeFrameAtlas(w, o.folder + "/MoreGames.plist", c.frames);

    const std::string font = o.folder + "/msyh.ttf";
    SceneNode root("Node", "MoreScene");
    root.add(sprite("bg", o.firstBackground, {o.width / 2.0, o.height / 2.0}));
    root.add(label("title", "More games", font, 40, o.titleAt, kNameColour));
    for (std::size_t t = 0; t < o.tabs.size(); ++t) {
        SceneNode b("Button", o.tabs[t].first);
        b.set("normal", frameImage(img + o.tabs[t].first + "1e.png")).set("pressed", frameImage(img + o.tabs[t].first + "2e.png"));
        b.at(o.tabAt[t]);
        root.add(std::move(b));
    }
    root.add(buttonNode("Return", img + "return_r.png", img + "return_c.png", o.returnAt));
    // The card template: the game copies its parts' places onto every card it builds.
    SceneNode tmpl("Sprite", "test");
    tmpl.set("image", frameImage(img + o.templateCard)).at(o.width / 2.0, o.height / 2.0).visible(false);
    tmpl.add(SceneNode("Sprite", "icon")).set("image", frameImage(o.folder + "/Icons/1.png")).at(o.iconAt);
    tmpl.add(label("name", "Game", font, o.fontSize, o.nameAt, kNameColour, o.nameWidth));
    SceneNode button = buttonNode("download_btn", img + "download_r.png", img + "download_c.png", o.buttonAt);
    button.add(SceneNode("Sprite", "text")).set("image", frameImage(img + "download_text_e.png")).at(o.buttonW / 2.0, o.buttonH / 2.0 + 3);
    tmpl.add(std::move(button));
    root.add(std::move(tmpl));
    std::string text = sceneFileText(root);
    text.replace(text.find("\"version\": 1,"), 13, "\"version\": 1,\n  \"atlases\": [\"" + o.folder + "/MoreGames.plist\"],");
    w.file(o.folder + "/MoreScene.csb", text);
}

}  // namespace

void buildCatalogue(ScreenWriter& w, const std::string& sourcesDir) {
    // Landscape cards: icon, a name of up to 150 points and the download button side by
    // side, at least 6 points apart.
    Orientation landscape{"MoreGames", "_Bg.png", 1136, 640, 320, 100, 0, 60, 72, 64, 18, 150,
                          {42, 50}, {153, 50}, {274, 48}, 230, 72, 60, 100,
                          {{"ChildrenGame", "Children"}, {"YoungChildrenLearn", "Learning"}, {"PuzzleGames", "Puzzles"}},
                          {{318, 570}, {568, 570}, {818, 570}}, {62, 578}, {568, 470},
                          "MoreGames/Img/ChildrenGame_Bg.png", "11.png"};
    // Portrait cards are as wide as the list, their body inset so that it shows whole. The
    // name sits a little above the middle: at the end of the list the lower scroll arrow
    // lies over the last card's lower part.
    Orientation portrait{"MoreGames_Vertical", "_bg.png", 640, 1136, 628, 134, 9, 104, 128, 80, 26, 250,
                         {80, 67}, {300, 80}, {544, 64}, 148, 72, 42, 120,
                         {{"All", "All"}, {"ChildrenGame", "Kids"}, {"PuzzleGames", "Puzzles"}, {"YoungChildrenLearn", "Learn"}},
                         {{90, 930}, {244, 930}, {398, 930}, {552, 930}}, {62, 1074}, {360, 1074},
                         "MoreGames_Vertical/Img/PuzzleGames_bg.png", "13.png"};
    buildOrientation(w, landscape);
    buildOrientation(w, portrait);

    for (const char* name : {"ChildrensGameDT", "YoungChildrenLearnDT", "PuzzleGamesDT"}) {
        const std::string path = sourcesDir + "/screens/catalogue/" + name + ".json";
        std::ifstream in(path, std::ios::binary);
        std::stringstream json;
        json << in.rdbuf();
        if (!in || json.str().empty()) {
            w.fail(path + ": cannot be read");
            continue;
        }
        for (const char* folder : {"MoreGames/", "MoreGames_Vertical/"}) w.file(std::string(folder) + name, base64(json.str()));
    }
}

}  // namespace content
