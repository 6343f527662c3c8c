/*
 * Asks Windows for wide text and hands it on as paths or UTF-8, so no value passes through the
 * system's code page. Both text conversions call the API twice, first for the size and then for
 * the content.
 */
#include "base/platform/system.h"

#include <cstdio>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>
#include <shellapi.h>

namespace tolvera::platform {

std::optional<std::filesystem::path> environmentPath(const char* name) {
    std::wstring wname(name, name + std::char_traits<char>::length(name));
    const DWORD n = ::GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
    // This count includes the closing NUL: 0 is a failed lookup, 1 an empty value.
    if (n <= 1) return std::nullopt;
    std::wstring v(n, L'\0');
    // On success the count now leaves the NUL out: for "C:\T" n is 5 and got is 4. A got of n or
    // more means the value grew between the calls.
    const DWORD got = ::GetEnvironmentVariableW(wname.c_str(), v.data(), n);
    if (got == 0 || got >= n) return std::nullopt;
    v.resize(got);
    return std::filesystem::path(v);
}

std::filesystem::path defaultEbookFolder() { return std::filesystem::path(L"C:\\Tolvera\\"); }

// The system's own local time, as the clock in the task bar shows it (the
// C run-time's would read a TZ variable first).
std::tm localNow() {
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    std::tm tm{};
    tm.tm_year = st.wYear - 1900;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_mday = st.wDay;
    tm.tm_hour = st.wHour;
    tm.tm_min = st.wMinute;
    tm.tm_sec = st.wSecond;
    tm.tm_wday = st.wDayOfWeek;
    return tm;
}

std::vector<std::string> utf8Arguments(int, char**) {
    int n = 0;
    wchar_t** w = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    std::vector<std::string> args;
    for (int i = 1; w && i < n; ++i) {
        const int len = ::WideCharToMultiByte(CP_UTF8, 0, w[i], -1, nullptr, 0, nullptr, nullptr);
        // len includes the NUL, so "č" gives 3 and a string of 2 bytes.
        std::string a(len > 0 ? static_cast<std::size_t>(len - 1) : 0, '\0');
        if (len > 1) ::WideCharToMultiByte(CP_UTF8, 0, w[i], -1, a.data(), len, nullptr, nullptr);
        args.push_back(std::move(a));
    }
    ::LocalFree(w);
    return args;
}

void binaryStandardStreams() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
}

} // namespace tolvera::platform
