/*
 * Yields a value only when the scanner takes every character and ends on a whole number.
 */
#include "main/number/parse_number.h"

#include "main/number/number_scanner.h"

namespace ad {

std::optional<double> parse_number(std::string_view text) {
  NumberScanner scanner;
  if (scanner.take(text) != text.size() || !scanner.is_complete()) {
    return std::nullopt;
  }
  return scanner.value();
}

}  // namespace ad
