/*
 * Loads Qt's Croatian texts from the program's resources and installs them, deleting the
 * translator when either step fails.
 */
#include "shell/windows/qt_translations.h"

#include <QCoreApplication>
#include <QTranslator>

namespace tolvera::kit {

QTranslator* installQtTranslations() {
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral(":/translations/qtbase_hr.qm")) || !QCoreApplication::installTranslator(t)) {
        delete t;
        return nullptr;
    }
    return t;
}

} // namespace tolvera::kit
