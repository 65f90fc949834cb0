/*
 * Checks the CSV form of the register map, from single fields up to whole tables. The first tests
 * cover the splitting of quotes, separators and line ends; the next ones turn a map into text with
 * MapToCsv and text into rows with ReadMapCsv; the last reads records through a CsvReader that
 * caps the fields it keeps. Line numbers start at 1 and follow the text, not the records, so they
 * run ahead of the record index after a line break inside quotes. Most tests walk a table of cases
 * and print the case with each failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "project/RegisterMapCsv.h"

namespace tessel::project {
namespace {

using Fields = std::vector<std::string>;

// Takes the fields apart from the line numbers, so that each can be compared with a plain vector
// and a mismatch shows which of the two is wrong.
std::vector<Fields> FieldsOf(const CsvSplit& split) {
    std::vector<Fields> out;
    for (const CsvRecord& r : split.records) out.push_back(r.fields);
    return out;
}

std::vector<int> LinesOf(const CsvSplit& split) {
    std::vector<int> out;
    for (const CsvRecord& r : split.records) out.push_back(r.line);
    return out;
}

TEST(CsvSplit, QuotesLineEndsAndLineNumbers) {
    const struct {
        const char* text;
        char separator;
        std::vector<Fields> fields;
        std::vector<int> lines;
    } cases[] = {
        {"a,b\r\nc,d\r\n", ',', {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"a;b\nc;d", ';', {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"a\rb\r", ',', {{"a"}, {"b"}}, {1, 2}},
        {"a,\"b,c\",\"say \"\"hi\"\"\"\r\n", ',', {{"a", "b,c", "say \"hi\""}}, {1}},
        // A line break inside quotes stays in the field, as written, and counts as a line.
        {"\"x\r\ny\",1\r\nz,2\r\n", ',', {{"x\r\ny", "1"}, {"z", "2"}}, {1, 3}},
        {"\"x\ny\"\n\nz", ',', {{"x\ny"}, {""}, {"z"}}, {1, 3, 4}},
        {"a\t\"b\tc\"\t\r\n", '\t', {{"a", "b\tc", ""}}, {1}},
        {",,\r\n", ',', {{"", "", ""}}, {1}},
        {"\"\"", ',', {{""}}, {1}},
        // Quotes that do not open a field, and text after a closing quote, stand as they are.
        {"a\"b,\"c\"d", ',', {{"a\"b", "cd"}}, {1}},
        {"", ',', {}, {}},
    };
    for (const auto& c : cases) {
        const CsvSplit split = SplitCsv(c.text, c.separator);
        EXPECT_EQ(FieldsOf(split), c.fields) << c.text;
        EXPECT_EQ(LinesOf(split), c.lines) << c.text;
        // Zero means that every quote was closed, since real line numbers start at 1.
        EXPECT_EQ(split.unclosedQuoteLine, 0) << c.text;
    }
    const CsvSplit open = SplitCsv("a,b\r\nc,\"d\r\n\r\ne", ',');
    EXPECT_EQ(open.unclosedQuoteLine, 2);
    EXPECT_EQ(FieldsOf(open), (std::vector<Fields>{{"a", "b"}}));
}

TEST(CsvSplit, WrittenFieldsSplitBackToThemselves) {
    const Fields fields = {"",      "plain",         "a,b",      "a;b",      "tab\there",
                           "\"q\"", "line\r\nbreak", "lf\nonly", " blanks ", "\xC3\xA8"};
    // Which fields need quotes depends on the separator: a,b needs them in a comma file only.
    // Trying all three covers each field both with and without that need.
    for (char separator : {',', ';', '\t'}) {
        const std::string line = CsvLine(fields, separator);
        // CsvLine gives the record without its line end, so the caller adds it.
        const CsvSplit split = SplitCsv(line + "\r\n", separator);
        // A single record shows that the line breaks inside fields were quoted and did not split
        // the line.
        ASSERT_EQ(split.records.size(), 1u);
        EXPECT_EQ(split.records[0].fields, fields) << line;
    }
    EXPECT_EQ(CsvField("a,b", ';'), "a,b");
    EXPECT_EQ(CsvField("a;b", ';'), "\"a;b\"");
    EXPECT_EQ(CsvField("say \"hi\"", ','), "\"say \"\"hi\"\"\"");
}

TEST(MapCsv, WritesHeaderThenReadRowsThenWriteRows) {
    SdoMap map;
    // Addresses are texts, so 007 must keep its zeros, and an empty mnemonic leaves its line
    // ending in a separator.
    map.in = {{"100", "0", "1", "Speed, set"}, {"007", "2", "3", ""}};
    map.out = {{"200", "4", "5", "Mode \"auto\""}};
    EXPECT_EQ(MapToCsv(map, {}),
              "table,address,profibus_high,profibus_low,mnemonic\r\n"
              "read,100,0,1,\"Speed, set\"\r\n"
              "read,007,2,3,\r\n"
              "write,200,4,5,\"Mode \"\"auto\"\"\"\r\n");
    // The second member of the style puts the UTF-8 mark in front. With semicolons the comma in
    // "Speed, set" is ordinary text and needs no quotes.
    EXPECT_EQ(MapToCsv(map, {';', true}),
              "\xEF\xBB\xBFtable;address;profibus_high;profibus_low;mnemonic\r\n"
              "read;100;0;1;Speed, set\r\n"
              "read;007;2;3;\r\n"
              "write;200;4;5;\"Mode \"\"auto\"\"\"\r\n");
    // An empty map still gets its header, which ReadMapCsv requires.
    EXPECT_EQ(MapToCsv({}, {}), "table,address,profibus_high,profibus_low,mnemonic\r\n");
}

// One expected row. The line counts from 1 in the text, and tableRow counts from 1 within the
// row's own table, so the two differ as soon as the tables are mixed or lines are skipped.
struct Expected {
    int line;
    MapCsvTable table;
    int tableRow;
    SdoRow cells;
};

void ExpectRows(const MapCsvContent& content, const std::vector<Expected>& rows,
                const std::string& what) {
    // Keeps the index below in range. A failed ASSERT leaves only this helper, so the caller goes
    // on with its next case.
    ASSERT_EQ(content.rows.size(), rows.size()) << what;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(content.rows[i].line, rows[i].line) << what << " #" << i;
        EXPECT_EQ(content.rows[i].table, rows[i].table) << what << " #" << i;
        EXPECT_EQ(content.rows[i].tableRow, rows[i].tableRow) << what << " #" << i;
        EXPECT_EQ(content.rows[i].cells, rows[i].cells) << what << " #" << i;
    }
}

TEST(MapCsv, ReadsWhatSpreadsheetsWrite) {
    constexpr auto R = MapCsvTable::Read;
    constexpr auto W = MapCsvTable::Write;
    const struct {
        const char* what;
        const char* text;
        char separator;
        std::vector<Expected> rows;
    } cases[] = {
        {"comma, CR LF",
         "table,address,profibus_high,profibus_low,mnemonic\r\nread,1,2,3,a\r\nwrite,4,5,6,b\r\n",
         ',',
         {{2, R, 1, {"1", "2", "3", "a"}}, {3, W, 1, {"4", "5", "6", "b"}}}},
        {"semicolon, LF, a comma in an unquoted mnemonic",
         "table;address;profibus_high;profibus_low;mnemonic\nread;1;2;3;a, b\n",
         ';',
         {{2, R, 1, {"1", "2", "3", "a, b"}}}},
        {"tab, header names in capitals with blanks, no line end at the end",
         " Table \tADDRESS\tProfibus_High\tprofibus_low\tMnemonic\nWRITE\t9\t0\t0\t",
         '\t',
         {{2, W, 1, {"9", "0", "0", ""}}}},
        {"empty lines and blank rows skipped, interleaved tables keep their own order",
         "table,address,profibus_high,profibus_low,mnemonic,,\r\n"
         ",,,,,,\r\n"
         "write,1,0,0,,,\r\n"
         "\r\n"
         "read,2,0,0\r\n"
         "read,  ,7,7,unused\r\n"
         " read ,3,0,0,\"two\r\nlines\"\r\n"
         "write,4,0,0,\"x,y\",,\r\n",
         ',',
         {{3, W, 1, {"1", "0", "0", ""}},
          {5, R, 1, {"2", "0", "0", ""}},
          {7, R, 2, {"3", "0", "0", "two\r\nlines"}},
          {9, W, 2, {"4", "0", "0", "x,y"}}}},
        {"numbers without the blanks around them, the mnemonic exactly as it stands",
         "table,address,profibus_high,profibus_low,mnemonic\nread, 1 ,0x2,\t-0, spaced \n",
         ',',
         {{2, R, 1, {"1", "0x2", "-0", " spaced "}}}},
        {"empty fields after the mnemonic, as a spreadsheet pads its rows",
         "table;address;profibus_high;profibus_low;mnemonic\nread;1;2;3;Dr\xC3\xBC"
         "cken;;\nread;4;5;6;;  ;\n",
         ';',
         {{2,
           R,
           1,
           {"1", "2", "3",
            "Dr\xC3\xBC"
            "cken"}},
          {3, R, 2, {"4", "5", "6", ""}}}},
        {"a sep= line names the separator; line numbers count it",
         "sep=;\r\ntable;address;profibus_high;profibus_low;mnemonic\r\nread;1;2;3;a,b\r\n",
         ';',
         {{3, R, 1, {"1", "2", "3", "a,b"}}}},
        {"a sep= line that a spreadsheet wrote back as a cell",
         "\"sep=,\",,,,\ntable,address,profibus_high,profibus_low,mnemonic\nwrite,1,2,3,x\n",
         ',',
         {{3, W, 1, {"1", "2", "3", "x"}}}},
        {"the apostrophe that keeps a cell text comes off, once",
         "table,address,profibus_high,profibus_low,mnemonic\nread,'-0,1,2,'=1+1\n"
         "read,1,2,3,''quoted'\nread,1,2,3,'plain\n",
         ',',
         {{2, R, 1, {"-0", "1", "2", "=1+1"}},
          {3, R, 2, {"1", "2", "3", "'quoted'"}},
          {4, R, 3, {"1", "2", "3", "'plain"}}}},
    };
    for (const auto& c : cases) {
        // The separator is not passed in; it has to be found from the header or the sep= line,
        // which is why the result reports it.
        const MapCsvContent content = ReadMapCsv(c.text);
        EXPECT_EQ(content.fault, MapCsvFault::None) << c.what;
        EXPECT_EQ(content.separator, c.separator) << c.what;
        ExpectRows(content, c.rows, c.what);
    }
}

TEST(MapCsv, FirstFaultNamesItsLineAndKeepsTheRowsBefore) {
    const std::string header = "table,address,profibus_high,profibus_low,mnemonic\r\n";
    std::string tooMany = header;
    for (int i = 0; i < 244; ++i) tooMany += "write,1,0,0,\r\nread,1,0,0,\r\n";
    tooMany += "read,1,0,0,\r\n";
    const struct {
        std::string text;
        MapCsvFault fault;
        int line;
        // Rows read before the fault stay in the result, so a caller must look at the fault and
        // not at the row count to know whether the text was read to its end.
        std::size_t rowsBefore;
    } cases[] = {
        {"", MapCsvFault::NotHeader, 1, 0},
        {"table,address,profibus_high,profibus_low\r\nread,1,2,3\r\n", MapCsvFault::NotHeader, 1,
         0},
        {"table,address;profibus_high;profibus_low;mnemonic\r\n", MapCsvFault::NotHeader, 1, 0},
        {"\r\n" + header, MapCsvFault::NotHeader, 1, 0},
        {header + "read,1,2,3,\r\nreed,1,2,3,\r\n", MapCsvFault::UnknownTable, 3, 1},
        {header + "read,1,2,3,\r\n,1,2,3,\r\n", MapCsvFault::UnknownTable, 3, 1},
        {header + "read,1,2,3,\r\nwrite,1,2,3,\"open\r\nstill open", MapCsvFault::QuoteNotClosed, 3,
         1},
        {tooMany, MapCsvFault::TooManyRows, 2 + 2 * 244, 2 * 244},
        // A note typed in the column after the mnemonic is not merged into it.
        {header + "read,1,2,3,\r\nread,100,0,1,Dr\xC3\xBC"
                  "cken,Notiz\r\n",
         MapCsvFault::TooManyFields, 3, 1},
        {"sep=;\r\n" + header + "read,1,2,3,\r\n", MapCsvFault::NotHeader, 2, 0},
        {"sep=|\r\n" + header, MapCsvFault::NotHeader, 1, 0},
    };
    for (const auto& c : cases) {
        const MapCsvContent content = ReadMapCsv(c.text);
        // Only the start of the text is printed, because the case with too many rows is hundreds
        // of lines long.
        EXPECT_EQ(content.fault, c.fault) << c.text.substr(0, 80);
        EXPECT_EQ(content.faultLine, c.line) << c.text.substr(0, 80);
        EXPECT_EQ(content.rows.size(), c.rowsBefore) << c.text.substr(0, 80);
    }
    EXPECT_EQ(ReadMapCsv(tooMany).faultTable, MapCsvTable::Read);
    // The line has ten fields, but the last two are empty. Counting stops at the last field with
    // text, the c in place 8, and the empty one before it counts too.
    EXPECT_EQ(ReadMapCsv(header + "read,1,2,3,a,b,,c,,\r\n").faultFields, 8u);
}

TEST(MapCsv, RowsWithoutARegisterAddressAreListed) {
    const MapCsvContent content = ReadMapCsv(
        "table,address,profibus_high,profibus_low,mnemonic\r\nread,,1,1,lost\r\n,,,,\r\n"
        "\r\nwrite,1,2,3,kept\r\nwrite,  ,,,\r\n");
    EXPECT_EQ(content.fault, MapCsvFault::None);
    EXPECT_EQ(content.rows.size(), 1u);
    EXPECT_EQ(content.unusedRowLines, (std::vector<int>{2, 6}));
}

// Every start that a spreadsheet reads as a formula, and the apostrophe itself, go out as text
// and come back as they were, in every separator.
TEST(MapCsv, FormulaLikeCellsGoOutAsTextAndComeBack) {
    // Texts that already start with an apostrophe are here because the reader takes one off: '=x
    // has to go out as ''=x, or it would come back as =x.
    const std::vector<std::string> mnemonics = {"=1+1",    "=HYPERLINK(\"http://x\";\"y\")",
                                                "+5",      "-x",
                                                "@SUM(1)", "\tTab",
                                                "\rCR",    "'quoted'",
                                                "'",       "''",
                                                "'=x",     "plain",
                                                "a=b",     "",
                                                " =1"};
    SdoMap map;
    // All rows go into one table, so row i that is read back belongs to mnemonic i.
    for (const std::string& m : mnemonics) map.in.push_back({"1", "2", "3", m});
    for (char separator : {',', ';', '\t'}) {
        const std::string csv = MapToCsv(map, {separator, false});
        const MapCsvContent content = ReadMapCsv(csv);
        ASSERT_EQ(content.rows.size(), mnemonics.size()) << csv;
        for (std::size_t i = 0; i < mnemonics.size(); ++i)
            EXPECT_EQ(content.rows[i].cells.Mnemonic, mnemonics[i]) << separator << i;
    }
    // The apostrophe goes in front of the first character whether or not the field needs quotes. A
    // leading tab in a comma file gets the apostrophe alone.
    EXPECT_EQ(CsvLine({"=1+1", "+5", "-x", "@a", "'b", "c", "\td"}, ','),
              "'=1+1,'+5,'-x,'@a,''b,c,'\td");
    // A carriage return is a line end to the splitter, so this field needs quotes around it as
    // well, with the apostrophe inside them.
    EXPECT_EQ(CsvLine({"\rx"}, ','), "\"'\rx\"");
}

// A reader that keeps only the first fields of a record still counts them all, so a line of
// millions of separators is judged without being stored.
TEST(CsvReader, KeepsTheFirstFieldsAndCountsTheRest) {
    const std::string separators(1 << 20, ';');
    const std::string text = "a;b;c\n" + separators + "x\n" + separators + "\n";
    // The last argument is the number of fields to keep for each record.
    CsvReader reader(text, ';', 2);
    CsvRecord record;
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.fields, (std::vector<std::string>{"a", "b"}));
    // Two fields are kept, but the count covers the c that was left out.
    EXPECT_EQ(record.usedFields, 3u);
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.fields, (std::vector<std::string>{"", ""}));
    // The x stands after the last separator, so it is field 1,048,577, one more than the number of
    // separators.
    EXPECT_EQ(record.usedFields, separators.size() + 1);
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.line, 3);
    // A line of separators alone has no field with text, so its count is 0, yet it is still a
    // record with its own line number.
    EXPECT_EQ(record.usedFields, 0u);
    EXPECT_FALSE(reader.Next(record));
}

}  // namespace
}  // namespace tessel::project
