// Where a read transfer of the worker puts the bytes it receives.
#pragma once
#include <cstddef>
#include <cstdint>

namespace updater {

class ReadSink {
  public:
    virtual ~ReadSink() = default;
    // Appends the bytes of one block; false on a write error, which ends the transfer as failed.
    virtual bool Append(const std::uint8_t* bytes, std::size_t count) = 0;
    // The transfer has ended, whole or not; false when what came cannot be kept.
    virtual bool End(bool whole) { return whole; }
};

}  // namespace updater
