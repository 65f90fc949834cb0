// The register tables of a configuration, as the checker and the comparison name them.
#pragma once

namespace tessel::outputs {

// Modbus Read (ProfiBUS_IN) and Modbus Write (ProfiBUS_OUT); None where a finding is about no
// table.
enum class MapTable { None, Read, Write };

}  // namespace tessel::outputs
