#pragma once

#include <string>

namespace Lumo {

// What an edit field tells its owner, and the three vetoes through which the
// owner filters keys, characters and whole edits. Every operation carries the
// field's id; the notifications do nothing and the vetoes accept by default.
class EditListener {
public:
    virtual ~EditListener() = default;

    // Enter was pressed.
    virtual void EditTextSubmitted(int id, const std::wstring& text) {
        (void)id;
        (void)text;
    }
    // After every key-down the field receives.
    virtual void EditKeyPressed(int id, int key) {
        (void)id;
        (void)key;
    }
    // Whether the key may edit the text.
    virtual bool AcceptKey(int id, int key) {
        (void)id;
        (void)key;
        return true;
    }
    // Whether a typed or pasted character may be inserted.
    virtual bool AcceptChar(int id, wchar_t character) {
        (void)id;
        (void)character;
        return true;
    }
    // Whether the text after an edit may stand; false reverts the edit.
    virtual bool AcceptText(int id, const std::wstring& text) {
        (void)id;
        (void)text;
        return true;
    }
};

}  // namespace Lumo
