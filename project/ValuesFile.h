// values.xml, the value descriptions of a configuration's map rows: reader and writer.
#pragma once
// values.xml lives beside sdo.xml and is optional: without it every register is a u16, as the
// live view has always shown it. Only the live view, tessel-cli monitor, write and map, and Set
// Access read it; the image compiler never does, and sdo.xml, ParGen.xml and bank.bin are the
// same with it or without it. Layout (no declaration, no indentation, UTF-8; one Value element
// per register that has a description other than the default, in register order):
//   <Values Version="1">
//     <Read><Value Register="100" Type="f32-cdab" Scale="0.1" Offset="0" Unit="rpm"
//     Note=""/></Read> <Write>...</Write>
//   </Values>
// Read holds the Modbus Read table's registers (ProfiBUS_IN), Write the Modbus Write table's.
// A section may be missing (no descriptions); every attribute but Register may be missing (its
// default). Numbers are written with a point.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "project/Configuration.h"
#include "project/ValueDescription.h"

namespace tessel::project {

inline constexpr const char* kValuesFileName = "values.xml";

// The whole values.xml text of `values`; registers with the default description are left out.
std::string ValuesXml(const ValueTable& values);

// A values.xml that holds something no description can be: the message names the file, the line
// and what is wrong there ("line 3: Type \"f33\" is not a value type").
class ValuesFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads values.xml. The root must be a Values element; in its Read and Write sections every
// element must be a Value with a Register 0..65535 that the section names once, and attributes
// that CheckDescription accepts. Throws platform::InputFileError (missing, unreadable, not a
// regular file, larger than 16 MiB), platform::XmlError (not well-formed or plainly broken: a
// second root, an attribute twice, a control character) or ValuesFileError.
ValueTable ReadValuesFile(const std::filesystem::path& file);

// values.xml of a configuration folder, as read for one action.
struct ValuesRead {
    ProjectFileStatus file{kValuesFileName, FileFault::None, {}, {}};
    bool present = false;  // the file is there (read or refused)
    ValueTable values;     // empty when the file is missing or refused
};

// Reads `folder`/values.xml; never throws for the file: a missing one gives no descriptions, one
// that cannot be read says why in its status (ThrowIfRefused throws it).
ValuesRead ReadValues(const std::filesystem::path& folder);

// Writes `folder`/values.xml atomically with `values`. Where the folder has no values.xml and
// every description is the default, nothing is written: a configuration that never used value
// types gets no file. Throws platform::FileError.
void WriteValues(const std::filesystem::path& folder, const ValueTable& values);

}  // namespace tessel::project
