#pragma once

#include <string>

// The desktop's clipboard, holding text in UTF-8.
namespace Lumo::Platform {

// Replaces the clipboard's content; false when the clipboard cannot be used.
bool PutClipboardText(const std::string& utf8);

// The clipboard's text, or the empty string when it holds none.
std::string TakeClipboardText();

}  // namespace Lumo::Platform
