// What the live view polls: the register map of a configuration with the device's address and
// the two options that decide how its registers are read.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modbus/ModbusClient.h"
#include "modbus/RequestPlan.h"
#include "project/Configuration.h"
#include "project/ValueDescription.h"
#include "project/ValuesFile.h"

namespace tessel::modbus {

// One used row of a register table, its cells as saved.
struct LiveRow {
    int number = 0;  // the row's place in its table, from 1
    std::string address, high, low, mnemonic;
    // The register the row names; none when its address cell is not a number 0..65535 (such a
    // row is shown but never polled).
    std::optional<std::uint16_t> reg;
    // What the row's value means (values.xml; the default u16 without it).
    project::ValueDescription value{};
    // The row whose 32-bit value takes this row's register as its second register (its number,
    // from 1): the row shows "part of row n" instead of a value of its own.
    std::optional<int> partOfRow{};

    // The row's value takes its register and the next one.
    bool Wide() const { return reg && !partOfRow && value.type.Registers() == 2; }
};

struct LiveMap {
    std::vector<LiveRow> read, write;
    // The Read table's registers are input registers (function 4) when a generation-1 device is
    // told so; holding registers (function 3) otherwise.
    RegisterKind readKind = RegisterKind::Holding;
    // The Write table's registers can be read back (function 3) only when a generation-0 device
    // is told so; otherwise they are only written.
    bool writeReadable = false;
    std::string host = "192.168.0.5";  // the device's IPv4 address, octets as plain numbers
    std::string port = "502";          // as saved
    // The PROFIBUS byte counts (Profi_NB_IN, Profi_NB_OUT), as Set Access bounds its tables.
    std::int32_t inputBytes = 244, outputBytes = 244;
    // The value descriptions of both tables, as the rows show them.
    project::ValueTable values;

    const std::vector<LiveRow>& Rows(MapTable table) const {
        return table == MapTable::Read ? read : write;
    }
    // Gives every row its description from `values` and lays the 32-bit values out over the
    // rows (LayOutRows).
    void SetValues(project::ValueTable values);
};

// The live view's map of the configuration: ParGen.xml gives the address, the port, the options
// and the byte counts (its defaults when the file is missing), sdo.xml the rows (none when the
// file is missing), values.xml what their values mean (every row a u16 when it is missing).
// Throws the reading's error for a file that could not be read, ParGen.xml first, values.xml
// last.
LiveMap LiveMapOf(const project::Configuration& config, const project::ValuesRead& values = {});

// The registers a table's rows name, row by row (none for a row that names none).
std::vector<std::optional<std::uint16_t>> RegistersOf(const std::vector<LiveRow>& rows);

}  // namespace tessel::modbus
