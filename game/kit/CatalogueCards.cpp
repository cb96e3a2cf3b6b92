#include "game/kit/CatalogueCards.h"

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/kit/CH.h"

namespace kit {
namespace {
constexpr const char* kTag = "catalogue";
// The name keeps this much room to the card's top and bottom edges.
constexpr float kNameMargin = 10.0f;
constexpr float kMinNameFontSize = 12.0f;
}  // namespace

engine::Node* childNamed(engine::Node* parent, std::string_view name, const char* where) {
    engine::Node* child = parent ? parent->getChildByName(name) : nullptr;
    // A null parent ends up here too, so the result of one lookup can be passed to the next
    // unchecked. The explicit length is needed because a string_view need not end in a zero byte.
    if (!child)
        DL_LOGW(kTag, "%s: no node \"%.*s\"", where, static_cast<int>(name.size()), name.data());
    return child;
}

bool usesChinese(const std::string& languageCode) { return CH::startWith(languageCode, "zh-Hans"); }

void fitLabelHeight(engine::Label* label, float maxHeight, float minFontSize) {
    if (!label) return;
    while (label->contentSize().height > maxHeight && label->fontSize() > minFontSize)
        label->setFontSize(std::max(minFontSize, label->fontSize() - 1.0f));
    if (label->contentSize().height <= maxHeight) return;
    // Still too tall at the smallest size: the longest run of whole words that fits,
    // with "...", found by halving (the height only grows with the words kept), so a long
    // name costs a few layouts rather than one a word.
    const std::string text = label->string();
    auto fits = [&](std::string shown) {
        label->setString(shown + "...");
        return label->contentSize().height <= maxHeight;
    };
    std::vector<std::size_t> spaces;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] == ' ') spaces.push_back(i);
    std::size_t low = 0, high = spaces.size();  // spaces[k] for k < low fit; from high on they do not
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (fits(text.substr(0, spaces[mid]))) low = mid + 1;
        else high = mid;
    }
    if (low > 0) {
        fits(text.substr(0, spaces[low - 1]));
        return;
    }
    // Not even the first word fits: shorten it by thirds.
    std::string word = spaces.empty() ? text : text.substr(0, spaces.front());
    do {
        word = word.substr(0, word.size() * 2 / 3);
        // Never end inside a UTF-8 sequence.
        while (!word.empty() && (static_cast<unsigned char>(word.back()) & 0xC0) == 0x80) word.pop_back();
        if (!word.empty() && static_cast<unsigned char>(word.back()) >= 0xC0) word.pop_back();
    } while (!fits(word) && !word.empty());
}

engine::Sprite* buildCard(const game& entry, engine::Node* cardTemplate, const std::string& cardPicture,
                          const CardStyle& style, bool chinese, engine::Button** button) {
    if (button) *button = nullptr;
    engine::Sprite* card = engine::Sprite::createWithSpriteFrameName(cardPicture);
    if (!card) return nullptr;
    const engine::Size size = card->contentSize();

    engine::Node* iconPlace = childNamed(cardTemplate, "icon", "the card template");
    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(style.folder + entry.file)) {
        if (iconPlace) icon->setPosition(iconPlace->position());
        card->addChild(icon);
    }

    engine::Node* namePlace = childNamed(cardTemplate, "name", "the card template");
    const std::string& text = chinese ? entry.name_ch : entry.name_en;
    if (engine::Label* name = engine::Label::create(text, style.folder + "msyh.ttf", style.fontSize, style.lineWidth,
                                                    engine::TextAlignment::Center)) {
        name->setTextColor({0, 82, 97, 255});
        if (namePlace) name->setPosition(namePlace->position());
        // A long name wraps within the line width and stays inside the card.
        const float centreY = name->position().y;
        // The name grows both ways from its centre, so the nearer edge decides: height 200 and
        // centre 60 give 2 * 60 - 20 = 100. Close to an edge this turns negative, hence the lower
        // bound of one font size below.
        const float room = 2.0f * std::min(centreY, size.height - centreY) - 2.0f * kNameMargin;
        fitLabelHeight(name, std::max(room, style.fontSize), kMinNameFontSize);
        name->setName("name");
        card->addChild(name);
    }

    auto* place = childAs<engine::Button>(cardTemplate, "download_btn", "the card template");
    if (place) {
        engine::Button* copy = place->clone();
        copy->setVisible(true);
        engine::Node* captionPlace = childNamed(place, "text", "the download button");
        const std::string caption =
            style.folder + (chinese ? "Img/download_text_c.png" : "Img/download_text_e.png");
        if (engine::Sprite* label = engine::Sprite::createWithSpriteFrameName(caption)) {
            if (captionPlace) label->setPosition(captionPlace->position());
            label->setName("text");
            copy->addChild(label);
        }
        card->addChild(copy);
        if (button) *button = copy;
    }
    return card;
}

}  // namespace kit
