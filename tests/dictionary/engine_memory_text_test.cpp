// The process-wide in-memory table and the line-by-line text files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "engine_support.h"
#include "support/system.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

// Checks two kinds of file that keep no database: a table in memory shared by the stations of the
// process, and a text file written line by line. The table outlives its stations, so the memory
// tests reset it before and after each run. The text tests point TOLVERA_FOLDER at a temporary
// folder before they build a station, and compare the bytes on disk with what was appended.
class EngineMemory : public ::testing::Test {
protected:
    ScopedSink s;
    TempDir dir;
    void SetUp() override { resetMemoryTables(); }
    void TearDown() override { resetMemoryTables(); }
    // ASSERT_TRUE needs a function that returns void, and a failure leaves this helper, not the
    // test that called it.
    static void add(File<TM>& m, int code, const char* name) {
        m.clear();
        m.COD = code;
        m.NAM = name;
        ASSERT_TRUE(m.insert());
    }
};

TEST_F(EngineMemory, OneTableForEveryStationThatOutlivesItsWindows) {
    {
        CodeStation a{dir.path()};
        a.M.open();
        add(a.M, 1, "prvi");
        CodeStation b{dir.path()};
        b.M.open();
        EXPECT_EQ(b.M.records(), 1);
        b.M.COD = 1;
        ASSERT_TRUE(b.M.fetch(0));
        EXPECT_EQ(b.M.NAM, "prvi");
        b.M.NAM = "izmijenjen";
        ASSERT_TRUE(b.M.update());
        // Station a's buffer still dates from its own insert, while b has updated the record
        // since. The update is refused, which gives the one message checked further down.
        a.M.NAM = "stari";
        EXPECT_FALSE(a.M.update()); // changed by another station, as in a keyed file
        a.M.close();
        b.M.close();
    }
    EXPECT_EQ(folderFiles(dir.path()), std::vector<std::string>{}); // nothing on disk
    EXPECT_FALSE(hasFile(dir.path(), "TESTM"));                       // nor on the server
    // Both earlier stations are gone by now, so the value b wrote can only come from the table
    // itself.
    CodeStation c{dir.path()};
    c.M.open();
    c.M.COD = 1;
    ASSERT_TRUE(c.M.fetch(0));
    EXPECT_EQ(c.M.NAM, "izmijenjen");
    EXPECT_EQ(s.sink.titles(), std::vector<std::string>{"Record Was Not Updated"});

    // The reset empties the table even while c has it open.
    resetMemoryTables();
    EXPECT_EQ(c.M.records(), 0);
}

TEST_F(EngineMemory, StationsOnSeveralThreadsWorkSideBySide) {
    constexpr int kThreads = 4, kEach = 150;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        // The number t is captured by value because the loop changes it while threads run; what is
        // captured by reference lives until the joins.
        threads.emplace_back([&, t] {
            CodeStation st{dir.path()};
            st.M.open();
            for (int i = 0; i < kEach; ++i) {
                st.M.clear();
                // Each thread has its own range of codes, thread 1 for example 1000 to 1149, so no
                // insert meets a duplicate.
                st.M.COD = t * 1000 + i;
                st.M.NAM = "t" + std::to_string(t);
                if (!st.M.insert()) ++failures;
                // This thread has just inserted a record, so a walk from the start must find one
                // whatever the other threads do.
                st.M.set(0);
                if (!st.M.next()) ++failures;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(s.sink.shown.empty());
    CodeStation st{dir.path()};
    st.M.open();
    EXPECT_EQ(st.M.records(), kThreads * kEach);
}

class EngineText : public ::testing::Test {
protected:
    ScopedSink s;
    TempDir dir;
    fs::path folder = dir / "home" / "Tolvera";
    std::string saved;
    bool had = false;
    void SetUp() override {
        // Copied before setEnv, which may invalidate the pointer getenv returned. The flag tells a
        // variable that was not set from one set to an empty text, so TearDown can restore either.
        if (const char* v = std::getenv("TOLVERA_FOLDER")) { had = true; saved = v; }
        setEnv("TOLVERA_FOLDER", folder.string());
    }
    void TearDown() override {
        if (had) setEnv("TOLVERA_FOLDER", saved);
        else unsetEnv("TOLVERA_FOLDER");
    }
};

TEST_F(EngineText, LinesAreAppendedInWindows1250WithCrLf) {
    CodeStation st{dir.path()};
    EXPECT_EQ(st.T.name(), (folder / "Test.txt").string());
    st.T.open(); // the folder and the file are created
    EXPECT_TRUE(fs::exists(folder / "Test.txt"));
    EXPECT_EQ(readBytes(folder / "Test.txt"), "");

    st.T.NAM = "Prvi;1;2";
    ASSERT_TRUE(st.T.append());
    st.T.NAM = *toCp1250("Čšž đ");
    ASSERT_TRUE(st.T.insert()); // insert on a text file appends too
    // In Windows-1250 each of these letters is one byte: C8, 9A, 9E, a blank, then F0.
    EXPECT_EQ(readBytes(folder / "Test.txt"), "Prvi;1;2\r\n\xC8\x9A\x9E \xF0\r\n");
    EXPECT_EQ(st.T.records(), 2);

    // Truncated while open: the next append starts at the beginning of the file, leaving one line.
    ASSERT_TRUE(st.T.truncate());
    EXPECT_EQ(readBytes(folder / "Test.txt"), "");
    st.T.NAM = "Nakon";
    ASSERT_TRUE(st.T.append());
    st.T.close();
    EXPECT_EQ(readBytes(folder / "Test.txt"), "Nakon\r\n");
    EXPECT_TRUE(s.sink.shown.empty());
}

// A link at the text file's name, to a file or to nowhere, is not written
// through: the file opens as one without write access.
TEST_F(EngineText, LinkAtTheNameIsNotWrittenThrough) {
    const fs::path outside = dir / "outside.txt", absent = dir / "absent.txt";
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling" : "to a file");
        // Removes the link of the first pass but not its target, since remove_all does not follow
        // symbolic links.
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(outside, std::ios::binary) << "tuđe\r\n";
        if (!makeSymlink(dangling ? absent : outside, folder / "Test.txt"))
            GTEST_SKIP() << "this system lets no test make a symbolic link";
        // The sink belongs to the fixture and would still hold the first pass's messages.
        s.sink.shown.clear();
        CodeStation st{dir.path()};
        st.T.open();
        EXPECT_EQ(s.sink.titles(), std::vector<std::string>{"Access Denied"});
        st.T.NAM = "Red";
        EXPECT_FALSE(st.T.append());
        EXPECT_FALSE(st.T.truncate());
        st.T.close();
        EXPECT_EQ(readBytes(outside), "tuđe\r\n");
        // symlink_status looks at the name itself; nothing may have been created where the
        // dangling link points.
        EXPECT_FALSE(fs::exists(fs::symlink_status(absent)));
    }
}

// The descriptor this process holds for `path`, -1 when none.
int descriptorOf(const fs::path& path) {
#ifdef _WIN32
    // Tries the descriptor numbers one by one and asks Windows for the path behind each handle.
    for (int fd = 0; fd < 2048; ++fd) {
        const intptr_t h = _get_osfhandle(fd);
        // -1 is an invalid descriptor, -2 a standard stream without a handle.
        if (h == -1 || h == -2) continue;
        wchar_t name[MAX_PATH * 2];
        const DWORD n = GetFinalPathNameByHandleW(reinterpret_cast<HANDLE>(h), name, MAX_PATH * 2, 0);
        // Zero means the call failed; a length that reaches the buffer size means the path did not
        // fit.
        if (n == 0 || n >= MAX_PATH * 2) continue;
        std::error_code ec;
        std::wstring held(name, n);
        if (held.rfind(L"\\\\?\\", 0) == 0) held.erase(0, 4);
        if (fs::equivalent(fs::path(held), path, ec)) return fd;
    }
#else
    // Each entry is a link named after its descriptor number, so a match on entry "7" returns 7.
    // The link's target must equal the path as written.
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(e.path(), ec) == path) return std::stoi(e.path().filename().string());
    }
#endif
    return -1;
}

// Closing the file fails when what the system holds for it is gone (here
// taken away behind the engine's back): the close is reported, not ignored.
TEST_F(EngineText, AFailedCloseIsReported) {
    CodeStation st{dir.path()};
    st.T.open();
    st.T.NAM = "Red";
    ASSERT_TRUE(st.T.append());
    const int fd = descriptorOf(folder / "Test.txt");
    ASSERT_GE(fd, 0);
    // Takes the descriptor away, so the engine's own close gets EBADF.
    ASSERT_EQ(::close(fd), 0);
    st.T.close();
    // A failed close still leaves the file counted as closed.
    EXPECT_FALSE(st.T.isPhysicallyOpen());
    ASSERT_EQ(s.sink.titles(), std::vector<std::string>{"File Access Error"});
    EXPECT_EQ(s.sink.texts()[0], "File " + (folder / "Test.txt").string() + " could not be closed.  Error: " +
                                     std::strerror(EBADF) + " (" + std::to_string(EBADF) + ").");
    // The line survives because append had already handed it to the system.
    EXPECT_EQ(readBytes(folder / "Test.txt"), "Red\r\n");
}

TEST_F(EngineText, MessagesNameTheFullPath) {
    CodeStation st{dir.path()};
    // Nothing has opened the file, so append reports the usage error and the fatal handler throws.
    EXPECT_THROW(st.T.append(), FatalError);
    ASSERT_EQ(s.sink.titles(), std::vector<std::string>{"File Usage Error"});
    EXPECT_NE(s.sink.texts()[0].find("(" + (folder / "Test.txt").string() + ")"), std::string::npos);
}

} // namespace
} // namespace tolvera::test
