#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/CritSect.h"

namespace Lumo {

// One tunable constant as the program reads it: the value as integer, double
// and text, set together from what the tunables file says.
struct TunableValue {
    bool mValid = false;
    int mInt = 0;
    double mDouble = 0.0;
    std::string mString;
};

// A message for the developer about a re-read: its text and box caption.
struct TunableReport {
    std::string mText;
    std::string mCaption;
};

// Developer-tunable constants. The program asks for them by name at run time
// (GetInt, GetDouble, GetString with the value it uses when the name is not
// set); their values live in this table, filled from the tunables file
// ("tunables.txt" in the working folder) on first use and again whenever the
// developer asks for a re-read (Alt+R among the developer keys). The file is
// plain text, one "Name = value" per line, with // and /* */ comments and a
// backslash at the end of a line joining the next. A value is a quoted text
// (escapes \" \\ \n \t), an integer (decimal, 0x hexadecimal, or the name of
// a constant defined with DefineConstant, with an optional minus sign) or a
// decimal number (an optional trailing f is allowed). Bad lines are reported
// and skipped; the program's own code and data are never written.
class TunableValues {
public:
    // The process-wide table.
    static TunableValues& Instance();

    void SetFile(const std::string& path);

    // A name the integer parser accepts in place of digits.
    void DefineConstant(const std::string& name, int value);

    int GetInt(const std::string& name, int fallback);
    double GetDouble(const std::string& name, double fallback);
    std::string GetString(const std::string& name, const std::string& fallback);
    bool Find(const std::string& name, TunableValue& value);

    // Reads the file again when it changed since the last read (the first
    // read always counts as a change); true when it was read. Problems are
    // appended to the reports, as is the warning that nothing changed.
    bool Reparse(std::vector<TunableReport>& reports);

    // Takes the values of one file's text into the table; false when any
    // line could not be used (each reported).
    bool ParseText(const std::string& text, const std::string& fileName,
                   std::vector<TunableReport>& reports);

    // Forgets every value and the file's time (tests, a new file).
    void Clear();

private:
    void LoadOnFirstUse();

    mutable CriticalSection mLock;
    std::map<std::string, TunableValue> mValues;
    std::map<std::string, int> mConstants;
    std::string mFile = "tunables.txt";
    bool mRead = false;
    int64_t mFileTime = 0;
};

// Re-reads the tunables file and shows what went wrong in message boxes;
// true when the file had changed.
bool ReparseModValues();

}  // namespace Lumo
