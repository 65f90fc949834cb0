// tessel-cli monitor and write: the register map of a configuration on the device, over Modbus
// TCP, from a script or a terminal.
#include "tools/tessel-cli/LiveCommands.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <set>

#include "localisation/FillText.h"
#include "localisation/UiTexts.h"
#include "modbus/DeviceAddress.h"
#include "modbus/LiveMap.h"
#include "modbus/LivePoller.h"
#include "modbus/LiveTexts.h"
#include "modbus/PollCsv.h"
#include "modbus/ProfibusImage.h"
#include "modbus/TypedWrite.h"
#include "platform/HostAddress.h"
#include "platform/IntConv.h"
#include "platform/StopSignals.h"
#include "platform/Terminal.h"
#include "project/ValueCodec.h"
#include "tools/tessel-cli/MonitorOutput.h"

namespace tessel::cli {

// Parses the arguments of monitor and write, loads the register map of a folder and talks to the
// device at the address from the command line or else the configuration. Both commands start with
// Prepare, which turns a wrong command line into a message and no result. In RunMonitor a
// LivePoller pushes snapshots into a SnapshotQueue, and the calling thread takes them out, prints
// them and feeds the verdict that gives the exit status. RunWrite settles the words first, reading
// a bit field's word back where needed, and then sends them through the same ModbusClient.
const char* const kLiveHelp =
    "  tessel-cli monitor DIR [--host H] [--port P] [--interval MS] [--count N]\n"
    "                     [--csv | --profibus] [--timeout MS]\n"
    "      Polls the register map of the configuration folder DIR on the device over Modbus\n"
    "      TCP and prints every poll: on a terminal as a table redrawn in place, otherwise (or\n"
    "      with --csv) as CSV for a log: the header line\n"
    "      \"time,table,register,value,error,type,reading,unit\", then one line per map row\n"
    "      and poll (ISO 8601 time in UTC, read or write, the register, its raw value in\n"
    "      decimal, the error in words, empty when there is none; then the type values.xml\n"
    "      gives the register, its typed and scaled value with a point, and its unit; a 32-bit\n"
    "      value takes the line of its first register, and the line of the second has no\n"
    "      reading). The\n"
    "      Read table is read with function 3, or with function 4 when a generation-1\n"
    "      configuration reads input registers; the Write table is read back with function 3\n"
    "      only where a generation-0 configuration allows it (otherwise its values stay\n"
    "      empty). Requests read up to 125 registers each and read through gaps of up to 8.\n"
    "\n"
    "      --host H       the device's IPv4 address or host name (default: ParGen.xml's)\n"
    "      --port P       its TCP port (default: ParGen.xml's)\n"
    "      --interval MS  from the start of one poll to the next, 10 to 600000 (default 250)\n"
    "      --count N      end after N polls (default: when stopped)\n"
    "      --csv          CSV also on a terminal\n"
    "      --profibus     the PROFIBUS byte image instead: per poll a line \"IN\" with the input\n"
    "                     bytes 0 to Profi_NB_IN - 1, filled from the Read table's registers\n"
    "                     through the map's high and low bytes, and a line \"OUT\" with the\n"
    "                     output bytes from the Write table's; each byte in hex, \"--\" for a\n"
    "                     byte no row fills, \"??\" for one whose row has no value in the poll,\n"
    "                     \"!!\" for one that two rows fill with different values. Why rows\n"
    "                     have no value goes to standard error.\n"
    "      --timeout MS   the wait for a connection and for each whole reply, 10 to 600000\n"
    "                     (default: 2000 for a connection, 1000 for a reply, from sending\n"
    "                     the request to its last byte)\n"
    "\n"
    "      A device that does not answer costs one time-out per poll; a connection that fails\n"
    "      is tried again after 0.5, 1, 2, 4, then every 8 s. Ctrl-C ends it at once. A reply\n"
    "      is taken only when its transaction id, protocol id, unit id, function, length and\n"
    "      byte count fit the request, and a write's echo is the register and value sent;\n"
    "      anything else is a reply out of step, told with the field, and closes the\n"
    "      connection.\n"
    "\n"
    "  tessel-cli write DIR REGISTER VALUE [--raw] [--function-6] [--host H] [--port P]\n"
    "                   [--timeout MS]\n"
    "      Writes VALUE into REGISTER of the device; REGISTER must be in the Modbus Write\n"
    "      table of DIR. VALUE is read in the type, scale and unit that values.xml gives the\n"
    "      register (a u16 without it: 0 to 65535, -32768 to -1, or 0x0000 to 0xFFFF), with a\n"
    "      point as the decimal mark: \"21.5\" for an f32 with scale 0.1 writes 215.0 as a\n"
    "      float. One register is written with function 6; a 32-bit type writes REGISTER and\n"
    "      the next one, which must be in the Write table too, in one request with function\n"
    "      16. A bit (bit:N) is set into the word read back first, where the device lets the\n"
    "      Write table be read.\n"
    "\n"
    "      --raw          VALUE is a bare 16-bit word (0 to 65535, -32768 to -1 or 0x0000 to\n"
    "                     0xFFFF), written with function 6 whatever the register's type\n"
    "      --function-6   a 32-bit value as two function-6 writes, REGISTER first, for a\n"
    "                     device that refuses function 16 (between the two, the PLC may see\n"
    "                     one half changed and the other not yet)\n"
    "\n"
    "      Exit status of monitor and write:\n"
    "        0  every row of every poll was read (monitor); the value was written (write)\n"
    "        1  any other failure: no answer in time or a reply out of step on a connection,\n"
    "           a row whose address is not a register, a configuration that cannot be read,\n"
    "           monitor stopped before its first poll ended\n"
    "        2  the command line is wrong (a host that is not an IPv4 address or a host name\n"
    "           included)\n"
    "        5  no connection to the device (refused, no answer, a host name not found)\n"
    "        8  the device answered with a Modbus exception\n";

namespace {

namespace fs = std::filesystem;
using modbus::LiveSnapshot;

// Both limits belong to the range: 10 is taken and 9 is refused.
constexpr int kShortestWait = 10;  // milliseconds, of an interval or a time-out
constexpr int kLongestWait = 600'000;

int Number(const std::string& text, int low, int high, const std::string& what) {
    // Text that is no number and a number out of range get the same message. With the limits 10
    // and 600000, "9" and "abc" both throw, and "10" gives 10.
    const auto value = platform::ParseInt(text);
    if (!value || *value < low || *value > high) {
        throw UsageError(what + " must be a number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + text + "\"");
    }
    return *value;
}

// Splits the arguments into positional ones, the values of the options in `options` and the
// `flags` given (which take no value).
std::vector<std::string> Split(const std::vector<std::string>& args,
                               const std::vector<std::string>& options,
                               const std::vector<std::string>& flags,
                               std::map<std::string, std::string>& values,
                               std::set<std::string>& flagsSet) {
    const auto among = [](const std::vector<std::string>& names, const std::string& arg) {
        return std::find(names.begin(), names.end(), arg) != names.end();
    };
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Flags are looked up before options, and an argument found in either list does not reach
        // the test for unknown ones.
        if (among(flags, arg)) {
            flagsSet.insert(arg);
        } else if (among(options, arg)) {
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            // The next argument is taken as the value whatever it looks like, so "--host --csv"
            // makes "--csv" the host. An option given twice keeps its last value: "--port 502
            // --port 503" leaves 503.
            values[arg] = args[++i];
        } else if (arg.starts_with("--")) {
            // Two dashes are needed to be refused here. A single dash stays positional, which
            // write depends on for negative values such as "-5".
            throw UsageError("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    return positional;
}

std::optional<std::string> Value(const std::map<std::string, std::string>& values,
                                 const std::string& option) {
    // An option given with an empty value yields an empty string and not none, so it is still
    // checked as something the user typed.
    const auto found = values.find(option);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

std::optional<std::chrono::milliseconds> Timeout(const std::map<std::string, std::string>& values) {
    const auto text = Value(values, "--timeout");
    // None keeps the default waits, which differ for a connection and for a reply.
    if (!text) return std::nullopt;
    return std::chrono::milliseconds(Number(*text, kShortestWait, kLongestWait, "--timeout"));
}

modbus::Timeouts Timeouts(const std::optional<std::chrono::milliseconds>& timeout) {
    modbus::Timeouts timeouts;
    // One given time covers both waits, so --timeout 3000 allows 3 s for the connection and
    // another 3 s for a reply.
    if (timeout) timeouts = {*timeout, *timeout};
    return timeouts;
}

// DeviceEndpoint hands this out after both parts passed their checks; port 0 is just the value
// before that.
struct Endpoint {
    std::string host;
    std::uint16_t port = 0;
};

// The device's address: the one given on the command line (UsageError when it is not one), else
// the configuration's (platform::FileError naming ParGen.xml when it is not one).
Endpoint DeviceEndpoint(const modbus::LiveMap& map, const std::optional<std::string>& host,
                        const std::optional<std::string>& port, const fs::path& dir) {
    const UiTextTable& english = BuiltInTexts();
    // Does not return but throws; the return type Endpoint lets the checks below end with "return
    // refuse(...)". Which argument is `given` decides the kind of error, so a bad port from the
    // configuration is not blamed on the command line when just the host was typed there.
    const auto refuse = [&](const std::optional<std::string>& given, modbus::Failure failure,
                            const std::string& text) -> Endpoint {
        const std::string why = modbus::ErrorText({failure, 0, text}, english);
        if (given) throw UsageError(why);
        throw platform::FileError(why + " (" + platform::ShownPath(dir / "ParGen.xml") + ")");
    };
    Endpoint endpoint;
    // Host and port fall back one by one: with --host alone the port still comes from the
    // configuration.
    const std::string hostText = host.value_or(map.host);
    const auto checkedHost = platform::CheckedHost(hostText);
    if (!checkedHost) return refuse(host, modbus::Failure::InvalidHost, hostText);
    const std::string portText = port.value_or(map.port);
    const auto checkedPort = modbus::CheckedPort(portText);
    if (!checkedPort) return refuse(port, modbus::Failure::InvalidPort, portText);
    return {*checkedHost, *checkedPort};
}

// The worker's snapshots, in order, for the main thread.
class SnapshotQueue {
  public:
    // The function returned keeps a pointer to this queue and is called by the poller's worker, so
    // the queue must outlive the poller and stay at its address.
    modbus::LivePoller::Sink Sink() {
        return [this](std::shared_ptr<const LiveSnapshot> snapshot) {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(snapshot));
            arrived_.notify_one();
        };
    }
    // The next snapshot; none once `stop` is set.
    std::shared_ptr<const LiveSnapshot> Next(const std::atomic<bool>& stop) {
        // The wait has a time limit because a stop signal sets the flag without notifying the
        // condition. An arriving snapshot wakes it at once, a stop is seen after about kStopCheck
        // at the latest.
        std::unique_lock lock(mutex_);
        while (queue_.empty() && !stop) arrived_.wait_for(lock, kStopCheck);
        // Tested before the queue is used: after a stop, snapshots still waiting are dropped, and
        // the queue may be empty here.
        if (stop) return nullptr;
        auto next = std::move(queue_.front());
        queue_.pop_front();
        return next;
    }

  private:
    // Bounds how long a stop can go unnoticed while no snapshot arrives; a larger value makes
    // Ctrl-C slower to act.
    static constexpr std::chrono::milliseconds kStopCheck{20};
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::shared_ptr<const LiveSnapshot>> queue_;
};

// Draws `lines` over the `drawn` lines of the last table; the number of lines drawn.
std::size_t Redraw(const std::vector<std::string>& lines, std::size_t drawn) {
    // Moves the cursor up to the start of the last table. The test is needed for the first
    // drawing, because terminals commonly take a count of 0 as 1 and would overwrite the line
    // above.
    if (drawn > 0) std::cout << "\x1b[" << drawn << "F";
    // The sequence after the text clears the rest of the line, or the end of a longer earlier line
    // would remain.
    for (const std::string& line : lines) std::cout << line << "\x1b[K\n";
    // Clears what is left below. If 12 lines were drawn before and 10 now, the cursor goes up 12,
    // 10 are drawn and the 2 old ones vanish here.
    std::cout << "\x1b[J" << std::flush;
    // The caller passes this number back at the next drawing. It fits the screen as long as no
    // line wraps, since a wrapped line takes more than one row.
    return lines.size();
}

// Set by Ctrl-C and the system's other stop requests.
std::atomic<bool> stopRequested{false};

}  // namespace

// Looks at the text alone; whether the folder exists and the address is valid is settled later in
// Prepare. Options that are not given leave the request's defaults.
MonitorRequest ParseMonitorArguments(const std::vector<std::string>& args) {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    MonitorRequest request;
    const auto positional = Split(args, {"--host", "--port", "--interval", "--count", "--timeout"},
                                  {"--csv", "--profibus"}, values, flags);
    if (positional.size() != 1) throw UsageError("monitor takes one configuration folder");
    request.csv = flags.contains("--csv");
    request.profibus = flags.contains("--profibus");
    if (request.csv && request.profibus)
        throw UsageError("--csv and --profibus print different things; give one of them");
    request.dir = platform::PathFromUtf8(positional[0]);
    request.host = Value(values, "--host");
    request.port = Value(values, "--port");
    if (const auto interval = Value(values, "--interval")) {
        request.interval =
            std::chrono::milliseconds(Number(*interval, kShortestWait, kLongestWait, "--interval"));
    }
    // At least 1, so the count can later be compared as an unsigned number; without the option it
    // stays empty and the polling has no end of its own.
    if (const auto count = Value(values, "--count"))
        request.count = Number(*count, 1, std::numeric_limits<std::int32_t>::max(), "--count");
    request.timeout = Timeout(values);
    return request;
}

WriteRequest ParseWriteArguments(const std::vector<std::string>& args) {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    const auto positional =
        Split(args, {"--host", "--port", "--timeout"}, {"--raw", "--function-6"}, values, flags);
    if (positional.size() != 3) throw UsageError("write takes DIR REGISTER VALUE");
    WriteRequest request;
    request.dir = platform::PathFromUtf8(positional[0]);
    // The cast loses nothing, since Number has already refused anything outside 0 to 65535.
    request.reg = static_cast<std::uint16_t>(Number(positional[1], 0, 65535, "REGISTER"));
    request.value = positional[2];
    request.raw = flags.contains("--raw");
    request.functionSix = flags.contains("--function-6");
    // WordsToWrite relies on this test and takes the parsed word without looking again. A value
    // without --raw can't be judged yet, because its type comes from the configuration.
    if (request.raw && !project::ParseRawWord(request.value))
        throw UsageError(FillText(BuiltInTexts()[Text::LiveBadValue], {request.value}));
    request.host = Value(values, "--host");
    request.port = Value(values, "--port");
    request.timeout = Timeout(values);
    return request;
}

namespace {

// A command's request, the configuration's map and the device's address.
template <typename Request>
struct Prepared {
    // The order of the members matters: Prepare fills them by position, and both commands unpack
    // them by position.
    Request request;
    modbus::LiveMap map;
    Endpoint endpoint;
};

// Reads the arguments, the configuration folder's map and the device's address; a wrong command
// line is told on standard error and gives none. A configuration that cannot be read throws.
template <typename Parse>
auto Prepare(const char* command, const std::vector<std::string>& args, Parse parse)
    -> std::optional<Prepared<decltype(parse(args))>> {
    try {
        auto request = parse(args);
        // Comes before the reading, so a wrong path is reported as a folder that is missing or is
        // no folder, and not through the first file that cannot be read.
        RequireConfigurationFolder(request.dir);
        auto map = modbus::LiveMapOf(project::ReadConfiguration(request.dir),
                                     project::ReadValues(request.dir));
        // Must stand before the next statement, which moves the request and the map away.
        const Endpoint endpoint = DeviceEndpoint(map, request.host, request.port, request.dir);
        return Prepared<decltype(request)>{std::move(request), std::move(map), endpoint};
    } catch (const UsageError& e) {
        // Command line errors end here, those from DeviceEndpoint included; other exceptions pass
        // through to the caller of the command.
        std::cerr << "tessel-cli " << command << ": " << e.what() << "\n";
        return std::nullopt;
    }
}

}  // namespace

int RunMonitor(const std::vector<std::string>& args) {
    const auto prepared = Prepare("monitor", args, ParseMonitorArguments);
    if (!prepared) return kExitUsage;
    const auto& [request, map, endpoint] = *prepared;
    // From here a stop request sets the flag, which the loop below sees through Next.
    platform::SetFlagOnStopSignal(stopRequested);
    // Declared before the poller and so destroyed after it: the poller's sink writes into this
    // queue.
    SnapshotQueue snapshots;
    modbus::LivePoller poller(map, endpoint.host, endpoint.port, Timeouts(request.timeout),
                              request.interval, snapshots.Sink());
    const modbus::ProfibusImage image(map);
    // The table is redrawn in place with escape sequences; a console without them gets the CSV
    // lines, whole, as a file does.
    const bool table = !request.csv && !request.profibus &&
                       platform::IsTerminal(platform::StandardStream::Output) &&
                       platform::EnableEscapeSequences(platform::StandardStream::Output);
    // The note goes to standard error, so standard output holds nothing but the image lines.
    if (request.profibus) {
        std::cerr << ProfibusNote(map, image);
    } else if (!table) {
        // Flushed at once, so a program reading the log has the header before the first poll ends.
        std::cout << modbus::kPollCsvHeader << "\n" << std::flush;
    }
    // Gathers the polls taken from the queue. A stop is not reported to it, so ending with Ctrl-C
    // is in itself no failure, provided a poll came in before.
    MonitorVerdict verdict;
    std::size_t drawn = 0;
    // Ends when Next gives null, which means a stop request; a reached count leaves by the break.
    while (const auto snapshot = snapshots.Next(stopRequested)) {
        verdict.Add(*snapshot);
        if (request.profibus) {
            std::cout << ProfibusLines(image, *snapshot) << std::flush;
            std::cerr << PollProblems(map, *snapshot, BuiltInTexts());
        } else if (table) {
            // The terminal's size is asked again for each poll, so the table follows a window that
            // was resized. The count of lines drawn goes into the next round.
            drawn = Redraw(MonitorTable(map, *snapshot, BuiltInTexts(),
                                        platform::SizeOf(platform::StandardStream::Output)),
                           drawn);
        } else {
            std::cout << modbus::PollCsv(map, *snapshot, BuiltInTexts()) << std::flush;
        }
        // Tested after printing, so the last poll wanted is still shown: with --count 3 the loop
        // ends once the snapshot numbered 3 is out.
        if (request.count && snapshot->poll >= static_cast<std::uint64_t>(*request.count)) {
            // The wanted polls are done and nobody is pressing to leave, so the worker is waited
            // for, unlike after a signal.
            poller.StopAndWait();
            break;
        }
    }
    // Stopped by a signal: a request still waiting for its time-out is left to end on its own.
    poller.Stop();
    return verdict.ExitStatus();
}

namespace {

// Starts with a semicolon because it is appended to the error text on the same line.
constexpr const char* kFunction16Advice =
    "; the device refuses function 16, which writes both registers of the 32-bit value in one "
    "request: --function-6 writes them with two function-6 requests instead (between the two, "
    "the PLC may see one half changed and the other not yet)";

// The words a write sends, or why none.
struct TypedWords {
    // Set when there is something to send. When it is empty, one of the two errors below or else
    // the refusal tells why, and RunWrite asks in that order.
    std::optional<modbus::WriteWords> words;
    std::string refusal;
    bool usage = false;  // the value itself is refused: a wrong command line
    // Reading the word of a bit field failed: while connecting, or its read.
    std::optional<modbus::ModbusError> connectError, error;
};

// VALUE in the type of the Write table's `row`; a bit field is set into the word read back first.
TypedWords WordsToWrite(const WriteRequest& request, const modbus::LiveMap& map, std::size_t row,
                        modbus::ModbusClient& client) {
    // Takes one word whatever the row's type, so for a 32-bit value just the register named is
    // written. The parsing cannot fail here, as ParseWriteArguments has already tried it.
    if (request.raw)
        return {modbus::WriteWords{*project::ParseRawWord(request.value)}, {}, false, {}, {}};
    // Stays empty for anything but a bit field, whose other bits have to be kept.
    std::optional<std::uint16_t> current;
    const modbus::LiveRow& target = map.write[row];
    if (target.value.type.kind == project::ValueKind::Bit && !target.partOfRow) {
        // Refused before any connection is made. The value itself may be fine, so this is no usage
        // error and ends with exit status 1.
        if (!map.writeReadable) {
            return {{},
                    "register " + std::to_string(request.reg) + " is a bit field (" +
                        project::ValueTypeText(target.value.type) +
                        "), and the device does not let the Modbus Write table be read back, so "
                        "the other bits of the word are not known: write the whole word with --raw",
                    false,
                    {},
                    {}};
        }
        std::uint16_t word = 0;
        // The two failures are kept apart because their exit statuses differ: 5 for the
        // connection, 8 or 1 for the read.
        if (const auto error = client.Connect()) return {{}, {}, false, error, {}};
        if (const auto error = client.Read(modbus::RegisterKind::Holding, request.reg, {&word, 1}))
            return {{}, {}, false, {}, error};
        // The whole word is sent back, not the bit alone: with 0x0005 read, setting bit 1 has to
        // send 0x0007, or bits 0 and 2 would be lost.
        current = word;
    }
    // A refusal of the value counts as a wrong command line, exit status 2; one for another
    // reason, such as the table's contents, ends with 1.
    const modbus::PreparedWrite prepared =
        modbus::PrepareWrite(map.write, row, request.value, {}, current, BuiltInTexts());
    return {
        prepared.words, prepared.message, prepared.refusal == modbus::WriteRefusal::Value, {}, {}};
}

project::RowWords WordsOf(const modbus::WriteWords& words) {
    // The second word exists only for a 32-bit value, so the size is tested before it is read.
    return {words[0], words.size() > 1 ? std::optional<std::uint16_t>(words[1]) : std::nullopt};
}

}  // namespace

int RunWrite(const std::vector<std::string>& args, OperationFacts& facts) {
    const auto prepared = Prepare("write", args, ParseWriteArguments);
    if (!prepared) return kExitUsage;
    const auto& [request, map, endpoint] = *prepared;
    // The facts are filled in step by step, so a return further down leaves the caller with what
    // was known by then.
    facts.folder = request.dir;
    // The position found is needed twice: as the row's index for the conversion and for its
    // description when the result is printed.
    const auto row = std::find_if(map.write.begin(), map.write.end(),
                                  [&](const auto& r) { return r.reg == request.reg; });
    // A register outside the table is refused before any connection, with --raw too.
    if (row == map.write.end()) {
        std::cerr << "Register " << request.reg << " is not in the Modbus Write table of "
                  << platform::ShownPath(request.dir) << ".\n";
        return kExitFailed;
    }
    const std::string where = endpoint.host + ":" + std::to_string(endpoint.port);
    // Serves both the reading back of a bit field's word and the write itself; a request without
    // --timeout keeps the client's default waits.
    modbus::ModbusClient client(endpoint.host, endpoint.port, Timeouts(request.timeout));
    const auto failed = [&](const modbus::ModbusError& error, const std::string& advice) {
        std::cerr << where << ": " << modbus::ErrorText(error, BuiltInTexts()) << advice << "\n";
        // An exception is an answer from the device and gets a status of its own; a time-out or a
        // reply out of step gives the general one.
        return error.failure == modbus::Failure::Exception ? kExitModbusException : kExitFailed;
    };
    // Uses the message of `failed` but drops its status, so that whatever kept the connection from
    // being made ends with 5.
    const auto cannotConnect = [&](const modbus::ModbusError& error) {
        failed(error, "");
        return kExitCannotConnect;
    };
    const TypedWords typed =
        WordsToWrite(request, map, static_cast<std::size_t>(row - map.write.begin()), client);
    // Recorded once the device was asked (a bit field's word) or is about to be; a value refused
    // before touched no device.
    if (typed.words || typed.connectError || typed.error) facts.port = where;
    // The errors are tested before the missing words: in both cases the words are empty too, and
    // the refusal printed below would be an empty text.
    if (typed.connectError) return cannotConnect(*typed.connectError);
    if (typed.error) return failed(*typed.error, "");
    if (!typed.words) {
        std::cerr << "tessel-cli write: " << typed.refusal << "\n";
        return typed.usage ? kExitUsage : kExitFailed;
    }
    // Filled in before the sending, so a write that fails on the way is still in the facts with
    // the words it was to send.
    facts.registerWrite = audit::RegisterWrite{"ProfiBUS_OUT", request.reg, *typed.words};
    if (const auto error = client.Connect()) return cannotConnect(error);
    // The last argument receives a call to carry out and here runs it directly, with nothing
    // around it.
    if (const auto error = modbus::SendWords(client, request.reg, *typed.words, request.functionSix,
                                             [](const auto& call) { return call(); })) {
        // Exception code 1 is Modbus's "illegal function". The advice fits only when function 16
        // was used, which takes two words and no --function-6; after any other refusal it would
        // mislead.
        const bool refused16 = typed.words->size() == 2 && !request.functionSix &&
                               error.failure == modbus::Failure::Exception &&
                               error.exceptionCode == 1;
        return failed(error, refused16 ? kFunction16Advice : "");
    }
    // A raw word is shown without the row's type, scale and unit, as it was typed without them.
    const project::ValueDescription description =
        request.raw ? project::ValueDescription{} : row->value;
    // Shows the words that were sent; the register is not read back for this line.
    std::cout << where << ": register " << request.reg << " = "
              << project::ReadingText(description, WordsOf(*typed.words), {}) << " ("
              << project::HexText(WordsOf(*typed.words)) << ")\n";
    return kExitOk;
}

}  // namespace tessel::cli
