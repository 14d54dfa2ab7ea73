// Words of the dialogue, kept from a second reading by an include guard.
#ifndef LAYERING_DIALOGUE_GUARDED_WORDS_H
#define LAYERING_DIALOGUE_GUARDED_WORDS_H
namespace dialogue {
constexpr const char* quit = "q";
}
#endif
