// The replay's marker list opened over a large marker table: the choices
// made from the table, the list box of the dialog's font and size filled
// with them and fitted sideways, and its first picture drawn; then a page
// further down (and along, for long names) drawn again, as a player scrolls.
// BM_MarkerListOpen takes the number of markers (short names, a 1.2 MB demo
// holds 200,000); BM_MarkerListOpenLongNames takes the number of names of
// 65,535 characters (16 make a 1 MB demo).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DemoControls.h"
#include "app/DemoStream.h"
#include "app/MarkerListDialog.h"
#include "core/TextUtils.h"
#include "platform/window/VirtualKeys.h"
#include "render/MemoryImage.h"
#include "render/SysFont.h"
#include "widgets/ListBox.h"
#include "widgets/WidgetManager.h"

namespace {

constexpr int kTotalUpdates = 2000000;
constexpr int kPeriodMs = 10;

std::vector<Lumo::DemoMarker> Markers(int count, size_t nameLength) {
    std::vector<Lumo::DemoMarker> markers;
    markers.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string name = nameLength > 0 ? std::string(nameLength, static_cast<char>('a' + i % 26))
                                          : "m" + std::to_string(i);
        markers.push_back({std::move(name), 1000 + i});
    }
    return markers;
}

// The dialog's list, drawn into a picture of the dialog's client area.
struct OpenList {
    explicit OpenList(const std::vector<Lumo::MarkerChoice>& choices) {
        manager.SetInputMapping(0, 0, 800, 600, 0, 0, 800, 600);
        canvas.SetSize(Lumo::MarkerListDialog::ClientWidth(),
                       Lumo::MarkerListDialog::ClientHeight());
        manager.mImage = &canvas;
        for (const Lumo::MarkerChoice& choice : choices) {
            box.AddLine(Lumo::WidenText(choice.text));
        }
        box.FitHorizontalExtent();
        box.ResizeRect(Lumo::MarkerListDialog::ListRect());
        manager.AddChild(&box);
        manager.SetFocus(&box);
        manager.RedrawDirty();
    }
    ~OpenList() { manager.RemoveChild(&box); }

    // No host, as the dialog's own window has none.
    Lumo::WidgetManager manager{nullptr};
    Lumo::MemoryImage canvas;
    Lumo::SysFont font{nullptr, "Tahoma", 8, Lumo::SysFont::kAnsiCharSet};
    Lumo::ListBox box{Lumo::MarkerListDialog::kListId, &font, nullptr};
};

void Open(benchmark::State& state, int markers, size_t nameLength) {
    const std::vector<Lumo::DemoMarker> table = Markers(markers, nameLength);
    size_t lines = 0;
    for (auto _ : state) {
        const std::vector<Lumo::MarkerChoice> choices =
            Lumo::MarkerChoicesAfter(table, 0, kTotalUpdates, kPeriodMs);
        OpenList list(choices);
        lines = static_cast<size_t>(list.box.GetLineCount());
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_MarkerListOpen(benchmark::State& state) {
    Open(state, static_cast<int>(state.range(0)), 0);
}

void BM_MarkerListOpenLongNames(benchmark::State& state) {
    Open(state, static_cast<int>(state.range(0)), 65535);
}

// One page down (and one step along) and the list drawn again.
void Scroll(benchmark::State& state, size_t nameLength) {
    const std::vector<Lumo::MarkerChoice> choices = Lumo::MarkerChoicesAfter(
        Markers(static_cast<int>(state.range(0)), nameLength), 0, kTotalUpdates, kPeriodMs);
    OpenList list(choices);
    for (auto _ : state) {
        list.box.KeyDown(Lumo::Platform::VirtualKey::Next);
        list.box.KeyDown(Lumo::Platform::VirtualKey::Right);
        if (list.box.GetSelectedIndex() == list.box.GetLineCount() - 1) {
            list.box.KeyDown(Lumo::Platform::VirtualKey::Home);
        }
        list.manager.RedrawDirty();
    }
}

void BM_MarkerListScrollPage(benchmark::State& state) {
    Scroll(state, 0);
}

void BM_MarkerListScrollPageLongNames(benchmark::State& state) {
    Scroll(state, 65535);
}

}  // namespace

BENCHMARK(BM_MarkerListOpen)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkerListOpenLongNames)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkerListScrollPage)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkerListScrollPageLongNames)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
