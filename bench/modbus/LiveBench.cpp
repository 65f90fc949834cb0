// The live view's speed: polls per second of full register maps against the local test server,
// the Live window's processor use while it polls every 250 ms (also with 8 rows in its trend),
// and the cost of drawing a full trend. Prints figures with their definitions; asserts nothing.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <set>

#include "app/ActiveConfiguration.h"
#include "localisation/UiTexts.h"
#include "modbus/LivePoller.h"
#include "modbus/LiveSession.h"
#include "platform/Prompts.h"
#include "project/ParGenFile.h"
#include "project/SdoFile.h"
#include "project/ValuesFile.h"
#include "shell/LiveDialog.h"
#include "shell/LiveTrendPage.h"
#include "shell/TrendView.h"
#include "support/FakePrompts.h"
#include "tools/modbussim/TestServer.h"

namespace {

namespace project = tessel::project;
using namespace std::chrono_literals;
using tessel::modbus::LiveMap;
using tessel::modbus::LiveRow;
using tessel::modbus::LiveSession;

// ShowTrend picks rows up to index 180, so this must stay above that. The printed labels spell out
// 244 as plain text and don't follow a change here.
constexpr int kRows = 244;
constexpr auto kPollSpan = 3s;
// Run before each measured span with its result thrown away, so that one-off work such as first
// drawing and connecting stays out of the figures.
constexpr auto kWarmUp = 2s;
constexpr auto kWindowSpan = 15s;
constexpr auto kIdleSpan = 5s;

// The highest address, first + 243, has to fit in 16 bits or the cast wraps it round to 0.
// Contiguous(3000) gives 3000 to 3243.
std::vector<std::uint16_t> Contiguous(int first) {
    std::vector<std::uint16_t> addresses;
    for (int i = 0; i < kRows; ++i) addresses.push_back(static_cast<std::uint16_t>(first + i));
    return addresses;
}

// 244 distinct addresses drawn evenly from [first, first + span), always the same ones.
std::vector<std::uint16_t> Scattered(int first, int span, unsigned seed) {
    // A fixed seed repeats the draw, so the typed and untyped runs with the same arguments poll
    // the same addresses and can be compared.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(first, first + span - 1);
    // The set drops repeated draws, so the loop below runs until kRows different addresses are in
    // it. A span under kRows would keep it running for ever.
    std::set<std::uint16_t> addresses;
    while (addresses.size() < kRows) addresses.insert(static_cast<std::uint16_t>(pick(random)));
    std::vector<std::uint16_t> shuffled(addresses.begin(), addresses.end());
    // The set hands its addresses over in ascending order; shuffling makes the row order
    // independent of the address order.
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    return shuffled;
}

std::vector<LiveRow> Rows(const std::vector<std::uint16_t>& addresses) {
    std::vector<LiveRow> rows;
    // The row number is taken from the size before the push, so numbering starts at 1 while vector
    // indices start at 0.
    for (const std::uint16_t a : addresses)
        rows.push_back({static_cast<int>(rows.size()) + 1, std::to_string(a), "0", "1", "", a});
    return rows;
}

// The types of a typed map, row by row in turn: every kind, a 32-bit one in three rows of eight
// (where the next register has a row of its own, that row is part of the value), scales and units.
project::ValueDescription TypeOfRow(std::size_t row) {
    // The three 32-bit entries are f32-abcd, u32-cdab and s32-dcba. A unit is given to exactly
    // those entries whose scale isn't 1.
    static const std::pair<const char*, double> kTypes[] = {
        {"f32-abcd", 0.1}, {"u16", 0.1}, {"s16", 1},   {"u32-cdab", 1},
        {"hex", 1},        {"bin", 1},   {"bit:3", 1}, {"s32-dcba", 0.01}};
    // Row 10 gives 10 % 8 = 2, which is s16 with scale 1 and no unit; row 8 starts again at
    // f32-abcd, scale 0.1, in bar.
    const auto& [type, scale] = kTypes[row % std::size(kTypes)];
    // The parse result is dereferenced without a check, so a name added to kTypes must be one that
    // ParseValueType accepts.
    return {*project::ParseValueType(type), scale, 0, scale == 1 ? "" : "bar", ""};
}

// Descriptions are keyed by address, but the type follows the row's position. Map and
// WriteConfiguration both call this with the same lists, so the worker alone and the window get
// the same types.
project::TableValues Typed(const std::vector<std::uint16_t>& addresses) {
    project::TableValues values;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        // 65535 is the last 16-bit address, with no register after it for the second half of a
        // 32-bit value. The row is left without a description, and i still advances, so later rows
        // keep their types.
        if (addresses[i] == 0xFFFF) continue;
        values.emplace(addresses[i], TypeOfRow(i));
    }
    return values;
}

LiveMap Map(const std::vector<std::uint16_t>& read, const std::vector<std::uint16_t>& write,
            bool typed = false) {
    LiveMap map;
    map.read = Rows(read);
    map.write = Rows(write);
    // Matches TCP_En_Read_WriteRegs = "1" in WriteConfiguration, so both ways of building a map
    // have the Write table read as well.
    map.writeReadable = true;
    if (typed) map.SetValues({Typed(read), Typed(write)});
    return map;
}

// Each call has a server and a session of its own, so no connection or count carries over from one
// map to the next.
void MeasurePolls(const char* name, const LiveMap& map) {
    tessel::modbussim::TestServer server;
    LiveSession session(map, "127.0.0.1", server.Port());
    // Done before the clock starts, so setting up the connection isn't part of the time per poll.
    session.Poll();  // connects
    long polls = 0;
    const auto start = tessel::modbus::Clock::now();
    // The time is checked before a poll, so the last one may end after kPollSpan.
    while (tessel::modbus::Clock::now() - start < kPollSpan) {
        session.Poll();
        ++polls;
    }
    // The real elapsed time is the divisor, as the loop overruns a little. With 6000 polls in 3.0
    // s the line shows 2000 polls/s and 0.5 ms/poll. Failed polls count as polls too, hence the
    // failures column.
    const double seconds =
        std::chrono::duration<double>(tessel::modbus::Clock::now() - start).count();
    std::printf("  %-34s %4zu requests/poll  %8.0f polls/s  %6.3f ms/poll  failures %llu\n", name,
                session.Plan().size(), polls / seconds, 1000 * seconds / polls,
                static_cast<unsigned long long>(session.Status().failures));
}

// On POSIX systems std::clock adds up the processor time of all threads in the process, so a
// polling worker's time is counted along with the window thread's.
double ProcessorSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Runs the event loop for `span`; the share of one core this process used meanwhile, in percent.
double CoreShare(std::chrono::milliseconds span) {
    const double before = ProcessorSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    // The event loop keeps handling the window's events and timers while it waits; a plain sleep
    // here would stop the window from drawing.
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
    // Divides by the measured wall time, since the loop may end later than asked. 0.3 s of
    // processor time in 15 s gives 2 %. Several busy threads together can go above 100.
    return 100 * (ProcessorSeconds() - before) / (static_cast<double>(wall.elapsed()) / 1000);
}

void WriteConfiguration(const std::filesystem::path& folder, std::uint16_t port,
                        const std::vector<std::uint16_t>& read,
                        const std::vector<std::uint16_t>& write, bool typed) {
    std::filesystem::create_directories(folder);
    tessel::project::ParGenFields fields;
    fields.TCP_IP_1 = "127";
    fields.TCP_IP_2 = "0";
    fields.TCP_IP_3 = "0";
    fields.TCP_IP_4 = "1";
    fields.TCP_PORT = std::to_string(port);
    fields.TCP_En_Read_WriteRegs = "1";  // generation 0, the Write table read back too
    tessel::project::WriteParGen(folder / "ParGen.xml", fields);
    tessel::project::SdoMap map;
    for (const auto a : read) map.in.push_back({std::to_string(a), "0", "1", "in"});
    for (const auto a : write) map.out.push_back({std::to_string(a), "0", "1", "out"});
    tessel::project::WriteSdo(folder / "sdo.xml", map);
    // An untyped run has no values file at all, which is the case its heading prints.
    if (typed) project::WriteValues(folder, {Typed(read), Typed(write)});
}

// The polling worker alone, without a window, every 250 ms.
double WorkerShare(const LiveMap& map, std::uint16_t port) {
    // The callback ignores what it is given, so this share holds polling without any display work.
    // The interval is the default one.
    tessel::modbus::LivePoller poller(map, "127.0.0.1", port, {},
                                      tessel::modbus::kDefaultPollInterval, [](auto) {});
    CoreShare(kWarmUp);
    const double share = CoreShare(kWindowSpan);
    // The worker has to be finished before returning, or its processor time would run into the
    // next measurement.
    poller.StopAndWait();
    return share;
}

// What the window draws besides the tables: nothing, or 8 rows in the trend (4 of each table),
// drawn only while the Trend page is in front.
enum class Trend { None, Kept, Shown };

void ShowTrend(tessel::LiveDialog& live, Trend trend) {
    if (trend == Trend::None) return;
    // Even i takes the Read table and odd i the Write table, with i / 2 * 60 as row index: 0, 60,
    // 120 and 180 in each. i = 7 gives Write row 180.
    for (std::size_t i = 0; i < tessel::modbus::kMaxTrendRows; ++i) {
        live.TrendPage().SetTrended(
            {i % 2 ? tessel::modbus::MapTable::Write : tessel::modbus::MapTable::Read, i / 2 * 60},
            true);
    }
    if (trend == Trend::Shown) live.PC_Live->setCurrentWidget(&live.TrendPage());
}

void MeasureWindow(const char* name, std::uint16_t port, const std::vector<std::uint16_t>& read,
                   const std::vector<std::uint16_t>& write, bool typed, Trend trend = Trend::None) {
    // Declared first and so destroyed last: the folder is removed only after the dialog and the
    // configuration that use it are gone.
    QTemporaryDir dir;
    const std::filesystem::path projects = dir.path().toStdString();
    WriteConfiguration(projects / "Bench", port, read, write, typed);
    tessel::UiTextTable texts;
    tessel::FillDefaultTexts(texts);
    tessel::ActiveConfiguration active;
    active.Open(projects, "Bench");
    tessel::platform::FakePrompts prompts;
    tessel::LiveDialog live(texts, active, prompts);
    live.show();
    // Rows are chosen before Connect, so the trend takes samples from the first poll on.
    ShowTrend(live, trend);
    CoreShare(kWarmUp);  // the first showing lays out and draws everything once
    // Must come before Connect: this is the cost of the open window with no polling.
    const double idle = CoreShare(kIdleSpan);
    live.Connect();
    CoreShare(kWarmUp);
    const double polling = CoreShare(kWindowSpan);
    // The figures are copied out before Disconnect, and a null snapshot is printed as zeros. The
    // counts include the warm-up, so about 17 s of polling, or some 68 polls at 250 ms.
    const auto* last = live.LastSnapshot();
    const auto requests = last ? last->status.requests : 0;
    const auto polls = last ? last->poll : 0;
    live.Disconnect();
    live.hide();
    // Runs after Disconnect, so that two pollers don't work at once. The gap between this share
    // and the polling share is roughly what the window itself costs.
    const double worker = WorkerShare(Map(read, write, typed), port);
    std::printf(
        "  %-34s %5.2f %%  (worker alone %4.2f %%, window open and idle %4.2f %%; "
        "%llu polls, %llu requests)\n",
        name, polling, worker, idle, static_cast<unsigned long long>(polls),
        static_cast<unsigned long long>(requests));
}

// The trend drawn with 10 minutes of samples in each of its 8 rows (2400 polls at 250 ms, every
// value changing): processor time per drawing of a 900 x 330 plot, and what 4 drawings a second
// cost.
void MeasureFullTrend() {
    // The store's callback captures this variable by reference, so the loop below has to count
    // with it and not with one of its own. Values swing between 500 and 1500, each row running one
    // poll ahead of the row before.
    std::size_t poll = 0;
    tessel::modbus::TrendStore store([&](const tessel::modbus::LiveSnapshot&,
                                         const tessel::modbus::TrendRow& row) {
        return std::optional<double>(1000 +
                                     500 * std::sin(static_cast<double>(poll + row.index) / 40));
    });
    for (std::size_t i = 0; i < tessel::modbus::kMaxTrendRows; ++i)
        store.Add({tessel::modbus::MapTable::Read, i});
    tessel::modbus::LiveSnapshot snapshot;
    // Dividing two durations gives a plain count: 10 minutes / 250 ms = 2400.
    const auto polls = tessel::modbus::kTrendSpan / tessel::modbus::kDefaultPollInterval;
    for (poll = 0; poll < static_cast<std::size_t>(polls); ++poll) {
        // Time stamps are made up from the clock's epoch in steps of one interval, so ten minutes
        // of samples are stored without waiting for them.
        snapshot.ended =
            tessel::modbus::Clock::time_point{} + poll * tessel::modbus::kDefaultPollInterval;
        store.Append(snapshot);
    }
    tessel::TrendView view;
    view.SetStore(&store);
    view.resize(900, 330);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    constexpr int kDrawings = 100;
    // A single drawing may be too short for the clock's resolution, so 100 are timed together and
    // averaged. At 0.002 s each, the line shows 2 ms and 100 * 4 * 0.002 = 0.8 %.
    const double before = ProcessorSeconds();
    for (int i = 0; i < kDrawings; ++i) view.render(&image);
    const double each = (ProcessorSeconds() - before) / kDrawings;
    std::printf(
        "\nThe trend with 8 rows of 10 minutes each (%zu samples a row), drawn %d times into a "
        "900 x 330\nimage: %.2f ms of processor time a drawing, %.2f %% of one core at 4 drawings "
        "a second.\n",
        store.Series()[0].samples.size(), kDrawings, 1000 * each, 100 * 4 * each);
}

int MeasureWindows() {
    // The device runs in a process of its own, so that only the window's work is counted here.
    QProcess device;
    device.start(QStringLiteral(TESSEL_BIN_DIR "/modbussim"),
                 {QStringLiteral("--count-up"), QStringLiteral("250")});
    // The first output is the line with the device's address, so waiting for it also tells that
    // the program is up.
    if (!device.waitForReadyRead(5000)) {
        std::printf("modbussim did not start\n");
        return 1;
    }
    const QString address = QString::fromUtf8(device.readLine()).trimmed();
    // Takes what follows the first colon: a line ending in ":1502" gives port 1502. Text that
    // isn't a number gives 0.
    const auto port = static_cast<std::uint16_t>(address.section(QLatin1Char(':'), 1).toUInt());
    std::printf(
        "\nThe Live window's processor use (this process: window thread and polling worker) "
        "while it\npolls 2 x 244 rows every 250 ms for %lld s, in %% of one core; every value "
        "changes in every\npoll (modbussim --count-up 250, in a process of its own); Qt "
        "offscreen:\n",
        static_cast<long long>(kWindowSpan.count()));
    for (const bool typed : {false, true}) {
        std::printf("%s:\n", typed ? "typed rows (values.xml: every type in turn, 3 of 8 32-bit)"
                                   : "untyped rows (no values.xml: every row a u16)");
        MeasureWindow("contiguous (2 x 244 from 0, 3000)", port, Contiguous(0), Contiguous(3000),
                      typed);
        MeasureWindow("scattered (2 x 244 in 2000 regs)", port, Scattered(0, 2000, 1),
                      Scattered(3000, 2000, 2), typed);
    }
    std::printf(
        "typed rows with 8 of them in the trend (4 of each table; kept: a table in front, the "
        "trend\nonly takes its samples; shown: the Trend page in front, drawn at every poll):\n");
    // Same addresses and types as the typed runs above, so the difference between the lines is the
    // trend's share.
    for (const Trend trend : {Trend::Kept, Trend::Shown}) {
        const bool shown = trend == Trend::Shown;
        MeasureWindow(shown ? "contiguous, trend shown" : "contiguous, trend kept", port,
                      Contiguous(0), Contiguous(3000), true, trend);
        MeasureWindow(shown ? "scattered, trend shown" : "scattered, trend kept", port,
                      Scattered(0, 2000, 1), Scattered(3000, 2000, 2), true, trend);
    }
    device.kill();
    // Waits for the killed process to end, so that QProcess isn't destroyed while it still runs.
    device.waitForFinished();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication is constructed, which is when Qt loads its platform
    // plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // --trend: the drawing of a full trend alone.
    if (argc > 1 && std::string(argv[1]) == "--trend") {
        MeasureFullTrend();
        return 0;
    }
    std::printf(
        "Polls of a full map against the local test server (libmodbus's server side on "
        "127.0.0.1,\nin this process), back to back for %lld s; a poll reads every row of "
        "both tables:\n",
        static_cast<long long>(kPollSpan.count()));
    MeasurePolls("contiguous (2 x 244 from 0, 3000)", Map(Contiguous(0), Contiguous(3000)));
    MeasurePolls("  typed", Map(Contiguous(0), Contiguous(3000), true));
    MeasurePolls("scattered (2 x 244 in 2000 regs)",
                 Map(Scattered(0, 2000, 1), Scattered(3000, 2000, 2)));
    MeasurePolls("  typed", Map(Scattered(0, 2000, 1), Scattered(3000, 2000, 2), true));
    // Both tables draw from the whole 16-bit range, so an address may occur in both; the different
    // seeds keep the two lists from being equal.
    MeasurePolls("scattered (2 x 244 in 65536 regs)",
                 Map(Scattered(0, 65536, 3), Scattered(0, 65536, 4)));
    MeasureFullTrend();
    // The exit code is 1 only when modbussim didn't start; slow figures or failed polls don't
    // change it.
    return MeasureWindows();
}
