/*
 * Holds a compile-time constant that dialogue::answer() subtracts from the reader's width.
 */
#pragma once
namespace number {
constexpr int digits = 17;
}
