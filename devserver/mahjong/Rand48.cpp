/*
 * Masks every step to 48 bits, then returns the top 31.
 */
#include "devserver/mahjong/Rand48.h"

namespace devserver::mahjong {

uint32_t Rand48::next() {
    m_uState = (m_uState * 0x5DEECE66DULL + 0xB) & kMask;
    return static_cast<uint32_t>(m_uState >> 17);
}

}  // namespace devserver::mahjong
