/*
 * Decides which decode each record of a group takes its picture from, then hands the pictures out
 * one record at a time. The constructor merges records into requests by file key and alpha colour.
 * It skips any record whose file key and variant an earlier record already claimed. It then either
 * starts a PicturePrefetch over all requests or drops the slots of single-taker requests. Take
 * reads a request on its first taker, gives copies to earlier takers and the decoded picture
 * itself to the last.
 */
#include "assets/GroupPictures.h"

#include <map>
#include <set>
#include <utility>

#include "assets/PicturePrefetch.h"
#include "data/DataLoad.h"
#include "render/imagelib/PictureLoader.h"

namespace Lumo {

// Example: records (a, X), (a, Y) and (b, X) with one alpha colour make request 0 for a with two
// takers and request 1 for b with one. A further (a, X) record would be skipped and keep slot -1.
GroupPictures::GroupPictures(const std::vector<Record>& records) : mSlots(records.size(), -1) {
    std::map<std::pair<std::string, uint32_t>, size_t> requestOf;
    std::set<std::pair<std::string, std::string>> sharedPictures;
    std::vector<size_t> firstRecords;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& record = records[i];
        // A record of a shared picture made by an earlier record finds it.
        if (!record.wanted || !sharedPictures.emplace(record.fileKey, record.variant).second)
            continue;
        const auto key = std::make_pair(record.fileKey, record.alphaColor);
        auto found = requestOf.find(key);
        if (found == requestOf.end()) {
            found = requestOf.emplace(key, mRequests.size()).first;
            mRequests.emplace_back();
            mRequests.back().path = record.path;
            mRequests.back().alphaColor = record.alphaColor;
        }
        ++mRequests[found->second].takers;
        mSlots[i] = static_cast<int>(found->second);
    }
    const int workers = PicturePrefetch::WorkerCount();
    // One worker or a single request gives nothing to overlap, so no read-ahead starts.
    if (workers >= 2 && mRequests.size() >= 2) {
        std::vector<PicturePrefetch::Request> reads;
        for (const Request& request : mRequests)
            reads.push_back({request.path, request.alphaColor});
        mPrefetch = std::make_unique<PicturePrefetch>(std::move(reads), workers);
        return;
    }
    // Without the read-ahead a picture of one shared picture is read by the
    // host as it makes it.
    for (int& slot : mSlots) {
        if (slot >= 0 && mRequests[static_cast<size_t>(slot)].takers < 2)
            slot = -1;
    }
}

GroupPictures::~GroupPictures() = default;

void GroupPictures::Read(size_t request) {
    Request& wanted = mRequests[request];
    wanted.read = true;
    // A prefetch whose threads all failed to start answers nothing, so its requests are read here
    // instead.
    if (mPrefetch != nullptr && mPrefetch->Reads())
        wanted.picture = mPrefetch->Take(request);
    else
        wanted.picture = ImageLib::LoadPicture(wanted.path, true, wanted.alphaColor);
}

GroupPictures::Outcome GroupPictures::Take(size_t index,
                                           std::unique_ptr<ImageLib::Image>& picture) {
    picture.reset();
    if (index >= mSlots.size() || mSlots[index] < 0)
        return Outcome::None;
    const auto request = static_cast<size_t>(mSlots[index]);
    // The slot is cleared, so a second Take of the same index answers None.
    mSlots[index] = -1;
    Request& wanted = mRequests[request];
    if (!wanted.read)
        Read(request);
    // A failed read stays failed, so every later taker of the request also gets Failed.
    if (wanted.picture == nullptr)
        return Outcome::Failed;
    if (--wanted.takers <= 0) {
        picture = std::move(wanted.picture);
        return Outcome::Picture;
    }
    const ImageLib::Image& decoded = *wanted.picture;
    // Four bytes a pixel: a 256 by 128 picture is paid as 131072 bytes.
    const uint64_t bytes = uint64_t(decoded.GetWidth()) * uint64_t(decoded.GetHeight()) * 4;
    // The copy is a picture the load makes, paid as the decode it spares.
    DataLoad* load = CurrentDataLoad();
    if (load != nullptr && !load->PayMade(Made::Pictures, bytes))
        return Outcome::Failed;
    picture = decoded.Copy();
    return picture != nullptr ? Outcome::Picture : Outcome::Failed;
}

}  // namespace Lumo
