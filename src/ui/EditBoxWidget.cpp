/*
 * Builds an edit box that acts as its own delegate, and sets its starting look and length limit
 * only once initialisation has succeeded.
 */
#include "ui/EditBoxWidget.h"

EditBoxWidget* EditBoxWidget::create(eng::Size size, const std::string& normalBackground, const std::string&,
                                     const std::string&) {
    auto* box = new EditBoxWidget();
    if (!box->initWithSize(size, normalBackground)) {
        return eng::finishCreate(box, false);
    }
    box->setDelegate(box);
    box->setFontColor(kFontColor);
    box->setPlaceholderFontColor(kPlaceholderColor);
    box->setMaxLength(kMaxLength);
    box->setFontSize(kFontSize);
    return eng::finishCreate(box, true);
}
