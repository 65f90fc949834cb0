// A register map CSV file and clipboard text come from spreadsheets and other programs; the
// import must end in a map or a refusal naming a line, and the clipboard reader in a block of
// cells. A map that imports writes back to CSV that imports to the same rows.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editors/GridEditing.h"
#include "editors/RegisterMapTransfer.h"
#include "localisation/UiTexts.h"
#include "project/RegisterMapCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const tessel::UiTextTable& texts = tessel::BuiltInTexts();
    const tessel::editors::ByteBounds bounds{244, 16};
    const tessel::editors::MapImport imported = tessel::editors::ImportMapCsv(input, bounds, texts);
    if (imported.map) {
        for (char separator : {',', ';', '\t'}) {
            const tessel::editors::MapImport again = tessel::editors::ImportMapCsv(
                tessel::project::MapToCsv(*imported.map, {separator, separator == ';'}), bounds,
                texts);
            if (!again.map || again.map->in != imported.map->in ||
                again.map->out != imported.map->out) {
                std::abort();
            }
        }
    } else if (imported.fault.empty()) {
        std::abort();
    }
    tessel::editors::TextGrid grid =
        tessel::editors::EmptyGrid(tessel::editors::kAccessRows, tessel::editors::kAccessColumns);
    const tessel::editors::TextGrid cells = tessel::editors::CellsFromText(input);
    (void)tessel::editors::PasteCells(grid, {240, 2, 244, 4}, cells);
    (void)tessel::editors::CopyCells(grid, {1, 1, 244, 4});
    return 0;
}
