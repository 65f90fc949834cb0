// A Modbus TCP device for tests and demos: libmodbus's own server side on a register mapping,
// answering in threads of its own, with fault switches.
#include "tools/modbussim/TestServer.h"

#include <modbus.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "platform/Sockets.h"

namespace tessel::modbussim {
namespace {

// Serves holding and input registers over Modbus TCP and misbehaves on request. Listen opens the
// socket and starts AcceptLoop, which gives each client a thread running Serve; Serve receives
// requests and hands them to Answer, which logs and numbers them, applies the faults in force, and
// replies through libmodbus or with bytes built by TrueReply and bent by Spoil. The registers, the
// log, the faults and the list of connections are shared between these threads and the caller
// under mutex_. Stop raises stopping_, wakes the accept thread and joins it before the connection
// threads, an order that the shutdown depends on.
constexpr int kRegisters = 65536;
// Clients that may queue before they are accepted; it does not limit how many are served at once.
constexpr int kBacklog = 8;
// How long a connection's wait for the next request lasts before it looks at Stop again.
constexpr std::uint32_t kIdleWaitMicros = 50'000;
// Pause sleeps in steps of this length, so Stop waits about 10 ms for it and not for the whole
// delay.
constexpr auto kDelaySlice = std::chrono::milliseconds(10);

// Modbus sends the high byte first: the bytes 0x12 0x34 give 0x1234.
std::uint16_t Word(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

// Keeps the low 16 bits, so a caller that adds 1 to 65535 stores 0.
void PutWord(std::uint8_t* bytes, int value) {
    bytes[0] = static_cast<std::uint8_t>(value >> 8);
    bytes[1] = static_cast<std::uint8_t>(value);
}

bool IsRead(int function) {
    return function == MODBUS_FC_READ_HOLDING_REGISTERS ||
           function == MODBUS_FC_READ_INPUT_REGISTERS;
}

// The request's function, first address and number of registers.
LoggedRequest Describe(const std::uint8_t* request, int header) {
    // The request starts with the Modbus TCP header, so the function code sits at index `header`,
    // the first address in the two bytes after it and the count in the two after that.
    LoggedRequest logged;
    logged.function = request[header];
    logged.start = Word(request + header + 1);
    const bool counted =
        IsRead(logged.function) || logged.function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS;
    // A single write has its value where the others have their count, so it is taken as one
    // register.
    logged.count = counted ? Word(request + header + 3) : 1;
    return logged;
}

bool IsWrite(int function) {
    return function == MODBUS_FC_WRITE_SINGLE_REGISTER ||
           function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS;
}

// Spoils the true reply `reply` (its header `header` bytes long) in the way `lie` says.
void Spoil(std::vector<std::uint8_t>& reply, int header, Lie lie) {
    // Offsets count from the function code: in a write's reply 1 is the register and 3 the value,
    // or the number of registers for a multiple write. In a read's reply 1 is the byte count.
    const auto at = [&](int offset) { return reply.data() + header + offset; };
    const int function = reply[static_cast<std::size_t>(header)];
    switch (lie) {
        case Lie::None:
            return;
        case Lie::OtherValueEchoed:
            // A read's reply echoes neither value nor address, so this lie and the next leave it
            // true.
            if (IsWrite(function)) PutWord(at(3), Word(at(3)) + 1);
            return;
        case Lie::OtherRegisterEchoed:
            if (IsWrite(function)) PutWord(at(1), Word(at(1)) + 1);
            return;
        case Lie::OtherUnit:
            // The last byte of the header is the unit; bytes 0-1 are the transaction, 2-3 the
            // protocol and 4-5 the length.
            ++reply[6];
            return;
        case Lie::OtherTransaction:
            PutWord(&reply[0], Word(&reply[0]) + 1);
            return;
        case Lie::OtherProtocol:
            // Modbus uses protocol 0, so 1 is wrong for any request.
            PutWord(&reply[2], 1);
            return;
        case Lie::LengthFieldMax:
            PutWord(&reply[4], 65535);
            return;
        case Lie::LengthFieldLong:
            // Announces two bytes more than the reply has, so a reader that trusts the field waits
            // for bytes that this reply does not bring.
            PutWord(&reply[4], Word(&reply[4]) + 2);
            return;
        case Lie::OddByteCount:
            if (!IsRead(function)) return;
            // The byte count and the data grow together: a read of 2 registers announces 5 bytes
            // of data and carries 5, which is no whole number of registers.
            ++*at(1);
            reply.push_back(0);
            return;
    }
}

// lower_bound finds the lowest listed address not below the start, and that one decides. For start
// 10 and count 5, a listed 14 gives 4 < 5 and touches; 15 gives 5 < 5 and does not.
bool Touches(const std::set<std::uint16_t>& addresses, const LoggedRequest& request) {
    const auto first = addresses.lower_bound(request.start);
    return first != addresses.end() && *first - request.start < request.count;
}

// The caller owns the context and must free it. Making one opens no connection; host and port are
// used only by a later listen or connect.
modbus_t* NewContext(const std::string& host, std::uint16_t port) {
    modbus_t* context = modbus_new_tcp(host.c_str(), port);
    if (context == nullptr) throw std::runtime_error("cannot make a Modbus context");
    return context;
}

}  // namespace

struct TestServer::Mapping {
    // No coils or discrete inputs, and both register tables cover addresses 0 to 65535. Every
    // 16-bit address is therefore a valid index as it stands, which the setters and getters below
    // rely on.
    modbus_mapping_t* registers =
        modbus_mapping_new_start_address(0, 0, 0, 0, 0, kRegisters, 0, kRegisters);
    ~Mapping() { modbus_mapping_free(registers); }
};

// The serving thread holds a reference to this object, so it lives behind a unique_ptr and must
// not be destroyed before the thread is joined. finished tells ReapFinished that the join will not
// have to wait for a client.
struct TestServer::Connection {
    int socket = -1;
    std::atomic<bool> finished{false};
    std::thread thread;
};

TestServer::TestServer(std::string host, std::uint16_t port)
    : host_(std::move(host)), port_(port), mapping_(std::make_unique<Mapping>()) {
    if (mapping_->registers == nullptr) throw std::runtime_error("no memory for the registers");
    Listen();
}

TestServer::~TestServer() {
    Stop();
}

// Starts the accept thread as its last step, so a failure before that throws with no thread left
// running. Called by the constructor and, after Stop, by Restart.
void TestServer::Listen() {
    modbus_t* context = NewContext(host_, port_);
    listenSocket_ = modbus_tcp_listen(context, kBacklog);
    // Saved at once, because modbus_free may change errno before the message is made.
    const int error = errno;
    modbus_free(context);
    if (listenSocket_ == -1) {
        throw std::runtime_error("cannot listen on " + host_ + ":" + std::to_string(port_) + ": " +
                                 modbus_strerror(error));
    }
    // With port 0 the system picks a free one. The real number goes into port_, where Wake needs
    // it to connect and Restart to listen on the same port again.
    const auto port = platform::BoundPort(listenSocket_);
    if (!port) {
        CloseListener();
        throw std::runtime_error("cannot find the port the server listens on");
    }
    port_ = *port;
    // Must be cleared before the thread starts, or after a Restart AcceptLoop would end at once.
    stopping_ = false;
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void TestServer::AcceptLoop() {
    modbus_t* context = NewContext(host_, port_);
    while (!stopping_) {
        // modbus_tcp_accept takes a pointer to the descriptor; a copy keeps listenSocket_ out of
        // its reach.
        int listener = listenSocket_;
        const int socket = modbus_tcp_accept(context, &listener);
        // The accept also stores the client's socket in this context. Taking it out leaves Serve's
        // context as the one that closes it.
        modbus_set_socket(context, -1);
        if (socket == -1) continue;
        // Stop wakes this loop with a connection of its own.
        if (stopping_) {
            // Put back just so that modbus_close closes it. This connection is not counted in
            // accepted_.
            modbus_set_socket(context, socket);
            modbus_close(context);
            break;
        }
        ++accepted_;
        std::lock_guard lock(mutex_);
        // Joins ended threads whenever a new client comes, so they do not pile up until Stop.
        ReapFinished();
        auto connection = std::make_unique<Connection>();
        // Set before the thread starts, since Serve reads it straight away.
        connection->socket = socket;
        Connection& served = *connection;
        connection->thread = std::thread([this, &served] { Serve(served); });
        connections_.push_back(std::move(connection));
    }
    modbus_free(context);
}

// The caller holds mutex_. Joining under it cannot deadlock, because a thread sets finished after
// its last use of the mutex. A partition is used because the entries moved to the back must stay
// whole for the join.
void TestServer::ReapFinished() {
    auto done = std::stable_partition(connections_.begin(), connections_.end(),
                                      [](const auto& c) { return !c->finished; });
    for (auto it = done; it != connections_.end(); ++it) (*it)->thread.join();
    connections_.erase(done, connections_.end());
}

// Each connection has its own context, since a context carries one socket and its timeouts.
void TestServer::Serve(Connection& connection) {
    modbus_t* context = NewContext(host_, port_);
    modbus_set_socket(context, connection.socket);
    modbus_set_indication_timeout(context, 0, kIdleWaitMicros);
    std::uint8_t request[MODBUS_TCP_MAX_ADU_LENGTH];
    while (!stopping_) {
        const int length = modbus_receive(context, request);
        // No request within the idle wait: go round again and look at stopping_.
        if (length == -1 && errno == ETIMEDOUT) continue;
        if (length == -1) break;  // the client closed the connection, or it broke
        if (length == 0) continue;
        if (!Answer(context, request, length)) break;
    }
    modbus_close(context);
    modbus_free(context);
    // Must stay last: once it is set, ReapFinished may join this thread and destroy the
    // connection.
    connection.finished = true;
}

// Returns false when Serve is to close the connection. The faults are tried in a fixed order and
// the first that settles the request wins: drop, reset, refused function, refused address, then
// the bent replies.
bool TestServer::Answer(modbus_t* context, const std::uint8_t* request, int length) {
    const int header = modbus_get_header_length(context);
    const LoggedRequest logged = Describe(request, header);
    Faults faults;
    long number = 0;
    {
        // The number and a copy of the faults are taken in one go, so SetFaults cannot change the
        // rules halfway through a request and no lock is held during the delays. Requests that get
        // dropped are in the log too.
        std::lock_guard lock(mutex_);
        requests_.push_back(logged);
        number = ++requestCount_;
        faults = faults_;
    }
    // Numbers run across all connections: with dropEvery 3, requests 3, 6 and 9 are dropped. The
    // test for above 0 switches the fault off and prevents a division by zero.
    if (faults.dropEvery > 0 && number % faults.dropEvery == 0) return false;
    if (faults.resetEvery > 0 && number % faults.resetEvery == 0) {
        // Has to come before the false is returned, as Serve closes the socket right after it.
        platform::ResetOnClose(modbus_get_socket(context));
        return false;
    }
    Pause(faults.replyDelay);
    const bool read = IsRead(logged.function);
    if (faults.refusedFunctions.contains(logged.function)) {
        modbus_reply_exception(context, request, MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
        return true;
    }
    if (Touches(faults.exceptionAddresses, logged) && !(read && faults.exceptionsOnWritesOnly)) {
        modbus_reply_exception(context, request, static_cast<unsigned>(faults.exceptionCode));
        return true;
    }
    std::vector<std::uint8_t> answered(request, request + length);
    // One register fewer than asked, 10 becoming 9; a count of 1 becomes 2, because 0 is no valid
    // count. The log keeps the count the client sent.
    if (read && faults.wrongCount)
        PutWord(&answered[header + 3], logged.count > 1 ? logged.count - 1 : 2);
    const bool cutShort =
        read && faults.closeMidReplyEvery > 0 && number % faults.closeMidReplyEvery == 0;
    if (cutShort || faults.lie != Lie::None || faults.byteGap.count() > 0) {
        // Without a reply of our own the request falls through to libmodbus, which answers it or
        // refuses it.
        if (auto reply = TrueReply(answered, header)) {
            Spoil(*reply, header, faults.lie);
            // Half a reply: its header, function and byte count, and half of its data.
            if (cutShort) reply->resize(reply->size() - logged.count);
            // The send comes first and cutShort then turns the result to false, so the client gets
            // the torn reply and after it the close. A read of 4 registers has 7 + 2 + 8 = 17
            // bytes, of which 13 are sent.
            return Send(modbus_get_socket(context), *reply, faults.byteGap) && !cutShort;
        }
    }
    // Held across modbus_reply, which reads and writes the registers itself.
    std::lock_guard lock(mutex_);
    if (read) {
        for (int i = 0; i < logged.count; ++i)
            readRegisters_.insert({logged.function, static_cast<std::uint16_t>(logged.start + i)});
    }
    return modbus_reply(context, answered.data(), length, mapping_->registers) != -1;
}

// Builds the honest reply and carries out a write, so even a reply that is spoiled afterwards
// leaves the registers changed. Returns nothing for a request it cannot serve, before touching a
// register.
std::optional<std::vector<std::uint8_t>> TestServer::TrueReply(
    const std::vector<std::uint8_t>& request, int header) {
    const LoggedRequest asked = Describe(request.data(), header);
    const auto start = static_cast<std::size_t>(asked.start);
    // A multiple write carries its values after the byte count; libmodbus answers any other.
    const std::size_t carried =
        asked.function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS ? 6 + 2u * asked.count : 5;
    // Keeps the table and request accesses below in bounds. A multiple write of 3 registers needs
    // 7 + 6 + 6 = 19 bytes with its header.
    const bool fits = start + asked.count <= kRegisters &&
                      static_cast<std::size_t>(header) + carried <= request.size();
    if (!fits || !(IsRead(asked.function) || IsWrite(asked.function))) return std::nullopt;
    // The request's header and the first five bytes of its PDU: function, register, count or
    // value. A write's reply is that echo; a read's byte count and values replace the register.
    std::vector<std::uint8_t> reply(request.begin(), request.begin() + header + 5);
    std::lock_guard lock(mutex_);
    auto& map = *mapping_->registers;
    // Points just past the function code, so a single write's value is at 2 and a multiple write's
    // values begin at 5, after address, count and byte count.
    const std::uint8_t* data = request.data() + header + 1;
    if (IsRead(asked.function)) {
        const auto* table = asked.function == MODBUS_FC_READ_INPUT_REGISTERS
                                ? map.tab_input_registers
                                : map.tab_registers;
        // Cuts the copied request back to header and function, with one byte more for the byte
        // count.
        reply.resize(static_cast<std::size_t>(header) + 2);
        reply.back() = static_cast<std::uint8_t>(2 * asked.count);
        for (std::size_t i = 0; i < asked.count; ++i) {
            // Remembered for CountUpReadRegisters.
            readRegisters_.insert({asked.function, static_cast<std::uint16_t>(start + i)});
            reply.resize(reply.size() + 2);
            PutWord(&reply[reply.size() - 2], table[start + i]);
        }
    } else if (asked.function == MODBUS_FC_WRITE_SINGLE_REGISTER) {
        map.tab_registers[start] = Word(data + 2);
    } else {
        for (std::size_t i = 0; i < asked.count; ++i)
            map.tab_registers[start + i] = Word(data + 5 + 2 * i);
    }
    // The length field counts what follows it: the unit, which is the header's last byte, and the
    // rest. A read of 2 registers makes 13 bytes, so it holds 13 - 7 + 1 = 7.
    PutWord(&reply[4], static_cast<int>(reply.size()) - header + 1);
    return reply;
}

// Returns false when Stop cut the wait short. The last slice is shortened to fit: 25 ms is slept
// as 10, 10 and 5.
bool TestServer::Pause(std::chrono::milliseconds wait) const {
    for (auto waited = std::chrono::milliseconds(0); waited < wait && !stopping_;
         waited += kDelaySlice) {
        std::this_thread::sleep_for(std::min(kDelaySlice, wait - waited));
    }
    return !stopping_;
}

bool TestServer::Send(int socket, const std::vector<std::uint8_t>& reply,
                      std::chrono::milliseconds gap) {
    const auto whenever = std::chrono::steady_clock::now() + std::chrono::hours(1);
    if (gap.count() == 0)
        return platform::SendAll(socket, reply, whenever).result ==
               platform::Transfer::Result::Done;
    for (std::size_t i = 0; i < reply.size(); ++i) {
        // The gap lies between bytes and not before the first. If Stop comes in between, the rest
        // of the reply is left unsent.
        if (i > 0 && !Pause(gap)) return false;
        const std::span<const std::uint8_t> one(&reply[i], 1);
        if (platform::SendAll(socket, one, whenever).result != platform::Transfer::Result::Done)
            return false;
    }
    return true;
}

void TestServer::Wake() {
    // A connection of our own ends the listener's wait for the next client.
    modbus_t* poke = NewContext(host_.front() == '0' ? "127.0.0.1" : host_, port_);
    // Bounds the connection attempt to one second.
    modbus_set_response_timeout(poke, 1, 0);
    if (modbus_connect(poke) == 0) modbus_close(poke);
    modbus_free(poke);
}

// Does nothing when the server is already stopped, so the destructor may follow an explicit Stop.
void TestServer::Stop() {
    if (!acceptThread_.joinable()) return;
    // Raised before Wake, or AcceptLoop would take the waking connection for a client and wait
    // again.
    stopping_ = true;
    Wake();
    // Once this thread has ended no connection can be added, so the list taken below is complete.
    acceptThread_.join();
    CloseListener();
    std::vector<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock but joined without it: a thread still inside Answer needs
        // mutex_ to finish.
        connections.swap(connections_);
    }
    for (auto& connection : connections) connection->thread.join();
}

void TestServer::CloseListener() {
    modbus_t* closer = NewContext(host_, port_);
    modbus_set_socket(closer, listenSocket_);
    modbus_close(closer);
    modbus_free(closer);
    listenSocket_ = -1;
}

// Registers, log, request count and faults survive; clients lose their connections and find the
// server on the same port.
void TestServer::Restart() {
    Stop();
    Listen();
}

void TestServer::SetHolding(std::uint16_t address, std::uint16_t value) {
    std::lock_guard lock(mutex_);
    mapping_->registers->tab_registers[address] = value;
}

std::uint16_t TestServer::Holding(std::uint16_t address) const {
    std::lock_guard lock(mutex_);
    return mapping_->registers->tab_registers[address];
}

void TestServer::SetInput(std::uint16_t address, std::uint16_t value) {
    std::lock_guard lock(mutex_);
    mapping_->registers->tab_input_registers[address] = value;
}

std::uint16_t TestServer::Input(std::uint16_t address) const {
    std::lock_guard lock(mutex_);
    return mapping_->registers->tab_input_registers[address];
}

// Adds 1 to registers that clients have read, so a poller sees values move; 65535 wraps to 0. The
// record of what was read is kept, so later calls raise the same registers again.
void TestServer::CountUpReadRegisters() {
    std::lock_guard lock(mutex_);
    for (const auto& [function, address] : readRegisters_) {
        auto* table = function == MODBUS_FC_READ_INPUT_REGISTERS
                          ? mapping_->registers->tab_input_registers
                          : mapping_->registers->tab_registers;
        ++table[address];
    }
}

// Takes effect with the next request; one already past its copy of the faults finishes under the
// old ones.
void TestServer::SetFaults(const Faults& faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

std::vector<LoggedRequest> TestServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// requestCount_ runs on, so the rhythm of dropEvery and its kin does not start afresh.
void TestServer::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

}  // namespace tessel::modbussim
