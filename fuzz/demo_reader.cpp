// Feeds arbitrary bytes to the demo file reader, then walks the record stream
// as a replay would, reading every payload through the checked readers or,
// at every other update, passing over the payloads of synchronisation points
// as the replay does with a record no point took; past the end, points take
// records of zeros.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/DemoStream.h"

namespace {

void ReadPayload(Lumo::DemoStream& demo, bool passOver) {
    Lumo::Buffer& stream = demo.Stream();
    if (demo.HeaderIsShort()) {
        stream.ReadBits(demo.HeaderCode() == Lumo::DemoCode::ShortPointerMove ? 12 : 4, true);
        return;
    }
    if (passOver) {
        switch (demo.HeaderCode()) {
            case Lumo::DemoCode::SettingRead:
            case Lumo::DemoCode::SettingWrite:
            case Lumo::DemoCode::TransferResult:
            case Lumo::DemoCode::ByteBlock:
                demo.SkipSyncPayload(demo.HeaderCode());
                return;
            default:
                break;
        }
    }
    std::vector<uint8_t> bytes;
    std::string text;
    switch (demo.HeaderCode()) {
        case Lumo::DemoCode::PointerMoveAbsolute:
            stream.ReadBits(24);
            break;
        case Lumo::DemoCode::Character:
            stream.ReadBits(stream.ReadBits(1) != 0 ? 16 : 8);
            break;
        case Lumo::DemoCode::SettingRead:
            if (stream.ReadBits(1) != 0 && demo.HasBitsLeft(64)) {
                stream.ReadLong();
                demo.ReadCountedBytes(stream.ReadLong(), bytes);
            }
            break;
        case Lumo::DemoCode::TransferResult:
            stream.ReadLong();
            stream.ReadByte();
            demo.ReadCheckedString(text);
            break;
        case Lumo::DemoCode::ByteBlock:
            demo.ReadByteBlock(bytes);
            break;
        default:
            stream.ReadBits(8);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    Lumo::DemoFileContents contents;
    std::string error;
    if (!Lumo::ParseDemoFile(bytes, "1.00", contents, error)) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    Lumo::DemoStream demo;
    demo.Load(contents.recordBytes);
    int update = 0;
    while (!demo.Exhausted() && !demo.IsCorrupt()) {
        if (!demo.ReadRecordHeader(update)) {
            if (demo.Exhausted()) {
                break;
            }
            ++update;
            continue;
        }
        demo.ConsumeRecord();
        ReadPayload(demo, update % 2 == 1);
    }
    if (!demo.IsCorrupt() && demo.TakeRecordForSync(update)) {
        std::abort();  // the walk ended with a record left
    }
    return 0;
}
