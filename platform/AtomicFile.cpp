// Reading whole files and replacing them atomically (temporary file, flush, rename).
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#include "platform/Paths.h"
#include "platform/SystemFile.h"

namespace tessel::platform {
namespace {

std::string Describe(const std::filesystem::path& p, const char* what, const std::string& reason) {
    return std::string("Cannot ") + what + " \"" + PathToUtf8(p) + "\": " + reason;
}

std::filesystem::path TempNameBeside(const std::filesystem::path& target) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    auto name = target.filename();
    name += ".tmp" + std::to_string(rng() % 1000000000ULL);
    return target.parent_path() / name;
}

}  // namespace

void WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes) {
    const auto temp = TempNameBeside(target);
    NewFile file;
    if (!file.Create(temp)) throw FileError(Describe(target, "write", file.Error()));
    std::string reason;
    if (!file.Write(bytes) || !file.SyncAndClose()) reason = file.Error();
    if (reason.empty()) reason = ReplaceFile(temp, target);
    if (!reason.empty()) {
        file.Close();
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw FileError(Describe(target, "write", reason));
    }
}

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FileError(Describe(file, "read", std::strerror(errno)));
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw FileError(Describe(file, "read", std::strerror(errno)));
    return data;
}

}  // namespace tessel::platform
