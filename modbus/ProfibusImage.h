// The PROFIBUS data that the master exchanges, byte by byte, as the polled registers fill it
// through the map's high and low bytes.
#pragma once
// The Modbus Read table fills the input bytes (0 to Profi_NB_IN - 1), the Modbus Write table the
// output bytes (0 to Profi_NB_OUT - 1). A byte takes its value from the rows whose high or low
// byte lands there; when no row fills it, or the poll leaves a row without a value, or two rows
// put different bytes on it, the image says so instead of guessing.
//
// Typical use:
//   const modbus::ProfibusImage image(map);
//   const auto in = image.input.Fill(snapshot.read);
//   std::cout << "IN " << modbus::ImageText(in) << "\n";
#include <cstdint>
#include <string>
#include <vector>

#include "modbus/LiveMap.h"
#include "modbus/LiveSession.h"
#include "outputs/ByteMap.h"

namespace tessel::modbus {

// What a poll says of one PROFIBUS byte.
struct ImageByte {
    enum class State {
        Unfilled,   // no row of the map fills it
        Unknown,    // a row that fills it has no value from the poll (its request failed)
        Known,      // every row that fills it has a value, and they agree on the byte
        Disagreed,  // the rows that fill it put different bytes on it
    };
    State state = State::Unfilled;
    std::uint8_t value = 0;  // when Known
    bool sent = false;       // when Known: every value it came from was sent, not read back
    bool operator==(const ImageByte&) const = default;
};

// The high or the low byte of a register value.
inline std::uint8_t ByteOf(std::uint16_t value, outputs::ByteHalf half) {
    return static_cast<std::uint8_t>(half == outputs::ByteHalf::High ? value >> 8 : value & 0xFF);
}

// Where the rows of one table land among the bytes of their direction.
class ImageLayout {
  public:
    // `rows` of one table, `byteCount` the direction's byte count (at most 244 of them count).
    ImageLayout(const std::vector<LiveRow>& rows, std::int32_t byteCount);

    // The bytes the master exchanges: 0 to Bytes() - 1.
    int Bytes() const { return bytes_; }
    // The rows and halves that fill `byte`, in row order; empty for a byte no row fills.
    const std::vector<outputs::ByteUse>& UsesOf(int byte) const { return map_.UsesOf(byte); }
    // Whether more than one use shares the byte.
    bool Shared(int byte) const { return UsesOf(byte).size() > 1; }
    // The bytes as the poll's `readings` of the table's rows (in row order) fill them.
    std::vector<ImageByte> Fill(const std::vector<RowReading>& readings) const;

  private:
    outputs::DirectionByteMap map_;
    int bytes_ = 0;
};

// The most bytes either direction exchanges.
inline constexpr int kMaxExchangedBytes = 244;

// Both directions of a map.
struct ProfibusImage {
    explicit ProfibusImage(const LiveMap& map);
    ImageLayout input;   // Modbus Read table, Profi_NB_IN bytes
    ImageLayout output;  // Modbus Write table, Profi_NB_OUT bytes
};

// The bytes separated by blanks: each Known byte in two upper-case hexadecimal digits, "--" for
// one no row fills, "??" for one whose value the poll did not bring, "!!" for one on which rows
// disagree. "12 34 -- ??"; empty for no bytes.
std::string ImageText(const std::vector<ImageByte>& bytes);

}  // namespace tessel::modbus
