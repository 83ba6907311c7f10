#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

// A picture ready to draw: the decoded pixels, kept in memory, and the SDL
// texture each renderer made of them, created the first time that renderer
// draws the picture. Reference counted: sprites retain the textures they
// show, the texture cache retains what it loaded.
namespace eng {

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
};

}  // namespace eng
