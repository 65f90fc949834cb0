// What differs between two configurations, in words of the user's language and as JSON: the
// settings by their names in Set Communication, the rows by their table and row number.
#pragma once
#include <string>
#include <vector>

#include "localisation/UiTexts.h"
#include "outputs/ConfigurationComparison.h"
#include "platform/Json.h"

namespace tessel::outputs {

// One line per difference, A and B named as given ("PlantA", "port:/dev/ttyUSB0"):
//   "IP ADDRESS: 192.168.0.5 in PlantA, 192.168.0.7 in PlantB"
//   "Modbus Read row 3, Address Register: 120 in PlantA, 121 in PlantB"
//   "Modbus Read row 5 added in PlantB: Address Register 130, Address PROFIBUS High 9, ..."
//   "Modbus Write row 2 removed in PlantB: Address Register 300, ..."
std::vector<std::string> ComparisonLines(const ConfigurationDifferences& differences,
                                         const UiTextTable& texts, const std::string& nameA,
                                         const std::string& nameB);

// "PlantA and PlantB differ", or that they hold the same settings and register map.
std::string ComparisonVerdict(const ConfigurationDifferences& differences, const UiTextTable& texts,
                              const std::string& nameA, const std::string& nameB);

// The setting's name in JSON ("ip_address") and its ParGen.xml names.
const char* SettingId(Setting setting);

// The differences as JSON members (the README gives the schema): "same", "settings", "rows",
// and "differences", the lines above in English.
void AddComparisonJson(platform::JsonValue& object, const ConfigurationDifferences& differences,
                       const std::string& nameA, const std::string& nameB);

}  // namespace tessel::outputs
