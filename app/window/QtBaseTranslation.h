// Qt's own texts (the file dialog's buttons and labels, the context menus of text fields) in the interface
// language: Qt's base translation installed for the Chinese interface, none for English, where Qt's texts
// are already English.
#pragma once

#include <QTranslator>

class QtBaseTranslation {
  public:
    QtBaseTranslation() = default;
    QtBaseTranslation(const QtBaseTranslation&) = delete;
    QtBaseTranslation& operator=(const QtBaseTranslation&) = delete;

    // Installs the translation that language (1 Chinese, otherwise English) needs and removes any other.
    // False when a translation is needed but cannot be loaded: Qt's texts then stay English.
    bool Apply(qint64 language);

  private:
    // Its own destructor removes it from the application.
    QTranslator translator_;
    // The installed translation's file name ("qtbase_zh_CN"), empty when none is installed.
    QString installed_;
};
