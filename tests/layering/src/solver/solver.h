/*
 * Holds one compile-time constant and includes nothing, so opens no other header.
 */
#pragma once
namespace solver {
constexpr int steps = 4;
}
