#pragma once

#include <memory>
#include <string>

#include "render/imagelib/Image.h"

namespace Lumo {

class DDImage;
class ImageHandle;
class RenderHost;
class SoundManager;

// What the resource manager needs of the application that owns it: shared
// pictures and picture files, the display's 3D mode, the sound manager that
// holds the loaded sounds and the host that image fonts draw for. The
// application object implements it.
class ResourceHost {
public:
    virtual ~ResourceHost() = default;

    // The shared picture of (file, variant); created tells whether this call
    // loaded it. The handle holds one use of the table's record.
    virtual void FindOrLoadSharedImage(ImageHandle& handle, const std::string& file,
                                       const std::string& variant, bool& created) = 0;
    // Whether the table has the shared picture of (file, variant) already.
    // Without an answer every picture of a group is read ahead.
    virtual bool HasSharedImage(const std::string& file, const std::string& variant) {
        (void)file;
        (void)variant;
        return false;
    }
    // As FindOrLoadSharedImage, but a picture this call creates is made from
    // `decoded`, the file's picture read already (with its alpha picture);
    // without one the file is read as FindOrLoadSharedImage reads it.
    virtual void FindOrAdoptSharedImage(ImageHandle& handle, const std::string& file,
                                        const std::string& variant,
                                        std::unique_ptr<ImageLib::Image> decoded, bool& created) {
        (void)decoded;
        FindOrLoadSharedImage(handle, file, variant, created);
    }
    // A new, unshared picture from a file (alpha picture looked up); null when
    // nothing could be read.
    virtual DDImage* LoadImageFile(const std::string& file, bool updateFlags) = 0;
    virtual bool Is3DEnabled() const = 0;
    // Null before the sound manager exists.
    virtual SoundManager* GetResourceSoundManager() = 0;
    // The host of the fonts the manager makes (their pictures are shared there).
    virtual RenderHost* GetFontRenderHost() = 0;
};

}  // namespace Lumo
