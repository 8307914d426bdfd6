// The command line: switches with optional "=" values, grouped by double quotes.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "app/LumoAppBase.h"
#include "core/PathUtils.h"
#include "core/TextUtils.h"

namespace Lumo {
namespace {

std::mutex gArgumentsMutex;
std::vector<std::string> gProgramArguments;

// The arguments as one command-line text; an argument with a blank in it (or
// an empty one) is quoted so that it stays one switch.
std::string JoinArguments(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        if (!text.empty()) {
            text += ' ';
        }
        if (argument.empty() || argument.find(' ') != std::string::npos) {
            text += '"' + argument + '"';
        } else {
            text += argument;
        }
    }
    return text;
}

int ParseCount(const std::string& value) {
    const long long count = std::strtoll(value.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(count, INT_MIN, INT_MAX));
}

// The number of a numbered demo's file name: "<digits>.dmo" whose number fits
// an int; false for any other name.
bool ParseDemoNumber(const std::string& fileName, int& number) {
    const std::string suffix = ".dmo";
    if (fileName.size() <= suffix.size() ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const char* first = fileName.data();
    const char* last = first + fileName.size() - suffix.size();
    if (*first < '0' || *first > '9') {
        return false;
    }
    const std::from_chars_result parsed = std::from_chars(first, last, number);
    return parsed.ec == std::errc() && parsed.ptr == last;
}

std::string JoinedProgramArguments() {
    std::lock_guard<std::mutex> lock(gArgumentsMutex);
    return JoinArguments(gProgramArguments);
}

// Walks the switches of a command-line text: a double quote toggles quoting
// and is dropped (a closing quote ends the switch), "=" starts the value, a
// blank outside quotes ends the switch, and so does the last character.
template <typename OnSwitch>
void ForEachSwitch(const std::string& text, OnSwitch onSwitch) {
    std::string name;
    std::string value;
    bool inQuotes = false;
    bool afterEquals = false;

    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        bool endsSwitch = i + 1 == text.size();
        if (c == '"') {
            inQuotes = !inQuotes;
            if (!inQuotes) {
                endsSwitch = true;
            }
        } else if (c == '=') {
            afterEquals = true;
        } else if (c == ' ' && !inQuotes) {
            endsSwitch = true;
        } else if (afterEquals) {
            value += c;
        } else {
            name += c;
        }

        if (endsSwitch) {
            if (!name.empty()) {
                onSwitch(name, value);
            }
            name.clear();
            value.clear();
            afterEquals = false;
        }
    }
}

}  // namespace

void SetProgramArguments(int argc, const char* const* argv) {
    std::lock_guard<std::mutex> lock(gArgumentsMutex);
    gProgramArguments.clear();
    for (int i = 1; i < argc; ++i) {
        gProgramArguments.emplace_back(argv[i]);
    }
}

void LumoAppBase::ReadProgramArguments() {
    const std::string text = JoinedProgramArguments();
    mArgumentsRead = true;
    if (!text.empty()) {
        SplitArguments(text);
    }
}

void LumoAppBase::ScanForScreenSaverSwitch() {
    if (mArgumentsRead) {
        return;
    }
    ForEachSwitch(JoinedProgramArguments(), [this](const std::string& name, const std::string&) {
        if (name == "-screensaver") {
            mScreenSaverMode = true;
        }
    });
}

void LumoAppBase::SplitArguments(const std::string& text) {
    ForEachSwitch(text, [this](const std::string& name, const std::string& value) {
        ApplyArgument(name, value);
    });
}

void LumoAppBase::ApplyArgument(const std::string& name, const std::string& value) {
    if (name == "-play") {
        mPlayingDemo = true;
        mRecordingDemo = false;
    } else if (name == "-record") {
        mRecordingDemo = true;
        mPlayingDemo = false;
    } else if (name == "-recnum") {
        int keep = value.empty() ? 5 : ParseCount(value);
        if (keep <= 0) {
            keep = 5;
        }
        const int highest = ScanNumberedDemos(keep, true);
        if (highest == INT_MAX) {
            // The next number would not fit; recording over a kept demo
            // would lose it.
            ShowFatalErrorWide(
                GetMessageText("RECNUM_NO_NUMBER_LEFT", L"No demo number is left after ") +
                WidenText(std::to_string(highest) + ".dmo"));
            ExitWithCode(kFatalErrorExitCode);
        }
        mDemoFilePath = UserDataFolder() + std::to_string(highest + 1) + ".dmo";
        mRecordingDemo = true;
        mPlayingDemo = false;
    } else if (name == "-playnum") {
        const int position = value.empty() ? 1 : ParseCount(value);
        const int back = position > 1 ? position - 1 : 0;
        const int number = ScanNumberedDemos(back, false) - back;
        mDemoFilePath = UserDataFolder() + std::to_string(number) + ".dmo";
        mPlayingDemo = true;
        mRecordingDemo = false;
    } else if (name == "-demofile") {
        mDemoFilePath = IsAbsoluteDemoPath(value) ? value : UserDataFolder() + value;
    } else if (name == "-crash") {
        // Hands control to the crash handler exactly as an unhandled
        // exception at this point would.
        std::terminate();
    } else if (name == "-screensaver") {
        mScreenSaverMode = true;
    } else if (name == "-changedir") {
        // Running on other data than the user asked for would hide the
        // mistake: a folder that is not there ends the program.
        std::error_code error;
        if (!std::filesystem::is_directory(value, error)) {
            ShowFatalErrorWide(GetMessageText("CHANGEDIR_FOLDER_NOT_FOUND",
                                              L"Folder given with -changedir not found: ") +
                               WidenText(value));
            ExitWithCode(kFatalErrorExitCode);
        }
        mProgramFolder = value;
    } else {
        ShowFatalErrorWide(
            GetMessageText("INVALID_COMMANDLINE_PARAM", L"Invalid command line parameter: ") +
            WidenText(name));
        ExitWithCode(kFatalErrorExitCode);
    }
}

int LumoAppBase::ScanNumberedDemos(int keepCount, bool deleteOldest) {
    std::map<int, std::filesystem::path> demos;
    std::string folder = UserDataFolder();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string fileName = entry->path().filename().string();
        int number = 0;
        if (ParseDemoNumber(fileName, number)) {
            demos[number] = entry->path();
        }
    }
    if (demos.empty()) {
        return 0;
    }
    if (deleteOldest && static_cast<int>(demos.size()) >= keepCount) {
        std::filesystem::remove(demos.begin()->second, error);
    }
    return demos.rbegin()->first;
}

}  // namespace Lumo
