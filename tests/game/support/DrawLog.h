#pragma once

#include <map>
#include <string>
#include <vector>

#include "render/DDImage.h"
#include "render/Image.h"

namespace LumoTest {

// A screen-sized target that logs the pictures drawn on it by name:
// "name x y" for a plain draw, "name x y w h" for a stretched one.
class DrawLog : public Lumo::Image {
public:
    DrawLog(int width, int height) {
        mWidth = width;
        mHeight = height;
    }

    // A picture of the size, known to the log by the name.
    Lumo::DDImage* MakePicture(const std::string& name, int width, int height) {
        auto* image = new Lumo::DDImage(static_cast<Lumo::RenderHost*>(nullptr));
        image->SetSize(width, height);
        mNames[image] = name;
        mOwned.emplace_back(image);
        return image;
    }

    // A picture cut by the screen's edge shows where its visible part starts.
    void Blit(Lumo::Image* image, int x, int y, const Lumo::Rect& source, const Lumo::Color&,
              int) override {
        std::string line = NameOf(image) + " " + std::to_string(x) + " " + std::to_string(y);
        if (source.mX != 0 || source.mY != 0) {
            line += " from " + std::to_string(source.mX) + " " + std::to_string(source.mY);
        }
        mLines.push_back(line);
    }
    void BlitStretched(Lumo::Image* image, const Lumo::Rect& dest, const Lumo::Rect&,
                       const Lumo::Rect&, const Lumo::Color&, int, bool) override {
        mLines.push_back(NameOf(image) + " " + std::to_string(dest.mX) + " " +
                         std::to_string(dest.mY) + " " + std::to_string(dest.mWidth) + " " +
                         std::to_string(dest.mHeight));
    }
    void FillRect(const Lumo::Rect&, const Lumo::Color& color, int) override {
        mLines.push_back("fill " + std::to_string(color.mAlpha));
    }
    void DrawTexturedTriangles(Lumo::Image* image, const Lumo::TexVertex (*)[3], int count,
                               const Lumo::Rect&, const Lumo::Color&, int, float, float,
                               bool) override {
        mLines.push_back(NameOf(image) + " triangles " + std::to_string(count));
    }

    // The lines that name the picture.
    std::vector<std::string> Of(const std::string& name) const {
        std::vector<std::string> found;
        for (const std::string& line : mLines) {
            if (line.compare(0, name.size() + 1, name + " ") == 0) {
                found.push_back(line);
            }
        }
        return found;
    }

    std::vector<std::string> mLines;

private:
    std::string NameOf(Lumo::Image* image) const {
        auto it = mNames.find(image);
        return it != mNames.end() ? it->second : "?";
    }

    std::map<Lumo::Image*, std::string> mNames;
    std::vector<std::unique_ptr<Lumo::Image>> mOwned;
};

}  // namespace LumoTest
