// Little-endian byte writer for the configuration image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace tessel::outputs {

// Writes little-endian values into a fixed span, keeping a running sum of every byte written.
// Writing past the span's end throws std::out_of_range instead of touching memory beyond it.
class ByteWriter {
  public:
    ByteWriter(std::span<std::uint8_t> bytes, std::size_t position)
        : bytes_(bytes), position_(position) {}

    void U8(std::uint8_t v) {
        if (position_ >= bytes_.size()) throw std::out_of_range("image write past its end");
        bytes_[position_++] = v;
        sum_ += v;
    }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    template <typename Array>
    void U8s(const Array& values) {
        for (const auto v : values) U8(v);
    }
    template <typename Array>
    void U32s(const Array& values) {
        for (const auto v : values) U32(v);
    }

    std::size_t Position() const { return position_; }
    // Sum of the bytes written since construction or the last ResetSum, each taken unsigned.
    std::uint32_t Sum() const { return sum_; }
    void ResetSum() { sum_ = 0; }

  private:
    std::span<std::uint8_t> bytes_;
    std::size_t position_;
    std::uint32_t sum_ = 0;
};

}  // namespace tessel::outputs
