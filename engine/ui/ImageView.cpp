/*
 * Keeps one retained nine-slice sprite for the widget's lifetime and changes only the frame inside
 * it when a picture is loaded. Each draw first gives the sprite the widget's current content size,
 * then draws it as a part.
 */
#include "engine/ui/ImageView.h"

#include "engine/core/Log.h"
#include "engine/nodes/PictureSource.h"

namespace eng {

ImageView* ImageView::create() {
    auto* view = new ImageView();
    return finishCreate(view, view->init());
}

ImageView* ImageView::create(const std::string& picture) {
    ImageView* view = create();
    if (view != nullptr) {
        view->loadTexture(picture);
    }
    return view;
}

ImageView::~ImageView() {
    if (m_picture != nullptr) {
        m_picture->release();
    }
}

bool ImageView::init() {
    m_picture = NineSliceSprite::create();
    m_picture->retain();
    m_picture->setSlicingEnabled(false);
    return Widget::init();
}

bool ImageView::loadTexture(const std::string& picture) {
    m_pictureName = picture;
    SpriteFrame* frame = findPicture(picture);
    // A null frame is set too, so a failed load drops the earlier picture while the widget keeps
    // its old size.
    m_picture->setFrame(frame);
    if (frame == nullptr) {
        eng::log("ImageView %s: missing picture %s", getName().c_str(), picture.c_str());
        return false;
    }
    setContentSize(frame->rect().size);
    return true;
}

void ImageView::draw(Renderer& renderer, const Affine& world) {
    m_picture->setPreferredSize(getContentSize());
    drawPart(m_picture, renderer, world);
}

}  // namespace eng
