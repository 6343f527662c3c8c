#pragma once
// Qt's own texts in the users' language: the standard buttons of the
// message boxes ("Da", "Ne", "Odustani") and of Qt's dialogs (the file
// dialog of "Save as PDF", the page inputs of the preview). The program
// carries Qt's Croatian translation in itself, whose words for these are
// the Bosnian ones.
class QTranslator;

namespace tolvera::kit {

// Installs the translation on the application; the translator, or nullptr
// when it could not be read.
QTranslator* installQtTranslations();

} // namespace tolvera::kit
