// Names of the texts that the register map tools show: CSV import and export, the clipboard, the
// byte map and the configuration check. Places %1, %2, ... are filled with FillText.
#pragma once

namespace tessel::map_text {

enum : int {
    kImport = 369,              // "Import..."
    kExport = 370,              // "Export..."
    kByteMapPage = 371,         // "Byte Map"
    kByteColumn = 372,          // "Byte"
    kRowHigh = 373,             // "row %1 high"
    kRowLow = 374,              // "row %1 low"
    kOneByteTwice = 375,        // "%1 PROFIBUS byte used twice"
    kBytesTwice = 376,          // "%1 PROFIBUS bytes used twice"
    kOneRegisterTwice = 377,    // "%1 register address used twice"
    kRegistersTwice = 378,      // "%1 register addresses used twice"
    kSeeByteMap = 379,          // "%1 — see Byte Map"
    kRegisterInRows = 380,      // "%1: register address %2 is used in rows %3"
    kByteUsedBy = 381,          // "%1: PROFIBUS byte %2 is used by %3"
    kCsvFilter = 382,           // "CSV files (*.csv)"
    kCsvCommaFilter = 383,      // "CSV, comma separated (*.csv)"
    kCsvSemicolonFilter = 384,  // "CSV, semicolon separated (*.csv)"
    kCsvLine = 385,             // "CSV line %1: %2"
    kCsvHeaderExpected = 386,   // "the first line must be table,address,...,mnemonic"
    kCsvTableExpected = 387,    // "the table must be read or write"
    kCsvQuoteNotClosed = 388,   // "a quoted field is not closed"
    kCsvTooManyRows = 389,      // "more than 244 rows for %1"
    kPastLastRow = 390,         // "Paste refused: the copied block would run past row 244"
    kPastLastColumn = 391,      // "Paste refused: the copied block is wider than the table ..."
    kNoCommSettings = 392,      // "No ParGen.xml: the device would get the generation-0 defaults"
    kEmptyMap = 393,            // "The register map is empty"
    kSectionTooLong = 394,      // "%1 holds %2 rows; Set Access keeps the first 244"
    kWithValue = 395,           // "%1 (value "%2")"
    kTooManyGsdModules = 396,   // "The byte counts need %1 GSD modules; ... at most 255"
    kCheckFoundErrors = 397,    // "The configuration check found errors; nothing was started:"
    kCheckFoundWarnings = 398,  // "The configuration check found warnings:"
    kContinue = 399,            // "Continue"
};

// Texts of the given table that these tools show as well.
inline constexpr int kModbusRead = 133;   // "Modbus Read"
inline constexpr int kModbusWrite = 134;  // "Modbus Write"
inline constexpr int kCancel = 130;       // "Cancel"

}  // namespace tessel::map_text
