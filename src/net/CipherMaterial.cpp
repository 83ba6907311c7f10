/*
 * Keeps the process's cipher material in a function-local static, which exists from its first use,
 * whatever the initialisation order.
 */
#include "net/CipherMaterial.h"

#include <memory>

namespace {

std::unique_ptr<CipherMaterial>& slot() {
    static std::unique_ptr<CipherMaterial> material;
    return material;
}

}  // namespace

void CipherMaterial::install(const CipherMaterial& material) {
    slot() = std::make_unique<CipherMaterial>(material);
}

const CipherMaterial* CipherMaterial::installed() {
    return slot().get();
}
