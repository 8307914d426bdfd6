#pragma once

namespace Lumo {

class DDImage;
class Image;
struct SharedImageEntry;

// A use of a picture. Pictures loaded from files are shared through the
// application's shared-image table: a handle holds one use of a record of that
// table (the record's atomic use count), never the image itself, so the
// application knows when nothing uses a picture any more and deletes it in its
// next update. A handle can instead hold an image that is not in the table
// (unshared), optionally owning it.
class ImageHandle {
public:
    SharedImageEntry* mSharedImage = nullptr;  // the record this handle holds one use of
    DDImage* mUnsharedImage = nullptr;
    bool mOwnsUnshared = false;  // delete the unshared image when letting go of it

    ImageHandle() = default;
    // Same record (one more use) and same unshared image; a copy never owns.
    ImageHandle(const ImageHandle& other);
    // CopyFrom.
    ImageHandle& operator=(const ImageHandle& other);
    ~ImageHandle();

    // Release, then take the other handle's record (one more use). The unshared
    // image is not taken over.
    void CopyFrom(const ImageHandle& other);
    // Release, then hold one use of this record (not null).
    void AssignShared(SharedImageEntry* entry);
    // Release, then hold this image unshared; the owns flag keeps its value.
    void AssignUnshared(DDImage* image);
    // Lets go of both: deletes an owned unshared image, gives back the use of
    // the record and, when that was its last use, asks the application to
    // purge unused shared images.
    void Release();

    // The unshared image when there is one, else the record's image, else null.
    DDImage* GetDDImage() const;
    Image* GetImage() const;
    DDImage* GetSharedDDImage() const;
};

}  // namespace Lumo
