#include "data/PakInterface.h"

#include "data/AlterPak.h"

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

PFILE* PakFOpen(const char* fileName, const char* mode) {
    return CurrentPak().FOpen(fileName, mode);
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
