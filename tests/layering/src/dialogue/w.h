// The dialogue's header of the same name as the number's w.h.
#ifndef LAYERING_DIALOGUE_W_H
#define LAYERING_DIALOGUE_W_H
namespace dialogue {
constexpr int w = 2;
}
#endif
