#pragma once

#include <string>
#include <vector>

#include "render/Color.h"
#include "render/Matrix.h"
#include "render/Rect.h"
#include "render/TexVertex.h"
#include "render/TexWrap.h"

namespace Lumo {

class Font;
class Image;
class Transform2D;

// The drawing state of a context. The fields are public: callers read and write
// them directly where the context offers no operation (the widget manager reads
// mIs3D, text widgets switch mColorCodes on for one call).
class GraphicsState {
public:
    Image* mDestImage = nullptr;  // not owned
    float mTransX = 0;            // added to every coordinate
    float mTransY = 0;
    float mScaleX = 1;  // scale of plain and part image draws only
    float mScaleY = 1;
    float mScaleOrigX = 0;  // fixed point of the scale, destination coordinates
    float mScaleOrigY = 0;
    Rect mClipRect;                 // destination pixels that may be drawn
    Color mColor{0, 0, 0, 255};     // fills, lines, text; image multiplier when tinting
    Font* mFont = nullptr;          // not owned
    int mDrawMode = 0;              // Image::DRAWMODE_NORMAL or DRAWMODE_ADDITIVE
    bool mTintImages = false;       // images drawn multiplied by mColor, else with White
    bool mQuickStretch = false;     // stretched blits without filtering
    bool mColorCodes = true;        // text operations interpret colour codes
    bool mLinearFiltering = false;  // matrix and triangle drawing filters bilinearly
    bool mIs3D = false;             // the destination is the surface image of the 3D screen
};

// The object through which everything is drawn: a destination image plus a
// drawing state, with a stack of saved states. Every call translates its
// coordinates, clips them and hands the result to one of the destination's
// drawing operations; the context itself touches no pixels. It owns nothing but
// its saved states: the image and the font must outlive their use here.
class Graphics : public GraphicsState {
public:
    // Null draws into the process-wide empty image (0 x 0), so such a context
    // draws nothing and can still measure text.
    explicit Graphics(Image* destImage = nullptr);
    // A copy of the other's current state with no saved states.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    // The shared 0 x 0 image of contexts made without an image.
    static Image* GetEmptyImage();

    // On the heap; the caller deletes it.
    Graphics* CloneContext() const;

    void PushState();
    // Restores the last saved state, destination included; nothing when none is saved.
    void PopState();

    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }
    void SetColor(const Color& color);
    const Color& GetColor() const { return mColor; }
    void SetDrawMode(int drawMode) { mDrawMode = drawMode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetTintImages(bool tint) { mTintImages = tint; }
    bool GetTintImages() const { return mTintImages; }
    void SetQuickStretch(bool quick) { mQuickStretch = quick; }
    void SetLinearFiltering(bool linear) { mLinearFiltering = linear; }
    // The program keeps scale 1, 1 about 0, 0; the scaled branch of DrawImagePart
    // serves anyone who sets another.
    void SetScale(float scaleX, float scaleY, float originX, float originY);

    void Translate(int dx, int dy);
    void ResetClip();
    // The clip can only shrink; PopState or ResetClip widen it again.
    void IntersectClip(int x, int y, int width, int height);
    void IntersectClipRect(const Rect& rect);

    void FillRect(int x, int y, int width, int height);
    void FillRect(const Rect& rect) { FillRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    // Outline of width + 1 by height + 1 pixels.
    void DrawRect(int x, int y, int width, int height);
    void DrawRect(const Rect& rect) { DrawRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    void DrawLine(int startX, int startY, int endX, int endY);
    // Clips a line in place; false when nothing of it lies inside the clip.
    static bool ClipLine(double& startX, double& startY, double& endX, double& endY,
                         const Rect& clip);

    void DrawImage(Image* image, int x, int y);
    void DrawImagePart(Image* image, int x, int y, const Rect& srcRect);
    void DrawImageMirror(Image* image, int x, int y, bool mirror);
    void DrawImageMirrorPart(Image* image, int x, int y, const Rect& srcRect, bool mirror);
    void DrawImageStretched(Image* image, int x, int y, int width, int height);
    void DrawImageStretchedPart(Image* image, const Rect& destRect, const Rect& srcRect);
    void DrawImageMirrorStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                                  bool mirror);
    void DrawImageF(Image* image, float x, float y, const Rect& srcRect);
    // Angles in radians; the centre is relative to the drawn source rectangle's
    // top-left corner and is not translated; a null source means the whole image.
    void DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                          const Rect* srcRect = nullptr);
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX,
                           float centerY, const Rect* srcRect = nullptr);
    // The source rectangle is centred on the matrix origin, which lands at (x, y).
    void DrawImageMatrixF(Image* image, const Matrix3& matrix, const Rect& srcRect, float x,
                          float y);
    void DrawImageTransformF(Image* image, Transform2D& transform, float x, float y);
    void DrawImageTransformFRect(Image* image, Transform2D& transform, const Rect& srcRect, float x,
                                 float y);
    void DrawImageTransform(Image* image, Transform2D& transform, const Rect& srcRect, float x,
                            float y);
    void DrawImageTransformHelper(Image* image, Transform2D& transform, const Rect& srcRect,
                                  float x, float y, bool useFloat);
    // The vertices are drawn as given; the translation is passed as an offset.
    // With TextureU::Wrap the picture repeats sideways for u outside 0..1 on
    // every road: the triangles are cut at the picture's edges first.
    void DrawTexturedTriangles(Image* image, const TexVertex (*triangles)[3], int numTriangles,
                               TextureU addressU = TextureU::Clamp);
    // A resizable frame: corners kept, edges and middle repeated.
    void DrawImageBox3x3(Image* image, const Rect& destRect);
    void DrawImageBox3x3Rect(Image* image, const Rect& destRect, const Rect& srcRect);
    void DrawImageCel(Image* image, int x, int y, int cel);
    void DrawImageCelColRow(Image* image, int x, int y, int column, int row);
    void DrawAnimCel(Image* image, int x, int y, int time);
    // The cel's top-left corner sits at the transform's origin.
    void DrawImageCelTransform(Image* image, float x, float y, Transform2D& transform, int cel);

    // ---- Text (drawn and measured through the context's font) ----
    // Without a font nothing is drawn; colour codes are not interpreted.
    void DrawString(const std::wstring& text, int x, int y);
    // Requires a font.
    int TextWidth(const std::wstring& text);
    // Draws (or only measures) text[offset, offset + length) honouring colour codes;
    // a negative length means to the end, an old colour of -1 the current colour.
    // Returns the width handled.
    int DrawStringColored(const std::wstring& text, int x, int y, int width, int justification,
                          bool draw = true, int offset = 0, int length = -1, int oldColor = -1);
    // One line of wrapped text; -1 when nothing is left of it.
    int DrawStringLine(const std::wstring& text, int x, int y, int width, int justification,
                       int offset, int length, int end, int oldColor);
    // Word-wrapped into the rectangle's width from its top; returns the height used.
    // A line spacing of -1 is the font's line advance.
    int DrawTextWrapped(const std::wstring& text, const Rect& rect, int lineSpacing = -1,
                        int justification = -1);
    // The height DrawTextWrapped would take, measured without drawing.
    static int MeasureWrappedTextHeight(const Graphics& context, const std::wstring& text,
                                        int width, int lineSpacing = -1);

private:
    // The multiplier of image draws: the colour when tinting, else White.
    const Color& ImageColor() const;
    int TranslatedX(int x) const;
    int TranslatedY(int y) const;

    std::vector<GraphicsState> mStateStack;
    // Reused by wrapped textured draws, so a frame's draws do not allocate.
    WrappedTriangles mWrapped;
};

}  // namespace Lumo
