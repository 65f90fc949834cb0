// modbussim: a Modbus TCP device on this computer for trying the Live window and tessel-cli
// monitor without a gateway, with fault switches. See --help.
#include <chrono>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/IntConv.h"
#include "tools/modbussim/TestServer.h"

namespace {

using tessel::modbussim::Faults;
using tessel::modbussim::Lie;
using tessel::modbussim::TestServer;

// Turns the command line into a running Modbus TCP test device. main hands the arguments to Parse,
// which fills one Options and throws UsageError at the first thing it cannot accept. Only then is
// a TestServer made, so a wrong command line never opens a port. Registers and faults go into the
// server before its address is printed; after that main's thread just sleeps and counts registers
// up while the server answers in threads of its own.
constexpr const char* kHelp =
    "usage: modbussim [options]\n"
    "\n"
    "A Modbus TCP device (holding and input registers 0..65535, all 0 at the start) for trying\n"
    "the configurator's Live window and tessel-cli monitor and write without a gateway. It prints\n"
    "the address it listens on (\"127.0.0.1:40213\") as its first line and runs until it is\n"
    "stopped (Ctrl-C).\n"
    "\n"
    "  --host ADDRESS          listen on this IPv4 address (default 127.0.0.1; 0.0.0.0 for all)\n"
    "  --port P                listen on port P (default: one the system picks)\n"
    "  --set A=V               holding register A holds V at the start (repeatable)\n"
    "  --input A=V             input register A holds V at the start (repeatable)\n"
    "  --count-up MS           every MS milliseconds, each register read so far counts up by one\n"
    "\n"
    "Faults:\n"
    "  --delay MS              every reply waits MS milliseconds first\n"
    "  --exception A[,A...]    a request touching one of these addresses is refused ...\n"
    "  --exception-code N      ... with this exception (default 2, Illegal Data Address)\n"
    "  --exception-writes-only ... only when it writes them; they are read as usual\n"
    "  --refuse-function F     requests of function F (such as 16, a write of several\n"
    "                          registers) are refused with exception 1, Illegal Function\n"
    "                          (repeatable)\n"
    "  --drop-every N          every Nth request is not answered and the connection is closed\n"
    "  --close-mid-reply-every N\n"
    "                          every Nth read gets half its reply, then the connection is closed\n"
    "  --wrong-count           reads are answered with one register fewer than asked\n"
    "  --wrong-transaction     replies carry the wrong transaction number (--lie transaction)\n"
    "  --lie WAY               every reply to a read or write is spoiled this way:\n"
    "                            echo-value     a write's echo carries another value (or count)\n"
    "                            echo-register  a write's echo names another register\n"
    "                            unit           the reply comes from another unit id\n"
    "                            transaction    another transaction id\n"
    "                            protocol       another protocol id (1)\n"
    "                            length-max     the MBAP length field says 65535\n"
    "                            length-long    the length field says 2 bytes more than follow\n"
    "                            odd-byte-count a read's byte count and data one byte longer\n"
    "  --byte-gap MS           replies are sent one byte at a time, MS milliseconds apart\n"
    "\n"
    "Exit status: 0 after --help, 1 cannot listen, 2 the command line is wrong.\n";

// What the command line asked for, with the defaults that hold when an option is absent. Parse
// fills it completely before main makes the server.
struct Options {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    // Address and value pairs in the order given. An address named twice stays in the list twice,
    // and main applies both in that order.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> holding, input;
    // 0 means no counting; --count-up accepts 1 and up, so the option cannot produce it.
    int countUpMs = 0;
    Faults faults;
};

// A type of its own lets main tell a wrong command line (exit status 2) from a server that cannot
// listen (1), which arrives as a plain std::runtime_error.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Both bounds are allowed values. Callers cast the result to std::uint16_t or store it unchecked,
// so the range passed here is their only guard: "--port 70000" ends in "--port takes a number
// 0..65535, not "70000"" instead of wrapping to 4464.
int Number(const std::string& text, int low, int high, const std::string& option) {
    const auto value = tessel::platform::ParseInt(text);
    if (!value || *value < low || *value > high) {
        throw UsageError(option + " takes a number " + std::to_string(low) + ".." +
                         std::to_string(high) + ", not \"" + text + "\"");
    }
    return *value;
}

std::pair<std::uint16_t, std::uint16_t> Assignment(const std::string& text,
                                                   const std::string& option) {
    // Splits at the first '=': "40=7" gives address 40 and value 7, while in "4=5=6" the whole
    // "5=6" goes to Number as the value.
    const auto equals = text.find('=');
    if (equals == std::string::npos) throw UsageError(option + " takes A=V, not \"" + text + "\"");
    return {static_cast<std::uint16_t>(Number(text.substr(0, equals), 0, 65535, option)),
            static_cast<std::uint16_t>(Number(text.substr(equals + 1), 0, 65535, option))};
}

// Matches the whole name, case included. The names are also listed in kHelp, so a new way needs an
// entry in both places. Lie::None has no name here, as it is what holds without the option.
Lie LieNamed(const std::string& name) {
    static const std::pair<const char*, Lie> kLies[] = {
        {"echo-value", Lie::OtherValueEchoed},
        {"echo-register", Lie::OtherRegisterEchoed},
        {"unit", Lie::OtherUnit},
        {"transaction", Lie::OtherTransaction},
        {"protocol", Lie::OtherProtocol},
        {"length-max", Lie::LengthFieldMax},
        {"length-long", Lie::LengthFieldLong},
        {"odd-byte-count", Lie::OddByteCount},
    };
    for (const auto& [known, lie] : kLies)
        if (name == known) return lie;
    throw UsageError("--lie takes one of the ways --help lists, not \"" + name + "\"");
}

// Adds to the set and never clears it, so repeated --exception options accumulate and duplicates
// fold into one. For "3,10" the first round takes "3" and moves `from` to 2; the second finds no
// comma, takes "10" and stops.
void AddAddresses(const std::string& list, std::set<std::uint16_t>& addresses) {
    std::size_t from = 0;
    // `<=` rather than `<` lets the empty part after a trailing comma, or an empty list, reach
    // Number instead of being passed over silently.
    while (from <= list.size()) {
        const auto comma = list.find(',', from);
        // Without a further comma the length is npos minus `from`, still far beyond the text, and
        // substr cuts it off at the end.
        const auto part = list.substr(from, comma - from);
        addresses.insert(static_cast<std::uint16_t>(Number(part, 0, 65535, "--exception")));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
}

// Reads left to right. Options holding a single value keep the last one given; --set, --input,
// --exception and --refuse-function collect.
Options Parse(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // The options without a value come first and `continue`, because everything below consumes
        // the next argument.
        if (option == "--wrong-count") {
            options.faults.wrongCount = true;
            continue;
        }
        if (option == "--wrong-transaction") {
            // Shares its field with --lie, so whichever of the two comes later on the command line
            // wins.
            options.faults.lie = Lie::OtherTransaction;
            continue;
        }
        if (option == "--exception-writes-only") {
            options.faults.exceptionsOnWritesOnly = true;
            continue;
        }
        // As the last argument, an unknown option and a known one lacking its value look alike
        // here, hence the double message. An unknown option followed by something gets the plainer
        // message at the end of the chain.
        if (i + 1 >= args.size()) throw UsageError("unknown option or missing value: " + option);
        const std::string& value = args[++i];
        if (option == "--host") {
            options.host = value;
        } else if (option == "--port") {
            options.port = static_cast<std::uint16_t>(Number(value, 0, 65535, option));
        } else if (option == "--set") {
            options.holding.push_back(Assignment(value, option));
        } else if (option == "--input") {
            options.input.push_back(Assignment(value, option));
        } else if (option == "--count-up") {
            options.countUpMs = Number(value, 1, 3'600'000, option);
        } else if (option == "--delay") {
            options.faults.replyDelay =
                std::chrono::milliseconds(Number(value, 0, 600'000, option));
        } else if (option == "--exception") {
            AddAddresses(value, options.faults.exceptionAddresses);
        } else if (option == "--refuse-function") {
            options.faults.refusedFunctions.insert(Number(value, 1, 127, option));
        } else if (option == "--exception-code") {
            options.faults.exceptionCode = Number(value, 1, 255, option);
        } else if (option == "--drop-every") {
            options.faults.dropEvery = Number(value, 1, 1'000'000, option);
        } else if (option == "--lie") {
            options.faults.lie = LieNamed(value);
        } else if (option == "--byte-gap") {
            options.faults.byteGap = std::chrono::milliseconds(Number(value, 1, 600'000, option));
        } else if (option == "--close-mid-reply-every") {
            options.faults.closeMidReplyEvery = Number(value, 1, 1'000'000, option);
        } else {
            throw UsageError("unknown option: " + option);
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised only as the sole argument. Next to others it reaches Parse, which has no
    // branch for it and refuses it.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kHelp;
        return 0;
    }
    Options options;
    try {
        options = Parse(args);
    } catch (const UsageError& e) {
        std::cerr << "modbussim: " << e.what() << " (see --help)\n";
        return 2;
    }
    try {
        TestServer server(options.host, options.port);
        for (const auto& [address, value] : options.holding) server.SetHolding(address, value);
        for (const auto& [address, value] : options.input) server.SetInput(address, value);
        // Registers and faults are in place before the address is printed, so a client that waits
        // for that line meets the device as configured from its first request.
        server.SetFaults(options.faults);
        // Port() gives the real port where options.port may be 0. std::endl flushes, so a program
        // reading the output through a pipe gets the line at once, though this process keeps
        // running.
        std::cout << options.host << ":" << server.Port() << std::endl;
        // Runs until a signal ends the program; the system closes the connections.
        const auto tick =
            std::chrono::milliseconds(options.countUpMs > 0 ? options.countUpMs : 3'600'000);
        // The loop has no exit of its own. Without --count-up it merely wakes once an hour and
        // sleeps again.
        while (true) {
            std::this_thread::sleep_for(tick);
            if (options.countUpMs > 0) server.CountUpReadRegisters();
        }
    } catch (const std::exception& e) {
        std::cerr << "modbussim: " << e.what() << "\n";
        return 1;
    }
}
