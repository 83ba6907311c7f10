/*
 * Builds a picture in memory and a scene around it, then hands the scene to the director. Coloured
 * layers form the ground, and four sprites share one texture, so differences between them come
 * from their own transforms, tint or action. Positions and layer sizes are fractions of the design
 * size, which keeps the arrangement the same when that size changes.
 */
#include "app/TestSceneApplication.h"

#include "engine/core/CompositeActions.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/TransformActions.h"
#include "engine/render/Image.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace {

// A 64x64 picture: a diagonal gradient with a white border, so that its
// orientation and mirroring can be told apart.
eng::Texture* gradientTexture() {
    auto image = eng::Image::create(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The border is 3 pixels wide on each side: 0 to 2 and 61 to 63.
            bool border = x < 3 || y < 3 || x > 60 || y > 60;
            // Four steps per pixel spread 64 pixels over nearly the whole byte: 63 * 4 = 252,
            // which still fits. Red grows with x and green with y, so a flip along either axis
            // shows.
            auto shade = static_cast<uint8_t>(x * 4);
            image->setPixel(x, y,
                            border ? eng::Color4B{255, 255, 255, 255}
                                   : eng::Color4B{shade, static_cast<uint8_t>(y * 4), 160, 255});
        }
    }
    return eng::Texture::createWithImage(std::move(image));
}

eng::Sprite* placedSprite(eng::Texture* texture, eng::Vec2 position, float scale) {
    eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
    // Anchored at the centre, so that the position names the sprite's middle and a rotation turns
    // it on the spot.
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition(position);
    sprite->setScale(scale);
    return sprite;
}

}  // namespace

bool TestSceneApplication::didFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    eng::Size size = director.getDesignSize();
    eng::Node* scene = eng::Node::create();

    scene->addChild(eng::LayerColor::create({20, 70, 40, 255}, size));
    eng::LayerColor* band = eng::LayerColor::create({200, 60, 40, 255}, {size.width, size.height * 0.2f});
    scene->addChild(band);
    eng::LayerColor* panel =
        eng::LayerColor::create({40, 80, 200, 180}, {size.width * 0.3f, size.height * 0.4f});
    // Slightly transparent, so blending with the background shows. With its corner here, its
    // centre is at 0.6 + 0.3 / 2 = 0.75 of the width and 0.45 + 0.4 / 2 = 0.65 of the height,
    // where the mirrored sprite goes.
    panel->setPosition(size.width * 0.6f, size.height * 0.45f);
    scene->addChild(panel);

    eng::Texture* texture = gradientTexture();
    scene->addChild(placedSprite(texture, {size.width * 0.2f, size.height * 0.6f}, 3));
    eng::Sprite* turned = placedSprite(texture, {size.width * 0.45f, size.height * 0.6f}, 3);
    turned->setRotation(30);
    scene->addChild(turned);
    eng::Sprite* mirrored = placedSprite(texture, {size.width * 0.75f, size.height * 0.65f}, 2);
    mirrored->setFlippedX(true);
    mirrored->setColor({255, 220, 120});
    scene->addChild(mirrored);
    eng::Sprite* spinning = placedSprite(texture, {size.width * 0.5f, size.height * 0.1f}, 1.5f);
    // Each round is a full turn, so the next one starts from the same angle without a jump.
    spinning->runAction(eng::RepeatForever::create(eng::RotateBy::create(4, 360)));
    scene->addChild(spinning);

    director.runScene(scene);
    return true;
}
