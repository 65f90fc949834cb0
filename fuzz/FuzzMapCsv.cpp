// A register map CSV file and clipboard text come from spreadsheets and other programs; the
// import must end in a map or a refusal naming a line, and the clipboard reader in a block of
// cells. A map that imports writes back to CSV that imports to the same rows.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editors/GridEditing.h"
#include "localisation/UiTexts.h"
#include "project/RegisterMapCsv.h"
#include "project/RegisterMapTransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const tessel::UiTextTable& texts = tessel::BuiltInTexts();
    const tessel::project::ByteBounds bounds{244, 16};
    const tessel::project::MapImport imported = tessel::project::ImportMapCsv(input, bounds, texts);
    if (imported.map) {
        for (char separator : {',', ';', '\t'}) {
            const tessel::project::MapImport again = tessel::project::ImportMapCsv(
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
    tessel::project::TextGrid grid =
        tessel::project::EmptyGrid(tessel::project::kAccessRows, tessel::project::kAccessColumns);
    const tessel::project::TextGrid cells = tessel::editors::CellsFromText(input);
    (void)tessel::editors::PasteCells(grid, {240, 2, 244, 4}, cells);
    (void)tessel::editors::CopyCells(grid, {1, 1, 244, 4});
    return 0;
}
