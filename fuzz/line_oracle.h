// What a whole input line means, computed the slow way from the whole text:
// UTF-8 check, trimming, quit words, then parse_number. The fuzz targets hold
// the one-pass line scanner to it.
#pragma once

#include <cmath>
#include <cstring>
#include <string_view>

#include "main/line_scanner.h"
#include "main/parse_number.h"
#include "main/utf8.h"
#include "main/white_space.h"

namespace ad::fuzzing {

inline ScannedLine whole_line_meaning(std::string_view line) {
  if (!is_valid_utf8(line)) {
    return {};
  }
  const std::string_view trimmed = trim_white_space(line);
  if (trimmed == "q" || trimmed == "Q") {
    return {ScannedLine::Kind::quit, 0.0};
  }
  if (const auto value = parse_number(trimmed)) {
    return {ScannedLine::Kind::number, *value};
  }
  return {};
}

inline bool same_meaning(const ScannedLine& a, const ScannedLine& b) {
  if (a.kind != b.kind) {
    return false;
  }
  if (a.kind != ScannedLine::Kind::number) {
    return true;
  }
  if (std::isnan(a.value)) {
    return std::isnan(b.value) && std::signbit(a.value) == std::signbit(b.value);
  }
  return std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
}

}  // namespace ad::fuzzing
