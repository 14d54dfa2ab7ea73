// Whether the program's scanned line means what the independent model in
// tests/model says the whole line means.
#pragma once

#include <cmath>
#include <cstring>

#include "main/lines/line_scanner.h"
#include "model/line_model.h"

namespace ad::fuzzing {

inline bool same_double(double a, double b) {
  return std::isnan(a) ? std::isnan(b) && std::signbit(a) == std::signbit(b)
                       : std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool same_meaning(const ScannedLine& scanned, const model::Line& expected) {
  switch (expected.meaning) {
    case model::Meaning::quit:
      return scanned.kind == ScannedLine::Kind::quit;
    case model::Meaning::not_a_number:
      return scanned.kind == ScannedLine::Kind::not_a_number;
    case model::Meaning::number:
      return scanned.kind == ScannedLine::Kind::number && same_double(scanned.value, expected.value);
  }
  return false;
}

}  // namespace ad::fuzzing
