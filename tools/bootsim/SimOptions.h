// bootsim's command-line switches (line rate, faults, dump folder).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bootsim {

struct Sim_Options {
    std::uint32_t Protection_Word = 0;
    bool Line_Rate = false;
    double Corrupt_Percent = 0;
    double Corrupt_Request_Percent = 0;
    double Drop_Percent = 0;
    std::optional<unsigned long> Stop_After;
    std::optional<unsigned long> Hang_Up_After;
    unsigned Latency_Ms = 0;
    std::optional<unsigned> Ack_Tail_Ms;
    unsigned Pieces = 1;
    unsigned Piece_Gap_Ms = 3;
    unsigned long Seed = 1;
    std::string Dump_Dir;
    std::optional<double> Exit_After_Seconds;
    bool Help = false;
};

// Reads the options; throws std::invalid_argument with a one-line reason for a bad one.
Sim_Options Parse_Options(const std::vector<std::string>& arguments);

extern const char Help_Text[];

}  // namespace bootsim
