// The header every refused route reaches.
#pragma once
namespace dialogue {
constexpr const char* prompt = "AD > ";
}
