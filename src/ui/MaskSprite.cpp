/*
 * Turns an edge width into uniform values held per sprite, for one shader effect that the sprites
 * share.
 */
#include "ui/MaskSprite.h"

MaskSprite* MaskSprite::create(const std::string& file) {
    auto* sprite = new MaskSprite();
    return eng::finishCreate(sprite, sprite->init() && sprite->initWithFile(file));
}

void MaskSprite::setPixWidth(float width) {
    const eng::Texture* texture = getTexture();
    if (texture == nullptr) {
        return;
    }
    // A width of 2 on a 100 by 50 texture gives the edge (0.02, 0.04).
    setPixWidth(eng::Vec2(width / static_cast<float>(texture->pixelWidth()),
                          width / static_cast<float>(texture->pixelHeight())));
}

void MaskSprite::setPixWidth(eng::Vec2 edge) {
    if (!usesSharedProgram()) {
        initProgram();
    }
    m_kEdge = edge;
    if (m_pState != nullptr) {
        m_pState->setUniformVec2(m_pState->getEffect()->getWidthLocation(), edge);
    }
}

bool MaskSprite::initProgram() {
    if (s_pProgramState == nullptr) {
        s_pProgramState = OutLineEffect::create();
        s_pProgramState->retain();
    }
    if (!s_pProgramState->hasProgram()) {
        return false;
    }
    m_pState = std::make_unique<OutLineEffect::State>(s_pProgramState);
    // Re-enters the setters when there is a texture. m_pState is already set, so no second install
    // starts, and an outer setPixWidth stores its own edge afterwards.
    setPixWidth(0.0f);
    return true;
}

// Turns false for earlier sprites after releaseSharedEffect, so their next edge change tries a new
// install.
bool MaskSprite::usesSharedProgram() const {
    return m_pState != nullptr && m_pState->getEffect() == s_pProgramState;
}

void MaskSprite::releaseSharedEffect() {
    if (s_pProgramState != nullptr) {
        s_pProgramState->release();
        s_pProgramState = nullptr;
    }
}
