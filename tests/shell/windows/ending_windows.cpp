/*
 * Starts the probe with its output on a pipe and its errors in a file, waits until it says it is
 * ready, then raises the console event inside it through a remote thread and waits for its end.
 * One limit of 60 seconds covers both waits, and a probe still running after it is terminated. The
 * probe inherits its three standard handles, so the parent closes its own copies right after the
 * start.
 */
#include "shell/windows/ending.h"

#include <windows.h>

#include <cwchar>

#include "support/files.h"
#include "support/temp_dir.h"

namespace tolvera::test {

namespace {

std::wstring wide(const std::string& utf8) {
    // The first call only measures. The length is passed explicitly, so the count has no
    // terminating zero in it and the string gets exactly n characters.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// This environment with the offscreen platform in it.
std::wstring environmentBlock() {
    std::wstring block;
    if (wchar_t* mine = ::GetEnvironmentStringsW()) {
        // The block is a row of zero-terminated strings ended by an empty one, so each step skips
        // a string and its zero.
        for (const wchar_t* v = mine; *v; v += std::wcslen(v) + 1)
            if (_wcsnicmp(v, L"QT_QPA_PLATFORM=", 16) != 0) block.append(v).push_back(L'\0');
        ::FreeEnvironmentStringsW(mine);
    }
    block.append(L"QT_QPA_PLATFORM=offscreen").push_back(L'\0');
    // This second zero is the empty string that ends the block.
    block.push_back(L'\0');
    return block;
}

// Windows hands a console event to a program by starting the system's
// CtrlRoutine in a thread of that program; this does the same, so that the
// program need not share a console with the test.
bool sendConsoleEvent(HANDLE process, DWORD event) {
    FARPROC routine = nullptr;
    for (const wchar_t* dll : {L"kernelbase.dll", L"kernel32.dll"})
        if (HMODULE m = ::GetModuleHandleW(dll); m && !routine) routine = ::GetProcAddress(m, "CtrlRoutine");
    if (!routine) return false;
    // System libraries sit at the same address in processes of the same kind until the next
    // restart, so an address looked up here also holds in the probe. The event's number travels as
    // the thread's parameter.
    HANDLE t = ::CreateRemoteThread(process, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(routine)),
                                    reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)), 0, nullptr);
    if (!t) return false;
    ::CloseHandle(t);
    // True means only that the thread was started, not that the probe acted on the event.
    return true;
}

} // namespace

std::vector<Ending> waysToEnd() {
    return {{"the console closed", CTRL_CLOSE_EVENT},   {"Ctrl+C", CTRL_C_EVENT},
            {"logging off", CTRL_LOGOFF_EVENT},         {"Ctrl+Break", CTRL_BREAK_EVENT},
            {"shutting down", CTRL_SHUTDOWN_EVENT}};
}

Ended endTheProgram(const std::filesystem::path& dir, const std::string& scenario, const Ending& how) {
    TempDir io;
    // Makes the handles inheritable, as the probe needs. The pipe's read end is then taken out
    // again, since it belongs to this side alone.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE outRead, outWrite;
    if (!::CreatePipe(&outRead, &outWrite, &sa, 0)) return {};
    ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE err = ::CreateFileW((io / "err").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE in = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::wstring probe = wide(TOLVERA_END_PROBE);
    // The path is quoted because it may hold spaces. The scenario is not, so it must be a single
    // word to arrive as one argument.
    std::wstring line = L"\"" + probe + L"\" " + wide(scenario);
    std::wstring env = environmentBlock();
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = outWrite;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    const bool started = ::CreateProcessW(probe.c_str(), line.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT, env.data(), dir.c_str(), &si, &pi);
    ::CloseHandle(outWrite);
    ::CloseHandle(err);
    ::CloseHandle(in);
    Ended r;
    if (!started) {
        ::CloseHandle(outRead);
        r.err = "the probe did not start";
        return r;
    }
    ::CloseHandle(pi.hThread);

    const ULONGLONG deadline = ::GetTickCount64() + 60000;
    std::string said;
    // "ready" and the end of its line (CR LF in text mode).
    auto saidReady = [&] {
        const auto at = said.find("ready");
        return at != std::string::npos && said.find('\n', at) != std::string::npos;
    };
    while (!saidReady() && ::GetTickCount64() < deadline) {
        DWORD waiting = 0;
        // ReadFile on an empty pipe would block past the deadline, so the loop looks first. The
        // look fails once the probe has closed its end, which stops the wait early.
        if (!::PeekNamedPipe(outRead, nullptr, 0, nullptr, &waiting, nullptr)) break;
        if (waiting == 0) {
            ::Sleep(20);
            continue;
        }
        char buf[256];
        DWORD n = 0;
        if (!::ReadFile(outRead, buf, sizeof buf, &n, nullptr) || n == 0) break;
        said.append(buf, n);
    }
    r.ready = saidReady();
    if (r.ready && !sendConsoleEvent(pi.hProcess, static_cast<DWORD>(how.code))) r.err = "no console event sent\n";
    const ULONGLONG now = ::GetTickCount64();
    // The wait gets what is left of the 60 seconds: if ready took 2, 58000 ms remain. Past the
    // deadline it is 0, which only checks the state.
    if (::WaitForSingleObject(pi.hProcess, now < deadline ? static_cast<DWORD>(deadline - now) : 0) == WAIT_OBJECT_0) {
        DWORD code = 0;
        r.exited = ::GetExitCodeProcess(pi.hProcess, &code) != 0;
        r.code = static_cast<int>(code);
    } else { // still running: it waits for something
        ::TerminateProcess(pi.hProcess, 137);
        ::WaitForSingleObject(pi.hProcess, INFINITE);
    }
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(outRead);
    // Added to, not assigned, so that a note about an event not sent stays in front of the probe's
    // own output.
    r.err += readBytes(io / "err");
    return r;
}

} // namespace tolvera::test
