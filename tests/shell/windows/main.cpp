// The window tests run in one QApplication under Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace {
#ifdef _WIN32
// Without its font folder every text would measure as a row of boxes, and
// no window would open at the size it has for a user. Checked before the
// tests run (not when they are only listed); not as a fatal failure, which
// would only make the tests skip.
class FontFolder : public ::testing::Environment {
public:
    void SetUp() override {
        EXPECT_TRUE(QFontDatabase::families().contains("DejaVu Sans"))
            << "no DejaVu Sans in the font folder QT_QPA_FONTDIR (\"" << qgetenv("QT_QPA_FONTDIR").constData() << "\")";
    }
};
#endif
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
#ifdef _WIN32
    // Set here, not by the test runner: Wine hands no QT_ variable of Linux
    // on to a Windows program.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR")) qputenv("QT_QPA_FONTDIR", TOLVERA_FONT_FOLDER);
#endif
    QApplication app(argc, argv);
#ifdef _WIN32
    // The offscreen platform on Windows knows no system font and would take
    // the first of its folder: the Linux one, as there.
    QApplication::setFont(QFont("DejaVu Sans", 9));
    ::testing::AddGlobalTestEnvironment(new FontFolder);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
