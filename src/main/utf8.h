// Strict UTF-8: no overlong forms, no surrogates (U+D800..U+DFFF), nothing
// above U+10FFFF, no stray continuation bytes and no truncated sequences.
#pragma once

#include <string_view>

namespace ad {

bool is_valid_utf8(std::string_view bytes);

}  // namespace ad
