// The e-book folder as others may leave it: links planted at the names the
// writer uses, a submission the user protected, a work file another run
// holds.
#include "ebooks/ebook_fixture.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "base/platform/files.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

const std::string kDone = "Posao je korektno obavljen - kreiran je file";
const std::string kOutside = "tuđi podaci, ne diraj\r\n";

// A symbolic link at each name the writer touches leaves the file it points
// to as it was, and no file appears where a dangling link points. The run
// either refuses with a message naming the link or goes on without it.
TEST_F(EbookTest, LinkAtANameTheWriterUsesIsNeverFollowed) {
    struct Case {
        const char* name;   // in the e-book folder
        bool written;       // the run still gives its file
        const char* says;   // the end of the refusal, when refused
    };
    const Case cases[] = {
        {"Kifispor.txt", false, "je veza na drugi file (simbolička ili čvrsta); kroz nju se ne piše."},
        {"4400123456789_1203_2_01.csv", false, "je veza na drugi file (simbolička ili čvrsta); program ga ne zamjenjuje."},
        {"4400123456789_1203_2_01.csv.tmp", true, nullptr},
        {"Bris_in.txt", true, nullptr},
    };
    seedKifMarch();
    select(7, "01.03.2012", "31.03.2012");
    const fs::path outside = home.path() / "outside.txt", absent = home.path() / "absent.txt";
    // A hard link is a name of the outside file in the folder: the same.
    enum Link { Symbolic, Dangling, Hard };
    for (const auto& c : cases) {
        for (Link link : {Symbolic, Dangling, Hard}) {
            SCOPED_TRACE(std::string(c.name) + (link == Dangling ? " (dangling)" : link == Hard ? " (hard)" : ""));
            st = std::make_unique<Station>(data.path()); // no work file held open from before
            fs::remove_all(folder);
            fs::create_directories(folder);
            writeBytes(outside, kOutside);
            fs::remove(absent);
            const bool dangling = link == Dangling;
            if (link == Hard) {
                std::error_code ec;
                fs::create_hard_link(outside, folder / c.name, ec);
                if (ec) GTEST_SKIP() << "this system lets no test make a hard link";
            } else if (!makeSymlink(dangling ? absent : outside, folder / c.name)) {
                GTEST_SKIP() << "this system lets no test make a symbolic link";
            }
            msgs.sink.clear();

            EbookResult r = FormiranjeEKIF(*st, params(1));

            EXPECT_EQ(readBytes(outside), kOutside);
            EXPECT_FALSE(fs::exists(fs::symlink_status(absent)));
            EXPECT_EQ(r.written, c.written);
            auto texts = shown();
            ASSERT_FALSE(texts.empty());
            if (c.written) {
                EXPECT_EQ(texts.back(), kDone);
                EXPECT_EQ(readBytes(folder / "4400123456789_1203_2_01.csv"), golden("kif_march.csv"));
                EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "4400123456789_1203_2_01.csv.tmp")));
            } else {
                EXPECT_EQ(texts.back(), "E-KIF nije kreiran. " + std::string(c.name == std::string("Kifispor.txt") ? "Radni file " : "File ") +
                                            (folder / c.name).string() + " " + c.says);
                if (link == Hard) EXPECT_EQ(fs::hard_link_count(outside), 2u);
                else EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / c.name)));
            }
        }
    }
}

// A submission the user marked read-only is refused before the walk and
// stays as it is; nothing is left beside it.
TEST_F(EbookTest, ReadOnlySubmissionIsRefusedAndKept) {
    seedKifMarch();
    select(7, "01.03.2012", "31.03.2012");
    fs::create_directories(folder);
    const fs::path target = folder / "4400123456789_1203_2_01.csv";
    writeBytes(target, "predano\r\n");
    fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    std::vector<std::int32_t> lines;
    auto p = params(1);
    p.onLine = [&](std::int32_t n) { lines.push_back(n); };

    EbookResult r = FormiranjeEKIF(*st, p);

    EXPECT_FALSE(r.written);
    EXPECT_EQ(shown(), (std::vector<std::string>{"E-KIF nije kreiran. File " + target.string() +
                                                 " je zaštićen od upisa (samo za čitanje) i ostaje kakav jeste."}));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(readBytes(target), "predano\r\n");
    EXPECT_TRUE(platform::writeProtected(target));
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"4400123456789_1203_2_01.csv", "Bris_in.txt", "Kifispor.txt"}));
    EXPECT_EQ(readBytes(folder / "Kifispor.txt"), "");

    // Writable again, it is replaced as usual.
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    msgs.sink.clear();
    r = FormiranjeEKIF(*st, params(1));
    ASSERT_TRUE(r.written);
    EXPECT_EQ(readBytes(target), golden("kif_march.csv"));
}

// A submission is replaced in one step: a program reading it meanwhile
// (a user's spreadsheet) always finds a whole file, the old or the new one.
// Where the system refuses to replace a file another program has open
// (Windows), the run says so and the old file stays whole.
TEST_F(EbookTest, SubmissionIsReplacedWholeWhileAnotherProgramReadsIt) {
    seedKifMarch();
    select(7, "01.03.2012", "31.03.2012");
    ASSERT_TRUE(FormiranjeEKIF(*st, params(1)).written);
    const fs::path target = folder / "4400123456789_1203_2_01.csv";
    // Whole: CR LF lines, the last the closing line with the count of the
    // invoice lines.
    auto whole = [](const std::string& b) {
        if (b.size() < 2 || !b.ends_with("\r\n")) return false;
        const auto lines = std::count(b.begin(), b.end(), '\n');
        const auto last = b.rfind("\r\n", b.size() - 3);
        const std::string closing = b.substr(last == std::string::npos ? 0 : last + 2);
        return closing.starts_with("3;") && closing.ends_with(";" + std::to_string(lines - 2) + "\r\n");
    };
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, broken{0};
    std::thread reader([&] {
        while (!done) {
            std::ifstream in(target, std::ios::binary);
            if (!in) continue;
            const std::string b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            ++reads;
            if (!whole(b)) ++broken;
        }
    });
    for (int run = 0; run < 30; ++run) {
        // Every other run one invoice more, so that old and new differ.
        if (run % 2) insert(st->KI, kif(7, 100 + run, 1, "N", "10.03.2012", 101));
        msgs.sink.clear();
        EbookResult r = FormiranjeEKIF(*st, params(1));
        if (!r.written) {
            auto texts = shown();
            ASSERT_FALSE(texts.empty());
            EXPECT_NE(texts.back().find("se ne može preimenovati u " + target.string()), std::string::npos) << texts.back();
        }
        EXPECT_TRUE(whole(readBytes(target)));
        EXPECT_FALSE(fs::exists(folder / "4400123456789_1203_2_01.csv.tmp"));
    }
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(broken.load(), 0);
    // Once nobody reads it, the file is replaced.
    EbookResult r = FormiranjeEKIF(*st, params(1));
    ASSERT_TRUE(r.written);
    const std::string last = readBytes(target);
    EXPECT_TRUE(whole(last));
    EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 7 + 15 + 2);
}

// While another run holds the work file, a run waits for its turn; when the
// turn does not come in time it says so and writes nothing.
TEST_F(EbookTest, RunWaitsForTheWorkFileAndSaysSoWhenItStaysHeld) {
    seedKufMarch();
    select(7, "01.03.2012", "31.03.2012");
    fs::create_directories(folder);
    const fs::path work = folder / "Kufnabav.txt";
    std::error_code ec;
    platform::FileHandle holder = platform::openFile(work, platform::Open::Append, ec);
    ASSERT_TRUE(holder) << ec.message();
    ASSERT_TRUE(platform::tryLockFile(holder.get(), ec)) << ec.message();
    std::fputs("pola tuđeg posla\r\n", holder.get());
    std::fflush(holder.get());
    auto p = params(1);
    p.turnWait = std::chrono::milliseconds(300);

    EbookResult r = FormiranjeEKUF(*st, p);

    EXPECT_FALSE(r.written);
    auto texts = shown();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "E-KUF nije kreiran. Radni file " + work.string() +
                            " koristi drugi posao (u ovom ili drugom primjerku programa) i nije se oslobodio za 0,3 s. "
                            "Pokušajte ponovo kad taj posao završi.");
    // The other run's lines are its own: nothing emptied them.
    EXPECT_EQ(readBytes(work), "pola tuđeg posla\r\n");
    EXPECT_FALSE(fs::exists(folder / "4400123456789_1203_1_01.csv"));

    // Given back while the run waits, the turn is taken and the run succeeds.
    msgs.sink.clear();
    p.turnWait = std::chrono::seconds(30);
    std::thread giveBack([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        holder.reset();
    });
    r = FormiranjeEKUF(*st, p);
    giveBack.join();
    ASSERT_TRUE(r.written);
    EXPECT_EQ(shown().back(), kDone);
    EXPECT_EQ(readBytes(r.file), golden("kuf_march.csv"));
    EXPECT_EQ(readBytes(work), "");
}

} // namespace
} // namespace tolvera::test
