// The built-in English texts of the configurator, by number.
#include "localisation/UiTexts.h"

#include <iterator>

namespace tessel {
namespace {

// The built-in English texts, in index order. Entries that no window of this program shows keep
// their places, so that the indices used by language files never move. Blanks at either end are
// part of the texts: several are joined with a number or another text when shown.
constexpr const char* kDefaultTexts[] = {
    // Main window (23 and 24 are shown nowhere)
    /* 0 */ "Begin",
    /* 1 */ "Step 1",
    /* 2 */ "Step 2",
    /* 3 */ "Step 3",
    /* 4 */ "Step 4",
    /* 5 */ "Step 5",
    /* 6 */ "Step 6",
    /* 7 */ "Step 7",
    /* 8 */ "Step 8",
    /* 9 */ "None Configuration Opened ",
    /* 10 */ "Use Step1 to open or create new configuration",
    /* 11 */ "Opened Configuration of the Converter : ",
    /* 12 */ "Information",
    /* 13 */ "Options",
    /* 14 */ "Close Configurator",
    /* 15 */ "New Configuration",
    /* 16 */ "Open Configuration",
    /* 17 */ "Update Device",
    /* 18 */ "Error! Project not Valid",
    /* 19 */ "New Version Available. Click Here for more Details",
    /* 20 */ "Set Communication",
    /* 21 */ "Set Access",
    /* 22 */ "PROFIBUS GSD",
    /* 23 */ " ",
    /* 24 */ " ",
    // New Configuration dialog
    /* 25 */ "Create New Configuration",
    /* 26 */ "Create New Configuration",
    /* 27 */ "Name of the new Configuration",
    /* 28 */ "OK",
    /* 29 */ "Cancel",
    /* 30 */ "Error! Name project is not valid",
    /* 31 */ "Error! Name project is not valid because directory already exists",
    /* 32 */ "Error! Name Project is not valid",
    // Open Configuration dialog
    /* 33 */ "Open Configuration",
    /* 34 */ "Open an Existing Configuration",
    /* 35 */ "List of Avaliable Configurations",
    /* 36 */ "OK",
    /* 37 */ "Cancel",
    // Software Options dialog (52 and 53: version check)
    /* 38 */ "Software Options",
    /* 39 */ "Software Options",
    /* 40 */ "Language",
    /* 41 */ "Connection Options",
    /* 42 */ "Selected Language : ",
    /* 43 */ "Page ",
    /* 44 */ " / ",
    /* 45 */ "Previous",
    /* 46 */ "Next",
    /* 47 */ "Enable Internet Connection",
    /* 48 */ "Check Software Update at Start of Program",
    /* 49 */ "Check Available Update",
    /* 50 */ "OK",
    /* 51 */ "Cancel",
    /* 52 */ "New Version Available. Click Here for more Details",
    /* 53 */ "No Update Available",
    /* 54 */ "Do you want to change the Language from ",
    /* 55 */ " to ",
    /* 56 */ "?",
    // Ethernet update dialog
    /* 57 */ "Update Firmware from Ethernet (UDP)",
    /* 58 */ "Insert the IP Address of ",
    /* 59 */ "Check the Connection the device",
    /* 60 */ "Ping",
    /* 61 */ "Cancel",
    /* 62 */ "Next",
    /* 63 */ "Update Device Options",
    /* 64 */ "Firmware",
    /* 65 */ "Read Firmware when finish",
    /* 66 */ "Configuration",
    /* 67 */ "Read Configuration when finish",
    /* 68 */ "Execute update firmware",
    /* 69 */ "Device Found!",
    /* 70 */ "Device Not Found!",
    /* 71 */ "Error!!! Check the Ip Address",
    /* 72 */ "Device not found in network",
    // Serial update dialog
    /* 73 */ "Update Device by Serial",
    /* 74 */ "Update Device Using the Serial Port",
    /* 75 */ "Follow these steps to update from RS232:",
    /* 76 */ "1 - Turn OFF the Device",
    /* 77 */ "2 - Use the Dip-Switch to set the Boot Mode",
    /* 78 */ "3 - Select the COM Port for the Update",
    /* 79 */ "4 - Turn ON the Device",
    /* 80 */ "Update COM Ports List",
    /* 81 */ "Update Device Options",
    /* 82 */ "Firmware",
    /* 83 */ "Read Firmware After Write",
    /* 84 */ "Configuration",
    /* 85 */ "Read Configuration After Write",
    /* 86 */ "Cancel",
    /* 87 */ "Next",
    /* 88 */ "Execute Update Firmware",
    /* 89 */ "Error! Select the COM port to use for the Update",
    // Communication settings dialog
    /* 90 */ "Set Communication",
    /* 91 */ "Set Communication Setting",
    /* 92 */ "OK",
    /* 93 */ "Cancel",
    /* 94 */ " Select Device ",
    /* 95 */ "Device till April 2014 (with Jumper)",
    /* 96 */ "Device from May 2014 (with Dip-Switch)",
    /* 97 */ " PROFIBUS Slave ",
    /* 98 */ "ID Device",
    /* 99 */ "Baudrate",
    /* 100 */ "Number Byte IN",
    /* 101 */ "Number Byte Out",
    /* 102 */ " Modbus TCP Slave ",
    /* 103 */ "IP ADDRESS",
    /* 104 */ "SUBNET Mask",
    /* 105 */ "GATEWAY",
    /* 106 */ "Port",
    /* 107 */ "Modbus Registers in Write Readable",
    /* 108 */ "Collapse",
    /* 109 */ "Expand",
    /* 110 */ "Error Modbus TCP Slave!! IP Address 1 must be between 0 and 255",
    /* 111 */ "Error Modbus TCP Slave!! IP Address 2 must be between 0 and 255",
    /* 112 */ "Error Modbus TCP Slave!! IP Address 3 must be between 0 and 255",
    /* 113 */ "Error Modbus TCP Slave!! IP Address 4 must be between 0 and 255",
    /* 114 */ "Error Modbus TCP Slave!! SUBNET Mask 1 must be between 0 and 255",
    /* 115 */ "Error Modbus TCP Slave!! SUBNET Mask 2 must be between 0 and 255",
    /* 116 */ "Error Modbus TCP Slave!! SUBNET Mask 3 must be between 0 and 255",
    /* 117 */ "Error Modbus TCP Slave!! SUBNET Mask 4 must be between 0 and 255",
    /* 118 */ "Error Modbus TCP Slave!! GATEWAY IP 1 must be between 0 and 255",
    /* 119 */ "Error Modbus TCP Slave!! GATEWAY IP 2 must be between 0 and 255",
    /* 120 */ "Error Modbus TCP Slave!! GATEWAY IP 3 must be between 0 and 255",
    /* 121 */ "Error Modbus TCP Slave!! GATEWAY IP 4 must be between 0 and 255",
    /* 122 */ "Error Modbus TCP Slave!! PORT must be between 0 and 65535 and different to 10000",
    /* 123 */ "Error PROFIBUS Slave!! ID Device must be between 1 and 125",
    /* 124 */ "Error PROFIBUS Slave!! Number Byte IN must be between 0 and 244",
    /* 125 */ "Error PROFIBUS Slave!! Number Byte OUT must be between 0 and 244",
    /* 126 */ "Do you want to exit without saving changes?",
    // Register access dialog
    /* 127 */ "Set Access",
    /* 128 */ "Define Modbus Registers Access",
    /* 129 */ "OK",
    /* 130 */ "Cancel",
    /* 131 */ "Delete Row",
    /* 132 */ "Insert Row",
    /* 133 */ "Modbus Read",
    /* 134 */ "Modbus Write",
    /* 135 */ "N",
    /* 136 */ "Address Register",
    /* 137 */ "Address PROFIBUS High",
    /* 138 */ "Address PROFIBUS Low",
    /* 139 */ "Mnemonic",
    /* 140 */ "N",
    /* 141 */ "Address Register",
    /* 142 */ "Address PROFIBUS High",
    /* 143 */ "Address PROFIBUS Low",
    /* 144 */ "Mnemonic",
    /* 145 */ "Modbus Read Error row ",
    /* 146 */ "!! Address Register must be between 0 and 65535",
    /* 147 */ "!! Address PROFIBUS High must be between 0 and ",
    /* 148 */ "!! Address PROFIBUS Low must be between 0 and ",
    /* 149 */ "Modbus Write Error row ",
    /* 150 */ "!! Address Register must be between 0 and 65535",
    /* 151 */ "!! Address PROFIBUS High must be between 0 and ",
    /* 152 */ "!! Address PROFIBUS Low must be between 0 and ",
    /* 153 */ "Are you sure to delete the Row number ",
    // GSD file generation
    /* 154 */ "File already exists! Do you want to overwrite the file?",
    /* 155 */ "Error! Please set the Set Communication Parameter before to create the GSD file",
    // Shown nowhere
    /* 156 */ " Ethernet ",
    /* 157 */ "Error Ethernet!! IP Address 1 must be between 0 and 255",
    /* 158 */ "Error Ethernet!! IP Address 2 must be between 0 and 255",
    /* 159 */ "Error Ethernet!! IP Address 3 must be between 0 and 255",
    /* 160 */ "Error Ethernet!! IP Address 4 must be between 0 and 255",
    /* 161 */ "Error Ethernet!! SUBNET Mask 1 must be between 0 and 255",
    /* 162 */ "Error Ethernet!! SUBNET Mask 2 must be between 0 and 255",
    /* 163 */ "Error Ethernet!! SUBNET Mask 3 must be between 0 and 255",
    /* 164 */ "Error Ethernet!! SUBNET Mask 4 must be between 0 and 255",
    /* 165 */ "Error Ethernet!! GATEWAY IP 1 must be between 0 and 255",
    /* 166 */ "Error Ethernet!! GATEWAY IP 2 must be between 0 and 255",
    /* 167 */ "Error Ethernet!! GATEWAY IP 3 must be between 0 and 255",
    /* 168 */ "Error Ethernet!! GATEWAY IP 4 must be between 0 and 255",
    /* 169 */ "Error Ethernet!! PORT must be between 0 and 65535 and different to 10000",
    // Main window hints (174 is shown nowhere)
    /* 170 */ "Create a new configuration for the device",
    /* 171 */ "Open an exists configuration",
    /* 172 */ "Set the main parameters of Protocols",
    /* 173 */ "Set rules for Modbus TCP Slave Protocol",
    /* 174 */ "Set rules for Modbus TCP Master Protocol",
    /* 175 */ "Create the GSD file for the actual configuration",
    /* 176 */ "Update the actual Firmware and/or Configuration in the device",
    // New and Open dialog hints
    /* 177 */ "Insert here the name of new configuration",
    /* 178 */ "Confirm the name of new configuration",
    /* 179 */ "Exit without create a new configuration",
    /* 180 */ "Select from this list the configuration to open",
    /* 181 */ "Confirm the configuration to open",
    /* 182 */ "Exit without open a configuration",
    // Shown nowhere
    /* 183 */ "GX4804M (Hardware with Jumper)",
    /* 184 */ "GX4804-A1 (Hardware with Dip-Switch)",
    // Communication settings dialog: Modbus TCP master section and hints
    /* 185 */ " Modbus TCP Master ",
    /* 186 */ "IP ADDRESS",
    /* 187 */ "SUBNET Mask",
    /* 188 */ "GATEWAY",
    /* 189 */ "Port",
    /* 190 */ "Don't Disconnect the Socket",
    /* 191 */ "TimeOut (ms)",
    /* 192 */ "Write Only When Data Change",
    /* 193 */ "Cyclic Delay (ms)",
    /* 194 */ "Select type of device",
    /* 195 */ "Insert the ID of PROFIBUS Slave (between 1 and 125)",
    /* 196 */ "Insert the Baudrate of PROFIBUS Slave",
    /* 197 */ "Insert the number of byte in input for the PROFIBUS",
    /* 198 */ "Insert the number of byte in output for the PROFIBUS",
    /* 199 */ "Insert first byte of IP Address",
    /* 200 */ "Insert second byte of IP Address",
    /* 201 */ "Insert third byte of IP Address",
    /* 202 */ "Insert fourth byte of IP Address",
    /* 203 */ "Insert first byte of SubNet Mask",
    /* 204 */ "Insert second byte of SubNet Mask",
    /* 205 */ "Insert third byte of SubNet Mask",
    /* 206 */ "Insert fourth byte of SubNet Mask",
    /* 207 */ "Enable/disable the Default Gateway",
    /* 208 */ "Insert first byte of Default Gateway",
    /* 209 */ "Insert second byte of Default Gateway",
    /* 210 */ "Insert third byte of Default Gateway",
    /* 211 */ "Insert fourth byte of Default Gateway",
    /* 212 */ "Insert the communication Port to use with the Modbus TCP protocol (defaul = 502)",
    /* 213 */ "Enable the possibility to read the Modbus Registers in Write",
    /* 214 */ "Select the Ethernet Protocol",
    /* 215 */ "Insert first byte of IP Address",
    /* 216 */ "Insert second byte of IP Address",
    /* 217 */ "Insert third byte of IP Address",
    /* 218 */ "Insert fourth byte of IP Address",
    /* 219 */ "Insert first byte of SubNet Mask",
    /* 220 */ "Insert second byte of SubNet Mask",
    /* 221 */ "Insert third byte of SubNet Mask",
    /* 222 */ "Insert fourth byte of SubNet Mask",
    /* 223 */ "Enable/disable the Default Gateway",
    /* 224 */ "Insert first byte of Default Gateway",
    /* 225 */ "Insert second byte of Default Gateway",
    /* 226 */ "Insert third byte of Default Gateway",
    /* 227 */ "Insert fourth byte of Default Gateway",
    /* 228 */ "Insert the communication Port to use with the Modbus TCP protocol (defaul = 502)",
    /* 229 */ "Enable the possibility to not deisconnet the socket",
    /* 230 */ "Insert the maximun time in milliseconds to wait for the Modbus answer",
    /* 231 */ "Enable the possibility to do the Write request only when data change in PROFIBUS",
    /* 232 */ "Insert the Inactivity time between two Modbus request",
    /* 233 */ "Confirm and save the Set Communication Parameters",
    /* 234 */ "Exit without save the Set Communication Parameters",
    // Shown nowhere: Modbus TCP master access table of the sibling devices
    /* 235 */ "Set Modbus TCP Master Access",
    /* 236 */ "Set Modbus TCP Master Access",
    /* 237 */ "OK",
    /* 238 */ "Cancel",
    /* 239 */ "Delete Row",
    /* 240 */ "Insert Row",
    /* 241 */ "Copy Row",
    /* 242 */ "Paste Row",
    /* 243 */ "Modbus Read",
    /* 244 */ "Modbus Write",
    /* 245 */ "N",
    /* 246 */ "Enable",
    /* 247 */ "Slave IP Address",
    /* 248 */ "Port",
    /* 249 */ "Slave ID",
    /* 250 */ "Type",
    /* 251 */ "Address",
    /* 252 */ "NPoint",
    /* 253 */ "Poll Time",
    /* 254 */ "Max Error",
    /* 255 */ "Position",
    /* 256 */ "Start Bit",
    /* 257 */ "Swap",
    /* 258 */ "Mnemonic",
    /* 259 */ "Enable or Disable the Rule for the Modbus TCP Master",
    /* 260 */ "The IP Address of Modbus Device Where to Send the Request",
    /* 261 */ "The Port of Modbus Device Where to Send the Request",
    /* 262 */ "The Slave ID of Modbus Device Where to Send the Request",
    /* 263 */ "The Type of data of the Modbus Request",
    /* 264 */ "Address of registers/status to read",
    /* 265 */ "Number of consecutive registers/status to read",
    /* 266 */ "Time in milliseconds between two request",
    /* 267 */ "Maximum number of errors",
    /* 268 */ "Position Where to Write the Data Read in the PROFIBUS Array",
    /* 269 */
    "Position of bit to start to Write the Data Readed in the PROFIBUS Array, Valid only for "
    "Status",
    /* 270 */ "Possibility to swap the two byte of Modbus Registers",
    /* 271 */ "Description of the Modbus TCP Master Request",
    /* 272 */ "N",
    /* 273 */ "Enable",
    /* 274 */ "Slave IP Address",
    /* 275 */ "Port",
    /* 276 */ "Slave ID",
    /* 277 */ "Type",
    /* 278 */ "Address",
    /* 279 */ "NPoint",
    /* 280 */ "Poll Time",
    /* 281 */ "On Change",
    /* 282 */ "Max Error",
    /* 283 */ "Position",
    /* 284 */ "Start Bit",
    /* 285 */ "Swap",
    /* 286 */ "Mnemonic",
    /* 287 */ "Enable or Disable the Rule for the Modbus TCP Master",
    /* 288 */ "The IP Address of Modbus Device Where to Send the Request",
    /* 289 */ "The Port of Modbus Device Where to Send the Request",
    /* 290 */ "The Slave ID of Modbus Device Where to Send the Request",
    /* 291 */ "The Type of data of the Modbus Request",
    /* 292 */ "Address of registers/status to write",
    /* 293 */ "Number of consecutive registers/status to write",
    /* 294 */ "Time in milliseconds between two request",
    /* 295 */ "Possibility to send the Modbus Request when a data changed",
    /* 296 */ "Maximum number of errors",
    /* 297 */ "Position Where to Read in the PROFIBUS Array the Data to be Written",
    /* 298 */
    "Position of bit to start to Read in the PROFIBUS Array the Data to be Written, Valid only for "
    "Status",
    /* 299 */ "Possibility to swap the two byte of Modbus Registers",
    /* 300 */ "Description of the Modbus TCP Master Request",
    /* 301 */ "Section of Modbus Request in Read",
    /* 302 */ "Section of Modbus Request in Write",
    /* 303 */ "Confirm and save the Modbus TCP Master Requests List",
    /* 304 */ "Exit without save the Modbus TCP Master Requests List",
    /* 305 */ "Delete the selected Row in the table",
    /* 306 */ "Insert a Row in the Table",
    /* 307 */ "Copy all Fields of the Selected Row",
    /* 308 */ "Paste the Copied Fields in the Selected Ror",
    /* 309 */ "Error row ",
    /* 310 */
    "!! [Modbus Read] Slave IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)",
    /* 311 */ "!! [Modbus Read] Port must be between 0 and 65535",
    /* 312 */ "!! [Modbus Read] Slave ID must be between 1 and 255",
    /* 313 */
    "!! [Modbus Read] Type must be Coil Status or Input Status or Holding Register or Input "
    "Register",
    /* 314 */ "!! [Modbus Read] Address must be between 0 and 65535",
    /* 315 */ "!! [Modbus Read] NPoint must be between 1 and ",
    /* 316 */ "!! [Modbus Read] Poll Time must be between 1 and 100000000",
    /* 317 */ "!! [Modbus Read] Max Error must be between 0 and 100000000",
    /* 318 */ "!! [Modbus Read] Position must be between 0 and ",
    /* 319 */ "!! [Modbus Read] Bit must be between 0 and 7",
    /* 320 */ "!! [Modbus Read] Too many bytes to save starting from the Position indicate",
    /* 321 */
    "!! [Modbus Write] Slave IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)",
    /* 322 */ "!! [Modbus Write] Port must be between 0 and 65535",
    /* 323 */ "!! [Modbus Write] Slave ID must be between 1 and 255",
    /* 324 */ "!! [Modbus Write] Type must be Coil Status or Holding Register",
    /* 325 */ "!! [Modbus Write] Address must be between 0 and 65535",
    /* 326 */ "!! [Modbus Write] NPoint must be between 1 and ",
    /* 327 */ "!! [Modbus Write] Poll Time must be between 0 and 100000000",
    /* 328 */ "!! [Modbus Write] Max Error must be between 0 and 100000000",
    /* 329 */ "!! [Modbus Write] Position must be between 0 and ",
    /* 330 */ "!! [Modbus Write] Bit must be between 0 and 7",
    /* 331 */ "!! [Modbus Write] Too many bytes to read starting from the Position indicate",
    /* 332 */ "Are you sure to delete the Row number ",
    // Serial update dialog hints
    /* 333 */ "Select the Com Port of PC used to update the device",
    /* 334 */ "Exit without update the device",
    /* 335 */ "Confirm the Com Port and continue with the update",
    /* 336 */ "Update the Firmware of the device",
    /* 337 */ "Check the Firmware just Written",
    /* 338 */ "Update the Configuration of the device",
    /* 339 */ "Check the Firmware just Written",
    /* 340 */ "Start the Update Process",
    // Ethernet update dialog hints
    /* 341 */ "Insert first byte of IP Address of device to update",
    /* 342 */ "Insert second byte of IP Address of device to update",
    /* 343 */ "Insert third byte of IP Address of device to update",
    /* 344 */ "Insert fourth byte of IP Address of device to update",
    /* 345 */ "Search the device by using the Ping Command",
    /* 346 */ "Exit without update the device",
    /* 347 */ "Confirm the Com Port and continue with the update",
    /* 348 */ "Update the Firmware of the device",
    /* 349 */ "Check the Firmware just Written",
    /* 350 */ "Update the Configuration of the device",
    /* 351 */ "Check the Firmware just Written",
    /* 352 */ "Start the Update Process",
    // Shown nowhere
    /* 353 */ "Error Modbus TCP Master!! IP Address 1 must be between 0 and 255",
    /* 354 */ "Error Modbus TCP Master!! IP Address 2 must be between 0 and 255",
    /* 355 */ "Error Modbus TCP Master!! IP Address 3 must be between 0 and 255",
    /* 356 */ "Error Modbus TCP Master!! IP Address 4 must be between 0 and 255",
    /* 357 */ "Error Modbus TCP Master!! SubNet Mask 1 must be between 0 and 255",
    /* 358 */ "Error Modbus TCP Master!! SubNet Mask 2 must be between 0 and 255",
    /* 359 */ "Error Modbus TCP Master!! SubNet Mask 3 must be between 0 and 255",
    /* 360 */ "Error Modbus TCP Master!! SubNet Mask 4 must be between 0 and 255",
    /* 361 */ "Error Modbus TCP Master!! Gateway IP 1 must be between 0 and 255",
    /* 362 */ "Error Modbus TCP Master!! Gateway IP 2 must be between 0 and 255",
    /* 363 */ "Error Modbus TCP Master!! Gateway IP 3 must be between 0 and 255",
    /* 364 */ "Error Modbus TCP Master!! Gateway IP 4 must be between 0 and 255",
    /* 365 */ "Error Modbus TCP Master!! TimeOut must be between 0 and 10000ms",
    /* 366 */ "Error Modbus TCP Master!! Cyclic Delay must be between 0 and 10000ms",
    // Communication settings dialog
    /* 367 */ "Read with Input Register",
};
// The array above gets its length from its initialisers, so this check ties the number of entries
// to kGivenTextCount at compile time. The labels run from 0 to 367, which makes 368 entries.
// Adding or dropping one stops the build instead of shifting the texts behind it to other indices.
// A forgotten comma is caught too: the compiler joins neighbouring string literals, as it does on
// purpose for the two-line texts such as 269, and the length falls by one. FillDefaultTexts relies
// on the equality, because its first loop reads kGivenTextCount entries without a further bound.
static_assert(std::size(kDefaultTexts) == kGivenTextCount);

// One row of the sparse table below. The dense array above gives a text its number by position;
// here the number stands beside the text, so a block can start at a round number and gaps cost no
// placeholder entries. The price is that the compiler checks neither the numbers nor their order,
// so a new row needs a number that no other row uses. FillDefaultTexts puts each accepted row into
// its slot.
struct AddedText {
    // The absolute index in UiTextTable::items, not an offset from the end of the given texts: 369
    // means items[369]. A row takes effect only from kGivenTextCount up to, but not including,
    // kUiTextCount. FillDefaultTexts passes over a row outside that range without a message, so a
    // mistyped number shows up as an empty text and not as a build error.
    int index;
    // Points to a string literal, which lives as long as the program, so nothing here owns or
    // frees it. It is null only in the last row, and that row must never be turned into a
    // std::string. Markers such as %1 and %2 are part of the stored text and nothing in this table
    // replaces them. They need not appear in rising order or just once: text 572 has %2 before %1,
    // and text 669 uses %1 three times.
    const char* text;
};

// Texts of the features added after the given ones, each feature in its own block of numbers.
constexpr AddedText kAddedTexts[] = {
    // Register map: CSV import and export, clipboard, undo, byte map, configuration check (369-399)
    {369, "Import..."},
    {370, "Export..."},
    {371, "Byte Map"},
    {372, "Byte"},
    {373, "row %1 high"},
    {374, "row %1 low"},
    {375, "%1 PROFIBUS byte used twice"},
    {376, "%1 PROFIBUS bytes used twice"},
    {377, "%1 register address used twice"},
    {378, "%1 register addresses used twice"},
    {379, "%1 \u2014 see Byte Map"},
    {380, "%1: register address %2 is used in rows %3"},
    {381, "%1: PROFIBUS byte %2 is used by %3"},
    {382, "CSV files (*.csv)"},
    {383, "CSV, comma separated (*.csv)"},
    {384, "CSV, semicolon separated (*.csv)"},
    {385, "CSV line %1: %2"},
    {386, "the first line must be table,address,profibus_high,profibus_low,mnemonic"},
    {387, "the table must be read or write"},
    {388, "a quoted field is not closed"},
    {389, "more than 244 rows for %1"},
    {390, "Paste refused: the copied block would run past row 244"},
    {391, "Paste refused: the copied block is wider than the table from this column"},
    {392, "No ParGen.xml: the device would get the generation-0 defaults"},
    {393, "The register map is empty"},
    {394, "%1 holds %2 rows; Set Access keeps the first 244"},
    {395, "%1 (value \"%2\")"},
    {396, "The byte counts need %1 GSD modules; a GSD file holds at most 255"},
    {397, "The configuration check found errors; nothing was started:"},
    {398, "The configuration check found warnings:"},
    {399, "Continue"},

    // Commissioning report (400-429)
    {400, "Commissioning Report"},
    {401, "Configuration"},
    {402, "Date and time"},
    {403, "Configurator version"},
    {404, "Hardware generation"},
    {405, "on"},
    {406, "off"},
    {407, "Register Map"},
    {408, "none"},
    {409, "PROFIBUS Byte Map"},
    {410, "Free"},
    {411, "High byte"},
    {412, "Low byte"},
    {413, "Used twice"},
    {414, "PROFIBUS Master (GSD)"},
    {415, "Vendor"},
    {416, "Model"},
    {417, "Ident number"},
    {418, "Module"},
    {419, "Bytes"},
    {420, "Image loaded by Update Device"},
    {421, "Length (bytes)"},
    {422, "Checksum"},
    {423, "The image cannot be compiled:"},
    {424, "Findings"},
    {425, "Error"},
    {426, "Warning"},
    {427, "no findings"},
    {428, "Write a commissioning report of the configuration (PDF or HTML)"},
    {429, "Not set yet: these are the values Set Communication proposes"},

    // Window polish (430-449)
    {430, "Checking the connection..."},
    {431,
     "%1: sdo.xml holds %2 rows, but the table has room for %3. The table shows the first %3; OK "
     "saves only these and drops the other %4, Cancel leaves the file as it is."},

    // Installation and serial-port access (450-469)
    {450, "This user may not open the serial port %1 for reading and writing."},
    {451,
     "The port belongs to the group %1. Join the group with this command, then log out and log in "
     "again:"},
    {452, "Ask the administrator of this computer for access to the port."},
    {453,
     "The serial port %1 does not exist. Check that the adapter is plugged in, or choose the port "
     "again."},
    {454, "The serial port %1 is not a serial device."},
    {455, "The serial port %1 cannot be checked: %2"},

    // About box and the folders in use (456-468)
    {456, "About..."},
    {457, "Software Tessel "},
    {458, "Software Code : "},
    {459, "Version :"},
    {460, "Document Code :"},
    {461, "OK"},
    {462, "Portable mode: everything is kept beside the program."},
    {463, "Installed mode: each user keeps their own files."},
    {464, "Folder:"},
    {465, "Settings:"},
    {466, "User data:"},
    {467, "Shipped files:"},
    {468, "Updaters:"},

    {469, "\"%1\" is not an IPv4 address (such as 192.168.2.205) or a host name."},
    {470, "\"%1\" is not a TCP port (1 to 65535)."},
    {471, "The host name %1 cannot be found."},
    {472, "Connection refused"},
    {473, "No answer within the time-out"},
    {474, "The device closed the connection"},
    {475, "Modbus exception %1: %2"},
    {476, "The reply does not match the request (transaction, function or register count)"},
    {477, "Network error: %1"},
    {478, "Not a register address (0 to 65535): not polled"},
    {479, "Live"},
    {480, "Watch the Modbus registers of the device and write to them"},
    {481, "Live: read and write the register map on the device over Modbus TCP"},
    {482, "Device"},
    {483, "Port"},
    {484, "Poll every"},
    {485, "Connect"},
    {486, "Disconnect"},
    {487, "Close"},
    {488, "Value"},
    {489, "Hex"},
    {490, "Bytes"},
    {491, "Age"},
    {492, "Last Error"},
    {493, "Send"},
    {494, "Send Again"},
    {495, "Send on Every Poll"},
    {496, "Disconnected"},
    {497, "Connecting to %1..."},
    {498, "Connected to %1 - %2 requests/s, round trip %3 ms, %4 errors"},
    {499, "No connection to %1: %2 - next attempt in %3 ms"},
    {500, "\"%1\" is not a register value: 0 to 65535, -32768 to -1 or 0x0000 to 0xFFFF."},
    {501, "Read as holding registers (function 3)"},
    {502, "Read as input registers (function 4)"},
    {503, "Written with function 6 (16 for a 32-bit value) and read back with function 3"},
    {504,
     "Written with function 6 (16 for a 32-bit value); the device does not let them be read, so "
     "the values shown are the ones sent"},
    {505, "%1 s"},
    {506, "ms"},

    // Spreadsheet round trips (507-513)
    {507,
     "the text on this line is neither UTF-8 nor Windows-1252 (a mix of both?); save the file "
     "again as CSV UTF-8"},
    {508, "the line has %1 fields, more than the 5 of the header line"},
    {509, "!! %1 is not a whole number: %2"},
    {510, "!! Mnemonic holds a control character, which sdo.xml cannot store"},
    {511,
     "Paste refused: line %1 of the copied text holds a control character, which sdo.xml cannot "
     "store"},
    {512, "Rows left out because their register address is empty: %1 (CSV lines %2)"},
    {513, "The file holds no register rows: importing it empties both tables. Import it?"},

    // PROFIBUS bytes outside the exchanged data (514-517)
    {514, "%1 PROFIBUS byte outside the exchanged data"},
    {515, "%1 PROFIBUS bytes outside the exchanged data"},
    {516, "%1: PROFIBUS byte %2 (%3) lies outside the %4 input bytes that the master exchanges"},
    {517, "%1: PROFIBUS byte %2 (%3) lies outside the %4 output bytes that the master exchanges"},

    // A serial port that another program holds (518)
    {518, "The serial port %1 is in use by another program. Close that program, then try again."},

    // Update dialogs: the way back from page 2 (519-520)
    {519, "Back"},
    {520, "Back to the first page"},

    // Folders that cannot be written (521-523)
    {521,
     "These folders cannot be written: until this is put right, the configurator cannot keep its "
     "settings or configurations there."},
    {522, "Configurations:"},
    {523, "Cannot be written: %1."},

    // Read from device (524-529)
    {524, "Read from device"},
    {525, "Read the configuration that the device holds and open it as a new configuration"},
    {526,
     "No configuration was read from the device; the window of the serial updater showed why."},
    {527, "Configuration Read from the Device"},
    {528, "Open the Configuration Read from the Device"},
    {529, "Name of the configuration read from the device"},

    // sdo.xml written by another program while Set Access was open (530)
    {530,
     "%1 has changed since Set Access read it (another program wrote it, such as tessel-cli map "
     "import). Replace it with the tables shown here?"},

    // A generation that is neither 0 nor 1 (531)
    {531,
     "Device_Type must be 0 or 1: nothing is compiled or sent for any other value; choose the "
     "device in Set Communication and save"},

    // The file a save has just written, for a few seconds (532)
    {532, "File saved: %1"},

    // The PROFIBUS image in the Live window (533-536)
    {533, "PROFIBUS Image"},
    {534, "Input"},
    {535, "Output"},
    {536,
     "The bytes the PROFIBUS master exchanges, filled from the polled registers through the map's "
     "high and low bytes: blank where no row fills a byte, ?? where its row has no value in the "
     "last poll, !! where the rows that share it disagree; values in italics are the ones sent."},

    // A Modbus reply out of step, and which of its fields (537-546)
    {537, "%1 (reply out of step, connection closed)"},
    {538, "Transaction id %1 instead of %2"},
    {539, "Protocol id %1 instead of %2"},
    {540, "Unit id %1 instead of %2"},
    {541, "Function %1 instead of %2"},
    {542, "Length field %1 instead of %2"},
    {543, "Byte count %1 instead of %2"},
    {544, "Register %1 echoed instead of %2"},
    {545, "Value %1 echoed instead of %2"},
    {546, "Count %1 echoed instead of %2"},

    // Live, the wait for each reply beside the poll interval (547)
    {547, "Reply time-out"},

    // The loop check in the commissioning report and the Live window (548-553)
    {548, "Loop Check"},
    {549, "Checked at"},
    {550, "Checked by"},
    {551, "No row has been checked at the PLC yet."},
    {552, "The loop check could not be read: %1"},
    {553,
     "%1 row %2 (register %3, PROFIBUS high %4, low %5) was checked before the map changed; no row "
     "of the map holds it now."},

    // The loop check page of the Live window (554-563)
    {554,
     "Tick a row once its value is seen at the PLC: the value, the time and the name under Checked "
     "by are kept in loopcheck.xml beside the configuration and printed in the commissioning "
     "report."},
    {555, "Table"},
    {556, "seen at the PLC"},
    {557, "Value checked"},
    {558,
     "Type your name into Checked by first: the loop check records who saw each row at the PLC."},
    {559,
     "The name under Checked by holds a control character, which loopcheck.xml cannot keep; type "
     "it again."},
    {560, "%1 row %2 has no value to check: connect, and tick it once the row has been read."},
    {561, "Clear the check of %1 row %2 (%3, checked at %4 by %5)?"},
    {562,
     "The loop check cannot be changed here: %1 Correct or remove the file, then open the Live "
     "window again."},
    {563,
     "The loop check was not saved: %1 Make sure the configuration folder can be written, then try "
     "again."},

    // The trend and the recording of the Live window (564-574)
    {564, "Trend"},
    {565,
     "Tick up to 8 rows to draw their values over the last 10 minutes, one point per poll; a gap "
     "is a poll that brought the row no value."},
    {566, "The trend draws at most %1 rows: clear one of them first."},
    {567, "Tick the rows to draw in the list on the left."},
    {568, "The trend starts with the next poll: Connect to poll the device."},
    {569, "Record..."},
    {570, "Stop Recording"},
    {571, "Recording to %1: %2 polls"},
    {572, "%2 polls recorded in %1"},
    {573, "The recording stopped: %1 The polls recorded up to then are in %2."},
    {574,
     "The recording cannot start: %1 If that file is what is left of a recording that did not end, "
     "keep it under another name or remove it; or choose another file."},

    // The trend's scales (575)
    {575, "A scale for each row"},

    // Value descriptions of the map rows: types, scale, offset, unit (600-625)
    {600, "."},
    {601,
     "!! Type \"%1\" is not a value type: u16, s16, hex, bin, u32, s32 or f32 (the "
     "32-bit ones with -abcd, -cdab, -badc or -dcba), or bit:0 to bit:15"},
    {602, "!! Scale \"%1\" is not a number"},
    {603, "!! Scale must not be 0"},
    {604, "!! Offset \"%1\" is not a number"},
    {605, "!! %1 shows the bits as they are: scale 1 and offset 0 only"},
    {606, "!! %1 takes two registers, and register 65535 is the last one"},
    {607, "!! Unit and note cannot hold control characters"},
    {608, "!! Register %1 has another value description in row %2"},
    {609, "Type"},
    {610, "Scale"},
    {611, "Offset"},
    {612, "Unit"},
    {613, "Note"},
    {614, "Show as"},
    {615, "part of row %1"},
    {616, "\"%1\" cannot be written as %2: %3."},
    {617, "a number from %1 to %2"},
    {618, "a number from %1 to %2 in steps of %3"},
    {619, "hexadecimal digits, 0x0000 to 0xFFFF"},
    {620, "up to 16 binary digits"},
    {621, "0 or 1"},
    {622,
     "Register %1 has not been read or written yet, so its other bits are not known: "
     "wait until it has been read, or write the whole word."},
    {623,
     "The device refuses function 16 (Write Multiple Registers), which writes both "
     "registers of row %1 in one request. Write them with two function-6 requests "
     "instead? Between the two, the PLC may see one half changed and the other not "
     "yet."},
    {624,
     "Register %1, the second half of the 32-bit value of row %2, is not in the Modbus "
     "Write table: only its registers are written."},
    {625, "Row %1 is part of the 32-bit value of row %2: write the value in row %2."},

    // What to do when no configuration is open, and a configurations folder that cannot be written
    // (626-628)
    {626,
     "No configuration is open. Create one with New Configuration or open one with Open "
     "Configuration (Step 1), then try again."},
    {627, "Needs an open configuration (Step 1)."},
    {628,
     "The name is fine, but the folder %1 cannot be written (%2), so no configuration can be "
     "created there. Make the folder writable, or run the configurator from a copy in a folder you "
     "may write to."},

    // A program or a file that an update needs and cannot have (629-633)
    {629,
     "The serial updater %1 cannot be started: %2. It belongs beside the configurator: install the "
     "configurator again. Nothing was sent to the device."},
    {630,
     "The maker's Ethernet updater %1 cannot be started: %2. Copy Lanflash from the maker's "
     "delivery beside the configurator, then run the update again. Nothing was sent to the "
     "device."},
    {631,
     "The firmware image %1 cannot be read: %2. Copy the maker's firmware file there, or untick "
     "Firmware, then run the update again. Nothing was sent to the device."},
    {632,
     "The configuration image %1 cannot be read: %2. Close this window and run Update Device "
     "again, which compiles it. Nothing was sent to the device."},
    {633,
     "%1 ended unexpectedly: %2. The device may hold a partial update: leave it in boot mode and "
     "run the update again."},

    // Cancel on a configuration read from the device asks first (634)
    {634,
     "Drop the configuration read from the device? It is kept nowhere else: to have it again, the "
     "device must be read again while it is still in boot mode."},

    // Project files that cannot be read or are refused, with the file, the line and what to do
    // (640-656)
    {640,
     "Cannot read %1: %2. Check that this user may read it and, if it is a link, where it leads."},
    {641, "Cannot read %1: it is %2, not a file."},
    {642, "a folder"},
    {643, "a pipe (FIFO)"},
    {644, "a character device"},
    {645, "a block device"},
    {646, "a socket"},
    {647, "Cannot read %1: it is not a regular file."},
    {648, "Cannot read %1: it is larger than %2, more than any file read here."},
    {649,
     "Cannot read %1: it is a link to %2, which does not exist. Check that this user may read it "
     "and, if it is a link, where it leads."},
    {650,
     "The file %1 is not well-formed XML: %2 (line %3, column %4). Correct it with a text editor."},
    {651,
     "The file %1 has a second root element <%2> on line %3, where an XML file has one, and what "
     "belongs to the file cannot be told. Remove the second one with a text editor."},
    {652,
     "The file %1 holds <%2> twice, on lines %3 and %4, and which of them counts cannot be told. "
     "Remove one of them with a text editor."},
    {653,
     "The file %1 holds the attribute %2 twice in <%3> on line %4, and which of them counts cannot "
     "be told. Remove one of them with a text editor."},
    {654,
     "The file %1 holds a control character (%2) in <%3> on line %4, which no text of the file may "
     "hold. Remove it with a text editor."},
    {655,
     "The file %1 holds a control character (%2) in the attribute %3 of <%4> on line %5, which no "
     "text of the file may hold. Remove it with a text editor."},
    {656, "The file %1 has no %2 section. Correct it with a text editor."},

    // A ping that could not be sent, and why (657-659)
    {657, "Ping not possible"},
    {658,
     "This user may not send ping (ICMP echo) requests: %1. On Linux, allow it for every user "
     "with: sudo sysctl -w net.ipv4.ping_group_range=\"0 2147483647\", or ask the administrator; "
     "then ping again."},
    {659,
     "The ping to %1 could not be sent: %2. Check this PC's network connection and its address "
     "settings, then ping again."},

    // Set Communication: byte counts that leave map rows outside, ParGen.xml changed meanwhile;
    // cells out of range in the summary under the tables (660-666)
    {660,
     "The new byte counts leave rows of the register map outside the data that the master "
     "exchanges:"},
    {661, "%1: row %2 lies outside the %3 bytes that the master exchanges"},
    {662, "%1: rows %2 lie outside the %3 bytes that the master exchanges"},
    {663,
     "Save the byte counts anyway? The rows then need new PROFIBUS addresses in Set Access; No "
     "returns to the byte count."},
    {664,
     "%1 has changed since Set Communication read it (another program wrote it). Replace it with "
     "the values shown here?"},
    {665, "%1 cell out of range"},
    {666, "%1 cells out of range"},

    // a project file that cannot be read: the way out in Set Communication, Set Access and the main
    // window (667-673)
    {667,
     "Set Communication can start again from the default values and keeps the unreadable file "
     "beside the new one. Set Access still shows the register map, and tessel-cli map export still "
     "writes it as CSV."},
    {668,
     "Set Access can start again with empty tables, which Import... can fill from a CSV file, and "
     "keeps the unreadable file beside the new one."},
    {669,
     "Start from the default values? OK then saves a new %1 and keeps the unreadable one beside "
     "it, renamed to %1.unreadable- and the date and time."},
    {670,
     "Start with empty tables? OK then saves a new %1 and keeps the unreadable one beside it, "
     "renamed to %1.unreadable- and the date and time."},
    {671, "The unreadable file was kept as %1."},
    {672,
     "%1 cannot be read, so the PROFIBUS addresses are checked against the default 244 bytes until "
     "Set Communication saves it again."},
    {673,
     "%1 cannot be read: the tables start empty, and OK keeps the unreadable file beside the new "
     "one."},
    // What the configurator could not keep when the system ended it, told at the next start
    // (690-693)
    {690,
     "The configurator was ended by the system the last time (a log-off, a shut-down or a stop "
     "request), and not everything could be kept:"},
    {691,
     "The settings file %1 could not be written (%2): the configuration, the language and the "
     "options of that run are not kept. Make the file writable, or remove what stands in its "
     "place."},
    {692,
     "The values typed in %1 had not been confirmed with OK and are not saved: enter them again."},
    {693,
     "The configuration read from the device had no name yet: it is kept as %1; open it with Open "
     "Configuration."},

    // Compare configurations: Open Configuration's "Compare with...", its window and the
    // differences in words (694-712)
    {694, "Compare with..."},
    {695, "Compare the selected configuration with another one"},
    {696, "Compare Configurations"},
    {697, "What differs between two configurations"},
    {698, "Compare %1 with:"},
    {699, "Choose the configuration to compare with"},
    {700, "Close"},
    {701, "%1: %2 in %3, %4 in %5"},
    {702, "%1 row %2"},
    {703, "%1 row %2 (row %3 in %4)"},
    {704, "%1 added in %2: %3"},
    {705, "%1 removed in %2: %3"},
    {706, "ticked"},
    {707, "not ticked"},
    {708, "none"},
    {709, "%1 and %2 hold the same settings and register map"},
    {710, "%1 and %2 differ"},
    {711, "%1 cannot be compared: %2"},
    {712, "There is no other configuration to compare with."},

    // The serial port list: ports with no hardware, the port kept for the next time (713-714)
    {713, "no port hardware"},
    {714,
     "The serial port cannot be kept for the next update: %1. The update goes on; next time choose "
     "the port again."},

    // The serial updater's outcomes, its window's added texts, the serial dialog's account of
    // an update (715-760)
    {715,
     "The device is still being worked on. Stop now? An update stopped part of the way must be run "
     "again in full."},
    {716, "Close"},
    {717, "Port: %1"},
    {718, "Folder: %1"},
    {719, "will not run"},
    {720, "No answer at 0x%1: trying again (try %2 of at most %3)."},
    {721, "The reply at 0x%1 came spoiled: trying again (try %2 of at most %3)."},
    {722, "The device refused the block at 0x%1 (\"ERR.\"): trying again (try %2 of at most %3)."},
    {723, "Waiting for the device to answer at 0x%1 ..."},
    {724, "run the update again"},
    {725, "read the device again"},
    {726, "Firmware write"},
    {727, "Firmware read-back"},
    {728, "Configuration write"},
    {729, "Configuration read-back"},
    {730, "Configuration read"},
    {731, "Firmware read"},
    {732,
     "No answer from the device on %1. Check the cable and the port, and that the device is in "
     "boot mode (jumper or DIP switch), then %2."},
    {733,
     "The device refuses: its protection word 0x%1 is not accepted. This updater writes only to "
     "GX4810 gateways: check that %2 leads to the right device."},
    {734,
     "The port %1 cannot be opened: %2. Check the port's name and that no other program holds it, "
     "then %3."},
    {735,
     "The device on %1 refuses every request (\"ERR.\" %2 times): it does not receive what is "
     "sent. Check the cable and its connectors, then %3."},
    {736,
     "The device on %1 answers, but every reply came spoiled (%2 tries). Check the cable and its "
     "connectors, then %3."},
    {737,
     "The port %1 went away during the device check (an adapter unplugged?). Connect it again, "
     "then %2."},
    {738, "Stopped before the device was checked: nothing was written to it."},
    {739,
     "%1: the device on %2 stopped answering at address 0x%3 (%4 tries). Check the cable and the "
     "device's power, keep the device in boot mode, then %5."},
    {740,
     "%1: the replies at address 0x%2 came spoiled (%3 tries). Check the cable and its connectors, "
     "keep the device in boot mode, then %4."},
    {741,
     "%1: the device refused the block at address 0x%2 (\"ERR.\" %3 times in %4 tries). Check the "
     "cable and its connectors, keep the device in boot mode, then %5."},
    {742,
     "%1: the port %2 went away at address 0x%3 (an adapter unplugged?). Connect it again, keep "
     "the device in boot mode, then %4."},
    {743,
     "%1: the device holds other bytes than the image from address 0x%2 on. Keep the device in "
     "boot mode, then %3."},
    {744, "%1: stopped at address 0x%2."},
    {745,
     "%1: the image was written whole; only its read-back was stopped, so it is not verified."},
    {746,
     "%1: the image was written whole, but its read-back could not be kept: %2. Make room there, "
     "then %3."},
    {747,
     "%1: no read-back file can be created: %2. Make room or allow writing there, then %3. Nothing "
     "was written to the device."},
    {748, "The firmware image %1 was not found. Copy the maker's firmware file there, then %2."},
    {749,
     "The configuration image %1 was not found. Compile the configuration (Update Device in the "
     "configurator, or tessel-cli bank), then %2."},
    {750, "The image %1 cannot be used: it %2. Put the image file there, then %3."},
    {751, "The image %1 is empty: nothing was written to the device."},
    {752,
     "The image %1 has %2 bytes, more than its region holds (%3): nothing was written to the "
     "device."},
    {753, "The image %1 cannot be read: %2. Check that it may be read, then %3."},
    {754, "The device holds no configuration image of ours: %1"},
    {755, "What was read cannot be kept in %1: %2"},
    {756, "Done: everything asked for was written and verified."},
    {757, "Done: written, without reading back (none was asked for)."},
    {758, "Read: the device's configuration is in %1."},
    {759,
     "The device now holds a partial firmware: keep it in boot mode and update it again before it "
     "leaves boot mode."},
    {760, "The updater ended with exit status %1 without saying how the update went."},

    {kUiTextCount, nullptr},  // end mark, not a text
};

}  // namespace

// Rebuilds the whole table in three steps: empty strings for every index, then the given texts by
// position, then the added texts by their own numbers. The order matters, since the first step
// wipes what the other two write. Whatever the caller's table held before is lost, so texts from
// another source, such as a language file, have to be laid over it after this call and not before.
// BuiltInTexts uses it to build the shared table; a caller that wants a table it can change passes
// its own.
void FillDefaultTexts(UiTextTable& texts) {
    // Sizing the table first lets the two loops below write by index without growing it. assign
    // also replaces old contents, so a table that is filled a second time keeps nothing from its
    // earlier use. Numbers that no row supplies stay empty strings instead of being absent: 368,
    // which lies between the given texts and the first added one, and the gaps 432 to 449, 576 to
    // 599, 635 to 639 and 674 to 689. Looking up one of these yields an empty text, not an access
    // past the end.
    texts.items.assign(kUiTextCount, std::string());
    // Position in the array is the text's number, so kDefaultTexts[9] becomes items[9]. The read
    // stays inside the array because of the static_assert below it. The write relies on
    // kUiTextCount being no smaller than kGivenTextCount, as items has exactly kUiTextCount
    // elements and operator[] does not check its index. Each assignment copies the characters into
    // the table's own string, with the blanks at either end kept.
    for (int i = 0; i < kGivenTextCount; ++i) texts.items[i] = kDefaultTexts[i];
    // The range test does two jobs. Its lower bound keeps an added row from replacing a given
    // text: with 368 given texts, a row numbered 367 would be skipped, while {369, "Import..."}
    // passes and lands in items[369]. Its upper bound keeps the write inside items and drops the
    // last row, whose index equals kUiTextCount. Without it that row would write one past the end,
    // and from a null pointer, which std::string does not accept. The rows need not be sorted; if
    // two carried the same number, the later one would win.
    for (const AddedText& added : kAddedTexts)
        if (added.index >= kGivenTextCount && added.index < kUiTextCount)
            texts.items[added.index] = added.text;
    // Keeps the table's own count in step with items, which was given the same length at the top
    // of this function. The count covers the empty slots in the gaps as well, so it is the bound
    // for an index and not the number of texts that have words.
    texts.UiTextCount = kUiTextCount;
}

// Gives access to one shared, read-only copy of the English texts, for callers that need words
// without having loaded a language; the settings fuzz target passes it to UnsavedAtQuitText in
// this way. The table is built on the first call and later calls return the same object, so the
// cost of copying the texts is paid once. The result is const because it is shared: code that
// wants to change texts should fill a table of its own with FillDefaultTexts.
const UiTextTable& BuiltInTexts() {
    // A function-local static is initialised when control first reaches it, and since C++11 the
    // language makes other threads that arrive meanwhile wait until it is complete. It can
    // therefore be used from the initialisers of statics in other source files: the two arrays it
    // is built from are constexpr and need no start-up code of their own. The lambda exists so
    // that the table can be filled step by step and still be const afterwards. Should the filling
    // throw, for instance for lack of memory, the static counts as not initialised and the next
    // call tries again.
    static const UiTextTable texts = [] {
        // The table is filled as a local, non-const object because FillDefaultTexts writes through
        // a reference, which the const static could not offer.
        UiTextTable t;
        FillDefaultTexts(t);
        // Returned by value, so the static becomes an object of its own and holds no reference to
        // the local one, which ends with the lambda.
        return t;
    }();
    // The reference stays valid until the statics are destroyed at program exit, so callers may
    // keep it and need not copy the table. Nothing in this function changes the table after it is
    // built, so pointers to its strings stay good for the same time, and several threads may read
    // it at once.
    return texts;
}

}  // namespace tessel
