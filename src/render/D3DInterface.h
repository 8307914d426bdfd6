#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "render/Color.h"
#include "render/Matrix.h"
#include "render/Rect.h"
#include "render/TexVertex.h"

namespace Lumo {

class DDInterface;
class RenderHost;
class MemoryImage;
namespace Platform {
class RenderDevice;
class RenderTarget;
class RenderTexture;
struct RenderVertex;
}  // namespace Platform

// A transformed-and-lit vertex: position in screen pixels (pixel centres on
// integers), z 0, rhw 1, packed 0xAARRGGBB colours and texture coordinates.
struct D3DVertex {
    float x = 0;
    float y = 0;
    float z = 0;
    float rhw = 1;
    uint32_t diffuse = 0;
    uint32_t specular = 0;
    float tu = 0;
    float tv = 0;
};

// A growable vertex list with room for 100 in place, used by polygon clipping.
class VertexList {
public:
    VertexList() { mVertices.reserve(100); }
    void Add(const D3DVertex& vertex) { mVertices.push_back(vertex); }
    void Clear() { mVertices.clear(); }
    int Size() const { return static_cast<int>(mVertices.size()); }
    D3DVertex& operator[](int i) { return mVertices[static_cast<size_t>(i)]; }
    const D3DVertex& operator[](int i) const { return mVertices[static_cast<size_t>(i)]; }
    D3DVertex* Data() { return mVertices.data(); }

private:
    std::vector<D3DVertex> mVertices;
};

// The image's 3D data: the grid of texture tiles made from its pixels.
struct TextureTile {
    std::shared_ptr<Platform::RenderTexture> texture;
    int width = 0;
    int height = 0;
};

struct TextureData {
    std::vector<TextureTile> tiles;  // row by row
    bool hasPalette = false;
    int width = 0;
    int height = 0;
    int across = 0;
    int down = 0;
    int tileWidth = 64;
    int tileHeight = 64;
    int changeCount = 0;
    int textureMemory = 0;
    float maxU = 0;
    float maxV = 0;
    int format = 0;  // texture format code; 0: no usable textures
    uint32_t flags3D = 0;
};

// Texture format codes.
enum D3DTextureFormat {
    D3DFMT_CODE_A8R8G8B8 = 1,
    D3DFMT_CODE_A4R4G4B4 = 2,
    D3DFMT_CODE_R5G6B5 = 4,
    D3DFMT_CODE_PALETTE8 = 8,
};

// Size of one texture for an image part (see D3DInterface); exposed for tests.
void GetBestTextureDimensions(int& width, int& height, bool powerOfTwo, uint32_t flags3D);

// Clipping of a polygon against a value of one vertex component
// (Sutherland-Hodgman, one pass).
enum class VertexComponent { X, Y, Z, U, V };
void ClipPolygonAtLeast(const VertexList& in, VertexList& out, VertexComponent component,
                        float value);
void ClipPolygonBelow(const VertexList& in, VertexList& out, VertexComponent component,
                      float value);
D3DVertex InterpolateVertex(const D3DVertex& prev, const D3DVertex& cur, float t);
void ClipToTextureRange(VertexList& polygon);

// Draws the frame through the 3D device when the display runs in 3D: images
// become grids of managed texture tiles (rebuilt when the image changes),
// drawing mode 0 blends by alpha and mode 1 adds, the colour tints. Any
// failure of a labelled call during a frame is kept as the error text and
// written to the settings value "Test3D\RuntimeError"; the next present then
// turns 3D off.
class D3DInterface {
public:
    D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;
    virtual ~D3DInterface();

    bool InitFromDisplay(DDInterface* display);
    bool PreDraw();
    void Flush();
    void Cleanup();

    void Blt(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color,
             int drawMode, bool linear);
    void BltF(MemoryImage* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
              const Color& color, int drawMode);
    void BltMirror(const Rect& srcRect, MemoryImage* image, float x, float y, const Color& color,
                   int drawMode);
    void StretchBlt(const Rect& srcRect, const Rect& destRect, MemoryImage* image,
                    const Rect* clipRect, const Color& color, int drawMode, bool fastStretch,
                    bool mirror);
    void BltRotated(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color,
                    int drawMode, float centerX, float centerY, const Rect* clipRect, double angle);
    void BltTransformed(MemoryImage* image, const Rect* clipRect, const Color& color, int drawMode,
                        const Rect& srcRect, const Matrix3& matrix, bool linear, float tx, float ty,
                        bool centred);
    void DrawTrianglesTex(MemoryImage* image, const TexVertex (*triangles)[3], int count,
                          const Color& color, int drawMode, float tx, float ty, bool linear);
    void FillRect(const Rect& rect, const Color& color, int drawMode);
    void FillPoly(const Point* points, int count, const Rect* clipRect, const Color& color,
                  int drawMode, int tx, int ty);
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);

    bool RecoverBits(MemoryImage* image);
    void RemoveImageTextures(MemoryImage* image);
    // Makes or refreshes the image's tiles; true when usable ones exist.
    bool CreateImageTextures(MemoryImage* image);

    // The 3D screen's pixels (0xAARRGGBB rows of width), read back.
    bool ReadScreen(std::vector<uint32_t>& pixels);
    Platform::RenderTarget* ScreenTarget() const { return mScreenTarget.get(); }

    // Process-wide values.
    static int sMinTextureWidth;
    static int sMinTextureHeight;
    static int sMaxTextureWidth;
    static int sMaxTextureHeight;
    static int sMaxTextureAspect;
    static uint32_t sSupportedFormats;
    static bool sLinearFilter;
    static std::string sErrorText;
    static bool sRenderTargetLost;
    // The last attempt to begin a scene failed (asked by the application at exit).
    static bool sBeginSceneFailed;

    // Failure check of a labelled call: keeps and stores the error text.
    bool CheckD3DError(int32_t result, const char* label);

    // Nothing in the program pushes onto it; while not empty every drawing
    // maps its points through the newest matrix.
    std::list<Matrix3> mTransformStack;

private:
    bool CreateTextures(MemoryImage* image, TextureData* data);
    void CreateTextureDimensions(MemoryImage* image, TextureData* data);
    bool UploadTextureTile(MemoryImage* image, TextureTile& tile, int x, int y, int format);
    void SetDrawMode(int drawMode);
    void SetLinearFilter(bool on);
    // Maps a vertex's position through the newest matrix of the transform
    // stack; nothing while the stack is empty.
    void ApplyTransform(D3DVertex& vertex) const;
    bool DrawPrimitive(int primitive, Platform::RenderTexture* texture, const D3DVertex* vertices,
                       int count, const char* label);
    void DrawClippedPolygon(const VertexList& polygon, const Rect& clip,
                            Platform::RenderTexture* texture);
    // The tile at (sx, sy) of the source and the part of it left to draw.
    TextureTile* GetTexture(TextureData* data, int sx, int sy, int& width, int& height, float& u1,
                            float& v1, float& u2, float& v2);
    void TextureBlt(TextureData* data, float x, float y, const Rect& srcRect, uint32_t color);

    DDInterface* mDisplay = nullptr;
    Platform::RenderDevice* mDevice = nullptr;
    std::shared_ptr<Platform::RenderTarget> mScreenTarget;
    int mWidth = 640;
    int mHeight = 480;
    bool mSceneOpen = false;
    std::set<MemoryImage*> mImages;
    // Reused by every draw call, so drawing does not allocate once it has grown.
    std::vector<Platform::RenderVertex> mDeviceVertices;
};

}  // namespace Lumo
