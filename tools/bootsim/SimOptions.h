// bootsim's command-line switches (line rate, faults, dump folder).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bootsim {

struct SimOptions {
    std::uint32_t ProtectionWord = 0;
    bool lineRate = false;
    double corruptPercent = 0;
    double corruptRequestPercent = 0;
    double dropPercent = 0;
    // Shares of the data replies spoiled in each way (BootDevice.h, DataFault).
    double nonHexPercent = 0;
    double lowerCasePercent = 0;
    double shortBlockPercent = 0;
    std::optional<unsigned long> stopAfter;
    std::optional<unsigned long> hangUpAfter;
    unsigned latencyMs = 0;
    std::optional<unsigned> ackTailMs;
    unsigned Pieces = 1;
    unsigned pieceGapMs = 3;
    unsigned long Seed = 1;
    std::string dumpDir;
    std::string loadDir;
    std::optional<double> exitAfterSeconds;
    bool Help = false;
};

// Reads the options; throws std::invalid_argument with a one-line reason for a bad one.
SimOptions ParseOptions(const std::vector<std::string>& arguments);

extern const char kHelpText[];

}  // namespace bootsim
