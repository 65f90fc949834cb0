// SHA-256 digest of a byte string, for the fingerprint of a configuration image.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tessel::platform {

// The SHA-256 digest of the bytes (FIPS 180-4).
std::array<std::uint8_t, 32> Sha256(std::span<const std::uint8_t> bytes);

// The digest as 64 lower-case hexadecimal digits, as sha256sum prints it.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace tessel::platform
