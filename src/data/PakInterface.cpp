#include "data/PakInterface.h"

#include <string>

#include "data/AlterPak.h"
#include "data/DataLoad.h"

namespace Lumo {

PakInterface& DefaultPakInterface() {
    // Made on first use, so a static initialiser elsewhere that opens a file
    // before this file's own initialisers ran still finds an opener.
    static AlterPak pak;
    return pak;
}

namespace {

PakInterface& CurrentPak() {
    return gPakInterface != nullptr ? *gPakInterface : DefaultPakInterface();
}

}  // namespace

namespace {

bool OnlyReads(const char* mode) {
    for (const char* c = mode; *c != 0; ++c) {
        if (*c == 'w' || *c == 'a' || *c == '+')
            return false;
    }
    return true;
}

}  // namespace

PFILE* PakFOpen(const char* fileName, const char* mode) {
    DataLoad* load = CurrentDataLoad();
    if (load == nullptr || fileName == nullptr || mode == nullptr)
        return CurrentPak().FOpen(fileName, mode);
    // Inside a load a file that failed to open is not probed again.
    if (!OnlyReads(mode)) {
        PFILE* file = CurrentPak().FOpen(fileName, mode);
        load->ForgetDisk();
        return file;
    }
    const std::string key = load->KeyOf(fileName);
    if (load->KnownAbsent(key))
        return nullptr;
    PFILE* file = CurrentPak().FOpen(fileName, mode);
    if (file == nullptr)
        load->RememberAbsent(key);
    return file;
}

int PakFClose(PFILE* file) {
    int result = file->Close();
    delete file;
    return result;
}

int PakFSeek(PFILE* file, long offset, int origin) {
    return file->Seek(offset, origin);
}

int PakFTell(PFILE* file) {
    return static_cast<int>(file->Tell());
}

int PakFRead(void* destination, int elementSize, int elementCount, PFILE* file) {
    return file->Read(destination, elementSize, elementCount);
}

int PakFGetC(PFILE* file) {
    return file->GetC();
}

int PakUnGetC(int character, PFILE* file) {
    return file->UnGetC(character);
}

int PakFEof(PFILE* file) {
    return file->Eof();
}

}  // namespace Lumo

PakInterface* gPakInterface = &Lumo::DefaultPakInterface();
