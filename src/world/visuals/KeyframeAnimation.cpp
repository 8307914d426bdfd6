/*
 * Plays a sprite animation read from an XML element whose children are keyed tracks for position,
 * z, size, rotation, image, cel lists and cel delay. LoadFromXml parses each child through
 * ReadTrack and requires keys on all seven tracks. Play starts a per-tick loop in which Update
 * enters the keys lying on the current frame counter through the Enter methods, then applies the
 * per-frame velocity, rotation step, scale factor and cel delay. Draw renders the current cel of
 * the current image at the position with the accumulated transform. The frame counter runs from 0
 * to the highest key frame and wraps.
 */
#include "world/visuals/KeyframeAnimation.h"

#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <type_traits>
#include <utility>

#include "core/TextUtils.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/SysFont.h"
#include "world/visuals/CatalogImage.h"

namespace Lumo {

namespace {

// Below this squared distance two position keys count as one place.
constexpr double kSamePlace = 1e-6;

// Splits at every separator, trimming each part and keeping empty ones: "a,,b" gives "a", "" and
// "b", and an empty text gives one empty part.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        // On the last part end is npos, and substr clamps that huge length to the rest of the
        // text.
        parts.push_back(TrimBlanks(text.substr(start, end - start)));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The comma-separated tokens of a text; none for an empty or blank text.
std::vector<std::string> Tokens(const char* text) {
    const std::string whole = text != nullptr ? TrimBlanks(text) : std::string();
    if (whole.empty()) {
        return {};
    }
    return SplitAt(whole, ',');
}

bool ToInt(const std::string& token, int& value) {
    const char* end = token.data() + token.size();
    const auto result = std::from_chars(token.data(), end, value);
    // The whole token must be consumed, so "12x" and an empty token fail; from_chars also rejects
    // a leading plus sign.
    return !token.empty() && result.ec == std::errc() && result.ptr == end;
}

bool ToDouble(const std::string& token, double& value) {
    const char* end = token.data() + token.size();
    const auto result = std::from_chars(token.data(), end, value);
    return !token.empty() && result.ec == std::errc() && result.ptr == end;
}

// Makes the next keys current while their frame is the frame counter, at most
// one round, so several keys on one frame are all passed in the same tick.
// onEnter(wrapped, sameFrameAsPrevious) runs for each key made current.
template <typename Key, typename OnEnter>
void AdvanceTrack(KeyframeAnimation::Track<Key>& track, const int& frameCounter, OnEnter onEnter) {
    // The loop is bounded by the key count, so a track whose keys all lie on one frame stops after
    // one round. Example: with frames 0, 0 and 5, current -1 and counter 0, key 0 is entered, then
    // key 1 with sameFrame true, and the loop stops at key 2.
    const int count = static_cast<int>(track.keys.size());
    for (int passed = 0; passed < count; ++passed) {
        int next = track.current + 1;
        const bool wrapped = next >= count;
        if (wrapped) {
            next = 0;
        }
        if (track.keys[next].frame != frameCounter) {
            return;
        }
        const int previous = track.current;
        track.current = next;
        const bool sameFrame = previous >= 0 && previous != next &&
                               track.keys[previous].frame == track.keys[next].frame;
        onEnter(wrapped, sameFrame);
    }
}

template <typename Key>
int HighestFrame(const KeyframeAnimation::Track<Key>& track) {
    int highest = 0;
    // Starts at 0, so negative key frames never make the length negative.
    for (const Key& key : track.keys) {
        highest = std::max(highest, key.frame);
    }
    return highest;
}

// Every animation draws with the same small system font. Opening a face means
// a font lookup and parsing the font file, and a level's bushes hold dozens of
// animations, so the living animations share one font; it closes with the last
// of them. Animations may be made on the loading thread, hence the lock.
std::shared_ptr<Font> SharedAnimationFont() {
    static std::mutex lock;
    // Holds the font only weakly, so the font is freed once no animation owns it and is reopened
    // for the next one made.
    static std::weak_ptr<Font> shared;
    std::lock_guard<std::mutex> guard(lock);
    std::shared_ptr<Font> font = shared.lock();
    if (font == nullptr) {
        font = std::make_shared<SysFont>("Arial", 12);
        shared = font;
    }
    return font;
}

}  // namespace

KeyframeAnimation::KeyframeAnimation() : mFont(SharedAnimationFont()) {
    // Rotation and size start before their first key, so AdvanceTrack enters their key 0 through
    // EnterRotationKey and EnterSizeKey; the other tracks count key 0 as already current.
    mRotations.current = -1;
    mSizes.current = -1;
}

KeyframeAnimation::~KeyframeAnimation() = default;

bool KeyframeAnimation::LoadFromXml(const TiXmlElement* element) {
    mLoadError.clear();
    // A reload starts over: no key of the old tracks may stay current.
    mPlaying = false;
    mCurrentCels = nullptr;
    mCelIndex = 0;
    mPositions.current = 0;
    mZs.current = 0;
    mRotations.current = -1;
    mSizes.current = -1;
    mImages.current = 0;
    mCels.current = 0;
    mDelays.current = 0;
    if (element == nullptr) {
        mLoadError = "no animation element";
        return false;
    }
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (!ReadTrack(child)) {
            // ReadTrack leaves the reason in mLoadError, and the child's name and line are put in
            // front of it.
            mLoadError = "\"" + std::string(child->Value()) + "\" in line " +
                         std::to_string(child->Row()) + ": " + mLoadError;
            return false;
        }
    }
    // Every track needs keys because Play, Update and AdvanceCel index keys without checking for
    // empty tracks.
    const std::pair<const char*, bool> empties[] = {
        {"pos", mPositions.keys.empty()}, {"z", mZs.keys.empty()},
        {"size", mSizes.keys.empty()},    {"rot", mRotations.keys.empty()},
        {"img", mImages.keys.empty()},    {"frames", mCels.keys.empty()},
        {"delay", mDelays.keys.empty()}};
    for (const auto& [name, empty] : empties) {
        if (empty) {
            mLoadError = "the animation in line " + std::to_string(element->Row()) + " has no \"" +
                         name + "\" keys";
            return false;
        }
    }
    // A non-null mCurrentCels marks a loaded animation. Play and Reset do nothing while it is
    // null, which is the case after any failed load.
    mCurrentCels = &mCels.keys[0].cels;
    // Example: highest key frames of 10, 4 and 12 make mLength 12, so the counter runs through 13
    // frames, 0 to 12, before wrapping.
    mLength = std::max({HighestFrame(mPositions), HighestFrame(mZs), HighestFrame(mSizes),
                        HighestFrame(mRotations), HighestFrame(mImages), HighestFrame(mCels),
                        HighestFrame(mDelays)});
    return true;
}

bool KeyframeAnimation::ReadTrack(const TiXmlElement* child) {
    const std::string name = child->Value();
    const char* text = child->GetText();
    const auto wrongCount = [this](int width) {
        mLoadError = "the tokens do not make whole keys of " + std::to_string(width);
        return false;
    };
    const auto noNumber = [this](const std::string& token) {
        mLoadError = "\"" + token + "\" is no number of its kind";
        return false;
    };

    // Cel groups are separated by ";" and each reads "frame,cel,cel...". Example: "0,1,2;5,3"
    // gives cels 1 and 2 from frame 0 and cel 3 from frame 5.
    if (name == "frames") {
        std::vector<CelsKey> keys;
        const std::string whole = text != nullptr ? text : "";
        for (const std::string& group : SplitAt(whole, ';')) {
            if (group.empty()) {
                continue;  // a trailing ";" leaves an empty group
            }
            const std::vector<std::string> tokens = SplitAt(group, ',');
            if (tokens.size() < 2) {
                mLoadError = "a cel group needs a frame and at least one cel";
                return false;
            }
            CelsKey key{0, {}};
            for (size_t i = 0; i < tokens.size(); ++i) {
                int value = 0;
                if (!ToInt(tokens[i], value)) {
                    return noNumber(tokens[i]);
                }
                if (i == 0) {
                    key.frame = value;
                } else {
                    key.cels.push_back(value);
                }
            }
            keys.push_back(std::move(key));
        }
        // Keys are built in a local vector and replace the track only after every group has
        // parsed, so a bad group leaves the old keys in place.
        mCels.keys = std::move(keys);
        return true;
    }

    const std::vector<std::string> tokens = Tokens(text);
    // Reads the tokens as keys of the given width; read(first token) fills a key.
    const auto readKeys = [&](size_t width, auto& track, auto read) {
        // Example: three tokens with a width of 2 fail. Zero tokens pass with no keys, which
        // LoadFromXml then reports.
        if (tokens.size() % width != 0) {
            return wrongCount(static_cast<int>(width));
        }
        std::remove_reference_t<decltype(track.keys)> keys;
        for (size_t i = 0; i < tokens.size(); i += width) {
            keys.emplace_back();
            if (!read(&tokens[i], keys.back())) {
                return false;
            }
        }
        track.keys = std::move(keys);
        return true;
    };
    const auto readInt = [&](const std::string& token, int& value) {
        // noNumber records the token in mLoadError and returns false, so this is false exactly
        // when parsing fails.
        return ToInt(token, value) || noNumber(token);
    };
    const auto readDouble = [&](const std::string& token, double& value) {
        return ToDouble(token, value) || noNumber(token);
    };

    if (name == "pos") {
        return readKeys(3, mPositions, [&](const std::string* t, PositionKey& key) {
            return readInt(t[0], key.frame) && readDouble(t[1], key.x) && readDouble(t[2], key.y);
        });
    }
    if (name == "z") {
        return readKeys(2, mZs, [&](const std::string* t, ZKey& key) {
            return readInt(t[0], key.frame) && readInt(t[1], key.z);
        });
    }
    if (name == "size") {
        return readKeys(3, mSizes, [&](const std::string* t, SizeKey& key) {
            return readInt(t[0], key.frame) && readDouble(t[1], key.scaleX) &&
                   readDouble(t[2], key.scaleY);
        });
    }
    if (name == "rot") {
        return readKeys(2, mRotations, [&](const std::string* t, RotationKey& key) {
            double angle = 0;
            const bool read = readInt(t[0], key.frame) && readDouble(t[1], angle);
            // The angle is narrowed from the parsed double; on a failed read the whole key list is
            // discarded anyway.
            key.angle = static_cast<float>(angle);
            return read;
        });
    }
    if (name == "img") {
        return readKeys(4, mImages, [&](const std::string* t, ImageKey& key) {
            int rows = 0;
            int columns = 0;
            if (!readInt(t[0], key.frame) || !readInt(t[2], rows) || !readInt(t[3], columns)) {
                return false;
            }
            // A cel grid of no rows or columns has no cels to show.
            if (rows < 1 || columns < 1) {
                mLoadError = "an image needs at least one cel row and column";
                return false;
            }
            // A name that is not a catalog image still makes a key, with a null image that Draw
            // skips. The grid sizes are written on the image the returned pointer refers to, not
            // on a copy.
            key.image = CatalogImageByName(t[1]);
            if (key.image != nullptr) {
                key.image->mNumRows = rows;
                key.image->mNumCols = columns;
            }
            return true;
        });
    }
    if (name == "delay") {
        return readKeys(2, mDelays, [&](const std::string* t, DelayKey& key) {
            return readInt(t[0], key.frame) && readInt(t[1], key.delay);
        });
    }
    // Unknown child names are accepted and ignored.
    return true;  // other children are not tracks
}

void KeyframeAnimation::Play() {
    if (mCurrentCels == nullptr) {
        return;  // not loaded: there are no keys to play
    }
    ResetTransform();
    mPlaying = true;
    mFrameCounter = 0;
    mPositions.current = 0;
    // Starts at position key 0 and, when a second key exists, moves toward it by the velocity
    // ComputeVelocity finds. The other tracks keep their current keys.
    mX = static_cast<float>(mPositions.keys[0].x);
    mY = static_cast<float>(mPositions.keys[0].y);
    mCelIndex = 0;
    mVelocityX = 0;
    mVelocityY = 0;
    if (mPositions.keys.size() >= 2) {
        ComputeVelocity();
    }
}

void KeyframeAnimation::Reset() {
    if (mCurrentCels == nullptr) {
        return;
    }
    ResetTransform();
    // Snaps back to the current position key; max turns a -1 index into key 0.
    const PositionKey& key = mPositions.keys[std::max(mPositions.current, 0)];
    mX = static_cast<float>(key.x);
    mY = static_cast<float>(key.y);
    mCelIndex = 0;
    mVelocityX = 0;
    mVelocityY = 0;
}

void KeyframeAnimation::ComputeVelocity() {
    const size_t current = static_cast<size_t>(mPositions.current);
    if (current + 1 >= mPositions.keys.size()) {
        return;  // the last key keeps the velocity it had
    }
    const PositionKey& from = mPositions.keys[current];
    const PositionKey& to = mPositions.keys[current + 1];
    // Example: going from (0,0) at frame 0 to (10,20) at frame 5 gives 2 and 4 units per frame.
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const int frames = to.frame - from.frame;
    // Two keys on one frame are a jump, not a motion.
    if (dx * dx + dy * dy < kSamePlace || frames == 0) {
        mVelocityX = 0;
        mVelocityY = 0;
        return;
    }
    mVelocityX = dx / frames;
    mVelocityY = dy / frames;
}

void KeyframeAnimation::ComputeRotationStep() {
    const size_t current = static_cast<size_t>(mRotations.current);
    mRotationStep = 0;
    if (current + 1 >= mRotations.keys.size()) {
        return;
    }
    const RotationKey& from = mRotations.keys[current];
    const RotationKey& to = mRotations.keys[current + 1];
    // The per-frame step is added in radians by RotateRad, so turning from 0 to 1.5 over 3 frames
    // gives 0.5 per frame. The last key, or two keys on one frame, give no step.
    const int frames = to.frame - from.frame;
    if (frames != 0) {
        mRotationStep = (to.angle - from.angle) / static_cast<float>(frames);
    }
}

void KeyframeAnimation::ComputeSizeStep() {
    const size_t current = static_cast<size_t>(mSizes.current);
    mScaleStepX = 1;
    mScaleStepY = 1;
    if (current + 1 >= mSizes.keys.size()) {
        return;
    }
    const SizeKey& from = mSizes.keys[current];
    const SizeKey& to = mSizes.keys[current + 1];
    const int frames = to.frame - from.frame;
    if (frames != 0) {
        // The result is a factor multiplied in on each tick, with 1 meaning no change. Example:
        // scaling from 1 to 2 over 4 frames gives 1.25 per frame.
        mScaleStepX = (to.scaleX - from.scaleX) / frames + 1;
        mScaleStepY = (to.scaleY - from.scaleY) / frames + 1;
    }
}

void KeyframeAnimation::EnterPositionKey(bool wrapped, bool sameFrameAsPrevious) {
    if (wrapped) {
        // AdvanceTrack holds the counter by reference, so this reset is seen at once by the rest
        // of this round and by every track advanced after positions in the same Update.
        mFrameCounter = 0;
    }
    // Key 0 and a jump key snap to their place; other keys keep the position reached by
    // accumulated velocity.
    if (mPositions.current == 0 || sameFrameAsPrevious) {
        const PositionKey& key = mPositions.keys[mPositions.current];
        mX = static_cast<float>(key.x);
        mY = static_cast<float>(key.y);
    }
    ComputeVelocity();
}

void KeyframeAnimation::ResetTransform() {
    mTransform.Reset();
    mScaleX = 1;
    mScaleY = 1;
}

void KeyframeAnimation::ScaleTransform(float scaleX, float scaleY) {
    mTransform.Scale(scaleX, scaleY);
    // These running scale products let EnterRotationKey rebuild a matrix that mixes scale and
    // rotation.
    mScaleX *= scaleX;
    mScaleY *= scaleY;
}

void KeyframeAnimation::EnterSizeKey() {
    const SizeKey& key = mSizes.keys[mSizes.current];
    // The key's scale is absolute, so the matrix starts over from identity before the scale is
    // applied.
    ResetTransform();
    if (key.scaleX != 1 || key.scaleY != 1) {
        ScaleTransform(static_cast<float>(key.scaleX), static_cast<float>(key.scaleY));
    }
    ComputeSizeStep();
}

void KeyframeAnimation::EnterRotationKey(bool sameFrameAsPrevious) {
    // Key 0 starts the turn afresh; a key sharing its frame with the one
    // before is a jump to its angle. The scale stays.
    if (mRotations.current == 0 || sameFrameAsPrevious) {
        if (mTransform.mComplex) {
            // A matrix mixing rotation and scale cannot give up its rotation
            // alone: it is rebuilt from the scale gathered so far.
            mTransform.Reset();
            if (mScaleX != 1 || mScaleY != 1) {
                mTransform.Scale(mScaleX, mScaleY);
            }
        } else {
            // A matrix holding rotation alone can drop it field by field and be marked for
            // recomputation.
            mTransform.mRot = 0;
            mTransform.mHaveRot = false;
            mTransform.mNeedsUpdate = true;
        }
        mTransform.RotateRad(mRotations.keys[mRotations.current].angle);
    }
    ComputeRotationStep();
}

void KeyframeAnimation::AdvanceCel() {
    ++mCelDelayCounter;
    // Example: with delay 3 the counter goes 2, 3, 4 after an advance and the cel moves at 4, so
    // once every third tick; delays 0 and 1 advance on every tick. The index wraps over the
    // current cel list, which always holds at least one cel.
    if (mCelDelayCounter > mDelays.keys[mDelays.current].delay) {
        mCelIndex = (mCelIndex + 1) % static_cast<int>(mCurrentCels->size());
        mCelDelayCounter = 1;
    }
}

void KeyframeAnimation::Update() {
    if (!mPlaying) {
        return;
    }
    // Keys are entered at the current counter before it moves on, so a key at frame f takes effect
    // on the tick when the counter reads f.
    AdvanceTrack(mPositions, mFrameCounter,
                 [this](bool wrapped, bool same) { EnterPositionKey(wrapped, same); });
    AdvanceTrack(mZs, mFrameCounter, [](bool, bool) {});
    AdvanceTrack(mSizes, mFrameCounter, [this](bool, bool) { EnterSizeKey(); });
    AdvanceTrack(mRotations, mFrameCounter, [this](bool, bool same) { EnterRotationKey(same); });
    AdvanceTrack(mImages, mFrameCounter, [](bool, bool) {});
    AdvanceTrack(mCels, mFrameCounter, [this](bool, bool) {
        // A new cel list restarts at its first cel.
        mCurrentCels = &mCels.keys[mCels.current].cels;
        mCelIndex = 0;
    });
    AdvanceTrack(mDelays, mFrameCounter, [](bool, bool) {});

    ++mFrameCounter;
    // After mLength the counter wraps to 0, where each track's key 0 is matched again if it lies
    // on frame 0.
    if (mFrameCounter > mLength) {
        mFrameCounter = 0;
    }

    // Motion is applied after the keys, so a freshly entered key's velocity, step and factor
    // already count on this tick.
    mX = static_cast<float>(mX + mVelocityX);
    mY = static_cast<float>(mY + mVelocityY);
    if (mRotationStep != 0) {
        mTransform.RotateRad(mRotationStep);
    }
    if (mScaleStepX != 1 || mScaleStepY != 1) {
        ScaleTransform(static_cast<float>(mScaleStepX), static_cast<float>(mScaleStepY));
    }
    AdvanceCel();
}

void KeyframeAnimation::Draw(Graphics& g) {
    // Each animation sets the shared font on the graphics before it draws.
    g.SetFont(mFont.get());
    Image* image = GetImage();
    if (image != nullptr && mCurrentCels != nullptr) {
        g.DrawImageCelTransform(image, mX, mY, mTransform, GetCel());
    }
}

int KeyframeAnimation::GetZ() const {
    return mZs.keys.empty() ? 0 : mZs.keys[mZs.current].z;
}

Image* KeyframeAnimation::GetImage() const {
    return mImages.keys.empty() ? nullptr : mImages.keys[mImages.current].image;
}

int KeyframeAnimation::GetCel() const {
    // mCelIndex stays within the current list because AdvanceCel wraps it and each new list resets
    // it to 0.
    return mCurrentCels != nullptr ? (*mCurrentCels)[mCelIndex] : 0;
}

}  // namespace Lumo
