#pragma once
// Random configurations as the two settings dialogs save them, from a seeded generator, for the
// round trips between configurations, images and devices.
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "project/ParGenFile.h"
#include "project/SdoFile.h"

namespace tessel::testing {

struct RandomConfiguration {
    std::optional<project::ParGenFields> parGen;  // none: no ParGen.xml
    std::optional<project::SdoMap> sdo;           // none: no sdo.xml

    // Writes the files that are there into `folder`, which must exist.
    void WriteTo(const std::filesystem::path& folder) const {
        if (parGen) project::WriteParGen(folder / "ParGen.xml", *parGen);
        if (sdo) project::WriteSdo(folder / "sdo.xml", *sdo);
    }
};

class ConfigurationMaker {
  public:
    explicit ConfigurationMaker(unsigned seed) : random_(seed) {}

    // A configuration of the generation, valid for the dialogs: numbers in their ranges, typed
    // now and then with leading zeros; a gateway that is not used holds any text in generation 1
    // (generation 0 compiles its octets, so they are numbers there); mnemonics with characters
    // XML escapes. Files are left out when `withMissingFiles` allows it (sdo.xml for both
    // generations, ParGen.xml for generation 0).
    RandomConfiguration Make(int generation, bool withMissingFiles = false) {
        RandomConfiguration c;
        if (!(withMissingFiles && generation == 0 && Chance(10))) c.parGen = Fields(generation);
        if (!(withMissingFiles && Chance(10))) {
            const int in = c.parGen ? std::stoi(c.parGen->Profi_NB_IN) : 244;
            const int out = c.parGen ? std::stoi(c.parGen->Profi_NB_OUT) : 244;
            c.sdo = Map(in, out);
        }
        return c;
    }

    // A table of `rows` rows whose byte positions lie within 0..bytes.
    std::vector<project::SdoRow> Rows(int rows, int bytes) {
        std::vector<project::SdoRow> out;
        for (int i = 0; i < rows; ++i) {
            out.push_back({Number(0, 65535), Number(0, bytes), Number(0, bytes), Mnemonic()});
        }
        return out;
    }

    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    bool Chance(int percent) { return Between(1, 100) <= percent; }

  private:
    // A number as a user may type it: mostly plain, sometimes with leading zeros.
    std::string Number(int low, int high) {
        std::string text = std::to_string(Between(low, high));
        if (Chance(5)) text = std::string(static_cast<std::size_t>(Between(1, 2)), '0') + text;
        return text;
    }
    std::string Flag() { return Chance(50) ? "1" : "0"; }
    std::string Mnemonic() {
        static const char* const kWords[] = {"",           "Pump",      "Valve \"A\"",
                                             "T<1> & T>2", "Füllstand", "Motor 'M3'"};
        return kWords[Between(0, 5)];
    }

    project::ParGenFields Fields(int generation) {
        project::ParGenFields f;
        f.Device_Type = generation == 1 ? "1" : "0";
        for (std::string* octet :
             {&f.TCP_IP_1, &f.TCP_IP_2, &f.TCP_IP_3, &f.TCP_IP_4, &f.TCP_SM_1, &f.TCP_SM_2,
              &f.TCP_SM_3, &f.TCP_SM_4, &f.TCP_GA_1, &f.TCP_GA_2, &f.TCP_GA_3, &f.TCP_GA_4}) {
            *octet = Number(0, 255);
        }
        f.TCP_EN_GAT = Flag();
        if (generation == 1 && f.TCP_EN_GAT == "0" && Chance(30)) f.TCP_GA_2 = "gw?";
        int port = Between(0, 65535);
        f.TCP_PORT = std::to_string(port == 10000 ? 502 : port);
        f.TCP_En_Read_WriteRegs = Flag();
        f.TCP_En_Read_With_InpRegs = Flag();
        f.Profi_ID = Number(1, 125);
        f.Profi_NB_IN = std::to_string(Between(0, 244));
        f.Profi_NB_OUT = std::to_string(Between(0, 244));
        return f;
    }

    project::SdoMap Map(int inBytes, int outBytes) {
        project::SdoMap map;
        auto count = [&] { return Chance(20) ? 244 : Between(0, 40); };
        map.in = Rows(count(), inBytes);
        map.out = Rows(count(), outBytes);
        map.inTotal = map.in.size();
        map.outTotal = map.out.size();
        return map;
    }

    std::mt19937 random_;
};

}  // namespace tessel::testing
