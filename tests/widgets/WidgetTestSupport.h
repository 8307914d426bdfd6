/*
 * Test helpers for the widget manager tests. FillRecordingImage is a draw target that records each
 * fill, blit and line it receives. LogWidget appends every callback it gets to a shared log. Only
 * filters that log by prefix, and SizeManager gives a manager an 800 x 600 identity mapping.
 */
#pragma once

#include <string>
#include <vector>

#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace WidgetTest {

// An image that records the fills drawn into it, in destination pixels.
class FillRecordingImage : public Lumo::Image {
public:
    struct Fill {
        Lumo::Rect mRect;
        Lumo::Color mColor;
    };

    // Only the size fields inherited from Lumo::Image are set.
    FillRecordingImage(int width, int height) {
        mWidth = width;
        mHeight = height;
    }

    struct BlitCall {
        int mX = 0;
        int mY = 0;
        Lumo::Rect mSource;
        Lumo::Color mColor;
        Lumo::Image* mImage = nullptr;
    };

    // Records the rectangle unchanged and ignores the last argument, so tests can compare exact
    // destination rectangles.
    void FillRect(const Lumo::Rect& rect, const Lumo::Color& color, int) override {
        mFills.push_back({rect, color});
    }
    void Blit(Lumo::Image* image, int x, int y, const Lumo::Rect& source, const Lumo::Color& color,
              int) override {
        mBlits.push_back({x, y, source, color, image});
    }

    // A line as its two end points, x1, y1, x2, y2.
    struct Line {
        std::vector<int> mEnds;
        Lumo::Color mColor;
    };

    // Casting to int truncates toward zero, so 2.9 is recorded as 2 and -0.5 as 0.
    void DrawLine(double startX, double startY, double endX, double endY, const Lumo::Color& color,
                  int) override {
        mLines.push_back({{static_cast<int>(startX), static_cast<int>(startY),
                           static_cast<int>(endX), static_cast<int>(endY)},
                          color});
    }

    std::vector<Fill> mFills;
    std::vector<BlitCall> mBlits;
    std::vector<Line> mLines;
};

// A widget that writes every callback it gets into a shared log as
// "<name>.<event>[ args]", and fills its rectangle when drawn.
class LogWidget : public Lumo::Widget {
public:
    LogWidget(std::vector<std::string>* log, std::string name)
        : mLog(log), mName(std::move(name)) {}

    // Does nothing when the log pointer is null.
    void Note(const std::string& event) {
        if (mLog != nullptr) {
            mLog->push_back(mName + "." + event);
        }
    }
    static std::string Pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

    // Update, OnDetached, the focus calls, KeyDown, MouseDown and MouseUp call the Widget version
    // before logging; the other overrides only log.
    void Update() override {
        Widget::Update();
        Note("Update");
    }
    void UpdateSmooth(float) override { Note("UpdateSmooth"); }
    void Draw(Lumo::Graphics& g) override {
        Note("Draw");
        g.SetColor(mFillColor);
        g.FillRect(0, 0, mWidth, mHeight);
    }
    // Fills a single pixel at the origin, so an overlay fill can be told from a Draw fill by its
    // size.
    void DrawOnTop(Lumo::Graphics& g) override {
        Note("DrawOnTop");
        g.SetColor(mFillColor);
        g.FillRect(0, 0, 1, 1);
    }
    void OnDetached(Lumo::WidgetManager* manager) override {
        Widget::OnDetached(manager);
        Note("OnDetached");
    }
    void GotFocus() override {
        Widget::GotFocus();
        Note("GotFocus");
    }
    void LostFocus() override {
        Widget::LostFocus();
        Note("LostFocus");
    }
    void KeyDown(int key) override {
        Widget::KeyDown(key);
        Note("KeyDown " + std::to_string(key));
    }
    void KeyUp(int key) override { Note("KeyUp " + std::to_string(key)); }
    // wchar_t is logged as its number, so 'a' appears as CharInput 97.
    void CharInput(wchar_t c) override { Note("CharInput " + std::to_string(c)); }
    void MouseEnter() override { Note("MouseEnter"); }
    void MouseLeave() override { Note("MouseLeave"); }
    void MouseMove(int x, int y) override { Note("MouseMove " + Pair(x, y)); }
    void MouseDown(int x, int y, int code) override {
        Widget::MouseDown(x, y, code);
        Note("MouseDown " + Pair(x, y) + " " + std::to_string(code));
    }
    void MouseUp(int x, int y, int code) override {
        Widget::MouseUp(x, y, code);
        Note("MouseUp " + Pair(x, y) + " " + std::to_string(code));
    }
    void MouseDrag(int x, int y) override { Note("MouseDrag " + Pair(x, y)); }
    void MouseWheel(int notches) override { Note("MouseWheel " + std::to_string(notches)); }
    bool IsOpaqueAt(int, int) override { return mOpaque; }

    std::vector<std::string>* mLog;
    std::string mName;
    bool mOpaque = true;
    Lumo::Color mFillColor{10, 20, 30};
};

// A manager of 800 x 600 with no application behind it.
inline void SizeManager(Lumo::WidgetManager& manager) {
    manager.SetInputMapping(0, 0, 800, 600, 0, 0, 800, 600);
}

// The entries of the log that start with the prefix.
inline std::vector<std::string> Only(const std::vector<std::string>& log,
                                     const std::string& prefix) {
    std::vector<std::string> result;
    for (const std::string& line : log) {
        // Compares only the first prefix.size() characters: an empty prefix matches every entry,
        // and a line shorter than the prefix matches none.
        if (line.compare(0, prefix.size(), prefix) == 0) {
            result.push_back(line);
        }
    }
    return result;
}

}  // namespace WidgetTest
