/*
 * Starts programs, and copies of the running test program, through CreateProcessW, and answers the
 * tests' questions about the system for Windows and Wine. Both ways of starting build one quoted
 * command line and hold the startingPrograms lock while inheritable handles are open. A
 * ChildProcess passes the values of its pipe handles in an environment variable, which ParentLink
 * reads in the child. Under Wine, runHostTool starts the Unix shell through runProgram and then
 * waits for a mark file holding the tool's exit code. wait closes the process handle and clears
 * process_, which kill and the destructor check first.
 */
#include "support/system.h"

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <string>
#include <windows.h>

namespace tolvera::test {

namespace {

const char* const kLink = "TOLVERA_TEST_LINK";

// A started program inherits every inheritable handle of this process, so
// programs are started one at a time, each while only its own exist.
std::mutex& startingPrograms() {
    static std::mutex m;
    return m;
}

std::wstring wide(const std::string& utf8) {
    // MultiByteToWideChar refuses a length of 0, so the empty string is answered here.
    if (utf8.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// One argument as the C run-time of the started program splits it again.
void appendQuoted(std::wstring& line, const std::wstring& arg) {
    if (!line.empty()) line += L' ';
    // An empty argument needs its quotes, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t slashes = 0;
    // Backslashes are held back until the next character shows what they mean. Before a quote they
    // are doubled and one more escapes the quote, so a\"b becomes "a\\\"b"; before anything else
    // they stay as they are.
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        if (c == L'"') line.append(slashes * 2 + 1, L'\\');
        else line.append(slashes, L'\\');
        slashes = 0;
        line += c;
    }
    // Backslashes at the end stand before the closing quote and are doubled, or they would escape
    // it: `a b\` becomes `"a b\\"`.
    line.append(slashes * 2, L'\\');
    line += L'"';
}

HANDLE inheritableFile(const std::filesystem::path& p, bool write) {
    // TRUE makes the handle inheritable. The caller must hold the startingPrograms lock until the
    // handle is closed, or another program started meanwhile would get it too.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return ::CreateFileW(p.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                         write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int exitCodeOf(HANDLE process) {
    DWORD code = 0;
    if (!::GetExitCodeProcess(process, &code)) return -1;
    return static_cast<int>(code);
}

std::filesystem::path self() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        // A name that does not fit is cut and the returned length equals the buffer size, so only
        // a smaller n means the whole path. Otherwise the buffer doubles, from 260 to 520 and on.
        if (n < buf.size()) return std::filesystem::path(buf.substr(0, n));
        buf.resize(buf.size() * 2);
    }
}

} // namespace

// The C run-time's copy first (it sets the system's too, in the narrow code
// page), then the system's in UTF-16, which programs started later and
// the program's own wide reads see.
void setEnv(const char* name, const std::string& value) {
    ::_putenv_s(name, value.c_str());
    ::SetEnvironmentVariableW(wide(name).c_str(), wide(value).c_str());
}

void unsetEnv(const char* name) {
    ::_putenv_s(name, "");
    ::SetEnvironmentVariableW(wide(name).c_str(), nullptr);
}

bool makeSymlink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code ec;
    std::filesystem::create_symlink(target, link, ec);
    // Looks at the result as well, so a call that reports success without leaving a link still
    // gives false. symlink_status does not follow the link, so a missing target does not matter.
    return !ec && std::filesystem::is_symlink(std::filesystem::symlink_status(link, ec));
}

bool fileSizesCanBeLimited() { return false; }

bool foldersCanBeReadOnly() { return false; }

std::shared_ptr<void> holdLettingOthersOnlyRead(const std::filesystem::path& p) {
    // Sharing for reading only makes later opens for writing or deleting fail while this handle is
    // open. As it has write access itself, a reader must in turn share writing to get in. A
    // missing file, or one already held in a conflicting way, gives an empty result.
    HANDLE h = ::CreateFileW(p.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    return std::shared_ptr<void>(h, [](void* handle) { ::CloseHandle(static_cast<HANDLE>(handle)); });
}

long utcOffsetSeconds() {
    TIME_ZONE_INFORMATION z{};
    const DWORD which = ::GetTimeZoneInformation(&z);
    // The bias is what must be added to local time to get UTC, in minutes, hence the changed sign.
    // One hour ahead with daylight time: -60 + -60 = -120, which returns 7200.
    long bias = z.Bias;
    if (which == TIME_ZONE_ID_DAYLIGHT) bias += z.DaylightBias;
    else if (which == TIME_ZONE_ID_STANDARD) bias += z.StandardBias;
    return -bias * 60;
}

bool zoneIsSetPerProgram() { return false; }

std::filesystem::path systemEbookFolder(const std::filesystem::path&) { return L"C:\\Tolvera\\"; }

namespace {

// Wine's own call that names a Windows path as its Unix path; none on a
// real Windows.
using UnixName = char*(__cdecl*)(const wchar_t*);
UnixName wineUnixName() {
    HMODULE k = ::GetModuleHandleW(L"kernel32.dll");
    return k ? reinterpret_cast<UnixName>(reinterpret_cast<void*>(::GetProcAddress(k, "wine_get_unix_file_name")))
             : nullptr;
}

} // namespace

bool hostToolsAtHand() {
    std::error_code ec;
    // Needs both Wine's naming call and the Unix root visible as drive Z:.
    return wineUnixName() && std::filesystem::is_regular_file(L"Z:\\bin\\sh", ec);
}

int runHostTool(const std::string& tool, const std::vector<std::string>& args, const std::filesystem::path& out) {
    if (!hostToolsAtHand()) return -1;
    // The mark stands beside the output: text.txt gets text.txt.done. One left from an earlier run
    // is removed first, or it would be taken for the end of this run.
    const std::filesystem::path done = out.parent_path() / (out.filename().wstring() + L".done");
    std::error_code ec;
    std::filesystem::remove(done, ec);
    // The shell runs the tool and leaves its exit code in `done`, whole.
    std::vector<std::string> line{"-c",
                                  "out=$1 done=$2; shift 2; \"$@\" >\"$out\" 2>/dev/null; echo $? >\"$done.part\"; "
                                  "mv \"$done.part\" \"$done\"",
                                  "sh", hostPath(out), hostPath(done), "/usr/bin/" + tool};
    // The shell takes "sh" as its $0, the two paths as $1 and $2; after `shift 2`, "$@" is the
    // tool with its arguments, passed on without being split again. Renaming the finished .part
    // file means the mark never appears half written.
    line.insert(line.end(), args.begin(), args.end());
    if (runProgram(L"Z:\\bin\\sh", line, out.parent_path(), out.parent_path() / "host-tool.log",
                   out.parent_path() / "host-tool.err", 60) < 0)
        return -1;
    // Up to 3000 looks, 20 ms apart, make about a minute, since the end of runProgram does not
    // show that the tool has ended.
    for (int waited = 0; waited < 60000; waited += 20) {
        if (std::filesystem::exists(done, ec)) {
            const std::string code = [&] {
                std::FILE* f = _wfopen(done.c_str(), L"rb");
                char buf[16] = {};
                if (f) {
                    // Reads at most 15 bytes, so the zeroed buffer keeps its closing zero; atoi
                    // later stops at the newline that echo wrote.
                    std::fread(buf, 1, sizeof buf - 1, f);
                    std::fclose(f);
                }
                return std::string(buf);
            }();
            std::filesystem::remove(done, ec);
            return std::atoi(code.c_str());
        }
        ::Sleep(20);
    }
    return -1;
}

std::string hostPath(const std::filesystem::path& p) {
    UnixName unixName = wineUnixName();
    // The call is given an absolute path. The name it returns is allocated on the process heap and
    // must be released with HeapFree, after it has been copied.
    char* name = unixName ? unixName(std::filesystem::absolute(p).c_str()) : nullptr;
    if (!name) return p.string();
    std::string r = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return r;
}

// The last parameter is ignored, in line with fileSizesCanBeLimited.
int runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& dir, const std::filesystem::path& out, const std::filesystem::path& err,
               int limitSeconds, long long) {
    std::wstring line;
    appendQuoted(line, program.wstring());
    for (const auto& a : args) appendQuoted(line, wide(a));
    // Taken before the first inheritable handle is opened and given up only after the last is
    // closed.
    std::unique_lock starting(startingPrograms());
    HANDLE in = inheritableFile("NUL", false), o = inheritableFile(out, true), e = inheritableFile(err, true);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = o;
    si.hStdError = e;
    PROCESS_INFORMATION pi{};
    const bool started = in != INVALID_HANDLE_VALUE && o != INVALID_HANDLE_VALUE && e != INVALID_HANDLE_VALUE &&
                         ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          dir.c_str(), &si, &pi);
    // Closed whether or not the start succeeded; a started program has its own copies.
    for (HANDLE h : {in, o, e})
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    // Released before the wait, so a long run does not keep other threads from starting programs.
    starting.unlock();
    if (!started) return -1;
    ::CloseHandle(pi.hThread);
    int code;
    // TerminateProcess only asks for the end, so the second wait makes sure the program is gone
    // before its output files are read.
    if (::WaitForSingleObject(pi.hProcess, limitSeconds > 0 ? static_cast<DWORD>(limitSeconds) * 1000 : INFINITE) ==
        WAIT_OBJECT_0) {
        code = exitCodeOf(pi.hProcess);
    } else {
        ::TerminateProcess(pi.hProcess, 124);
        ::WaitForSingleObject(pi.hProcess, INFINITE);
        code = 124;
    }
    ::CloseHandle(pi.hProcess);
    return code;
}

ChildProcess::ChildProcess(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& env,
                           const std::filesystem::path& log) {
    // Held to the end of the constructor, as the pipe ends and the log file are inheritable until
    // they are closed.
    std::lock_guard starting(startingPrograms());
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE downRead, downWrite, upRead, upWrite;
    if (!::CreatePipe(&downRead, &downWrite, &sa, 0)) return;
    if (!::CreatePipe(&upRead, &upWrite, &sa, 0)) {
        ::CloseHandle(downRead);
        ::CloseHandle(downWrite);
        return;
    }
    // The child inherits only its own ends.
    ::SetHandleInformation(downWrite, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(upRead, HANDLE_FLAG_INHERIT, 0);
    // The log is opened here and used for both output and error, so the two share one file
    // position and do not overwrite each other.
    HANDLE logFile = inheritableFile(log, true);

    // The child's environment: this one, the additions, and the link.
    std::wstring block;
    if (wchar_t* mine = ::GetEnvironmentStringsW()) {
        auto replaced = [&](const std::wstring& var) {
            // Names are compared without regard to case, as Windows does: an added "Path" replaces
            // an existing "PATH".
            auto named = [&](const std::string& name) { return _wcsnicmp(var.c_str(), (wide(name) + L"=").c_str(), name.size() + 1) == 0; };
            for (const auto& [name, value] : env)
                if (named(name)) return true;
            return named(kLink);
        };
        // The system's block is a run of zero-ended strings closed by an empty one, so the step is
        // the string's length plus 1.
        for (const wchar_t* v = mine; *v; v += std::wcslen(v) + 1)
            if (!replaced(v)) block.append(v).push_back(L'\0');
        ::FreeEnvironmentStringsW(mine);
    }
    auto add = [&](const std::string& name, const std::string& value) {
        block += wide(name + "=" + value);
        block.push_back(L'\0');
    };
    for (const auto& [name, value] : env) add(name, value);
    // An inherited handle has the same value in the child, so the number alone is enough to pass
    // it on. The child reads from `down` and writes to `up`.
    add(kLink, std::to_string(reinterpret_cast<std::uintptr_t>(downRead)) + " " +
                   std::to_string(reinterpret_cast<std::uintptr_t>(upWrite)));
    // The extra zero closes the block, in the same form as the one read above.
    block.push_back(L'\0');

    const std::filesystem::path program = self();
    std::wstring line;
    appendQuoted(line, program.wstring());
    appendQuoted(line, wide("--gtest_filter=" + filter));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inheritableFile("NUL", false);
    si.hStdOutput = logFile;
    si.hStdError = logFile;
    PROCESS_INFORMATION pi{};
    // CREATE_UNICODE_ENVIRONMENT is required because the block is UTF-16. This process then closes
    // its copies of the child's ends; with upWrite still open here, receive would wait forever
    // after the child had gone.
    started_ = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                block.data(), nullptr, &si, &pi);
    ::CloseHandle(si.hStdInput);
    ::CloseHandle(logFile);
    ::CloseHandle(downRead);
    ::CloseHandle(upWrite);
    // The members keep their -1, so the destructor has nothing to close.
    if (!started_) {
        ::CloseHandle(downWrite);
        ::CloseHandle(upRead);
        return;
    }
    ::CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    id_ = pi.dwProcessId;
    toChild_ = static_cast<long long>(reinterpret_cast<std::uintptr_t>(downWrite));
    fromChild_ = static_cast<long long>(reinterpret_cast<std::uintptr_t>(upRead));
}

ChildProcess::~ChildProcess() {
    // Ends the child before the pipes are closed.
    if (process_) kill();
    if (toChild_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(toChild_)));
    if (fromChild_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(fromChild_)));
}

char ChildProcess::receive() {
    char c = 0;
    DWORD n = 0;
    return ::ReadFile(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(fromChild_)), &c, 1, &n, nullptr) && n == 1
               ? c
               : 0;
}

bool ChildProcess::receiveWithin(int ms, char& c) {
    const HANDLE pipe = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(fromChild_));
    // The tick count wraps around to 0 after about 49.7 days. The signed difference below copes:
    // with `until` at 5 and the clock at 0xFFFFFFF0 it is -21, so waiting goes on.
    const DWORD until = ::GetTickCount() + static_cast<DWORD>(ms);
    for (;;) {
        DWORD ready = 0;
        // Peeking does not block, whereas a read on an empty pipe would and so could not keep to
        // `ms`. It fails once the pipe is broken, which ends the wait early. With `ms` 0 the pipe
        // is still looked at once.
        if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &ready, nullptr)) return false;
        if (ready > 0) {
            c = receive();
            return c != 0;
        }
        if (static_cast<LONG>(::GetTickCount() - until) >= 0) return false;
        ::Sleep(5);
    }
}

bool ChildProcess::send(char c) {
    DWORD n = 0;
    return ::WriteFile(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(toChild_)), &c, 1, &n, nullptr) && n == 1;
}

int ChildProcess::wait() {
    if (!process_) return -1;
    const HANDLE h = static_cast<HANDLE>(process_);
    ::WaitForSingleObject(h, INFINITE);
    const int code = exitCodeOf(h);
    ::CloseHandle(h);
    // Marks the child as done: a second wait returns -1, and kill and the destructor leave the
    // closed handle alone.
    process_ = nullptr;
    return code;
}

void ChildProcess::kill() {
    if (!process_) return;
    ::TerminateProcess(static_cast<HANDLE>(process_), 137);
    // Waits for the actual end and closes the handle; the exit code is dropped.
    wait();
}

ParentLink::ParentLink() {
    if (const char* v = std::getenv(kLink)) {
        unsigned long long in = 0, out = 0;
        // Read as unsigned, the way the parent wrote the handle values; without both numbers the
        // link stays invalid.
        if (std::sscanf(v, "%llu %llu", &in, &out) == 2) {
            in_ = static_cast<long long>(in);
            out_ = static_cast<long long>(out);
        }
    }
}

char ParentLink::receive() {
    char c = 0;
    DWORD n = 0;
    return ::ReadFile(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(in_)), &c, 1, &n, nullptr) && n == 1 ? c : 0;
}

bool ParentLink::send(char c) {
    DWORD n = 0;
    return ::WriteFile(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(out_)), &c, 1, &n, nullptr) && n == 1;
}

} // namespace tolvera::test
