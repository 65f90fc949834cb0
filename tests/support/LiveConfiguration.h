#pragma once
// A configuration folder for the live view's tests: ParGen.xml pointing at a loopback test server,
// an sdo.xml with the given rows and, where rows are typed, values.xml.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "project/ParGenFile.h"
#include "project/SdoFile.h"
#include "project/ValuesFile.h"

namespace tessel::testing {

struct LiveConfiguration {
    std::string generation = "0";
    bool inputRegisters = false;  // TCP_En_Read_With_InpRegs
    bool writeReadable = false;   // TCP_En_Read_WriteRegs
    std::uint16_t port = 502;
    std::vector<std::string> read, write;  // register addresses, one row each
    // The PROFIBUS high and low byte of each row, in order; rows past them take 0 and 1.
    std::vector<std::pair<std::string, std::string>> readBytes, writeBytes;
    std::string inputBytes = "244", outputBytes = "244";  // Profi_NB_IN, Profi_NB_OUT
    project::ValueTable values;  // values.xml; none is written without a description

    // Gives `reg` of the Read (or Write) table the type `type` ("f32-cdab").
    LiveConfiguration& Typed(bool readTable, std::uint16_t reg, const char* type, double scale = 1,
                             double offset = 0, std::string unit = "") {
        (readTable ? values.read : values.write)[reg] = {*project::ParseValueType(type), scale,
                                                         offset, std::move(unit), ""};
        return *this;
    }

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
        fields.Profi_NB_IN = inputBytes;
        fields.Profi_NB_OUT = outputBytes;
        project::WriteParGen(folder / "ParGen.xml", fields);
        project::SdoMap map;
        const auto rows = [](const std::vector<std::string>& addresses, const auto& bytes,
                             const std::string& prefix) {
            std::vector<project::SdoRow> section;
            for (std::size_t i = 0; i < addresses.size(); ++i) {
                const std::pair<std::string, std::string> placed =
                    i < bytes.size() ? bytes[i] : std::pair<std::string, std::string>{"0", "1"};
                section.push_back(
                    {addresses[i], placed.first, placed.second, prefix + addresses[i]});
            }
            return section;
        };
        map.in = rows(read, readBytes, "in ");
        map.out = rows(write, writeBytes, "out ");
        project::WriteSdo(folder / "sdo.xml", map);
        project::WriteValues(folder, values);
    }
};

// Addresses first, first + step, ... as texts.
inline std::vector<std::string> Addresses(int first, int count, int step = 1) {
    std::vector<std::string> addresses;
    for (int i = 0; i < count; ++i) addresses.push_back(std::to_string(first + i * step));
    return addresses;
}

}  // namespace tessel::testing
