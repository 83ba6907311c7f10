#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

// A picture ready to draw: the decoded pixels, kept in memory, and the SDL
// texture each renderer made of them, created the first time that renderer
// draws the picture. Reference counted: sprites retain the textures they
// show, the texture cache retains what it loaded. Its sampling settings
// belong to the picture, so they reach every sprite that shows it.
namespace eng {

enum class TextureFilter { Nearest, Linear };
// How a texture rectangle reaching past the picture is filled: the edge
// texels stretched, or the picture again (sprites tile it themselves).
enum class TextureWrap { ClampToEdge, Repeat };

class Texture : public Ref {
public:
    // Null when `image` is null.
    static Texture* createWithImage(std::unique_ptr<Image> image, std::string path = {});
    ~Texture() override;

    int pixelWidth() const { return m_image->width(); }
    int pixelHeight() const { return m_image->height(); }
    Size contentSize() const { return {static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight())}; }
    // The full path it was loaded from; empty for pictures made in memory.
    const std::string& path() const { return m_path; }
    const Image& image() const { return *m_image; }

    // Replaces the pixels (a label drawn again); renderers upload them anew. Null is ignored.
    void setImage(std::unique_ptr<Image> image);

    // Applied to every SDL texture of this picture, made now or later.
    void setFilter(TextureFilter filter);
    // Empty until set: SDL's scale-quality hint decides.
    std::optional<TextureFilter> filter() const { return m_filter; }
    void setWrap(TextureWrap wrap) { m_wrap = wrap; }
    TextureWrap wrap() const { return m_wrap; }

    // The SDL texture of this picture for `renderer`, made on first use; null
    // (logged once) when SDL cannot make it.
    SDL_Texture* sdlTexture(SDL_Renderer* renderer) const;
    // Drops every SDL texture made for `renderer`, which is about to go away.
    static void forgetRenderer(SDL_Renderer* renderer);

private:
    Texture(std::unique_ptr<Image> image, std::string path);
    void dropSdlTextures();

    struct Upload {
        SDL_Renderer* renderer;  // not owned
        SDL_Texture* texture;    // owned; destroyed with the renderer at the latest
    };

    std::unique_ptr<Image> m_image;
    std::string m_path;
    mutable std::vector<Upload> m_uploads;
    mutable bool m_uploadFailed = false;
    std::optional<TextureFilter> m_filter;
    TextureWrap m_wrap = TextureWrap::ClampToEdge;
};

}  // namespace eng
