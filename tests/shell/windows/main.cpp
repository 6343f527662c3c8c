// The window tests run in one QApplication under Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
#ifdef _WIN32
    // The offscreen platform on Windows knows no system font and would take
    // the first of its folder (a monospaced one): the Linux one, as there.
    QApplication::setFont(QFont("DejaVu Sans", 9));
    QFontDatabase::families(); // read the folder now, not when the first window measures
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
