#pragma once
// A configuration folder for the live view's tests: ParGen.xml pointing at a loopback test server
// and an sdo.xml with the given rows.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "project/ParGenFile.h"
#include "project/SdoFile.h"

namespace tessel::testing {

struct LiveConfiguration {
    std::string generation = "0";
    bool inputRegisters = false;  // TCP_En_Read_With_InpRegs
    bool writeReadable = false;   // TCP_En_Read_WriteRegs
    std::uint16_t port = 502;
    std::vector<std::string> read, write;  // register addresses, one row each

    // Writes both files into `folder`; the device address is 127.0.0.1.
    void WriteTo(const std::filesystem::path& folder) const {
        std::filesystem::create_directories(folder);
        project::ParGenFields fields;
        fields.Device_Type = generation;
        fields.TCP_IP_1 = "127";
        fields.TCP_IP_2 = "0";
        fields.TCP_IP_3 = "0";
        fields.TCP_IP_4 = "1";
        fields.TCP_PORT = std::to_string(port);
        fields.TCP_En_Read_With_InpRegs = inputRegisters ? "1" : "0";
        fields.TCP_En_Read_WriteRegs = writeReadable ? "1" : "0";
        project::WriteParGen(folder / "ParGen.xml", fields);
        project::SdoMap map;
        for (const auto& address : read) map.in.push_back({address, "0", "1", "in " + address});
        for (const auto& address : write) map.out.push_back({address, "0", "1", "out " + address});
        project::WriteSdo(folder / "sdo.xml", map);
    }
};

// Addresses first, first + step, ... as texts.
inline std::vector<std::string> Addresses(int first, int count, int step = 1) {
    std::vector<std::string> addresses;
    for (int i = 0; i < count; ++i) addresses.push_back(std::to_string(first + i * step));
    return addresses;
}

}  // namespace tessel::testing
