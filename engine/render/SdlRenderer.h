#pragma once

#include "engine/core/Renderer.h"
#include "engine/render/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Vertex;

// The part of both SDL backends that turns the scene's triangles into pixels:
// world points (origin bottom-left, y up, the design size across the surface)
// are scaled onto the output's pixels and flipped to rows, each batch goes to
// SDL_RenderGeometry, clips nest as intersected pixel rectangles. Screen
// captures asked for during a frame are written when the frame ends, so they
// hold everything that frame drew.
namespace eng {

class SdlRenderer : public Renderer {
public:
    // Called once the capture was written (ok) or could not be (not ok).
    using CaptureCallback = std::function<void(bool ok, const std::string& path)>;

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    // The design size: a resized window shows the same world stretched.
    Size surfaceSize() const override { return m_designSize; }

    // Starts a frame: clears to `background` and resets the clip stack.
    void beginFrame(Color4B background = {0, 0, 0, 255});
    // Ends a frame: writes the captures asked for since the last frame ended.
    void endFrame();

    // Asks for the next finished frame to be written to `path` as PNG.
    void captureScreen(const std::string& path, CaptureCallback callback);
    // The pixels drawn so far in this frame; null when they cannot be read.
    std::unique_ptr<Image> readPixels() const;

    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    SDL_Renderer* sdlRenderer() const { return m_renderer; }

protected:
    // Takes ownership of `renderer`.
    SdlRenderer(SDL_Renderer* renderer, Size designSize);
    // Reads the output's pixel size again (a resized window).
    void refreshOutputSize();
    // Destroys the SDL renderer now, for a subclass whose target must outlive it.
    void destroyRenderer();

private:
    struct PixelClip {
        int x0, y0, x1, y1;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    struct PendingCapture {
        std::string path;
        CaptureCallback callback;
    };

    void applyClip();

    SDL_Renderer* m_renderer;  // owned
    Size m_designSize;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    float m_scaleX = 1;
    float m_scaleY = 1;
    std::vector<PixelClip> m_clips;
    std::vector<SDL_Vertex> m_vertices;  // reused between calls
    std::vector<PendingCapture> m_captures;
    bool m_drawFailureLogged = false;  // a bad quad fails again every frame
};

}  // namespace eng
