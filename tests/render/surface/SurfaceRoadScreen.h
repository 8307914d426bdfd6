/*
 * Makes every drawing call on this screen image take the surface road by forwarding each override
 * straight to the matching ...OnSurface method of the base image, so no road choice is made. Only
 * the display pointer is kept, and it is handed unchanged to the base constructor. BlitAtFloat is
 * routed through BlitRotated rather than to a loop of its own.
 */
#pragma once

// A screen image whose drawing operations take the surface road whenever it is
// not the 3D screen, as the surface image's own operations do on a 2D display:
// lets a Graphics draw through the surface road in tests and benchmarks.

#include "render/DDImage.h"

namespace LumoTest {

class SurfaceRoadScreen : public Lumo::DDImage {
public:
    explicit SurfaceRoadScreen(Lumo::DDInterface* display) : Lumo::DDImage(display) {}

    void FillRect(const Lumo::Rect& rect, const Lumo::Color& color, int drawMode) override {
        FillRectOnSurface(rect, color, drawMode);
    }
    void DrawLine(double x1, double y1, double x2, double y2, const Lumo::Color& color,
                  int drawMode) override {
        DrawLineOnSurface(x1, y1, x2, y2, color, drawMode);
    }
    void DrawLineAA(double x1, double y1, double x2, double y2, const Lumo::Color& color,
                    int drawMode) override {
        DrawLineAAOnSurface(x1, y1, x2, y2, color, drawMode);
    }
    void Blit(Lumo::Image* image, int x, int y, const Lumo::Rect& srcRect, const Lumo::Color& color,
              int drawMode) override {
        BlitOnSurface(image, x, y, srcRect, color, drawMode);
    }
    void BlitMirrored(Lumo::Image* image, int x, int y, const Lumo::Rect& srcRect,
                      const Lumo::Color& color, int drawMode) override {
        BlitMirroredOnSurface(image, x, y, srcRect, color, drawMode);
    }
    void BlitAtFloat(Lumo::Image* image, float x, float y, const Lumo::Rect& srcRect,
                     const Lumo::Rect& clipRect, const Lumo::Color& color, int drawMode) override {
        // A float-position blit is drawn as a rotation by angle 0 about (0, 0). The virtual
        // BlitRotated call lands in the override below, so it reaches BlitRotatedOnSurface like
        // every other call here.
        BlitRotated(image, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
    }
    void BlitRotated(Lumo::Image* image, float x, float y, const Lumo::Rect& srcRect,
                     const Lumo::Rect& clipRect, const Lumo::Color& color, int drawMode,
                     double angle, float centerX, float centerY) override {
        BlitRotatedOnSurface(image, x, y, srcRect, clipRect, color, drawMode, angle, centerX,
                             centerY);
    }
    void BlitStretched(Lumo::Image* image, const Lumo::Rect& destRect, const Lumo::Rect& srcRect,
                       const Lumo::Rect& clipRect, const Lumo::Color& color, int drawMode,
                       bool quick) override {
        BlitStretchedOnSurface(image, destRect, srcRect, clipRect, color, drawMode, quick);
    }
};

}  // namespace LumoTest
