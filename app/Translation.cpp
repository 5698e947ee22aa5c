// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translation.h"

#include "app/AppLog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Texts that Qt itself shows in a note: the buttons of the message boxes and the edit menus of
// the text area and the rename box. They are translated along with ours, so a German note shows
// no English word even where Qt's own translations are not installed.
// clang-format off
[[maybe_unused]] const char *const kToolkitTexts[] = {
    QT_TRANSLATE_NOOP("QPlatformTheme", "OK"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "&Yes"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "&No"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "&Undo"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "&Redo"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "Cu&t"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "&Copy"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "&Paste"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "Delete"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "Select All"),
    QT_TRANSLATE_NOOP("QLineEdit", "&Undo"),
    QT_TRANSLATE_NOOP("QLineEdit", "&Redo"),
    QT_TRANSLATE_NOOP("QLineEdit", "Cu&t"),
    QT_TRANSLATE_NOOP("QLineEdit", "&Copy"),
    QT_TRANSLATE_NOOP("QLineEdit", "&Paste"),
    QT_TRANSLATE_NOOP("QLineEdit", "Delete"),
    QT_TRANSLATE_NOOP("QLineEdit", "Select All"),
};
// clang-format on

} // namespace

namespace Translation {

QString shippedLanguage(const QStringList &uiLanguages)
{
    for (const QString &tag : uiLanguages) {
        const QString language = tag.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        if (language == u"de" || language == u"ru")
            return language;
        // English, or the C locale, which reads as English: the user wants no other language
        // more than this one.
        if (language == u"en" || language == u"c" || language == u"posix")
            return {};
    }
    return {};
}

QTranslator *install(const QStringList &uiLanguages)
{
    // Most notes start in English: they decide from the locale's name alone and load nothing.
    const QString language = shippedLanguage(uiLanguages);
    if (language.isEmpty())
        return nullptr;
    // Compiled into the program, so loading it reads no file.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral(":/i18n/plinnet_%1.qm").arg(language))) {
        delete translator;
        return nullptr;
    }
    // Qt's own texts in the same language, the key names among them (Ctrl is Strg in German).
    // Installed first, so that ours come first where both have a text. Owned by ours, so they
    // go together.
    auto *toolkit = new QTranslator(translator);
    const QString toolkitFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (toolkit->load(QStringLiteral("qtbase_") + language, toolkitFolder))
        QCoreApplication::installTranslator(toolkit);
    else
        qCWarning(lcApp, "Qt's own texts in %s are not installed in %s; key names stay English",
            qPrintable(language), qPrintable(toolkitFolder));
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace Translation
