// A sink that keeps what it is given in fixed room, for a page to read: the
// page module's standard output and error and its answer rooms. Bytes beyond
// the room are a failed write, never dropped in silence.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "main/streams/streams.h"

namespace ad {

template <std::size_t Room>
class RoomSink final : public ByteSink {
 public:
  static constexpr std::size_t room = Room;

  bool write(std::string_view bytes, IoError& error) override {
    if (bytes.size() > room_.size() - size_) {
      error = {IoError::Kind::nothing_written, 0, nullptr};
      return false;
    }
    bytes.copy(room_.data() + size_, bytes.size());
    size_ += bytes.size();
    return true;
  }
  const char* data() const { return room_.data(); }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }

 private:
  std::array<char, Room> room_;
  std::size_t size_ = 0;
};

}  // namespace ad
