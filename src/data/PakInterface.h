#pragma once

#include <cstddef>

// Handle of a file opened through the pak file layer: a disk file or an entry
// of a registered archive. Callers never learn which; the operations mirror
// the standard buffered file calls.
class PFILE {
public:
    // Virtual so that freeing a handle through this type frees the right
    // object.
    virtual ~PFILE() = default;

    virtual int Close() = 0;
    // origin: 0 from the start, 1 from the current position, 2 from the end.
    // Answers 0 on success.
    virtual int Seek(long offset, int origin) = 0;
    virtual long Tell() = 0;
    // Answers the number of whole elements read.
    virtual int Read(void* destination, int elementSize, int elementCount) = 0;
    virtual int Write(const void* source, int elementSize, int elementCount) = 0;
    // The next byte 0..255, or -1 at the end.
    virtual int GetC() = 0;
    virtual int UnGetC(int character) = 0;
    virtual wchar_t* GetWideLine(wchar_t* buffer, int length) = 0;
    virtual char* GetLine(char* buffer, int length) = 0;
    // Nonzero at the end.
    virtual int Eof() = 0;
};

// The process-wide file opener: a file on disk first, else the first
// registered archive that holds the name.
class PakInterface {
public:
    virtual ~PakInterface() = default;

    // Registers an archive; answers true even when it is missing or rejected,
    // which then counts as an empty archive.
    virtual bool AddPakFile(const char* archiveName) = 0;
    // Opens from disk only.
    virtual PFILE* FOpenW(const wchar_t* fileName, const wchar_t* mode) = 0;
    // Disk first, then the archives; null when neither has the name.
    virtual PFILE* FOpen(const char* fileName, const char* mode) = 0;
};

// The process-wide opener every data-file reader goes through. It is set
// during static initialisation; tests may point it at an opener of their own
// and restore it afterwards.
extern PakInterface* gPakInterface;

namespace Lumo {

// The opener that gPakInterface points at by default; also answered by the
// free functions below while gPakInterface is still unset (a file opened by
// another static initialiser).
PakInterface& DefaultPakInterface();

// Inside a DataLoadScope, a name whose file failed to open for reading earlier
// in the load (under any spelling: DataFileKey) answers null at once.
PFILE* PakFOpen(const char* fileName, const char* mode);
// Closes and frees the handle; answers the close's result.
int PakFClose(PFILE* file);
int PakFSeek(PFILE* file, long offset, int origin);
int PakFTell(PFILE* file);
int PakFRead(void* destination, int elementSize, int elementCount, PFILE* file);
int PakFGetC(PFILE* file);
int PakUnGetC(int character, PFILE* file);
int PakFEof(PFILE* file);

}  // namespace Lumo
