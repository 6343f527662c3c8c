#include "app/program.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "books/windows/procedures.h"
#include "dictionary/error_manager.h"
#include "ebooks/windows/procedures.h"
#include "masterdata/windows/procedures.h"
#include "shell/server_setting.h"
#include "shell/settings_file.h"
#include "shell/windows/Main.h"
#include "shell/windows/kit.h"
#include "shell/windows/message_box_sink.h"
#include "shell/windows/qt_translations.h"
#include "processing/windows/procedures.h"
#include "vat/windows/procedures.h"
#include "shell/windows/session_end.h"

namespace {

QIcon programIcon() {
    QPixmap p(32, 32);
    p.fill(QColor(0x1f, 0x4e, 0x79));
    QPainter g(&p);
    g.setPen(Qt::white);
    QFont f("DejaVu Sans", 18, QFont::Bold);
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter, "T");
    return QIcon(p);
}

} // namespace

int runTolvera(int argc, char** argv, const std::function<void(tolvera::kit::Main&)>& started) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tolvera");
    QApplication::setWindowIcon(programIcon());
    // Qt's standard buttons and dialogs speak the users' language.
    tolvera::kit::installQtTranslations();

    // The error manager shows its messages as message boxes; a fatal one
    // ends the program after OK.
    tolvera::kit::MessageBoxSink sink;
    tolvera::errors().setSink(&sink);
    tolvera::errors().setProcedure("");

    // The settings manager on .\Tolvera1.INI; a missing file is no error.
    tolvera::kit::setDataDir(".");
    tolvera::SettingsFile settings(tolvera::kit::dataDir() / tolvera::SettingsFile::kFileName);
    settings.start();
    tolvera::useServerSetting(settings);

    tolvera::registerMasterdataWindows();
    tolvera::registerBooksWindows();
    tolvera::registerEbooksWindows();
    tolvera::registerVatWindows();
    tolvera::registerProcessingWindows();

    int rc = 0;
    {
        tolvera::kit::Main frame;
        frame.open();
        // A signal or the end of the user's session closes it as "&Izlaz" does.
        tolvera::kit::SessionEnd sessionEnd(frame);
        if (started) started(frame);
        rc = app.exec();
    }

    std::string err;
    settings.finish(&err);
    tolvera::errors().setSink(nullptr);
    return rc;
}
