/*
 * Turns spreadsheet text into an SdoMap with optional value descriptions, and writes such a map
 * back as CSV. ImportMapCsv works on raw bytes: it settles encoding and separator, then returns
 * either a map or the first fault with its CSV line. PlantMap is the common answer that
 * differently encoded files must reach. Later tests cover refusals, rows left out and the size
 * cap, then the extra columns that carry a ValueTable. Export and import are run against each
 * other, so a change to quoting or number format on one side has to be matched on the other.
 */
#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "project/RegisterMapTransfer.h"
#include "support/TempDir.h"

namespace tessel::project {
namespace {

// The map every spreadsheet file below holds.
SdoMap PlantMap() {
    // The mnemonics are picked to strain a CSV reader: one holds a comma, one quotes, one a line
    // break inside the field, and one letters outside ASCII.
    SdoMap map;
    map.in = {{"100", "0", "1", "Speed, set point"},
              {"101", "2", "3", "Mode \"auto\""},
              {"102", "4", "5", "Two\r\nlines"},
              {"103", "6", "7", "Temp\xC3\xA9rature \xC3\xA8 ok"}};
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, so \x9Fe would be read as one number.
    map.out = {{"200", "0", "1",
                "Stra\xC3\x9F"
                "e"},
               {"201", "2", "3", ""}};
    map.inTotal = map.in.size();
    map.outTotal = map.out.size();
    return map;
}

bool SameRows(const SdoMap& a, const SdoMap& b) {
    // Compares the rows only; inTotal and outTotal are left out.
    return a.in == b.in && a.out == b.out;
}

// UTF-16 LE with its mark, as "Unicode text" is saved (ASCII and Latin-1 only here).
std::string Utf16Le(const std::string& latin1) {
    // Each call puts the mark in front, so a caller that appends a second piece has to cut off its
    // first two bytes.
    std::string out = "\xFF\xFE";
    for (char c : latin1) {
        // Low byte first, then a zero high byte. This is right because Latin-1 codes equal the
        // first 256 Unicode code points: \xE9 becomes E9 00, which is é.
        out += c;
        out += '\0';
    }
    return out;
}

TEST(MapImport, SpreadsheetFilesImportToTheSameRowsAndExportBack) {
    // This is also the exported layout, so the last check of the test can compare it byte for byte
    // with what MapToCsv writes.
    const std::string comma =
        "table,address,profibus_high,profibus_low,mnemonic\r\n"
        "read,100,0,1,\"Speed, set point\"\r\n"
        "read,101,2,3,\"Mode \"\"auto\"\"\"\r\n"
        "read,102,4,5,\"Two\r\nlines\"\r\n"
        "read,103,6,7,Temp\xC3\xA9rature \xC3\xA8 ok\r\n"
        "write,200,0,1,Stra\xC3\x9F"
        "e\r\n"
        "write,201,2,3,\r\n";
    // Excel set to Italian or German: semicolons, with a mark (CSV UTF-8) or in Windows-1252.
    const std::string semicolonBody =
        "table;address;profibus_high;profibus_low;mnemonic\r\n"
        "read;100;0;1;Speed, set point\r\n"
        "read;101;2;3;\"Mode \"\"auto\"\"\"\r\n"
        "read;102;4;5;\"Two\r\nlines\"\r\n";
    // The mark settles the encoding here. The next text has the same body without a mark, and its
    // single bytes \xE9, \xE8 and \xDF have to be recognised as Windows-1252.
    const std::string semicolonUtf8 = "\xEF\xBB\xBF" + semicolonBody +
                                      "read;103;6;7;Temp\xC3\xA9rature \xC3\xA8 ok\r\n"
                                      "write;200;0;1;Stra\xC3\x9F"
                                      "e\r\nwrite;201;2;3;\r\n";
    const std::string semicolon1252 = semicolonBody +
                                      "read;103;6;7;Temp\xE9rature \xE8 ok\r\n"
                                      "write;200;0;1;Stra\xDF"
                                      "e\r\nwrite;201;2;3;\r\n";
    // The letters are given as single Latin-1 bytes because Utf16Le widens each byte. The quoted
    // field still holds a line break, so lines can be split only after quotes are taken into
    // account.
    const std::string tabs = Utf16Le(
        "table\taddress\tprofibus_high\tprofibus_low\tmnemonic\r\n"
        "read\t100\t0\t1\tSpeed, set point\r\n"
        "read\t101\t2\t3\t\"Mode \"\"auto\"\"\"\r\n"
        "read\t102\t4\t5\t\"Two\r\nlines\"\r\n"
        "read\t103\t6\t7\tTemp\xE9rature \xE8 ok\r\n"
        "write\t200\t0\t1\tStra\xDF"
        "e\r\nwrite\t201\t2\t3\t\r\n");
    // LibreOffice: LF line ends, no quotes it does not need.
    const std::string lf =
        "table,address,profibus_high,profibus_low,mnemonic\n"
        "read,100,0,1,\"Speed, set point\"\n"
        "read,101,2,3,\"Mode \"\"auto\"\"\"\n"
        "read,102,4,5,\"Two\r\nlines\"\n"
        "read,103,6,7,Temp\xC3\xA9rature \xC3\xA8 ok\n"
        "write,200,0,1,Stra\xC3\x9F"
        "e\nwrite,201,2,3,\n";
    // Excel's own line naming the separator, and numbers typed with blanks around them.
    const std::string excelSep = "\xEF\xBB\xBFsep=;\r\n" + semicolonBody +
                                 "read; 103 ; 6; 7 ;Temp\xC3\xA9rature \xC3\xA8 ok\r\n"
                                 "write;200;0;1;Stra\xC3\x9F"
                                 "e\r\nwrite;201;2;3;\r\n";
    const struct {
        const char* what;
        std::string bytes;
        // The separator that import must find by itself and report back.
        char separator;
    } files[] = {{"comma", comma, ','},
                 {"sep= line, mark, blanks around numbers", excelSep, ';'},
                 {"semicolon, UTF-8 mark", semicolonUtf8, ';'},
                 {"semicolon, Windows-1252", semicolon1252, ';'},
                 {"tab, UTF-16", tabs, '\t'},
                 {"comma, LF", lf, ','}};
    for (const auto& file : files) {
        // Default bounds, under which both PROFIBUS bytes may run from 0 to 244.
        const MapImport imported = ImportMapCsv(file.bytes, ByteBounds{}, BuiltInTexts());
        // ASSERT rather than EXPECT, because the next line dereferences the map.
        ASSERT_TRUE(imported.map) << file.what << ": " << imported.fault;
        EXPECT_TRUE(SameRows(*imported.map, PlantMap())) << file.what;
        EXPECT_EQ(imported.separator, file.separator) << file.what;
        // What export then writes reads back to the same rows, in either separator.
        for (const CsvStyle style : {CsvStyle{',', false}, CsvStyle{';', true}}) {
            const MapImport again =
                ImportMapCsv(project::MapToCsv(*imported.map, style), ByteBounds{}, BuiltInTexts());
            ASSERT_TRUE(again.map) << file.what << ": " << again.fault;
            EXPECT_TRUE(SameRows(*again.map, PlantMap())) << file.what;
        }
    }
    // A file already in the exported layout comes back byte for byte.
    EXPECT_EQ(project::MapToCsv(*ImportMapCsv(comma, {}, BuiltInTexts()).map, {}), comma);
}

TEST(MapImport, RefusesWithTheFirstFaultAndItsLine) {
    const std::string header = "table,address,profibus_high,profibus_low,mnemonic\r\n";
    std::string tooMany = header;
    for (int i = 0; i < 245; ++i) tooMany += "write," + std::to_string(i) + ",0,1,\r\n";
    const struct {
        std::string csv;
        // Highest values allowed for the high and low byte, limits included: with {8, 8} the row
        // holding 8,8 passes and the 9 on the next line is refused.
        ByteBounds bounds;
        const char* fault;
    } cases[] = {
        {header + "read,1,8,8,\r\nread,2,9,0,\r\n",
         {8, 8},
         "CSV line 3: Modbus Read Error row 2!! Address PROFIBUS High must be between 0 and 8"},
        {header + "write,1,0,1,\r\nread,65536,0,0,\r\n",
         {8, 1},
         "CSV line 3: Modbus Read Error row 1!! Address Register must be between 0 and 65535"},
        {header + "write,1,0,1,\r\n",
         {8, 0},
         "CSV line 2: Modbus Write Error row 1!! Address PROFIBUS Low must be between 0 and 0"},
        {header + "read,1,0,,\r\n",
         {},
         "CSV line 2: Modbus Read Error row 1!! Address PROFIBUS Low must be between 0 and 244"},
        // The row numbers are those of the table the row fills, after skipped lines.
        {header + "read, ,9,9,\r\n\r\nwrite,1,0,0,\r\nread,2,0,0\r\nread,3,300,0\r\n",
         {},
         "CSV line 6: Modbus Read Error row 2!! Address PROFIBUS High must be between 0 and 244"},
        {"address,table\r\nread,1,0,0,\r\n",
         {},
         "CSV line 1: the first line must be table,address,profibus_high,profibus_low,mnemonic"},
        {header + "read,1,0,0,\r\nboth,2,0,0,\r\nread,3,999,0,\r\n",
         {},
         "CSV line 3: the table must be read or write"},
        // A range fault before a structural fault is the first fault.
        {header + "read,1,999,0,\r\nwrite,2,0,0,\"open",
         {},
         "CSV line 2: Modbus Read Error row 1!! Address PROFIBUS High must be between 0 and 244"},
        {header + "read,1,0,0,\r\nwrite,2,0,0,\"open\r\n\r\n",
         {},
         "CSV line 3: a quoted field is not closed"},
        {tooMany, {}, "CSV line 246: more than 244 rows for Modbus Write"},
        {header + "read,100,0,1,Dr\xC3\xBC"
                  "cken,Notiz\r\n",
         {},
         "CSV line 2: the line has 6 fields, more than the 5 of the header line"},
        // A number with decimals is named as such: "1.000" is a thousand in German.
        {header + "read,100.0,0,1,\r\n",
         {},
         "CSV line 2: Modbus Read Error row 1!! Address Register is not a whole number: 100.0"},
        {header + "write,1,0,\"1,000\",\r\n",
         {},
         "CSV line 2: Modbus Write Error row 1!! Address PROFIBUS Low is not a whole number: "
         "1,000"},
        {header + "write,1,2E1,0,\r\n",
         {},
         "CSV line 2: Modbus Write Error row 1!! Address PROFIBUS High is not a whole number: 2E1"},
        {header + "read,1,0,12ab,\r\n",
         {},
         "CSV line 2: Modbus Read Error row 1!! Address PROFIBUS Low must be between 0 and 244"},
        // Control characters other than tab and line breaks would make sdo.xml unreadable.
        {header + "read,1,0,0,ok\tok\r\nwrite,1,0,0,\"two\r\nlines\"\r\nwrite,2,0,0,a\x01z\r\n",
         {},
         "CSV line 5: Modbus Write Error row 2!! Mnemonic holds a control character, which "
         "sdo.xml cannot store"},
        {header + std::string("read,1,0,0,cut\0here\r\n", 22),
         {},
         "CSV line 2: Modbus Read Error row 1!! Mnemonic holds a control character, which "
         "sdo.xml cannot store"},
        {header + "read,1,0,0,\xEF\xBF\xBF\r\n",
         {},
         "CSV line 2: Modbus Read Error row 1!! Mnemonic holds a control character, which "
         "sdo.xml cannot store"},
    };
    for (const auto& c : cases) {
        const MapImport imported = ImportMapCsv(c.csv, c.bounds, BuiltInTexts());
        // Rows before the fault are not handed out, so a caller cannot take over half a map.
        EXPECT_FALSE(imported.map) << c.fault;
        // The whole message is compared, so both counts, the table name and the limits have to be
        // right.
        EXPECT_EQ(imported.fault, c.fault);
    }
}

// One byte of another encoding garbles no text silently: the file is refused at its line.
TEST(MapImport, TextInNoOneEncodingIsRefusedAtTheLineOfItsFirstBadByte) {
    const std::string header = "table,address,profibus_high,profibus_low,mnemonic\r\n";
    // C3 BC is ü in UTF-8, but it is also two valid letters in Windows-1252. Falling back to
    // Windows-1252 for a file that mixes both would therefore import this row garbled, without a
    // fault.
    const std::string utf8Row =
        "read,1,0,0,Dr\xC3\xBC"
        "cken\r\n";
    // One text serves each refused case; only the line number in front of it differs.
    const std::string refused =
        "the text on this line is neither UTF-8 nor Windows-1252 (a mix of both?); save the file "
        "again as CSV UTF-8";
    const struct {
        const char* what;
        std::string bytes;
        int line;  // 0: imported
    } cases[] = {
        {"UTF-8 with one Windows-1252 byte",
         header + utf8Row + "read,2,0,0,\"a\r\nb\",Gr\xFC\xDF\r\n", 4},
        {"a Windows-1252 byte before the UTF-8", header + "read,2,0,0,Gr\xFC\r\n" + utf8Row, 2},
        {"UTF-8 mark, then a bad byte", "\xEF\xBB\xBF" + header + "read,2,0,0,\xFC\r\n", 2},
        {"Windows-1252 with a byte it leaves undefined", header + "read,1,0,0,\xFC\x81\r\n", 2},
        {"UTF-16 with half a surrogate pair",
         Utf16Le(header) + std::string("r\0\x00\xD8", 4) + Utf16Le("\r\n").substr(2), 2},
        {"UTF-16 with an odd byte at the end", Utf16Le(header) + "r", 2},
        {"plain Windows-1252", header + "read,1,0,0,Gr\xFC\xDF \x80\r\n", 0},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + header + utf8Row, 0},
    };
    // A mark commits the file to its encoding, so the bad byte after a UTF-8 mark is refused and
    // not tried as Windows-1252. Byte \x81 has no character there, and a lone D800 is half of a
    // UTF-16 pair.
    for (const auto& c : cases) {
        const MapImport imported = ImportMapCsv(c.bytes, ByteBounds{}, BuiltInTexts());
        if (c.line == 0) {
            ASSERT_TRUE(imported.map) << c.what << ": " << imported.fault;
            EXPECT_EQ(imported.map->in.size(), 1u) << c.what;
            // EF BF BD is the replacement character. Finding it would mean that a byte had been
            // swapped out instead of decoded.
            EXPECT_EQ(imported.map->in[0].Mnemonic.find("\xEF\xBF\xBD"), std::string::npos);
        } else {
            EXPECT_FALSE(imported.map) << c.what;
            EXPECT_EQ(imported.fault, "CSV line " + std::to_string(c.line) + ": " + refused)
                << c.what;
        }
    }
}

// Nothing disappears without a word: rows left out are counted and named, and a file without
// rows is told apart from one that fills the tables.
TEST(MapImport, RowsLeftOutAndEmptyFilesAreReported) {
    const std::string header = "table;address;profibus_high;profibus_low;mnemonic\r\n";
    const MapImport some =
        ImportMapCsv(header + "read;;1;1;a\r\nread;1;2;3;b\r\n;;;;\r\nwrite; ;;;c\r\n",
                     ByteBounds{}, BuiltInTexts());
    ASSERT_TRUE(some.map);
    EXPECT_FALSE(some.Empty());
    EXPECT_EQ(UnusedRowsWarning(some, BuiltInTexts()),
              "Rows left out because their register address is empty: 2 (CSV lines 2, 5)");
    // A header without rows is not a fault: the map is there, and Empty() is what tells the caller
    // that it would clear the tables.
    const MapImport none = ImportMapCsv("sep=;\r\n" + header, ByteBounds{}, BuiltInTexts());
    ASSERT_TRUE(none.map);
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(UnusedRowsWarning(none, BuiltInTexts()), "");
    std::string many = header;
    for (int i = 0; i < 12; ++i) many += "read;;;;x\r\n";
    EXPECT_EQ(UnusedRowsWarning(ImportMapCsv(many, ByteBounds{}, BuiltInTexts()), BuiltInTexts()),
              "Rows left out because their register address is empty: 12 (CSV lines 2, 3, 4, 5, "
              "6, 7, 8, 9, 10, 11, ...)");
}

// The cap has to act on the bytes read, since a device such as /dev/zero has no useful size to ask
// for beforehand. Too large and missing both arrive as FileError.
TEST(MapImport, FilesLargerThanAMapAreRefusedUnreadToTheEnd) {
    testing::TempDir dir;
    // This header would be refused by ImportMapCsv, which shows that ReadMapCsvFile returns the
    // bytes without looking at them.
    const auto small = dir.Write("map.csv", "table,address\r\n");
    EXPECT_EQ(ReadMapCsvFile(small), "table,address\r\n");
    // A device without end is read only up to the cap.
    EXPECT_THROW(ReadMapCsvFile("/dev/zero"), platform::FileError);
    EXPECT_THROW(ReadMapCsvFile(dir / "missing.csv"), platform::FileError);
}

}  // namespace
}  // namespace tessel::project

namespace tessel::project {
namespace {

ValueDescription Described(const char* type, double scale = 1, double offset = 0,
                           std::string unit = "", std::string note = "") {
    // The type must be one that ParseValueType knows, because its result is dereferenced at once.
    return {*ParseValueType(type), scale, offset, std::move(unit), std::move(note)};
}

TEST(MapValueColumns, ExportCarriesThemOnlyWhereARowIsDescribed) {
    SdoMap map;
    map.in = {{"100", "0", "1", "Speed"}, {"101", "2", "3", ""}, {"x", "4", "5", ""}};
    map.out = {{"200", "0", "1", "Set"}};
    ValueTable values;
    // The first 51 characters are exactly the five column names and the line end, so this fails if
    // a further column follows mnemonic.
    EXPECT_EQ(MapToCsv(map, {',', false}, values).substr(0, 51),
              "table,address,profibus_high,profibus_low,mnemonic\r\n");
    // Descriptions are keyed by register number, apart for read and write, and not by row.
    values.read[100] = Described("f32-cdab", 0.1, -40,
                                 "\xC2\xB0"
                                 "C",
                                 "pump 3");
    values.read[7] = Described("s16");  // no row names register 7
    values.write[200] = Described("bit:3");
    // One described row is enough to give the whole file the five extra columns; other rows get
    // empty cells. A scale of 1 and an offset of 0 are left blank, as in the bit:3 row. The offset
    // -40 gets an apostrophe in front, which keeps a spreadsheet from taking the leading minus for
    // a formula. The address "x" is no register number, so its row stays undescribed.
    EXPECT_EQ(MapToCsv(map, {';', false}, values),
              "table;address;profibus_high;profibus_low;mnemonic;type;scale;offset;unit;note\r\n"
              "read;100;0;1;Speed;f32-cdab;0.1;'-40;\xC2\xB0"
              "C;pump 3\r\n"
              "read;101;2;3;;;;;;\r\n"
              "read;x;4;5;;;;;;\r\n"
              "write;200;0;1;Set;bit:3;;;;\r\n");
}

TEST(MapValueColumns, ImportReadsThemWithOrWithoutNoteAndChecksEachRow) {
    const std::string header = "table,address,profibus_high,profibus_low,mnemonic";
    const ByteBounds bounds;
    const UiTextTable& texts = BuiltInTexts();
    // Without the columns the descriptions are left as they are: none comes with the file.
    EXPECT_EQ(ImportMapCsv(header + "\nread,1,0,1,a\n", bounds, texts).values, std::nullopt);

    // The header may end at unit. The type is read whatever its case and with blanks around it,
    // and the apostrophe before -40 is dropped. The second row stops after the mnemonic, which is
    // allowed and gives no description.
    const MapImport four = ImportMapCsv(header +
                                            ",type,scale,offset,unit\n"
                                            "read,100,0,1,a,F32-CDAB,0.1,'-40,bar\n"
                                            "read,101,2,3,b\n"
                                            "write,200,0,1,c, bit:3 ,,,\n",
                                        bounds, texts);
    ASSERT_TRUE(four.map) << four.fault;
    ASSERT_TRUE(four.values);
    // Register 101 has no entry at all, rather than one filled with defaults.
    EXPECT_EQ(four.values->read, (TableValues{{100, Described("f32-cdab", 0.1, -40, "bar")}}));
    EXPECT_EQ(four.values->write, (TableValues{{200, Described("bit:3")}}));

    const MapImport five = ImportMapCsv(header +
                                            ",type,scale,offset,unit,note\n"
                                            "read,100,0,1,a,u16,,,, the note \n",
                                        bounds, texts);
    ASSERT_TRUE(five.values) << five.fault;
    // Unlike the type, the note is free text and keeps its outer blanks.
    EXPECT_EQ(five.values->read.at(100).note, " the note ");

    const struct {
        std::string body;
        const char* fault;
    } refused[] = {
        {"read,100,0,1,a,f33\n", "CSV line 3: Modbus Read Error row 2!! Type \"f33\" is not a"},
        {"write,200,0,1,a,u16,0\n", "CSV line 3: Modbus Write Error row 1!! Scale must not be 0"},
        {"read,100,0,1,a,u16,\"0,1\"\n", "CSV line 3: Modbus Read Error row 2!! Scale \"0,1\" is"},
        {"read,65535,0,1,a,s32\n", "CSV line 3: Modbus Read Error row 2!! s32-abcd takes two"},
        {"read,100,0,1,a,hex,,5\n", "CSV line 3: Modbus Read Error row 2!! hex shows the bits"},
        {"read,7,0,1,a,s16\n",
         "CSV line 3: Modbus Read Error row 2!! Register 7 has another "
         "value description in row 1"},
        {"read,100,0,1,a,u16,1,0,u,n,more\n", "CSV line 3: "},
        {"read,100,900,1,a,f33\n", "CSV line 3: Modbus Read Error row 2!! Address PROFIBUS High"},
    };
    for (const auto& c : refused) {
        const MapImport imported = ImportMapCsv(
            header + ",type,scale,offset,unit,note\nread,7,0,1,x\n" + c.body, bounds, texts);
        EXPECT_FALSE(imported.map) << c.body;
        // Only the start is compared, so the expected texts may break off before the explanation
        // ends.
        EXPECT_TRUE(imported.fault.starts_with(c.fault)) << imported.fault;
    }
    // A header with a name of its own after mnemonic is no header.
    EXPECT_NE(ImportMapCsv(header + ",kind\nread,1,0,1,a,x\n", bounds, texts).fault.find("line 1"),
              std::string::npos);
}

TEST(MapValueColumns, WhatExportWritesImportsToTheSameDescriptions) {
    SdoMap map;
    map.in = {{"100", "0", "1", "a"}, {"101", "2", "3", "b"}, {"102", "4", "5", "c"}};
    map.out = {{"200", "0", "1", "=formula"}};
    ValueTable values;
    // A scale this small is written with an exponent, and the numbers are compared exactly, so
    // export has to write enough digits to restore the same double.
    values.read[100] = Described("u32-badc", 1e-07, 1.5);
    // The note begins with an equals sign, as a formula does, and also holds a semicolon and
    // quotes. Protection and quoting both have to be undone on import.
    values.read[102] = Described("bin", 1, 0, "", "=not a formula; \"quoted\"");
    values.write[200] = Described("s16", -0.5, 100, "m\xC2\xB3/h");
    // The semicolon in the note needs quoting in only one of the three formats.
    for (const char separator : {',', ';', '\t'}) {
        const MapImport back =
            ImportMapCsv(MapToCsv(map, {separator, true}, values), {}, BuiltInTexts());
        // No values come back if the file is refused or its extra columns are not recognised, so
        // this has to hold before the comparison dereferences them.
        ASSERT_TRUE(back.values) << back.fault;
        EXPECT_EQ(*back.values, values) << separator;
    }
}

}  // namespace
}  // namespace tessel::project
