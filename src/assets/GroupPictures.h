#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/imagelib/Image.h"

namespace Lumo {

class PicturePrefetch;

// The pictures a resource group's image records decode. Records that read
// the same files with the same alpha colour share one decode whatever their
// variants: the variant keeps the records' shared pictures apart, not what
// they read. The first record that makes a shared picture of its own gets a
// copy of the decoded picture and the last the picture itself, each copy
// paid for from the group's load. When the machine has the cores and there
// are two pictures or more to read, they are read ahead on worker threads.
class GroupPictures {
public:
    // What one record of the group would decode for a shared picture of its
    // own; records that decode nothing (another kind, a picture the program
    // fills, a shared picture made already) are left out by `wanted`.
    struct Record {
        bool wanted = false;
        std::string path;
        uint32_t alphaColor = 0xFFFFFF;
        // What the decode reads (ImageLib::PictureFileKey) and the record's
        // shared picture (the variant in upper case).
        std::string fileKey;
        std::string variant;
    };

    // Plans the decodes of the group's records, index by index; the read-
    // ahead's workers join the load current on the calling thread.
    explicit GroupPictures(const std::vector<Record>& records);
    ~GroupPictures();
    GroupPictures(const GroupPictures&) = delete;
    GroupPictures& operator=(const GroupPictures&) = delete;

    enum class Outcome {
        // Nothing planned for the record: the host reads the file itself.
        None,
        Picture,
        // The file could not be read, or the load refused to pay for a copy.
        Failed,
    };
    // The decoded picture of record index, taken by the record.
    Outcome Take(size_t index, std::unique_ptr<ImageLib::Image>& picture);

private:
    struct Request {
        std::string path;
        uint32_t alphaColor = 0xFFFFFF;
        // Shared pictures still to be made from the decode.
        int takers = 0;
        bool read = false;
        std::unique_ptr<ImageLib::Image> picture;
    };

    void Read(size_t request);

    std::vector<Request> mRequests;
    // The request each record takes from, -1 for none.
    std::vector<int> mSlots;
    std::unique_ptr<PicturePrefetch> mPrefetch;
};

}  // namespace Lumo
