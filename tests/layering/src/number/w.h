// A header of the number with a name that the dialogue has too: a quoted
// include of it means the number's own, found in the including file's folder.
#ifndef LAYERING_NUMBER_W_H
#define LAYERING_NUMBER_W_H
namespace number {
constexpr int w = 1;
}
#endif
