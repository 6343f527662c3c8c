/*
 * Runs SettingsFile against a real INI file in a temporary folder. The tests seed raw bytes where
 * they need them, call read, write, get, set, start or finish, and often compare the whole file,
 * so that key order, line ends and encoding count as much as the values. The last two tests belong
 * together: one starts a second process that runs the other, which saves in an endless loop until
 * it is killed. They share an environment variable holding the file's path, and one byte that says
 * writing has begun.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "shell/settings_file.h"
#include "support/system.h"
#include "support/temp_dir.h"

using tolvera::Placement;
using tolvera::SettingsFile;

namespace {

// The members are built in the order they stand: the folder, the path inside it, then the
// SettingsFile on that path. The folder must stay first, since the others are made from it.
class SettingsFileTest : public ::testing::Test {
protected:
    tolvera::test::TempDir dir;
    std::filesystem::path ini = dir / "Tolvera1.INI";
    SettingsFile settings{ini};

    // Binary mode keeps CR LF or a bare LF exactly as given. The stream closes on return, so the
    // bytes are on disk before the next call on settings.
    void put(const std::string& bytes) {
        std::ofstream out(ini, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // A file that cannot be opened gives an empty string, so a comparison fails instead of
    // throwing.
    std::string bytes() const {
        std::ifstream in(ini, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// The maximized and minimized flags keep their defaults; the tests count on these giving
// Maximize=No and Minimize=No.
Placement at(int x, int y, int w, int h) {
    Placement p;
    p.x = x; p.y = y; p.width = w; p.height = h;
    return p;
}

} // namespace

TEST_F(SettingsFileTest, MissingFileReadsAsEmptyAndFirstWriteCreatesIt) {
    EXPECT_FALSE(settings.read("Main"));
    EXPECT_FALSE(settings.get("Main", "XPos"));
    EXPECT_FALSE(std::filesystem::exists(ini)) << "reading never creates the file";

    ASSERT_TRUE(settings.write("BrowseKIFPED", at(10, 20, 640, 480), true));
    // A new section gets its keys in a fixed order: the two flags, the position, then the size.
    EXPECT_EQ(bytes(), "[BrowseKIFPED]\r\nMaximize=No\r\nMinimize=No\r\nXPos=10\r\nYPos=20\r\nWidth=640\r\nHeight=480\r\n");
    EXPECT_EQ(settings.read("BrowseKIFPED"), at(10, 20, 640, 480));
}

TEST_F(SettingsFileTest, PlacementOfTheThreeWaysAWindowCloses) {
    struct Case { const char* name; Placement p; bool resizable; const char* after; };
    Placement maxi = at(1, 2, 3, 4); maxi.maximized = true;
    Placement mini = at(1, 2, 3, 4); mini.minimized = true;
    for (auto c : {Case{"normal, resizable", at(-8, 5, 800, 600), true,
                        "Maximize=No\r\nMinimize=No\r\nXPos=-8\r\nYPos=5\r\nWidth=800\r\nHeight=600\r\n"},
                   // a fixed-size window writes no size and leaves the keys it does not own alone
                   Case{"normal, fixed size", at(30, 40, 800, 600), false,
                        "Maximize=No\r\nMinimize=No\r\nXPos=30\r\nYPos=40\r\nWidth=1\r\nHeight=1\r\n"},
                   Case{"maximized", maxi, true, "Maximize=Yes\r\nMinimize=No\r\n"},
                   Case{"maximized, fixed size", maxi, false, "Maximize=Yes\r\nMinimize=No\r\n"},
                   Case{"minimized", mini, true, "Maximize=No\r\nMinimize=Yes\r\n"}}) {
        // Each time over a section that held a full placement before.
        put("[UpdateKUFPED]\r\nMaximize=No\r\nMinimize=No\r\nXPos=1\r\nYPos=1\r\nWidth=1\r\nHeight=1\r\n");
        // The seeded ones tell the outcomes apart: a key still at 1 was left alone, one with a new
        // value was replaced, and an absent one was removed. Maximized and minimized placements
        // remove position and size together, and for a maximized window this holds with resizable
        // false too.
        ASSERT_TRUE(settings.write("UpdateKUFPED", c.p, c.resizable)) << c.name;
        EXPECT_EQ(bytes(), std::string("[UpdateKUFPED]\r\n") + c.after) << c.name;
    }
    // The file still holds the last case of the loop, so the minimized one must stay last.
    Placement back = *settings.read("UpdateKUFPED");
    EXPECT_TRUE(back.minimized);
    EXPECT_FALSE(back.x || back.y || back.width || back.height);
}

TEST_F(SettingsFileTest, ReadsBackWhatWasWrittenAndSizeOnlyForResizable) {
    put("[Main]\nMaximize=Yes\nMinimize=no\nXPos=12\nYPos=-3\nWidth=1024\nHeight=768\n");
    auto p = settings.read("Main");
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->maximized);
    EXPECT_FALSE(p->minimized);
    EXPECT_EQ(p->x, 12);
    EXPECT_EQ(p->y, -3);
    EXPECT_EQ(p->width, 1024);
    // With false the size is left out although the section holds 1024 by 768; the position still
    // comes through.
    auto fixed = settings.read("main", false);
    ASSERT_TRUE(fixed) << "section names ignore case";
    EXPECT_EQ(fixed->x, 12);
    EXPECT_FALSE(fixed->width);
    EXPECT_FALSE(fixed->height);
}

TEST_F(SettingsFileTest, BadNumbersReadAsMissing) {
    // Each value is odd in its own way: letters, spaces around a good number, a number beyond a
    // 32-bit int, nothing at all, and a word that is neither Yes nor No. One bad value does not
    // spoil the section: YPos still reads as 7.
    put("[Main]\r\nXPos=abc\r\nYPos= 7 \r\nWidth=99999999999\r\nHeight=\r\nMaximize=maybe\r\n");
    auto p = settings.read("Main");
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->x);
    EXPECT_EQ(p->y, 7);
    EXPECT_FALSE(p->width);
    EXPECT_FALSE(p->height);
    EXPECT_FALSE(p->maximized);
}

TEST_F(SettingsFileTest, WritingKeepsEverythingElseAsItWas) {
    // The section written to has a foreign key, a comment and a blank line after it, to show where
    // keys go. XPos and YPos change in place; the missing Width and Height go after the note but
    // before the blank line that parts the sections.
    const std::string before =
        "; written by hand\r\n"
        "[Main]\r\nMaximize=Yes\r\nMinimize=No\r\n\r\n"
        "[BrowseKUFPED]\r\nMaximize=No\r\nMinimize=No\r\nXPos=5\r\nYPos=6\r\nColour=blue\r\n; note\r\n\r\n"
        "[__Dont_Touch_Me__]\r\nSectors=3,4,5\r\n";
    put(before);
    ASSERT_TRUE(settings.write("BrowseKUFPED", at(50, 60, 700, 500), true));
    EXPECT_EQ(bytes(),
              "; written by hand\r\n"
              "[Main]\r\nMaximize=Yes\r\nMinimize=No\r\n\r\n"
              "[BrowseKUFPED]\r\nMaximize=No\r\nMinimize=No\r\nXPos=50\r\nYPos=60\r\nColour=blue\r\n; note\r\n"
              "Width=700\r\nHeight=500\r\n\r\n"
              "[__Dont_Touch_Me__]\r\nSectors=3,4,5\r\n");
    // Writing the same again changes nothing.
    const std::string after = bytes();
    ASSERT_TRUE(settings.write("BrowseKUFPED", at(50, 60, 700, 500), true));
    EXPECT_EQ(bytes(), after);
}

TEST_F(SettingsFileTest, AcceptsLfAndWritesCrLf) {
    // The last line has no line break. A write brings the whole file to CR LF, the untouched
    // section included, and ends that last line too. Minimize and YPos were missing, so they
    // follow the keys already there.
    put("[Main]\nMaximize=No\nXPos=1\n[Other]\nKey=Value");
    ASSERT_TRUE(settings.write("Main", at(2, 3, 4, 5), false));
    EXPECT_EQ(bytes(), "[Main]\r\nMaximize=No\r\nXPos=2\r\nMinimize=No\r\nYPos=3\r\n[Other]\r\nKey=Value\r\n");
}

TEST_F(SettingsFileTest, SectorsIsReadAtStartAndWrittenAtEnd) {
    put("[__Dont_Touch_Me__]\r\nSectors=1,2,7\r\n");
    // The replaced file has no Sectors key, so what finish writes can only be the value that start
    // kept in memory.
    settings.start();
    put("[Main]\r\nMaximize=No\r\n"); // someone replaced the file meanwhile
    ASSERT_TRUE(settings.finish());
    EXPECT_EQ(bytes(), "[Main]\r\nMaximize=No\r\n[__Dont_Touch_Me__]\r\nSectors=1,2,7\r\n");

    SettingsFile fresh(dir / "none.INI");
    fresh.start();
    ASSERT_TRUE(fresh.finish());
    EXPECT_EQ(fresh.get("__Dont_Touch_Me__", "Sectors"), "");
}

TEST_F(SettingsFileTest, TextIsWindows1250OnDisk) {
    ASSERT_TRUE(settings.set("Bilješke", "Naziv", "Čačak Šumice"));
    // In Windows-1250 each of these accented letters is one byte, such as C8 for Č. The a after it
    // is written \x61, because a hex escape would take a plain a as one more digit.
    EXPECT_EQ(bytes(), "[Bilje\x9A" "ke]\r\nNaziv=\xC8\x61\xE8\x61k \x8Aumice\r\n");
    // Ignoring case has to work beyond ASCII: Š must find the š stored as 9A.
    EXPECT_EQ(settings.get("BILJEŠKE", "naziv"), "Čačak Šumice");
    std::string err;
    // Cyrillic has no place in Windows-1250, so the text is refused instead of being stored with
    // substitutes.
    EXPECT_FALSE(settings.set("Main", "Ime", "Жуков", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(settings.set("Main", "Key", "two\nlines", &err)) << "a line break would make a second key";
    EXPECT_FALSE(settings.set("Main", "a=b", "x", &err));
    EXPECT_EQ(bytes(), "[Bilje\x9A" "ke]\r\nNaziv=\xC8\x61\xE8\x61k \x8Aumice\r\n") << "refusals write nothing";
    // Setting nullopt removes the key; its section header stays, even with nothing under it.
    ASSERT_TRUE(settings.set("Bilješke", "Naziv", std::nullopt));
    EXPECT_EQ(bytes(), "[Bilje\x9A" "ke]\r\n");
}

TEST_F(SettingsFileTest, UnwritableFileStaysAsItWas) {
    put("[Main]\r\nMaximize=Yes\r\n");
    // On POSIX, renaming a temporary file over this one needs rights on the folder only, so a
    // write done that way must respect the file's own read-only state to fail here.
    std::filesystem::permissions(ini, std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
    std::string err;
    EXPECT_FALSE(settings.write("Main", at(1, 2, 3, 4), true, &err));
    EXPECT_NE(err.find("Tolvera1.INI"), std::string::npos) << err;
    EXPECT_EQ(bytes(), "[Main]\r\nMaximize=Yes\r\n");
    EXPECT_TRUE(settings.read("Main")->maximized) << "a read-only file is still read";
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "Tolvera1.INI") << "no temporary file left behind";
}

TEST_F(SettingsFileTest, UnreadableFileReadsAsEmpty) {
    // A directory cannot be read as a file whatever rights the user has, while permission bits
    // would not stop root.
    std::filesystem::create_directory(ini); // a directory where the file should be
    EXPECT_FALSE(settings.read("Main"));
    std::string err;
    EXPECT_FALSE(settings.write("Main", at(1, 2, 3, 4), true, &err));
    EXPECT_FALSE(err.empty());
}

TEST_F(SettingsFileTest, WindowsOnManyThreadsKeepEachTheirSection) {
    // The threads share one SettingsFile and one file. A save that started from an old copy of the
    // file would drop a section another thread had just written.
    constexpr int kThreads = 8, kRounds = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r)
                EXPECT_TRUE(settings.write("Proc" + std::to_string(t), at(t, r, 100 + t, 200 + r), true));
        });
    for (auto& th : threads) th.join();
    // The last round is 24, so thread 3 must leave at(3, 24, 103, 224).
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(settings.read("Proc" + std::to_string(t)), at(t, kRounds - 1, 100 + t, 200 + kRounds - 1)) << t;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) EXPECT_EQ(e.path().filename(), "Tolvera1.INI");
}

TEST_F(SettingsFileTest, AWriterKilledMidwayLeavesAWholeFile) {
    // A large file, so that a kill lands inside a write often enough.
    std::string filler = "[Filler]\r\n";
    // Each line takes 47 to 50 bytes, which makes about 249 KB in all.
    for (int i = 0; i < 5000; ++i) filler += "Key" + std::to_string(i) + "=" + std::string(40, 'x') + "\r\n";
    put(filler);
    ASSERT_TRUE(settings.write("Main", at(1, 1, 1, 1), true));
    // The child writes these same two placements in turn, so the two contents kept here are the
    // only whole states the file can have after a kill.
    const std::string one = bytes();
    ASSERT_TRUE(settings.write("Main", at(2, 2, 2, 2), true));
    const std::string two = bytes();
    for (int round = 0; round < 10; ++round) {
        tolvera::test::TempDir logs;
        tolvera::test::ChildProcess writer("SettingsFileChild.WritesUntilKilled", {{"TOLVERA_SETTINGS_CHILD", ini.string()}},
                                           logs / "writer.log");
        ASSERT_TRUE(writer.started());
        ASSERT_EQ(writer.receive(), 'w'); // it is writing
        // The delay grows from 5 to 32 ms over the ten rounds, so the kills fall at different
        // points of a write.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 3));
        writer.kill();
        const std::string now = bytes();
        // Compared inside ASSERT_TRUE, so that a failure prints a size and not two huge strings.
        ASSERT_TRUE(now == one || now == two) << "round " << round << ": " << now.size() << " bytes";
    }
    // Leftover temporary files of the killed writer do not stop the next one.
    EXPECT_TRUE(settings.write("Main", at(3, 3, 3, 3), true));
    EXPECT_EQ(settings.read("Main"), at(3, 3, 3, 3));
}

// The killed writer's part; skipped unless started by the test above.
TEST(SettingsFileChild, WritesUntilKilled) {
    const char* ini = std::getenv("TOLVERA_SETTINGS_CHILD");
    if (!ini) GTEST_SKIP() << "runs only as the second program of AWriterKilledMidwayLeavesAWholeFile";
    tolvera::test::ParentLink parent;
    SettingsFile settings{std::filesystem::path(ini)};
    // The loop has no end of its own; the parent's kill stops it.
    for (int i = 0;; ++i) {
        settings.write("Main", i % 2 ? at(1, 1, 1, 1) : at(2, 2, 2, 2), true);
        // Sent after the first save is done, so the parent's kill falls among the later ones.
        if (i == 0) parent.send('w');
    }
}
