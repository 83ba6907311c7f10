/*
 * Edits one line of UTF-8 text held in m_text, with a label that mirrors it. A tap registers three
 * listeners with the event dispatcher, for text, keys and outside touches, and they stay
 * registered only while m_editing is set. Typed text is split into characters, filtered and
 * appended; every change then refreshes the label before the delegate is told. All ways of ending
 * go through stopListening(), which undoes what beginEditing() set up.
 */
#include "engine/ui/EditBox.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"

#include <cstring>

namespace eng {
namespace {

// Room between the box's left edge and the text.
constexpr float kTextInset = 6;

// UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character, which is
// what counting and cutting below rely on.
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

int characterCount(const std::string& text) {
    int count = 0;
    for (unsigned char byte : text) {
        count += isContinuation(byte) ? 0 : 1;
    }
    return count;
}

// The first `characters` characters of UTF-8 `text`.
std::string firstCharacters(const std::string& text, int characters) {
    // Stops at the start of the character after the last wanted one, so a character is not cut in
    // half. For "é1" (C3 A9 31) and 1 character, the loop passes C3 and A9 and breaks at 31,
    // giving the first two bytes. A text with fewer characters is returned whole.
    size_t end = 0;
    for (int seen = 0; end < text.size(); ++end) {
        if (!isContinuation(static_cast<unsigned char>(text[end])) && seen++ == characters) {
            break;
        }
    }
    return text.substr(0, end);
}

// Splits UTF-8 into characters; a malformed byte stands for itself.
template <typename Visit>
void eachCharacter(std::string_view text, Visit visit) {
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 1;
        // A sequence cut short by the end of the text is passed on byte by byte, so the reads
        // below stay inside it.
        if (i + length > text.size()) {
            length = 1;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F and 0x07 for lengths 2, 3
        // and 4. For C3 A9 the lead gives 3, and (3 << 6) | 0x29 is 0xE9, "é".
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        visit(code, text.substr(i, length));
        i += length;
    }
}

}  // namespace

EditBox* EditBox::create(Size size, const std::string& normalBackground, const std::string&,
                         const std::string&) {
    auto* box = new EditBox();
    return finishCreate(box, box->initWithSize(size, normalBackground));
}

// A missing label fails the box, a missing background is only logged. The listeners are made once
// here and reused for each round of editing.
bool EditBox::initWithSize(Size size, const std::string& background) {
    if (!Widget::init()) {
        return false;
    }
    m_label = Text::create("", "", m_fontSize);
    if (m_label == nullptr) {
        return false;
    }
    m_label->retain();
    if (!background.empty()) {
        m_background = NineSliceSprite::create(background);
        if (m_background != nullptr) {
            m_background->retain();
        } else {
            eng::log("EditBox: missing background %s", background.c_str());
        }
    }

    m_textListener = TextInputListener::create();
    m_textListener->retain();
    m_textListener->onText = [this](std::string_view utf8) { typed(utf8); };
    m_keyListener = KeyboardListener::create();
    m_keyListener->retain();
    m_keyListener->onKeyPressed = [this](KeyCode key) { keyPressed(key); };
    // Sees every finger first, takes none: a finger outside the box ends editing.
    m_outsideListener = TouchListener::create();
    m_outsideListener->retain();
    m_outsideListener->onTouchBegan = [this](const Touch& touch) {
        if (!hitsPoint(touch.location)) {
            endEditing();
        }
        return false;
    };

    setTouchEnabled(true);
    setContentSize(size);
    refreshLabel();
    return true;
}

EditBox::~EditBox() {
    // No delegate call from a destructor: the delegate may be going away too.
    if (m_editing) {
        // The listeners' callbacks hold a bare `this`, so they must be out of the dispatcher
        // before the box is gone.
        stopListening();
    }
    for (Ref* part : std::initializer_list<Ref*>{m_background, m_label, m_textListener, m_keyListener,
                                                 m_outsideListener}) {
        if (part != nullptr) {
            part->release();
        }
    }
}

// ---------------------------------------------------------------- settings

void EditBox::setText(const std::string& text) {
    // The input mode is not applied here, only to typed text. The delegate is not told either, so
    // it may call this from editBoxTextChanged() without being called again.
    m_text = m_maxLength > 0 ? firstCharacters(text, m_maxLength) : text;
    refreshLabel();
}

void EditBox::setPlaceHolder(const std::string& text) {
    m_placeHolder = text;
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(Color3B color) {
    m_placeholderColor = color;
    refreshLabel();
}

void EditBox::setFontColor(Color3B color) {
    m_fontColor = color;
    refreshLabel();
}

void EditBox::setFontName(const std::string& fontName) {
    m_label->setFontName(fontName);
}

void EditBox::setFontSize(float size) {
    m_fontSize = size;
    m_label->setFontSize(size);
}

void EditBox::setMaxLength(int length) {
    m_maxLength = length;
    // Runs the text through the new limit: 3 cuts "abcd" to "abc". Raising the limit later does
    // not bring the rest back.
    setText(m_text);
}

void EditBox::setInputFlag(InputFlag flag) {
    m_inputFlag = flag;
    refreshLabel();
}

std::string EditBox::displayedText() const {
    if (m_text.empty()) {
        return m_placeHolder;
    }
    if (m_inputFlag == InputFlag::Password) {
        // One star per character, not per byte: "é1" is three bytes and shows two stars.
        return std::string(static_cast<size_t>(characterCount(m_text)), '*');
    }
    return m_text;
}

void EditBox::refreshLabel() {
    if (m_label == nullptr) {
        return;
    }
    m_label->setString(displayedText());
    m_label->setTextColor(m_text.empty() ? m_placeholderColor : m_fontColor);
}

// ---------------------------------------------------------------- editing

void EditBox::onTouchEnded(const Touch& touch) {
    // Worked out before the base class handles the end of the touch, while the touch is still
    // tracked.
    bool tap = isTracking() && hitsPoint(touch.location);
    Widget::onTouchEnded(touch);
    if (tap) {
        beginEditing();
    }
}

void EditBox::beginEditing() {
    if (m_editing || !isEnabled()) {
        return;
    }
    // Set before the delegate call, so a beginEditing() from inside it returns at once and the
    // listeners are not added twice.
    m_editing = true;
    EventDispatcher& dispatcher = Director::instance().getEventDispatcher();
    dispatcher.addListener(m_textListener, this);
    dispatcher.addListener(m_keyListener, this);
    // Registered by number and not by node, to hear a finger ahead of the widget under it. When
    // another edit box is tapped, this one ends at touch began and the other begins at touch
    // ended, so text input is switched off and then on, in that order.
    dispatcher.addListener(m_outsideListener, -1);
    dispatcher.setTextInputWanted(true);
    if (m_delegate != nullptr) {
        m_delegate->editBoxEditingDidBegin(this);
    }
}

void EditBox::endEditing() {
    if (!m_editing) {
        return;
    }
    // Editing is fully over before the delegate hears of it, so a handler that calls endEditing()
    // again does nothing and one that calls beginEditing() starts anew.
    stopListening();
    if (m_delegate != nullptr) {
        m_delegate->editBoxEditingDidEnd(this);
    }
}

void EditBox::stopListening() {
    m_editing = false;
    EventDispatcher& dispatcher = Director::instance().getEventDispatcher();
    dispatcher.removeListener(m_textListener);
    dispatcher.removeListener(m_keyListener);
    dispatcher.removeListener(m_outsideListener);
    dispatcher.setTextInputWanted(false);
}

void EditBox::onExit() {
    // A box that leaves the scene must not keep listening or keep text input on; unlike the
    // destructor, this tells the delegate.
    endEditing();
    Widget::onExit();
}

// Judges one character at a time, not the whole text, so Decimal lets "1.2.3" or "5-" through and
// the reader of the text must still check it. The modes not listed take any character but control
// characters, which keeps line breaks out. The test against 0x80 is needed because strchr() looks
// only at the low byte: 0x12B would pass as "+" (0x2B).
bool EditBox::accepts(char32_t c) const {
    bool digit = c >= '0' && c <= '9';
    switch (m_inputMode) {
        case InputMode::Numeric:
            return digit;
        case InputMode::PhoneNumber:
            return digit || (c < 0x80 && std::strchr("+-*#() ", static_cast<int>(c)) != nullptr);
        case InputMode::Decimal:
            return digit || c == '.' || c == '-';
        default:
            return c >= 0x20 && c != 0x7F;
    }
}

void EditBox::typed(std::string_view utf8) {
    if (!m_editing) {
        return;
    }
    int count = characterCount(m_text);
    bool changed = false;
    eachCharacter(utf8, [&](char32_t code, std::string_view bytes) {
        // Skips this character only and goes on with the rest: in Numeric mode "1a2" adds "12".
        // With a limit of 3 and "ab" present, typing "cde" adds just "c". The delegate hears one
        // change for the whole batch.
        if ((m_maxLength > 0 && count >= m_maxLength) || !accepts(code)) {
            return;
        }
        m_text.append(bytes);
        ++count;
        changed = true;
    });
    if (changed) {
        textChanged();
    }
}

void EditBox::keyPressed(KeyCode key) {
    if (!m_editing) {
        return;
    }
    switch (key) {
        case KeyCode::Backspace:
            if (!m_text.empty()) {
                // Removes one code point with all its bytes: "aé" becomes "a". A letter followed
                // by a combining mark loses only the mark.
                m_text = firstCharacters(m_text, characterCount(m_text) - 1);
                textChanged();
            }
            break;
        case KeyCode::Enter: {
            // The delegate is noted first, so the one in place when Enter was pressed hears the
            // return even if its end handler sets another; it must live through both calls. The
            // retain keeps the box alive until both are done.
            EditBoxDelegate* delegate = m_delegate;
            retain();
            endEditing();
            if (delegate != nullptr) {
                delegate->editBoxReturn(this);
            }
            release();
            break;
        }
        case KeyCode::Back:
            // Ends editing like Enter, but reports no return.
            endEditing();
            break;
        default:
            break;
    }
}

void EditBox::textChanged() {
    refreshLabel();
    if (m_delegate != nullptr) {
        m_delegate->editBoxTextChanged(this, m_text);
    }
}

// ---------------------------------------------------------------- drawing

void EditBox::draw(Renderer& renderer, const Affine& world) {
    Size size = getContentSize();
    if (m_background != nullptr) {
        m_background->setPreferredSize(size);
        drawPart(m_background, renderer, world);
    }
    Size text = m_label->getContentSize();
    m_label->setPosition(kTextInset, (size.height - text.height) / 2);
    // Text longer than the box is cut at its edges; since it starts at the left inset, the end is
    // what gets hidden. The push needs its pop, or the clip would stay on for whatever is drawn
    // next.
    renderer.pushClip(getContentBounds(world));
    drawPart(m_label, renderer, world);
    renderer.popClip();
}

}  // namespace eng
