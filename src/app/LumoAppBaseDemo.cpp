// Demo recording and playback: the application's side of the demo stream.
// Everything that enters the program from outside passes through here while
// recording, and comes from the recorded stream instead while playing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/AppClock.h"
#include "app/LumoAppBase.h"
#include "app/PointerButtons.h"
#include "assets/SoundManager.h"
#include "core/MersenneTwister.h"
#include "platform/files/AtomicFile.h"
#include "platform/settings/SettingsStore.h"
#include "platform/window/WindowMessages.h"
#include "widgets/InputTarget.h"

namespace Lumo {

namespace {

using Platform::WindowMessage;
namespace Msg = Platform::Msg;

// A pointer move shorter than this in both axes is a short record.
constexpr int kShortMoveLimit = 32;
// The largest settings value any caller reads (the text buffer).
constexpr uint32_t kMaxSettingBytes = 1024;

}  // namespace

// Returns false, leaving the reason to ReadDemoFileContents' error text, when the file at
// mDemoFilePath cannot be taken for this mProductVersion. On success, the recorded seed reseeds
// the random generator, so the replay draws the same numbers the recording did, and the record
// bytes, markers and total update count are loaded into mDemo.
bool LumoAppBase::ReadDemoFile(std::string& error) {
    DemoFileContents contents;
    if (!ReadDemoFileContents(mDemoFilePath, mProductVersion, contents, error)) {
        return false;
    }
    // The seed is kept as an int and cast back to uint32_t in WriteDemoFile, so the bits survive
    // the round trip unchanged.
    mRandSeed = static_cast<int>(contents.seed);
    SeedRandom(contents.seed);
    mDemo.Load(contents.recordBytes);
    mDemo.mMarkers = contents.markers;
    mDemo.mTotalUpdates = contents.totalUpdates;
    return true;
}

// Does nothing unless recording. A failed write only prints a warning on stderr; the run goes on
// and the recording is lost.
void LumoAppBase::WriteDemoFile() {
    if (!mRecordingDemo) {
        return;
    }
    // mUpdateCount at the time of writing becomes the total update count that ReadDemoFile later
    // puts into mDemo.mTotalUpdates.
    const std::vector<uint8_t> bytes =
        SerializeDemoFile(static_cast<uint32_t>(mRandSeed), mProductVersion, mDemo.mMarkers,
                          mUpdateCount, mDemo.Stream());
    if (!Platform::WriteFileAtomically(mDemoFilePath, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "Warning: the recorded demo cannot be written to %s.\n",
                     mDemoFilePath.c_str());
        std::fflush(stderr);
    }
}

void LumoAppBase::WriteDemoTimingPrefix() {
    mDemo.WriteTimingPrefix(mUpdateCount);
}

// Callers treat true as "a record is due at the current update count"; every replay loop below
// stops on false.
bool LumoAppBase::ReadDemoRecordHeader() {
    return mDemo.ReadRecordHeader(mUpdateCount);
}

// Discards whether a record was found; callers that must know this call SyncBufferWithDemo
// directly.
void LumoAppBase::DemoSyncBuffer(Buffer& buffer) {
    SyncBufferWithDemo(buffer);
}

// Returns false only while playing, once no record is left for this synchronisation point. When
// neither recording nor playing, the buffer is left as it is and true is returned, so the caller
// keeps its live value.
bool LumoAppBase::SyncBufferWithDemo(Buffer& buffer) {
    if (mRecordingDemo) {
        mDemo.WriteLongHeader(mUpdateCount, DemoCode::ByteBlock);
        // The length goes first even when there is no data, so the replay's ReadByteBlock always
        // finds a count.
        mDemo.Stream().WriteLong(static_cast<uint32_t>(buffer.GetDataLen()));
        if (buffer.GetData() != nullptr) {
            mDemo.Stream().WriteBytes(buffer.GetData(), buffer.GetDataLen());
        }
    } else if (mPlayingDemo && !mClosedByWindow) {
        // Any display-mode records written ahead of this point have to be consumed first;
        // otherwise TakeRecordForSync would be held up by them.
        ReplayDisplayModesBeforeSync();
        if (!mDemo.TakeRecordForSync(mUpdateCount)) {
            // Past the last record: a record of zeros, an empty block.
            buffer.Clear();
            return false;
        }
        std::vector<uint8_t> bytes;
        if (!mDemo.ReadByteBlock(bytes)) {
            FailInvalidDemo();
            return true;
        }
        buffer.Clear();
        // The recorded bytes replace the live contents, so the caller reads back what the
        // recording saw.
        buffer.SetData(bytes.data(), static_cast<int>(bytes.size()));
    }
    return true;
}

void LumoAppBase::ReplayDisplayModesBeforeSync() {
    // A display set up in the middle of start-up or of handling a message
    // (the first start's switch to full screen) is recorded where it
    // happened, ahead of the synchronisation points that follow it; the
    // replay's loop would take the record only at its next pump. The mode is
    // what the recording had by then, so it is applied here.
    while (ReadDemoRecordHeader() && !mDemo.HeaderIsShort() &&
           mDemo.HeaderCode() == DemoCode::DisplayMode) {
        // A kNone result means no record was consumed (playback off, shutdown or nothing due).
        // Returning here stops the loop, which would otherwise test the same header again without
        // end.
        if (ReplayDueDemoRecord() == ReplayedRecord::kNone) {
            return;
        }
    }
}

// Works for both sides through one packed buffer. Recording stores the text as a length-prefixed
// string. Playback swaps in the recorded block and reads the string back from it.
void LumoAppBase::DemoSyncString(std::string& text) {
    Buffer packed;
    packed.WriteString(text);
    if (mRecordingDemo) {
        // A string is recorded cut to the 65535 bytes its length counts; the
        // recording run goes on with what its replay will read.
        text.resize(std::min(text.size(), Buffer::kMaxStringLength));
    }
    DemoSyncBuffer(packed);
    if (mPlayingDemo && !mClosedByWindow) {
        packed.SeekFront();
        const int length = packed.ReadShort();
        // The first two bytes hold the length. For example, a 5-byte block whose prefix says 10
        // fails the check, because 10 > 5 - 2. A length of zero or less skips the check.
        if (length > 0 && length > packed.GetDataLen() - 2) {
            FailInvalidDemo();
            return;
        }
        packed.SeekFront();
        text = packed.ReadString();
    }
}

// Same pattern as DemoSyncString for one boolean: the live value is recorded, or it is replaced by
// the recorded one while playing.
void LumoAppBase::DemoSyncBool(bool& value) {
    Buffer packed;
    packed.WriteBoolean(value);
    DemoSyncBuffer(packed);
    if (mPlayingDemo && !mClosedByWindow) {
        packed.SeekFront();
        value = packed.ReadBoolean();
    }
}

// Without a demo, the value written into the buffer is read straight back, so the live clock value
// is returned; recording also stores it. While playing, the recorded tick count replaces the
// clock's.
uint32_t LumoAppBase::ReadGameTickCount() {
    const uint32_t now = mClock->GetTickCount();
    Buffer packed;
    packed.WriteLong(now);
    if (!SyncBufferWithDemo(packed)) {
        // Past the demo's last record there is no recorded time to repeat:
        // the game goes on by the clock, as a run without a demo does, so
        // that what it times (the logo's pictures) does not stand still.
        return now;
    }
    // A recorded block too short for a tick count is no block this program
    // wrote.
    if (mPlayingDemo && !mClosedByWindow && packed.GetDataLen() < 4) {
        FailInvalidDemo();
        return 0;
    }
    packed.SeekFront();
    // The four bytes checked above are read as the tick count.
    return packed.ReadLong();
}

// Replays every record due at the current update count, one after another, until
// ReplayDueDemoRecord reports that none is left.
void LumoAppBase::ReplayDemoRecords() {
    while (ReplayDueDemoRecord() != ReplayedRecord::kNone) {
    }
}

// Replays the records of one recorded message pump. Records of kind kOther are replayed freely in
// between. Returns true when it stops because another message's input is next, and false when no
// record is due, playback has ended or the program is shutting down.
bool LumoAppBase::ReplayDemoMessage() {
    bool replayedInput = false;
    while (mPlayingDemo && !mShutdown && ReadDemoRecordHeader()) {
        const ReplayedRecord next = HeldDemoRecordKind();
        if (replayedInput && next != ReplayedRecord::kOther) {
            // Recorded input of another message is still due: the recording
            // took it from the queue at the next pump.
            return true;
        }
        ReplayDueDemoRecord();
        // Matches RecordQueuedInput, which writes a PointerEntered record right after the move and
        // button records of the same pointer message.
        if (next == ReplayedRecord::kPointer && ReadDemoRecordHeader() && !mDemo.HeaderIsShort() &&
            mDemo.HeaderCode() == DemoCode::PointerEntered) {
            // The message that moved the pointer or pressed a button also
            // noted the pointer entering the window.
            ReplayDueDemoRecord();
        }
        // Once any pointer or input record has been replayed, the next such record marks the start
        // of the following message.
        replayedInput = replayedInput || next != ReplayedRecord::kOther;
    }
    return false;
}

// Every short header (pointer moves and button presses alike) and the absolute move count as
// pointer records. The listed codes are other queued input. Synchronisation payloads, display
// modes, loading hand-overs and fillers are kOther.
LumoAppBase::ReplayedRecord LumoAppBase::HeldDemoRecordKind() const {
    if (mDemo.HeaderIsShort()) {
        return ReplayedRecord::kPointer;
    }
    switch (mDemo.HeaderCode()) {
        case DemoCode::PointerMoveAbsolute:
            return ReplayedRecord::kPointer;
        case DemoCode::Activation:
        case DemoCode::SizeChange:
        case DemoCode::KeyDown:
        case DemoCode::KeyUp:
        case DemoCode::Character:
        case DemoCode::WindowClosed:
        case DemoCode::PointerEntered:
        case DemoCode::PointerLeft:
        case DemoCode::MouseWheel:
            return ReplayedRecord::kInput;
        default:
            return ReplayedRecord::kOther;
    }
}

// Acts on the one record due at the current update count, if any, and returns its kind. It returns
// kNone without consuming anything when playback is off, the program is shutting down or no record
// is due.
LumoAppBase::ReplayedRecord LumoAppBase::ReplayDueDemoRecord() {
    if (!mPlayingDemo || mShutdown || !ReadDemoRecordHeader()) {
        return ReplayedRecord::kNone;
    }
    const ReplayedRecord kind = HeldDemoRecordKind();
    InputTarget* target = mInputTarget;
    Buffer& stream = mDemo.Stream();
    // A synchronisation point reached while acting on this record reads
    // the record after it.
    mDemo.ConsumeRecord();
    const int code = mDemo.HeaderCode();
    if (mDemo.HeaderIsShort()) {
        if (code == DemoCode::ShortPointerMove) {
            // The deltas are 6-bit signed values, covering the moves under kShortMoveLimit that
            // RecordQueuedInput writes. For example, a last point of (100,50) with deltas +5 and
            // -3 gives (105,47).
            mDemo.mLastX += static_cast<int32_t>(stream.ReadBits(6, true));
            mDemo.mLastY += static_cast<int32_t>(stream.ReadBits(6, true));
            // The replayed position is stored even when there is no input target to receive it.
            mReplayedPointer.Store(mDemo.mLastX, mDemo.mLastY);
            if (target) {
                target->MouseMove(mDemo.mLastX, mDemo.mLastY);
            }
        } else {
            // One bit tells press from release, then a 3-bit signed click code follows. The button
            // acts at the last replayed pointer position.
            const bool down = stream.ReadBits(1) != 0;
            const int click = static_cast<int32_t>(stream.ReadBits(3, true));
            if (target && down) {
                target->MouseDown(mDemo.mLastX, mDemo.mLastY, click);
            } else if (target) {
                target->MouseUp(mDemo.mLastX, mDemo.mLastY, click);
            }
        }
        return kind;
    }
    switch (code) {
        case DemoCode::PointerMoveAbsolute:
            // The absolute position is read as two unsigned 12-bit values, each from 0 to 4095.
            mDemo.mLastX = static_cast<int>(stream.ReadBits(12));
            mDemo.mLastY = static_cast<int>(stream.ReadBits(12));
            mReplayedPointer.Store(mDemo.mLastX, mDemo.mLastY);
            if (target) {
                target->MouseMove(mDemo.mLastX, mDemo.mLastY);
            }
            break;
        case DemoCode::Activation:
            mActive = stream.ReadBits(1) != 0;
            RefreshFocusState();
            // On becoming active in full-screen mode, the target's whole tree is invalidated.
            if (mActive && !mIsWindowed && target) {
                target->InvalidateTree();
            }
            // Deactivation while a URL is pending hands that URL to OnUrlOpened.
            if (!mActive && mUrlPending) {
                OnUrlOpened(mPendingUrl);
            }
            break;
        case DemoCode::SizeChange: {
            const bool minimized = stream.ReadByte() != 0;
            // Sound is muted or unmuted only when the minimized state actually changes and the
            // program is not shutting down. The focus state is refreshed in every case.
            if (!mShutdown && minimized != mMinimized) {
                mMinimized = minimized;
                if (minimized) {
                    Mute(true);
                } else {
                    Unmute(true);
                    if (target) {
                        target->InvalidateTree();
                    }
                }
            }
            RefreshFocusState();
            break;
        }
        case DemoCode::KeyDown: {
            const int key = static_cast<int>(stream.ReadBits(8));
            if (target) {
                target->KeyDown(key);
            }
            break;
        }
        case DemoCode::KeyUp: {
            const int key = static_cast<int>(stream.ReadBits(8));
            if (target) {
                target->KeyUp(key);
            }
            break;
        }
        case DemoCode::Character: {
            // The wide bit chooses 16 or 8 bits. The recording side always writes the wide form.
            const bool wide = stream.ReadBits(1) != 0;
            const uint32_t character = stream.ReadBits(wide ? 16 : 8);
            if (target) {
                target->CharInput(static_cast<uint16_t>(character & 0xFFFF));
            }
            break;
        }
        case DemoCode::WindowClosed:
            // From here on the synchronisation points stop reading the demo, because they all
            // check mClosedByWindow, and setting writes report success.
            mClosedByWindow = true;
            Quit();
            break;
        case DemoCode::PointerEntered:
            mPointerInside = true;
            ApplyCursor();
            break;
        case DemoCode::PointerLeft:
            if (target) {
                target->MouseExit();
            }
            mPointerInside = false;
            ApplyCursor();
            break;
        case DemoCode::MouseWheel: {
            // The wheel record holds a signed 8-bit notch count.
            const int delta = static_cast<int32_t>(stream.ReadBits(8, true));
            if (target) {
                target->MouseWheel(delta);
            }
            break;
        }
        case DemoCode::LoadingHandedOver:
            mDemoLoadingFinished = true;
            break;
        case DemoCode::DisplayMode:
            // Reads the two bytes RecordDisplayMode writes, in the same order.
            mIsWindowed = stream.ReadByte() != 0;
            mRefreshRate = stream.ReadByte();
            break;
        case DemoCode::SettingRead:
        case DemoCode::SettingWrite:
        case DemoCode::TransferResult:
        case DemoCode::ByteBlock:
            // A synchronisation point's record that no point of the replay
            // took at its update: the recording went where the replay does
            // not (above all, what its end saved after its last update). It
            // is passed over whole, payload and all, so that the next record
            // is read from its start.
            if (!mDemo.SkipSyncPayload(code)) {
                FailInvalidDemo();
            }
            break;
        default:
            // Fillers are passed over here.
            break;
    }
    return kind;
}

// Writes the records for one queued message before it is dispatched. Does nothing unless
// recording, or while shutting down.
void LumoAppBase::RecordQueuedInput(const WindowMessage& message, bool toMainWindow) {
    if (!mRecordingDemo || mShutdown) {
        return;
    }
    Buffer& stream = mDemo.Stream();
    const uint32_t kind = message.message;
    // Every pointer message from MouseMove to MButtonUp takes this branch. Its position is read
    // from lparam as signed words.
    if (kind >= Msg::MouseMove && kind <= Msg::MButtonUp) {
        const int x = Platform::LowWordSigned(message.lparam);
        const int y = Platform::HighWordSigned(message.lparam);
        // An unmoved pointer writes no move record, so a click at the same spot records only the
        // button.
        if (x != mDemo.mLastX || y != mDemo.mLastY) {
            const int dx = x - mDemo.mLastX;
            const int dy = y - mDemo.mLastY;
            // For example, from (100,100) to (110,90) gives deltas 10 and -10, which take a short
            // record. From (100,100) to (200,100) gives dx = 100, which takes the absolute form.
            if (std::abs(dx) < kShortMoveLimit && std::abs(dy) < kShortMoveLimit) {
                mDemo.WriteShortHeader(mUpdateCount, DemoCode::ShortPointerMove);
                stream.WriteBits(static_cast<uint32_t>(dx), 6);
                stream.WriteBits(static_cast<uint32_t>(dy), 6);
            } else {
                mDemo.WriteLongHeader(mUpdateCount, DemoCode::PointerMoveAbsolute);
                stream.WriteBits(static_cast<uint32_t>(x), 12);
                stream.WriteBits(static_cast<uint32_t>(y), 12);
            }
        }
        const int click = ClickCodeOf(kind);
        if (click != 0) {
            mDemo.WriteShortHeader(mUpdateCount, DemoCode::ShortMouseButton);
            stream.WriteBits(IsButtonPress(kind) ? 1 : 0, 1);
            stream.WriteBits(static_cast<uint32_t>(click), 3);
        }
        // The last point moves exactly as the replay moves it, by the same delta or to the same
        // absolute value, so both sides stay in step.
        mDemo.mLastX = x;
        mDemo.mLastY = y;
        // The dispatcher is about to notice the pointer inside the window.
        if (!mCrashed && !mPointerInside) {
            mDemo.WriteLongHeader(mUpdateCount, DemoCode::PointerEntered);
        }
        return;
    }
    switch (kind) {
        case Msg::ActivateApp:
            // Activation and size changes are recorded only for the main window. Key, character,
            // close and wheel messages are recorded whatever window they are for.
            if (toMainWindow) {
                mDemo.WriteLongHeader(mUpdateCount, DemoCode::Activation);
                stream.WriteBits(message.wparam != 0 ? 1 : 0, 1);
            }
            break;
        case Msg::Size:
            if (toMainWindow) {
                mDemo.WriteLongHeader(mUpdateCount, DemoCode::SizeChange);
                // Only "minimized or not" is kept; the replay compares it against mMinimized.
                stream.WriteByte(message.wparam == Platform::SizeKind::Minimized ? 1 : 0);
            }
            break;
        case Msg::KeyDown:
        case Msg::SysKeyDown:
            mDemo.WriteLongHeader(mUpdateCount, DemoCode::KeyDown);
            stream.WriteBits(static_cast<uint32_t>(message.wparam), 8);
            break;
        case Msg::KeyUp:
        case Msg::SysKeyUp:
            mDemo.WriteLongHeader(mUpdateCount, DemoCode::KeyUp);
            stream.WriteBits(static_cast<uint32_t>(message.wparam), 8);
            break;
        case Msg::Char:
            mDemo.WriteLongHeader(mUpdateCount, DemoCode::Character);
            stream.WriteBits(1, 1);
            stream.WriteBits(static_cast<uint32_t>(message.wparam), 16);
            break;
        case Msg::Close:
            mDemo.WriteLongHeader(mUpdateCount, DemoCode::WindowClosed);
            break;
        case Msg::MouseWheel: {
            // The wheel amount in wparam's high word is divided by kWheelDelta; for example, 2 ×
            // kWheelDelta gives two notches. The result is written in 8 bits and read back signed.
            const int notches = Platform::HighWordSigned(static_cast<int64_t>(message.wparam)) /
                                Platform::kWheelDelta;
            mDemo.WriteLongHeader(mUpdateCount, DemoCode::MouseWheel);
            stream.WriteBits(static_cast<uint32_t>(notches), 8);
            break;
        }
        default:
            break;
    }
}

// A crossing is a header with no payload.
void LumoAppBase::RecordPointerCrossing(bool inside) {
    if (mRecordingDemo && !mShutdown) {
        mDemo.WriteLongHeader(mUpdateCount,
                              inside ? DemoCode::PointerEntered : DemoCode::PointerLeft);
    }
}

// A header with no payload; replaying it sets mDemoLoadingFinished.
void LumoAppBase::RecordLoadingHandedOver() {
    if (mRecordingDemo) {
        mDemo.WriteLongHeader(mUpdateCount, DemoCode::LoadingHandedOver);
    }
}

// The refresh rate is cast to uint8_t, so only its low 8 bits are written.
void LumoAppBase::RecordDisplayMode() {
    if (mRecordingDemo) {
        mDemo.WriteLongHeader(mUpdateCount, DemoCode::DisplayMode);
        mDemo.Stream().WriteByte(mIsWindowed ? 1 : 0);
        mDemo.Stream().WriteByte(static_cast<uint8_t>(mRefreshRate));
    }
}

// Expects the held record to be a display-mode record: it consumes it and reads the two bytes
// without checking the code or ReadDemoRecordHeader's result.
void LumoAppBase::ReadDisplayModeRecord() {
    ReadDemoRecordHeader();
    mDemo.ConsumeRecord();
    mIsWindowed = mDemo.Stream().ReadByte() != 0;
    mRefreshRate = mDemo.Stream().ReadByte();
}

// Returns false when not playing, so the caller reads the real settings store. Otherwise the
// answer comes from the demo, and succeeded stays false after a window close, past the last
// record, or when the recorded success bit is zero.
bool LumoAppBase::ReplaySettingRead(Platform::SettingValue& value, bool& succeeded) {
    if (!mPlayingDemo) {
        return false;
    }
    succeeded = false;
    if (mClosedByWindow) {
        return true;
    }
    // Past the last record the success bit reads zero: nothing was found.
    if (!mDemo.TakeRecordForSync(mUpdateCount)) {
        return true;
    }
    Buffer& stream = mDemo.Stream();
    if (stream.ReadBits(1) == 0) {
        return true;
    }
    // The 64 bits are the type and length longs written by RecordSettingRead.
    if (!mDemo.HasBitsLeft(64)) {
        FailInvalidDemo();
        return true;
    }
    const uint32_t type = stream.ReadLong();
    const uint32_t length = stream.ReadLong();
    // The answer must fit the reader's buffer and the file.
    std::vector<uint8_t> data;
    // Lengths over kMaxSettingBytes, or longer than the bytes the stream has left, end playback as
    // invalid.
    if (length > kMaxSettingBytes || !mDemo.ReadCountedBytes(length, data)) {
        FailInvalidDemo();
        return true;
    }
    value.type = static_cast<Platform::SettingType>(type);
    value.data = std::move(data);
    succeeded = true;
    return true;
}

void LumoAppBase::RecordSettingRead(bool succeeded, const Platform::SettingValue& value) {
    if (!mRecordingDemo) {
        return;
    }
    // Layout: a success bit, then, only on success, the type, the byte count and the bytes.
    mDemo.WriteLongHeader(mUpdateCount, DemoCode::SettingRead);
    Buffer& stream = mDemo.Stream();
    stream.WriteBits(succeeded ? 1 : 0, 1);
    if (succeeded) {
        stream.WriteLong(static_cast<uint32_t>(value.type));
        stream.WriteLong(static_cast<uint32_t>(value.data.size()));
        if (!value.data.empty()) {
            stream.WriteBytes(value.data.data(), static_cast<int>(value.data.size()));
        }
    }
}

// Returns false when not playing, so the real write's result is used. After the window was closed,
// writes are reported as succeeded without reading the demo.
bool LumoAppBase::ReplaySettingWrite(bool& succeeded) {
    if (!mPlayingDemo) {
        return false;
    }
    if (mClosedByWindow) {
        succeeded = true;
        return true;
    }
    // Past the last record the success bit reads zero.
    succeeded = mDemo.TakeRecordForSync(mUpdateCount) && mDemo.Stream().ReadBits(1) != 0;
    return true;
}

void LumoAppBase::RecordSettingWrite(bool succeeded) {
    if (mRecordingDemo) {
        mDemo.WriteLongHeader(mUpdateCount, DemoCode::SettingWrite);
        mDemo.Stream().WriteBits(succeeded ? 1 : 0, 1);
    }
}

// Closes the recording with a Filler header, which the replay passes over, writes the file and
// returns its path, or an empty string when not recording. Both modes are turned off afterwards,
// so later calls neither record nor replay.
std::string LumoAppBase::FinishDemoForCrash() {
    std::string written;
    if (mRecordingDemo) {
        mDemo.WriteLongHeader(mUpdateCount, DemoCode::Filler);
        WriteDemoFile();
        written = mDemoFilePath;
    }
    mRecordingDemo = false;
    mPlayingDemo = false;
    return written;
}

void LumoAppBase::FailInvalidDemo() {
    // Playback is turned off before the error is shown, so from then on every method above acts as
    // in a run without a demo.
    mPlayingDemo = false;
    ShowFatalError("Invalid demo file.");
    ExitWithCode(kFatalErrorExitCode);
}

// Returns true after giving control back (a frame drawn, or no progress made) while a jump is
// still under way. Returns false once the replay has reached mDemoJumpTarget and fast-forward is
// off, unmuting sound at that point.
bool LumoAppBase::RunDemoJumpStep() {
    const auto jumping = [this] {
        return mPlayingDemo && (mUpdateCount < mDemoJumpTarget || mDemoFastForward);
    };
    if (jumping()) {
        if (!mDemoMutedForJump && !mDemoSingleStepDraw) {
            mDemoMutedForJump = true;
            Mute(true);
        }
        if (!mDemoDrawClockSet) {
            mDemoDrawClock = mClock->GetTickCount();
            mDemoDrawClockSet = true;
        }
        // With vsync, this is the number of updates per displayed frame. For example, an update
        // period of 10 and a refresh rate of 60 give 1000 / 600 ≈ 1.667.
        const float amount =
            mVSyncUpdates
                ? static_cast<float>(1000.0 / (static_cast<double>(mUpdatePeriod) * mRefreshRate))
                : 1.0f;
        while (jumping()) {
            ResetUpdateTimer();
            const int before = mUpdateCount;
            ReplayDemoRecords();
            if (UpdateIfAllowed()) {
                // The carry gathers the fraction of an update owed. With 1.667 and a carry of 0,
                // it becomes 0.667 and no extra update runs; next time it becomes 1.333, so one
                // extra update runs and 0.333 is left.
                mUpdateCarry = amount + mUpdateCarry - 1.0;
                ProcessDeferredDeletions();
                while (mUpdateCarry >= 1.0) {
                    ReplayDemoRecords();
                    if (!UpdateIfAllowed()) {
                        break;
                    }
                    ProcessDeferredDeletions();
                    mUpdateCarry -= 1.0;
                }
                PerformFractionalUpdate(amount);
                ProcessDeferredDeletions();
            }
            // An update count that did not move means UpdateIfAllowed refused; returning hands
            // control back instead of spinning.
            if (mUpdateCount == before) {
                return true;
            }
            const uint32_t now = mClock->GetTickCount();
            // The unsigned subtraction still gives the elapsed time when the tick count wraps. A
            // frame is drawn at most once per second of clock time unless a single-step draw was
            // asked for.
            if (now - mDemoDrawClock >= 1000 || mDemoSingleStepDraw) {
                mDemoSingleStepDraw = false;
                mDemoDrawClock = now;
                DrawFrame();
                return true;
            }
        }
    }
    // Sounds started during the jump are stopped before sound is turned back on.
    if (mDemoMutedForJump) {
        mDemoMutedForJump = false;
        if (mSoundManager != nullptr) {
            mSoundManager->StopAllSounds();
        }
        Unmute(true);
    }
    return false;
}

}  // namespace Lumo
