// bootsim's command-line switches (line rate, faults, dump folder).
#include "tools/bootsim/SimOptions.h"

#include <algorithm>
#include <stdexcept>

namespace bootsim {

// Turns bootsim's command line into a filled SimOptions and holds the text that main prints for
// --help. ParseOptions walks the arguments once, fetches a value for the switches that need one,
// and passes numbers through WholeNumber, Share (percentages) or Small, which narrows what
// WholeNumber returns. A bad argument leaves as std::invalid_argument, which main prints before it
// exits with status 2. Switches that are not given keep the defaults set in SimOptions, and the
// help text repeats some of these in words, so the two have to be changed together.
const char kHelpText[] = R"(Usage: bootsim [options]

Stands in for the GX4810's serial boot loader on a pseudo-terminal, so that Ser_4810_Update can
be tried without hardware. The first line on standard output is the terminal's path, to give to
the updater as its port, for example:

  Ser_4810_Update /dev/pts/7 FW FR PW PR MASTER/sim4810.sim PROJECTS/demo/bin/

The device has 256 KiB of program memory, erased to 0xFF: firmware region 0x4000-0x23FFF,
configuration region 0x24000-0x27FFF, protection word in the first four bytes at 0x3F000.
Writes are acknowledged with three characters and "O.K.", reads answered in upper-case hex;
a frame with a wrong check, or a write into the protection block or beyond, gets "ERR." instead.
bootsim runs until it is stopped (SIGTERM, SIGINT, SIGHUP), until its standard input, when that
is a pipe or a terminal, reaches its end, or until --exit-after has passed. At the end it prints
what it exchanged on standard error: frames, of them write requests, characters both ways and
the faults it made.

Options:
  --protection WORD   protection word of the device (decimal or 0x hex; default 0)
  --line-rate         take as long as a 115200 bit/s line in both directions (11520 chars/s)
  --corrupt PERCENT   spoil that share of the replies (one character changed)
  --corrupt-requests PERCENT
                      spoil that share of the frames as the device receives them (one
                      character changed); the device refuses them with "ERR."
  --drop PERCENT      ignore that share of the frames (no reply at all)
  --non-hex PERCENT   spoil that share of the data replies with characters that are no hex
                      digits in place of the digits of 1 to 16 bytes, and a check value that
                      fits the bytes left (a short block to a reader that skips them)
  --lower-case PERCENT
                      send that share of the data replies in lower-case hex
  --short-blocks PERCENT
                      send that share of the data replies short: 0 to 127 of the 128 bytes,
                      with the check value of those sent
  --stop-after N      answer the first N frames, then nothing (the protection read counts)
  --hang-up-after N   answer the first N frames, then close the terminal, as a port that is
                      unplugged; bootsim goes on until it is stopped and still writes --dump
  --latency MS        take MS milliseconds before each reply starts (--delay is the same)
  --pieces N          send each reply in N pieces ...
  --piece-gap MS      ... MS milliseconds apart (default 3); an acknowledgement of 9
                      characters in 3 pieces has its verdict split
  --ack-tail MS       after each acknowledgement send 3 more characters (CR LF ">") in a
                      burst of their own, MS milliseconds later
  --seed N            seed of the fault choices (default 1), so a run can be repeated
  --dump DIR          at the end (also when stopped by a signal) write DIR/region0.bin
                      (128 KiB) and DIR/region1.bin (16 KiB)
  --load DIR          start with DIR/region0.bin and DIR/region1.bin in memory, as --dump
                      writes them (DIR may be the same folder); a file shorter than its
                      region leaves the rest of it erased, a missing one the whole region
  --exit-after SECS   end after SECS seconds
  --help              this text
)";

namespace {

// Base 0 lets the prefix choose the notation: 0x1F is 31, and a leading zero means octal, so 010
// is 8. The whole text must be used up: 12x fails because only 2 of its 3 characters were read.
unsigned long WholeNumber(const std::string& option, const std::string& text) {
    std::size_t used = 0;
    unsigned long value = 0;
    try {
        value = std::stoul(text, &used, 0);
    } catch (const std::exception&) {
        // Reached for text without a number and for one too large for unsigned long. With used at
        // 0 the length test below fails for non-empty text, so the user gets a message that names
        // the switch instead of stoul's own.
        used = 0;
    }
    // Empty text needs its own test, since used and the size are then both 0. stoul accepts a
    // minus sign and wraps the value, so -1 would come out as the largest unsigned long.
    if (text.empty() || used != text.size() || text[0] == '-') {
        throw std::invalid_argument(option + " wants a whole number, not '" + text + "'");
    }
    return value;
}

// Fractions are allowed: 0.5 spoils about one reply in 200.
double Share(const std::string& option, const std::string& text) {
    std::size_t used = 0;
    // Stays at -1 when stod throws, so empty text fails on the range even though used equals its
    // size.
    double value = -1;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // Written as a negated range because stod reads "nan" as a number: NaN fails both comparisons
    // and is refused here, while a test for below 0 or above 100 would let it through.
    if (used != text.size() || !(value >= 0 && value <= 100)) {
        throw std::invalid_argument(option + " wants a percentage from 0 to 100, not '" + text +
                                    "'");
    }
    return value;
}

unsigned Small(const std::string& option, const std::string& text) {
    unsigned long value = WholeNumber(option, text);
    // Checked before the cast, so the narrowing loses nothing. As milliseconds the limit is 1000
    // seconds.
    if (value > 1000000) throw std::invalid_argument(option + " is too large: " + text);
    return static_cast<unsigned>(value);
}

}  // namespace

// A repeated switch overwrites the earlier one. --help does not end the walk, so a bad switch
// after it still throws and main prints that error instead of the help.
SimOptions ParseOptions(const std::vector<std::string>& arguments) {
    SimOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Moves i on to the value, so that the loop does not read it as a switch; call it once per
        // switch. The value is taken whatever it looks like: "--dump --help" names a folder
        // "--help". The message can still name the switch, as option refers to the element and not
        // to i.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw std::invalid_argument(option + " wants a value");
            return arguments[++i];
        };
        // --stop-after and --hang-up-after fill optionals because 0 has a meaning of its own: no
        // frame is answered, while leaving the switch out sets no limit. --pieces 0 is raised to
        // 1, since with 0 pieces Simulator::Send would send nothing.
        if (option == "--help" || option == "-h")
            options.Help = true;
        else if (option == "--line-rate")
            options.lineRate = true;
        else if (option == "--protection") {
            unsigned long word = WholeNumber(option, value());
            // Where unsigned long has 64 bits the cast below would quietly keep the low 32:
            // 0x100000001 would become 1.
            if (word > 0xFFFFFFFFul) throw std::invalid_argument("--protection is not 32-bit");
            options.ProtectionWord = static_cast<std::uint32_t>(word);
        } else if (option == "--corrupt")
            options.corruptPercent = Share(option, value());
        else if (option == "--corrupt-requests")
            options.corruptRequestPercent = Share(option, value());
        else if (option == "--drop")
            options.dropPercent = Share(option, value());
        else if (option == "--non-hex")
            options.nonHexPercent = Share(option, value());
        else if (option == "--lower-case")
            options.lowerCasePercent = Share(option, value());
        else if (option == "--short-blocks")
            options.shortBlockPercent = Share(option, value());
        else if (option == "--stop-after")
            options.stopAfter = WholeNumber(option, value());
        else if (option == "--hang-up-after")
            options.hangUpAfter = WholeNumber(option, value());
        else if (option == "--latency" || option == "--delay")
            options.latencyMs = Small(option, value());
        else if (option == "--ack-tail")
            options.ackTailMs = Small(option, value());
        else if (option == "--pieces")
            options.Pieces = std::max(1u, Small(option, value()));
        else if (option == "--piece-gap")
            options.pieceGapMs = Small(option, value());
        else if (option == "--seed")
            options.Seed = WholeNumber(option, value());
        else if (option == "--dump")
            options.dumpDir = value();
        else if (option == "--load")
            options.loadDir = value();
        else if (option == "--exit-after") {
            // The field is a double, but WholeNumber takes whole seconds only, so 1.5 is refused.
            options.exitAfterSeconds = static_cast<double>(WholeNumber(option, value()));
        } else
            throw std::invalid_argument("unknown option " + option + " (see --help)");
    }
    return options;
}

}  // namespace bootsim
