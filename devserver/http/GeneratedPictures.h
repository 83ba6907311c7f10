#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pictures the dev server makes instead of storing: a head image per user
// (a symmetric 5 × 5 pattern in colours drawn from the user's id, the same
// every time) and the logo pictures of the configuration server.
namespace devserver {

// PNG of `size` × `size` pixels for `seed` (an openid or user id).
std::vector<uint8_t> headImagePng(const std::string& seed, int size);

// PNG logo number `index` (1-based): a banner in its own colour.
std::vector<uint8_t> logoPng(int index);

}  // namespace devserver
