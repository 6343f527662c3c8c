// Pages drawn to PDF and to an image: the fonts embedded with every
// Bosnian letter, nothing cut or spilling out of its box, the file whole or
// not there at all.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "shell/print/page_painter.h"
#include "shell/print/pdf_file.h"
#include "support/files.h"
#include "support/pdf_text.h"
#include "support/system.h"
#include "support/temp_dir.h"

namespace tolvera::report {
namespace {

namespace fs = std::filesystem;
using test::pdfText;

// Pages that print what a test gives them.
class Given : public FormReport {
public:
    explicit Given(std::vector<Page> pages, Orientation o = Orientation::Portrait)
        : FormReport(PageSetup{o, 24}), pages_(std::move(pages)) {}

protected:
    std::int64_t forms() const override { return static_cast<std::int64_t>(pages_.size()); }
    void form(PageBuilder& b, std::int64_t index) const override {
        const Page& from = pages_[static_cast<std::size_t>(index)];
        b.page().texts = from.texts;
        b.page().lines = from.lines;
        b.page().frames = from.frames;
    }

private:
    std::vector<Page> pages_;
};

Page letters(const std::string& extra = "") {
    Page p;
    PageBuilder b(p);
    b.text(Rect{40, 40, 400, 14}, "Čč Ćć Đđ Šš Žž" + extra, Face::Sans, 11);
    b.text(Rect{40, 60, 400, 14}, "Dobavljač d.o.o. Žepče", Face::SansBold, 11);
    b.field(40, 80, 12, 20, "Đurđevdan 1.234,56", 10);
    b.field(40, 100, 12, 20, "Šćepan -99.999,99", 10, Align::Left, Face::MonoBold);
    b.frame(Rect{30, 30, 420, 90});
    b.dotted(40, 300, 130);
    return p;
}

TEST(PdfFile, EmbedsTheFontsAndKeepsEveryBosnianLetter) {
    TOLVERA_NEEDS_PDF_TOOLS();
    test::TempDir dir;
    const fs::path pdf = dir / "letters.pdf";
    ASSERT_EQ(writePdf(Given({letters(), letters(" 2")}), pdf, "Test"), "");
    const std::string text = pdfText(pdf);
    EXPECT_EQ(test::missingInOrder(text, {"Čč Ćć Đđ Šš Žž", "Dobavljač d.o.o. Žepče", "Đurđevdan 1.234,56",
                                          "Šćepan -99.999,99", "Čč Ćć Đđ Šš Žž 2"}),
              "")
        << text;
    const std::string fonts = test::toolOutput("pdffonts", {test::hostPath(pdf)});
    for (const char* face : {"DejaVuSans ", "DejaVuSans-Bold", "DejaVuSansMono ", "DejaVuSansMono-Bold"})
        EXPECT_NE(fonts.find(face), std::string::npos) << face << "\n" << fonts;
    // Every font line says embedded ("yes" in the emb column).
    std::size_t lines = 0, embedded = 0, at = 0;
    while ((at = fonts.find("CID TrueType", at)) != std::string::npos) {
        ++lines;
        const std::size_t end = fonts.find('\n', at);
        embedded += fonts.substr(at, end - at).find(" yes ") != std::string::npos;
        at = end;
    }
    EXPECT_EQ(lines, 4u);
    EXPECT_EQ(embedded, lines);
    const std::string info = test::toolOutput("pdfinfo", {test::hostPath(pdf)});
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
}

// Ink (a non-white pixel) in the columns [x0, x1) of rows [y0, y1) of `img`.
bool inked(const QImage& img, int x0, int x1, int y0, int y1) {
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
            if (qGray(img.pixel(x, y)) < 200) return true;
    return false;
}

TEST(PagePainter, ATextWiderThanItsBoxIsDrawnNarrowerNotCutNorSpilling) {
    TOLVERA_NEEDS_PDF_TOOLS();
    Page p;
    p.width = kA4Short;
    p.height = kA4Long;
    PageBuilder b(p);
    const std::string longText = "Iznos zavisnih troškova, prevoza i ostalog";
    b.text(Rect{100, 100, 60, 12}, longText, Face::Sans, 9);                 // far too wide for 60 points
    b.text(Rect{100, 130, 60, 12}, "kratko", Face::Sans, 9, Align::Right);   // fits: right-aligned
    const double scale = 4; // pixels per point
    QImage img(static_cast<int>(p.width * scale), static_cast<int>(p.height * scale), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter painter(&img);
        paintPage(painter, p, scale);
    }
    // The long text fills its box to both ends and not a pixel beyond.
    EXPECT_TRUE(inked(img, 100 * 4, 104 * 4, 100 * 4, 112 * 4));
    EXPECT_TRUE(inked(img, 156 * 4, 160 * 4, 100 * 4, 112 * 4));
    EXPECT_FALSE(inked(img, 161 * 4, 300 * 4, 98 * 4, 114 * 4));
    EXPECT_FALSE(inked(img, 0, 99 * 4, 98 * 4, 114 * 4));
    // The short one ends at the box's right edge.
    EXPECT_TRUE(inked(img, 150 * 4, 160 * 4, 130 * 4, 142 * 4));
    EXPECT_FALSE(inked(img, 100 * 4, 120 * 4, 130 * 4, 142 * 4));

    // And the PDF holds it whole.
    test::TempDir dir;
    ASSERT_EQ(writePdf(Given({p}), dir / "long.pdf", "Test"), "");
    std::string text = pdfText(dir / "long.pdf");
    EXPECT_NE(text.find(longText), std::string::npos) << text;
}

TEST(PdfFile, IsWholeOrNotThere) {
    test::TempDir dir;
    // No page: nothing written, what was there stays.
    const fs::path kept = dir / "kept.pdf";
    test::writeBytes(kept, "%PDF-1.4 earlier");
    EXPECT_EQ(writePdf(Given({}), kept, "Test"), "Izvještaj nema stranica.");
    EXPECT_EQ(test::readBytes(kept), "%PDF-1.4 earlier");
    // A folder that does not exist: a message, and no file.
    const std::string err = writePdf(Given({letters()}), dir / "missing" / "x.pdf", "Test");
    EXPECT_NE(err, "");
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // A complete file replaces the earlier one; no work file is left beside it.
    ASSERT_EQ(writePdf(Given({letters()}), kept, "Test"), "");
    EXPECT_EQ(test::readBytes(kept).substr(0, 5), "%PDF-");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"kept.pdf"});
}

// The preview's "Save as PDF" writes through writePdf too: a PDF takes the
// place of a PDF or of nothing, never of another file or of the program's own.
TEST(PdfFile, ReplacesOnlyAPdf) {
    test::TempDir dir;
    struct Case {
        const char* name;
        const char* before; // nullptr: nothing there
        bool written;
        const char* says;
    } cases[] = {
        {"new.pdf", nullptr, true, ""},
        {"old.pdf", "%PDF-1.4 an earlier printout", true, ""},
        {"empty.pdf", "", true, ""},
        {"notes.txt", "the user's notes", false, "nije PDF"},
        {"book.pdf", "KU_PRE;KU_RED\r\n", false, "nije PDF"},
        {"KUFPED.sqlite", "SQLite format 3", false, "KUFPED.sqlite"},
        {"ppodac.SQLITE", nullptr, false, "PPODAC.sqlite"},
        {"KIFPED.sqlite-journal", nullptr, false, "KIFPED.sqlite-journal"},
        {"Tolvera1.INI", "%PDF-1.4 even so", false, "Tolvera1.INI"},
        {"Bris_in.txt", nullptr, false, "Bris_in.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = dir / c.name;
        if (c.before) test::writeBytes(target, c.before);
        const std::string err = writePdf(Given({letters()}), target, "Test");
        if (c.written) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(test::readBytes(target).substr(0, 5), "%PDF-");
            continue;
        }
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find(target.string()), std::string::npos) << err;
        EXPECT_EQ(fs::exists(target), c.before != nullptr);
        if (c.before) {
            EXPECT_EQ(test::readBytes(target), c.before);
        }
    }
    // A link is not followed, nor replaced.
    test::writeBytes(dir / "victim.txt", "victim");
    if (test::makeSymlink(dir / "victim.txt", dir / "link.pdf")) {
        EXPECT_NE(writePdf(Given({letters()}), dir / "link.pdf", "Test").find("simbolička veza"), std::string::npos);
        EXPECT_TRUE(fs::is_symlink(dir / "link.pdf"));
        EXPECT_EQ(test::readBytes(dir / "victim.txt"), "victim");
    }
}

} // namespace
} // namespace tolvera::report
