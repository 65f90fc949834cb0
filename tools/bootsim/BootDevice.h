// bootsim's model of the boot loader: memory regions, requests and the answers to them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The GX4810 boot loader as seen from the serial line: 256 KiB of program memory (erased to
// 0xFF), a protection word in the first four bytes of the block at 0x3F000, and the answers to
// request frames. Written independently of the updater's own frame code, so that a mistake on
// one side is not mirrored on the other.
namespace bootsim {

inline constexpr std::uint32_t kMemorySize = 0x40000;
inline constexpr std::uint32_t kProtectionBlock = 0x3F000;
inline constexpr std::uint32_t kBlockBytes = 128;

struct DumpRegion {
    const char* fileName;
    std::uint32_t First;
    std::uint32_t End;
};
inline constexpr DumpRegion kDumpRegions[] = {{"region0.bin", 0x4000, 0x24000},
                                              {"region1.bin", 0x24000, 0x28000}};

enum class ReplyKind { Ack, Refusal, Data };
struct Reply {
    ReplyKind Kind;
    std::string Text;
};

class BootDevice {
  public:
    explicit BootDevice(std::uint32_t protection_word);

    // Answers one frame (without its carriage return): a write is stored and acknowledged, a
    // read answered with 256 upper-case hex digits and their XOR, an erase acknowledged. A frame
    // that is malformed, has a wrong check, or reaches outside memory is refused.
    Reply Handle(std::string_view frame);

    const std::vector<std::uint8_t>& Memory() const { return memory_; }
    // Puts bytes at the start of a region, as a dump of it holds them; the rest of the region
    // stays as it was. False when they are longer than the region.
    bool Load(const DumpRegion& region, std::string_view bytes);

  private:
    std::string AckText(std::string_view verdict);
    Reply ReadBlock(std::uint32_t address);
    Reply WriteBlock(std::uint32_t address, std::string_view data_and_check);

    std::vector<std::uint8_t> memory_;
    unsigned answers_ = 0;
};

// A reply with one character spoiled so that the updater must reject it: a data digit changed
// to another digit, or the O.K. of an acknowledgement broken.
std::string Corrupt(const Reply& reply, unsigned which);

// Ways in which a data reply can come spoiled, each of which a reader that skips stray
// characters and checks only the XOR could take for good data: non-hex characters in place of
// the digits of a run of bytes, with the check of the bytes still there; the digits in lower
// case (the check too); a short block, its last bytes left out and the check of those sent.
enum class DataFault { NonHex, LowerCase, ShortBlock };

// A data reply (256 upper-case digits and the check) spoiled in that way; `which` picks the run
// of bytes (NonHex: 1 to 16 bytes anywhere) or the bytes kept (ShortBlock: 0 to 127).
std::string SpoilData(std::string_view reply, DataFault fault, unsigned which);

// A request frame (without its carriage return) as noise on the line may leave it: one character
// changed so that the device must refuse it, a data digit of a write (its check no longer holds)
// or a header digit of any other frame (no longer a hexadecimal digit).
std::string CorruptRequest(std::string_view frame, unsigned which);

}  // namespace bootsim
