// tessel-cli read and verify: what a device holds, read back over its serial boot loader, as a
// configuration folder, or compared with one.
#include "tools/tessel-cli/ReadCommand.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <tuple>

#include "outputs/ConfigImage.h"
#include "outputs/ImageDecoder.h"
#include "outputs/ImageText.h"
#include "outputs/RecoveredConfiguration.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Sha256.h"
#include "serial_updater/BootProtocol.h"
#include "serial_updater/ReadSequence.h"
#include "tools/tessel-cli/DeviceFront.h"

namespace tessel::cli {

// Checks the command line and everything on disk that a read or verify depends on, and only then
// starts the serial sequence. Both commands give RunReadSequence a callback that turns the first
// block into the number of configuration bytes to fetch. Read decodes those bytes and writes them
// out as a folder; verify compares them with an image compiled in memory and words the
// differences. DeviceHolds answers the same question with a plain yes or no. Verify and
// DeviceHolds both take their expected bytes from AsTheDeviceReadsIt, so they agree on the padding
// after an image.
const char* const kReadHelp =
    "  tessel-cli read PORT DIR [--firmware FILE] [--replace] [--keep-mnemonics] [--quiet]\n"
    "      Reads the configuration image from the device on the serial port PORT (in its boot\n"
    "      mode) and makes DIR a configuration folder that the configurator opens like any\n"
    "      other: ParGen.xml, sdo.xml and bin/bank.bin, the image as read. Only the blocks the\n"
    "      image takes are read. DIR appears whole or not at all, and is checked before the\n"
    "      device is read; a DIR that holds a configuration is replaced only with --replace,\n"
    "      swapped for the new one in one step, and its other files stay. The image\n"
    "      holds no mnemonics: --keep-mnemonics takes them from DIR's sdo.xml for the rows with\n"
    "      the same table, address and byte positions. --firmware FILE also reads the firmware\n"
    "      region (128 KiB) into FILE and prints its SHA-256. Nothing is written to the device.\n"
    "\n"
    "  tessel-cli verify PORT DIR [--firmware FILE [--firmware-sha256 HEX]] [--quiet]\n"
    "      Compiles DIR in memory, reads back from the device what Update Device would have\n"
    "      written there (the configuration image and, with --firmware, the firmware image\n"
    "      FILE) and compares. What differs is printed in words, one line each (\"IP address:\n"
    "      device 192.168.0.7, configuration 192.168.0.5\"). Nothing is written to the device.\n"
    "      --firmware-sha256 HEX refuses a firmware FILE with another SHA-256 before the port\n"
    "      is opened.\n"
    "\n"
    "      Both show their progress as update does and end on {stop}\n"
    "      after the block on the line, writing nothing. Like update they take --json and\n"
    "      --audit-log FILE. Exit status of read and verify:\n"
    "        0  read and written (read); the device holds what DIR compiles to (verify)\n"
    "        1  any other failure: DIR holds a configuration (read, without --replace), DIR\n"
    "           does not compile or FILE cannot be read (verify), a file cannot be written\n"
    "        2  the command line is wrong\n"
    "        3  the device's protection word refuses the read (or it did not answer)\n"
    "        4  the read was given up (the device stopped answering) or stopped by a signal\n"
    "        5  the port cannot be opened\n"
    "        6  read: what the device holds is no configuration image of ours (the offset\n"
    "           where it goes wrong is on standard error); nothing is written\n"
    "        7  verify: the device differs from the configuration\n";

namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) {
    return "\"" + platform::ShownPath(path) + "\"";
}

// Pads to two digits, so 7 becomes 0x07; the longest result takes five bytes with its terminator.
std::string Hex(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// The image at the start of the configuration region, as long as its first block says.
std::uint32_t RecoverableLength(std::span<const std::uint8_t> firstBlock) {
    // The limit is the whole region, not the size of the block, because the image may run on past
    // the block that tells its length. An ImageDecodeError is not handled here and goes to the
    // caller.
    return static_cast<std::uint32_t>(
        outputs::ImageLength(firstBlock, updater::kConfigurationRegion.Size()));
}

// The exit status of a read sequence, its failures on standard error; 0 when all was read.
int ReadOutcome(const updater::SequenceOutcome& outcome) {
    ReportOutcome(outcome);
    return updater::ExitStatus(outcome);
}

// RunRead prints this line straight after the sequence, so there it tells how the transfer went,
// not whether the bytes decode or the folder gets written.
void PrintResultLine(const updater::ReadResult& result, const UpdateProgress& progress) {
    std::cout << ResultLine(progress, result.outcome) << std::endl;
}

// ---- read -----------------------------------------------------------------------------------

void CheckFirmwareTarget(const fs::path& file) {
    // With an error code, is_directory answers false instead of throwing, so a file that does not
    // exist yet passes this first test.
    std::error_code ec;
    if (fs::is_directory(file, ec)) throw platform::FileError(Quoted(file) + " is a folder.");
    // A bare name such as fw.bin has an empty parent path, which stands for the current folder.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!fs::is_directory(folder, ec)) {
        throw platform::FileError("The folder of " + Quoted(file) + " does not exist.");
    }
}

std::string Summary(const outputs::RecoveredConfiguration& recovered, const fs::path& dir) {
    const outputs::DecodedImage& image = recovered.image;
    std::string text = platform::ShownPath(dir) + ": generation " +
                       std::to_string(image.generation) + ", " + std::to_string(image.length) +
                       " bytes";
    // An image can come without a register map; the row counts are then left out rather than shown
    // as 0.
    if (image.registerMap) {
        text += ", rows: " + std::to_string(image.registerMap->in.size()) + " Modbus Read, " +
                std::to_string(image.registerMap->out.size()) + " Modbus Write";
    }
    if (recovered.mnemonicsKept > 0) {
        text += ", " + std::to_string(recovered.mnemonicsKept) + " mnemonics kept";
    }
    return text;
}

// The folder, then the firmware file; each appears whole or not at all. Everything is decoded
// before anything is written, so bytes that are no image of ours leave nothing behind.
int WriteWhatWasRead(updater::ReadResult& result, const ReadRequest& request) {
    const outputs::RecoveryOptions options{request.replace, request.keepMnemonics};
    outputs::RecoveredConfiguration recovered;
    // A reference into the outcome, so the kind and detail set in the handlers below reach
    // ReadOutcome, which reports them and picks the exit status as for a failure of the sequence
    // itself.
    updater::PartOutcome& configuration = result.outcome.configuration;
    try {
        const std::span<const std::uint8_t> region(result.configurationBytes);
        // The decoded result is dropped: the call is here for the exception it raises on bytes
        // that are no image, before the next line touches the folder. The limit is the number of
        // bytes at hand, because first() must not be asked for more than the span holds.
        outputs::DecodeImage(region.first(outputs::ImageLength(region, region.size())));
        recovered = outputs::WriteRecoveredConfiguration(region, request.dir, options);
    } catch (const outputs::ImageDecodeError& e) {
        // Kept apart from a folder that cannot be written, since the help promises status 6 for
        // bytes that are no image and 1 for the other failures.
        configuration.kind = updater::OutcomeKind::NotAnImage;
        configuration.detail = e.what();
        return ReadOutcome(result.outcome);
    } catch (const std::exception& e) {
        configuration.kind = updater::OutcomeKind::FolderRefused;
        configuration.path = platform::PathToUtf8(request.dir);
        configuration.detail = e.what();
        return ReadOutcome(result.outcome);
    }
    std::cout << Summary(recovered, request.dir) << "\n";
    // Only a warning: the new folder is in place, so the exit status does not change.
    if (recovered.leftOver) {
        std::cerr << "warning: what another program changed in " << Quoted(request.dir)
                  << " during the read could not go into the new folder; it is in "
                  << Quoted(*recovered.leftOver) << ".\n";
    }
    if (!request.firmware) return kExitOk;
    try {
        const auto& bytes = result.firmwareBytes;
        // The view carries its own length, so zero bytes inside the firmware do not cut the file
        // short.
        platform::WriteFileAtomic(
            *request.firmware,
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // Digest, two spaces, path: the layout that sha256sum prints.
        std::cout << platform::Sha256Hex(bytes) << "  " << platform::ShownPath(*request.firmware)
                  << "\n";
    } catch (const std::exception& e) {
        // The folder is not taken back when the firmware file fails, so the message says that it
        // exists although the status is a failure.
        std::cerr << e.what() << " The configuration folder was written.\n";
        return kExitFailed;
    }
    return kExitOk;
}

// ---- verify ---------------------------------------------------------------------------------

// The length of the image on the device when its first block tells one, else 0.
std::uint32_t DeviceImageLengthOrNone(std::span<const std::uint8_t> firstBlock) {
    // The 0 loses to the other length in RunVerify's std::max, so a device without a recognisable
    // image is still read as far as the comparison needs, and ConfigurationDifferences can then
    // say what is wrong with it.
    try {
        return RecoverableLength(firstBlock);
    } catch (const outputs::ImageDecodeError&) {
        return 0;
    }
}

// The bytes of the configuration image as the device reads them after an update: the image, and
// for a generation-0 image without a register map the zeros after it that the device reads as
// two empty tables.
std::vector<std::uint8_t> AsTheDeviceReadsIt(std::span<const std::uint8_t> image) {
    // An update completes the image's last block with zeros.
    std::vector<std::uint8_t> bytes(image.begin(), image.end());
    // Rounds up to whole blocks. If a block were 256 bytes, an image of 1000 would give (1000 +
    // 255) / 256 * 256 = 1024, and one of 1024 would stay at 1024.
    bytes.resize(
        (image.size() + updater::kBlockSize - 1) / updater::kBlockSize * updater::kBlockSize, 0);
    // The length is taken from the padded bytes, as the device would see them. This resize can
    // shrink the vector, dropping padding that is not part of the image, or grow it with further
    // zeros when the length runs past the last block. The max keeps the compiled image whole in
    // either case.
    bytes.resize(std::max<std::size_t>(image.size(), RecoverableLength(bytes)));
    return bytes;
}

// What differs between the configuration image and the bytes read, in words. `read` holds at
// least the bytes the device reads back after an update (ReadLengthsFit).
std::vector<std::string> ConfigurationDifferences(std::span<const std::uint8_t> image,
                                                  std::span<const std::uint8_t> read) {
    const std::vector<std::uint8_t> expected = AsTheDeviceReadsIt(image);
    const auto onDevice = read.first(expected.size());
    const auto [at, unused] = std::mismatch(expected.begin(), expected.end(), onDevice.begin());
    // Equal bytes end the comparison here, so nothing is decoded for a device that matches.
    if (at == expected.end()) return {};
    try {
        // The device's image is decoded over its own length, which may be more than
        // expected.size(); RunVerify reads that far for this purpose.
        const outputs::DecodedImage device =
            outputs::DecodeImage(read.first(outputs::ImageLength(read, read.size())));
        // The device goes first and the configuration second, the order in which the printed lines
        // name them.
        auto words = outputs::ImageDifferences(device, outputs::DecodeImage(expected));
        // An empty list does not mean a match here, because the bytes are already known to differ;
        // the code falls through to the byte offset instead.
        if (!words.empty()) return words;
    } catch (const outputs::ImageDecodeError& e) {
        return {std::string("Configuration: the device holds no image of ours (") + e.what() + ")"};
    }
    // The same settings and rows in other bytes.
    const auto offset = static_cast<std::size_t>(at - expected.begin());
    // The early return for equal bytes guarantees that the offset lies inside both ranges.
    return {"Configuration: offset " + std::to_string(offset) + ": device " +
            Hex(onDevice[offset]) + ", configuration " + Hex(expected[offset])};
}

// What differs in the firmware region over the image's length, as the update's own read-back
// compares it. `read` holds at least as many bytes as the image (ReadLengthsFit).
std::vector<std::string> FirmwareDifferences(const fs::path& file,
                                             std::span<const std::uint8_t> firmware,
                                             std::span<const std::uint8_t> read) {
    std::size_t count = 0, first = 0;
    // Walks from the last byte down to 0, so the last value stored in first is the lowest
    // differing offset. The test happens before the decrement: the body sees size - 1 down to 0,
    // and an empty image skips the loop. With differences at offsets 5 and 9, i = 9 sets first to
    // 9, then i = 5 sets it to 5, and count ends at 2.
    for (std::size_t i = firmware.size(); i-- > 0;) {
        if (read[i] == firmware[i]) continue;
        ++count;
        first = i;
    }
    if (count == 0) return {};
    return {"Firmware: " + std::to_string(count) +
            (count == 1 ? " byte differs" : " bytes differ") + " from " + Quoted(file) +
            ", the first at offset " + std::to_string(first) + ": device " + Hex(read[first]) +
            ", file " + Hex(firmware[first])};
}

// Whether the read brought at least the bytes each comparison needs; a read that ended short
// is a failure, never compared. Says so on standard error.
bool ReadLengthsFit(const updater::ReadResult& result, std::size_t configuration,
                    std::size_t firmware) {
    // The tuples hold pointers, so the bytes read are not copied. Without a firmware image the
    // second need is 0, which any size meets.
    for (const auto& [name, bytes, needed] :
         {std::tuple{"configuration", &result.configurationBytes, configuration},
          std::tuple{"firmware", &result.firmwareBytes, firmware}}) {
        if (bytes->size() >= needed) continue;
        std::cerr << "The " << name << " read ended short: " << bytes->size() << " of " << needed
                  << " bytes came; nothing was compared.\n";
        return false;
    }
    return true;
}

std::vector<std::uint8_t> ReadFirmwareImage(const fs::path& file) {
    // Asks for one byte more than the region holds, so a file that is too long shows itself
    // without being loaded whole: the limit is 131073, and a result of that size fails the check
    // below.
    const std::vector<std::uint8_t> bytes = ReadFileUpTo(file, updater::kFirmwareRegion.Size() + 1);
    // An empty image has to be refused, because comparing no bytes finds no difference and verify
    // would report that the firmware matches.
    if (bytes.empty())
        throw platform::FileError("The firmware image " + Quoted(file) + " is empty.");
    if (bytes.size() > updater::kFirmwareRegion.Size()) {
        throw platform::FileError("The firmware image " + Quoted(file) +
                                  " is longer than its region (131072 bytes).");
    }
    return bytes;
}

}  // namespace

// Compares raw bytes, so a device with the same settings and rows in other bytes counts as not
// holding the image, just as verify reports it as different.
bool DeviceHolds(const std::string& port, std::span<const std::uint8_t> image,
                 std::span<const std::uint8_t> firmware, updater::SequenceFront& front) {
    const std::vector<std::uint8_t> expected = AsTheDeviceReadsIt(image);
    // The expected bytes can be fewer than one block, and then only that many are compared;
    // whatever follows them in the block does not count.
    const std::size_t firstBlock = std::min<std::size_t>(expected.size(), updater::kBlockSize);
    // A first block that differs ends the read there: nothing more needs reading to tell.
    const updater::ImageExtent extent = [&](std::span<const std::uint8_t> block) {
        // The size is tested first because std::equal takes its length from the expected bytes and
        // would read past the end of a shorter block. Throwing is how the callback ends the read;
        // the caller sees only an outcome that did not succeed.
        if (block.size() < firstBlock ||
            !std::equal(expected.begin(), expected.begin() + firstBlock, block.begin()))
            throw std::runtime_error("the device holds another image");
        // The block matched, so the expected length is used without asking the device's image for
        // its own.
        return static_cast<std::uint32_t>(expected.size());
    };
    const updater::ReadRequest read{port, extent, static_cast<std::uint32_t>(firmware.size())};
    const updater::ReadResult result = updater::RunReadSequence(read, front);
    // More bytes than wanted are accepted and only the leading ones compared. An empty `wanted`
    // always holds, so a call without firmware is decided by the configuration alone.
    const auto holds = [](std::span<const std::uint8_t> wanted,
                          const std::vector<std::uint8_t>& read) {
        return read.size() >= wanted.size() &&
               std::equal(wanted.begin(), wanted.end(), read.begin());
    };
    return updater::Succeeded(result.outcome) && holds(expected, result.configurationBytes) &&
           holds(firmware, result.firmwareBytes);
}

ReadRequest ParseReadArguments(const std::vector<std::string>& args, bool verify) {
    ReadRequest request;
    // The table points into `request`, so the parser sets the flags there directly and `request`
    // must stay in place until parsing is done.
    std::vector<std::pair<std::string, bool*>> flags = {{"--quiet", &request.quiet}};
    // Verify leaves these two out of its table, so their fields keep the default false.
    if (!verify) {
        flags.push_back({"--replace", &request.replace});
        flags.push_back({"--keep-mnemonics", &request.keepMnemonics});
    }
    DeviceArguments parsed = ParseDeviceArguments(args, verify ? "verify" : "read", flags);
    request.port = std::move(parsed.port);
    request.dir = std::move(parsed.dir);
    request.firmware = std::move(parsed.firmware);
    request.firmwareSha256 = std::move(parsed.firmwareSha256);
    return request;
}

int RunRead(const std::vector<std::string>& args, OperationFacts& facts) {
    ReadRequest request;
    try {
        request = ParseReadArguments(args, false);
        // The facts are filled in as soon as they are known, so the operation's record can name
        // the port and folder even when a check further down refuses the run.
        facts.port = request.port;
        facts.folder = request.dir;
        outputs::CheckRecoveryTarget(request.dir, {request.replace, request.keepMnemonics});
        if (request.firmware) CheckFirmwareTarget(*request.firmware);
    } catch (const UsageError& e) {
        std::cerr << "tessel-cli read: " << e.what() << " (see tessel-cli --help)\n";
        return kExitUsage;
    } catch (const outputs::RecoveryRefused& e) {
        // The hint is left out when --replace was already given, since repeating it would not
        // help.
        std::cerr << e.what() << (request.replace ? "" : " --replace replaces it.") << "\n";
        return kExitFailed;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return kExitFailed;
    }
    CatchStopSignals();
    UpdateProgress progress = ProgressForThisRun(request.quiet);
    // The configuration's length comes from its first block, but firmware is read over its whole
    // region, 131072 bytes; a length of 0 stands for no firmware.
    const updater::ReadRequest read{request.port, RecoverableLength,
                                    request.firmware ? updater::kFirmwareRegion.Size() : 0};
    updater::ReadResult result = updater::RunReadSequence(read, progress);
    PrintResultLine(result, progress);
    if (const int status = ReadOutcome(result.outcome); status != kExitOk) return status;
    // A stop request can arrive after the last block, when the outcome is already a success, so it
    // is asked for once more before the first write. It is not looked at again after this, and the
    // folder and firmware file are then written to the end.
    if (progress.StopRequested()) {
        std::cerr << "Stopped before anything was written.\n";
        return 4;
    }
    const int status = WriteWhatWasRead(result, request);
    if (status == kExitOk) {
        // Digested from the file now in the folder rather than from the bytes in memory, so the
        // record describes what was written. The image and firmware facts stay unset when writing
        // fails.
        facts.image = DigestOf(
            ReadFileUpTo(request.dir / "bin" / "bank.bin", updater::kConfigurationRegion.Size()));
        facts.firmware = request.firmware;
    }
    return status;
}

int RunVerify(const std::vector<std::string>& args, OperationFacts& facts) {
    ReadRequest request;
    // Declared outside the try block because its image is still used after the read, for the
    // comparison.
    outputs::ConfigImage compiler;
    std::vector<std::uint8_t> firmware;
    try {
        request = ParseReadArguments(args, true);
        facts.port = request.port;
        facts.folder = request.dir;
        RequireConfigurationFolder(request.dir);
        compiler.CompileBankImage(project::ReadConfiguration(request.dir));
        // This is the digest of the compiled image without padding, recorded before the device is
        // contacted, so a failed read still leaves it in the record.
        facts.image = DigestOf({compiler.Image().begin(), compiler.Image().end()});
        if (request.firmware) {
            firmware = ReadFirmwareImage(*request.firmware);
            RequirePinnedFirmware(*request.firmware, request.firmwareSha256);
        }
        // Set only after the file has been read and its digest checked, so a refused firmware file
        // is not recorded as compared.
        facts.firmware = request.firmware;
        facts.pinnedFirmwareSha256 = request.firmwareSha256;
    } catch (const UsageError& e) {
        std::cerr << "tessel-cli verify: " << e.what() << " (see tessel-cli --help)\n";
        return kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return kExitFailed;
    }
    CatchStopSignals();
    UpdateProgress progress = ProgressForThisRun(request.quiet);
    const std::span<const std::uint8_t> image = compiler.Image();
    // What an update would have written; more only when the device holds a longer image, so
    // that its differences can be told in words.
    const auto length = static_cast<std::uint32_t>(AsTheDeviceReadsIt(image).size());
    // The longer of the two lengths is read. With 600 bytes expected, a device image of 900 makes
    // it 900, so that the whole image can be decoded; one of 400 still makes it 600, because the
    // byte comparison needs them all. Firmware is read only as far as the file is long.
    const updater::ReadRequest read{request.port,
                                    [length](std::span<const std::uint8_t> firstBlock) {
                                        return std::max(length,
                                                        DeviceImageLengthOrNone(firstBlock));
                                    },
                                    static_cast<std::uint32_t>(firmware.size())};
    const updater::ReadResult result = updater::RunReadSequence(read, progress);
    if (const int status = ReadOutcome(result.outcome); status != kExitOk) {
        // Printed only when nothing gets compared; a finished comparison ends on the line with the
        // verdict instead.
        PrintResultLine(result, progress);
        return status;
    }
    // Must come before the comparisons: they take expected.size() bytes from the span and index
    // the firmware by the file's length without checking either.
    if (!ReadLengthsFit(result, length, firmware.size())) {
        PrintResultLine(result, progress);
        // The status of a read that was given up, since a short read says nothing about whether
        // the device matches.
        return 4;
    }
    const std::vector<std::string> configuration =
        ConfigurationDifferences(image, result.configurationBytes);
    const std::vector<std::string> firmwareLines =
        request.firmware ? FirmwareDifferences(*request.firmware, firmware, result.firmwareBytes)
                         : std::vector<std::string>{};
    for (const auto* lines : {&configuration, &firmwareLines})
        for (const std::string& line : *lines) std::cout << line << "\n";
    std::cout << request.port << ": configuration "
              << (configuration.empty() ? "matches" : "differs");
    if (request.firmware)
        std::cout << ", firmware " << (firmwareLines.empty() ? "matches" : "differs");
    std::cout << std::endl;
    // Without --firmware its list is empty, so the configuration alone decides between 0 and 7.
    return configuration.empty() && firmwareLines.empty() ? kExitOk : kExitDiffers;
}

}  // namespace tessel::cli
