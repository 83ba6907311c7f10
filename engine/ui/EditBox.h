#pragma once

#include "engine/core/KeyboardListener.h"
#include "engine/core/TextInputListener.h"
#include "engine/core/TouchListener.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/ui/EditBoxDelegate.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

#include <string>

// A one-line text entry over a nine-sliced background. A tap starts
// editing: the host is asked for text input (the real keyboard through SDL's
// text events on a desktop) and typed text is appended, up to the maximum
// length in characters and filtered by the input mode; Backspace removes the
// last character; Enter (the return key) ends editing and reports the
// return; a touch anywhere outside the box ends editing too. The delegate
// hears editing begin, every text change, editing end, and the return, in
// that order for a return key. Password entry shows one "*" per character.
// While the text is empty the placeholder shows in its own colour.
namespace eng {

class EditBox : public Widget {
public:
    enum class InputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
    enum class InputFlag { Normal, Password };
    enum class ReturnType { Default, Done, Send, Search, Go };

    // Backgrounds are nine-slice pictures; only the normal one is shown
    // (pressed and disabled are accepted for the skins that name them).
    static EditBox* create(Size size, const std::string& normalBackground,
                           const std::string& pressedBackground = {},
                           const std::string& disabledBackground = {});
    ~EditBox() override;
    const char* typeName() const override { return "EditBox"; }

    // Cut to the maximum length.
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return m_placeHolder; }
    void setPlaceholderFontColor(Color3B color);
    void setFontColor(Color3B color);
    Color3B getFontColor() const { return m_fontColor; }
    void setFontName(const std::string& fontName);
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    // Characters (not bytes); 0 or less: no limit. Cuts the current text.
    void setMaxLength(int length);
    int getMaxLength() const { return m_maxLength; }
    void setInputMode(InputMode mode) { m_inputMode = mode; }
    InputMode getInputMode() const { return m_inputMode; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return m_inputFlag; }
    void setReturnType(ReturnType type) { m_returnType = type; }
    ReturnType getReturnType() const { return m_returnType; }
    // Not owned; null for none.
    void setDelegate(EditBoxDelegate* delegate) { m_delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return m_delegate; }
    // Null without a background; its own opacity counts (0: see-through).
    NineSliceSprite* getBackground() const { return m_background; }

    void beginEditing();
    void endEditing();
    bool isEditing() const { return m_editing; }
    // What the box shows now: the text (starred for passwords) or the placeholder.
    std::string displayedText() const;

    void draw(Renderer& renderer, const Affine& world) override;
    void onExit() override;

protected:
    EditBox() = default;
    bool initWithSize(Size size, const std::string& background);
    void onTouchEnded(const Touch& touch) override;

private:
    // Ends editing without telling the delegate.
    void stopListening();
    void typed(std::string_view utf8);
    void keyPressed(KeyCode key);
    bool accepts(char32_t character) const;
    void textChanged();
    void refreshLabel();

    NineSliceSprite* m_background = nullptr;      // retained, drawn as a part; may be null
    Text* m_label = nullptr;                      // retained, drawn as a part
    TextInputListener* m_textListener = nullptr;  // retained; registered while editing
    KeyboardListener* m_keyListener = nullptr;    // retained; registered while editing
    TouchListener* m_outsideListener = nullptr;   // retained; registered while editing
    EditBoxDelegate* m_delegate = nullptr;        // not owned
    std::string m_text;
    std::string m_placeHolder;
    Color3B m_fontColor{255, 255, 255};
    Color3B m_placeholderColor{166, 166, 166};
    float m_fontSize = 20;
    int m_maxLength = 0;
    InputMode m_inputMode = InputMode::Any;
    InputFlag m_inputFlag = InputFlag::Normal;
    ReturnType m_returnType = ReturnType::Default;
    bool m_editing = false;
};

}  // namespace eng
