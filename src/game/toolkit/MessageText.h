#pragma once

#include <string>
#include <vector>

namespace Lumo {

class Font;
class GameShell;

// Breaks a message into lines narrower than the limit (pixels in the font),
// appending them to the list. A line ends at the last blank or "*" before
// the point where the text reaches the limit; a "*" forces a break and is
// never shown; a word wider than the limit is cut where it reaches it. A
// last line equal to the line before it is left out. A limit of 0 does
// nothing; without a font only the stars break lines.
void WrapText(const std::wstring& text, Font* font, std::vector<std::wstring>& lines, int limit);

// The start-level message of the current level: the level's own text
// ("IDS_SLDLG_" and its global id + 1), then the target score with ","
// between groups of three digits. Empty when no level is current or the
// level has no text.
std::wstring BuildStartLevelText(GameShell& shell);

}  // namespace Lumo
