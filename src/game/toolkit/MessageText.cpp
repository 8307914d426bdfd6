/*
 * Lays out message texts. WrapText splits a text into lines narrower than a pixel limit, breaking
 * at blanks and at forced "*" breaks and measuring each candidate without its stars.
 * BuildStartLevelText builds a level's start message from localised texts and the grouped target
 * score.
 */
#include "game/toolkit/MessageText.h"

#include <algorithm>

#include "core/TextUtils.h"
#include "game/shell/GameShell.h"
#include "render/Font.h"
#include "world/toolkit/WorldText.h"

namespace Lumo {

namespace {

std::string Trimmed(const std::string& text) {
    // Strips spaces, tabs and carriage returns at both ends; a text of blanks alone becomes empty.
    const char* const blanks = " \t\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string WithoutStars(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '*'), text.end());
    return text;
}

// Stars never show, so they take no room.
int Width(Font* font, const std::string& text) {
    return font != nullptr ? font->MeasureText(WidenText(WithoutStars(text))) : 0;
}

}  // namespace

void WrapText(const std::wstring& text, Font* font, std::vector<std::wstring>& lines, int limit) {
    if (limit == 0) {
        return;
    }
    // The candidate on each pass stops before the character at p, so the appended blank lets the
    // last pass's candidate cover the whole text.
    const std::string narrow = NarrowText(text) + " ";
    size_t lineStart = 0;
    size_t breakPos = std::string::npos;
    std::string candidate;
    for (size_t p = 0; p < narrow.size(); ++p) {
        const char c = narrow[p];
        if (c == ' ' || c == '*') {
            breakPos = p;
        }
        candidate = Trimmed(narrow.substr(lineStart, p - lineStart));
        // The text since the line start is measured again for each character; a line ends once it
        // reaches the limit or at a star.
        if (Width(font, candidate) < limit && c != '*') {
            continue;
        }
        std::string line;
        if (breakPos != std::string::npos) {
            line = Trimmed(narrow.substr(lineStart, breakPos - lineStart));
            // The line restarts at the blank or star itself; p moves one past it, and the next
            // candidate's trimming and star removal drop it.
            lineStart = breakPos;
        } else {
            // With no blank or star to break at, the word is cut before the character at p, which
            // starts the next line.
            line = candidate;
            lineStart = p;
        }
        lines.push_back(WidenText(WithoutStars(line)));
        breakPos = std::string::npos;
        p = lineStart;
    }
    const std::wstring last = WidenText(WithoutStars(candidate));
    if (!last.empty() && (lines.empty() || lines.back() != last)) {
        lines.push_back(last);
    }
}

std::wstring BuildStartLevelText(GameShell& shell) {
    int globalId = -1;
    int targetScore = 0;
    // Fails when no level target is known or the id is negative.
    if (!shell.GetCurrentLevelTarget(globalId, targetScore) || globalId < 0) {
        return std::wstring();
    }
    // The key counts from 1: global id 0 reads "IDS_SLDLG_1".
    const std::wstring levelText = shell.GetText("IDS_SLDLG_" + std::to_string(globalId + 1));
    if (levelText.empty()) {
        return std::wstring();
    }
    // Only the level text is followed by a space; the two score texts are joined directly to the
    // grouped number, such as "12,345,678".
    return levelText + L" " + shell.GetText("IDS_YOU_NEED_TO_COLLECT_1") +
           WidenText(IntToGroupedString(targetScore)) + shell.GetText("IDS_YOU_NEED_TO_COLLECT_2");
}

}  // namespace Lumo
