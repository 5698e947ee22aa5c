// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteFixture.h"
#include "SeededList.h"

#include "app/Translation.h"
#include "dialogs/frmInput.h"
#include "note/NoticeLine.h"
#include "savednotes/NoteRecord.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <memory>

// The note in German and Russian: what the user reads follows the locale, what is stored does not.
class tst_Translation : public QObject
{
    Q_OBJECT
private slots:
    // Test mode sends QStandardPaths to directories of its own, so a test does not read or write
    // the user's real settings and data.
    void init() { QStandardPaths::setTestModeEnabled(true); }
    // Destroying a QTranslator also takes it out of the application. Without this the next row
    // would start in the last row's language, and the English rows of noticesFitTheNote, which
    // load nothing, would be measured in Russian or German.
    void cleanup() { m_translator.reset(); }

    void shippedLanguage_data();
    void shippedLanguage();
    void menuCaptions_data();
    void menuCaptions();
    void renameDialogAndToolkitTexts_data();
    void renameDialogAndToolkitTexts();
    void storedDataStaysEnglish();
    void noticesFitTheNote_data();
    void noticesFitTheNote();

private:
    // Call this before building a NoteFixture, so that texts set while the window is built or
    // started are already translated. It is only for languages with a translation: for "en"
    // install() returns null and the check here fails.
    void speak(const QString &language)
    {
        m_translator.reset(Translation::install({ language }));
        QVERIFY2(m_translator, qPrintable(language));
    }
    // Owns the installed translator; the language lasts as long as this pointer holds it.
    std::unique_ptr<QTranslator> m_translator;
};

// The list is in order of preference, and the first entry that is either shipped or English
// decides. "fr-FR, fr, ru" passes over both French entries and gives "ru"; "en-GB, de" stops at
// English, which needs no translation, and gives the empty string although German is shipped.
void tst_Translation::shippedLanguage_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("language");
    QTest::newRow("German in Germany") << QStringList { "de-DE", "de" } << "de";
    QTest::newRow("German in Austria") << QStringList { "de-AT" } << "de";
    QTest::newRow("Russian") << QStringList { "ru-RU", "ru" } << "ru";
    QTest::newRow("English: nothing to load") << QStringList { "en-US", "en" } << "";
    QTest::newRow("C locale") << QStringList { "C" } << "";
    QTest::newRow("French: English") << QStringList { "fr-FR", "fr" } << "";
    QTest::newRow("French, then Russian") << QStringList { "fr-FR", "fr", "ru" } << "ru";
    QTest::newRow("English before German") << QStringList { "en-GB", "de" } << "";
    QTest::newRow("nothing asked") << QStringList {} << "";
}

void tst_Translation::shippedLanguage()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, language);
    QCOMPARE(Translation::shippedLanguage(uiLanguages), language);
    // The two functions must agree: install() gives a translator exactly when a language was
    // found, so "de-AT" gives one and "C" gives null.
    QCOMPARE(Translation::install(uiLanguages) != nullptr, !language.isEmpty());
    // The pointer above was only compared with null, so what install() left behind is found again
    // among the application's direct children. Deleting it uninstalls it before the next row.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>(
        QString(), Qt::FindDirectChildrenOnly));
}

void tst_Translation::menuCaptions_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("captions");
    // In the order menu, hide, close; menuCaptions() reads them by index.
    QTest::addColumn<QStringList>("buttons");
    // Native text of the Clear item's shortcut. German has its own key names, while the Russian
    // row keeps the Latin ones.
    QTest::addColumn<QString>("clearKey");
    // The note menu from top to bottom (Show only in the tray's turn of it), then Delete All in
    // the saved-notes submenu.
    QTest::newRow("de") << "de"
                        << QStringList { "Ausblenden", "Anzeigen", "Neue Notiz",
                               "Gespeicherte Notizen", "Leeren", "Umbenennen", "Schließen",
                               "Alle gespeicherten Notizen löschen" }
                        << QStringList { "Menü", "Ausblenden", "Schließen" } << "Umschalt+Entf";
    QTest::newRow("ru") << "ru"
                        << QStringList { "Скрыть", "Показать", "Новая заметка",
                               "Сохранённые заметки", "Очистить", "Переименовать", "Закрыть",
                               "Удалить все сохранённые заметки" }
                        << QStringList { "Меню", "Скрыть", "Закрыть" } << "Shift+Del";
}

void tst_Translation::menuCaptions()
{
    QFETCH(QString, language);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, buttons);
    QFETCH(QString, clearKey);
    speak(language);
    NoteFixture f;
    f.startUp();

    QStringList shown;
    // Visibility is not asked for, so Show is listed even while it is hidden. Separators have no
    // caption and are left out: seven captions come from here and the eighth from the submenu.
    for (QAction *a : f.noteMenu()->actions()) {
        if (!a->isSeparator())
            shown << a->text();
    }
    shown << f.savedNotes()->actions().at(0)->text();
    QCOMPARE(shown, captions);
    // The keys beside the items are named as the language names them.
    QCOMPARE(
        f.control<QAction>("mnuClear")->shortcut().toString(QKeySequence::NativeText), clearKey);

    // The tool tips of the hover faces and the faces' names for a screen reader.
    QCOMPARE(f.control<QLabel>("Image6")->toolTip(), buttons.at(0));
    QCOMPARE(f.control<QLabel>("Image4")->toolTip(), buttons.at(1));
    QCOMPARE(f.control<QLabel>("Image2")->toolTip(), buttons.at(2));
    // The name is asked for through the accessibility interface, the way a screen reader gets it.
    // Image5 and Image6 must both carry the menu text, as Image3 and Image4 share the hide text
    // and Image1 and Image2 the close text.
    QCOMPARE(
        QAccessible::queryAccessibleInterface(f.control<QLabel>("Image5"))->text(QAccessible::Name),
        buttons.at(0));
    QCOMPARE(f.control<QLabel>("Image3")->toolTip(), buttons.at(1));
    QCOMPARE(f.control<QLabel>("Image1")->toolTip(), buttons.at(2));
}

void tst_Translation::renameDialogAndToolkitTexts_data()
{
    QTest::addColumn<QString>("language");
    // Window title, label, OK button and Cancel button, in the order the timer's lambda collects
    // them.
    QTest::addColumn<QStringList>("dialog");
    QTest::addColumn<QStringList>("question");
    // An edit menu entry is its caption, a tab and the key, so both the words and the key names
    // are checked.
    QTest::addColumn<QStringList>("editMenu");
    QTest::newRow("de") << "de"
                        << QStringList { "Umbenennen", "&Neuer Titel:", "&OK", "&Abbrechen" }
                        << QStringList { "Möchten Sie wirklich alle Notizen löschen?", "&Ja",
                               "&Nein" }
                        << QStringList { "&Rückgängig\tStrg+Z", "&Einfügen\tStrg+V" };
    QTest::newRow("ru") << "ru"
                        << QStringList { "Переименовать", "&Новое название:", "&ОК", "О&тмена" }
                        << QStringList { "Вы действительно хотите удалить все заметки?", "&Да",
                               "&Нет" }
                        << QStringList { "&Отменить\tCtrl+Z", "В&ставить\tCtrl+V" };
}

// The rename dialog, a question box and the text area's own edit menu, all in one language.
void tst_Translation::renameDialogAndToolkitTexts()
{
    QFETCH(QString, language);
    QFETCH(QStringList, dialog);
    QFETCH(QStringList, question);
    QFETCH(QStringList, editMenu);
    speak(language);
    NoteFixture f;
    f.startUp();

    QStringList seen;
    // The timer has to be set before the rename item is triggered: that call returns only after
    // the dialog is closed, so the lambda runs inside the dialog's own event loop. It reads the
    // texts, then rejects the dialog, which lets trigger() return with the list filled.
    QTimer::singleShot(0, [&] {
        auto *d = f.form->findChild<frmInput *>();
        QVERIFY(d);
        seen << d->windowTitle() << d->findChild<QLabel *>(QStringLiteral("Label"))->text()
             << d->findChild<QPushButton *>(QStringLiteral("cmdOK"))->text()
             << d->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->text();
        d->reject();
    });
    f.control<QAction>("mnuRename")->trigger();
    QCOMPARE(seen, dialog);

    // Delete All asks through the host; the real host shows Qt's question box with these words.
    QVERIFY(seedList(f.store, { NoteRecord::build({ "A", "a" }) }));
    // The list was seeded after start-up, so the submenu is loaded again before its first item,
    // Delete All, is triggered.
    f.form->LoadRecentItem();
    f.savedNotes()->actions().at(0)->trigger();
    QCOMPARE(f.host.messages, QStringList { "Plinnet: " + question.at(0) });
    // The box is never shown; it is built only to read the words Qt itself puts on the Yes and No
    // buttons.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Plinnet"), question.at(0),
        QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), question.at(1));
    QCOMPARE(box.button(QMessageBox::No)->text(), question.at(2));

    // The caller owns the menu that createStandardContextMenu() returns.
    std::unique_ptr<QMenu> menu(f.text()->createStandardContextMenu());
    QStringList items;
    for (QAction *a : menu->actions())
        items << a->text();
    // Only the listed entries must be present; others in the menu are not compared.
    for (const QString &item : editMenu)
        QVERIFY2(items.contains(item), qPrintable(items.join(u'|')));
}

// A German note's title and record are what an English note would store, even for the title an
// older record takes; only the message about it is translated.
void tst_Translation::storedDataStaysEnglish()
{
    // The seeded record is bare text without a title. With IsNew set, start-up opens it as the
    // note, and the count of stored notes goes from 1 to 0.
    speak(QStringLiteral("de"));
    NoteFixture f;
    QVERIFY(seedList(f.store, { QStringLiteral("an old short note") }));
    f.store.set("IsNew", 1);
    f.startUp();
    QCOMPARE(f.host.messages,
        QStringList { "Plinnet – Text einer alten Version: Dies ist ein Text aus einer alten "
                      "Version des Programms. Speichern Sie ihn so, wie Sie möchten." });
    QCOMPARE(f.title()->text(), QStringLiteral("OLD VERSION TEXT"));
    QCOMPARE(f.form->accessibleName(), QStringLiteral("OLD VERSION TEXT"));
    // The record leaves the list only once the event loop has run, so this waits instead of
    // comparing at once.
    QTRY_COMPARE(f.store.get("Notes").toInt(), 0);

    // Called directly rather than through close(), so that the note is saved and the store can
    // still be read afterwards. The note goes back as record 1, now with its title.
    QVERIFY(f.form->Form_QueryUnload());
    QCOMPARE(f.store.get("Notes").toInt(), 1);
    QCOMPARE(f.store.get(qint16(1)).toString(),
        NoteRecord::build(
            { QStringLiteral("OLD VERSION TEXT"), QStringLiteral("an old short note") }));

    // A new note's default title is stored too, so it keeps its fixed form under German.
    NoteFixture fresh;
    fresh.startUp();
    QCOMPARE(fresh.title()->text(), QStringLiteral("27.01.03 - 21:05"));
}

void tst_Translation::noticesFitTheNote_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("undo");

    struct Notice
    {
        const char *context;
        const char *source;
        // The count put in place of %n, which also picks the plural form: in Russian 3 and 25 take
        // different ones. -1 means the text has no count.
        int n;
        bool undo;
    };
    // Every line the note shows over its text, with counts that give each plural form.
    // clang-format off
    const Notice notices[] = {
        { "SavedNotesMenu", "The saved note was deleted.", -1, true },
        { "SavedNotesMenu", "All %n saved notes were deleted.", 2, true },
        { "SavedNotesMenu", "All %n saved notes were deleted.", 5, true },
        { "SavedNotesMenu", "All %n saved notes were deleted.", 32767, true },
        { "SavedNotesMenu", "The note is back in Saved Notes.", -1, false },
        { "SavedNotesMenu", "%n notes are back in Saved Notes.", 3, false },
        { "SavedNotesMenu", "%n notes are back in Saved Notes.", 25, false },
        { "SavedNotesMenu", "Those notes are no longer kept, so they cannot come back.", -1, false },
        { "DraftKeeper", "1 note that did not close properly is back in Saved Notes.", -1, false },
        { "DraftKeeper", "%n notes that did not close properly are back in Saved Notes.", 3, false },
        { "DraftKeeper", "%n notes that did not close properly are back in Saved Notes.", 25, false },
        { "StoreWait", "The notes store is busy. Plinnet carries on as soon as it is free.", -1, false },
        { "frmMain", "The notes store is busy. This note will be saved and closed as soon as it is free.", -1, false },
    };
    // clang-format on
    for (const char *language : { "en", "de", "ru" }) {
        // Thirteen notices in three languages make 39 rows. The count is part of the row name
        // because some texts appear with several counts.
        for (const Notice &n : notices) {
            QTest::addRow("%s: %s (%d)", language, n.source, n.n)
                << language << n.context << n.source << n.n << n.undo;
        }
    }
}

// Each line over the note's text, in each language, shown whole on a note of the default size:
// no word runs past the edge and no line below the text box's bottom.
void tst_Translation::noticesFitTheNote()
{
    QFETCH(QString, language);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(int, n);
    QFETCH(bool, undo);
    // English is the source text, so there is no translator to load; translate() then returns the
    // source with %n filled in.
    if (language != u"en")
        speak(language);
    NoteFixture f;
    f.startUp();
    // The checks below mean something only at this size; a larger default would let longer texts
    // pass.
    QCOMPARE(f.form->size(), QSize(200, 105));

    // Context and source together are the lookup key. If the wording in the table differs from the
    // translated source, the untranslated text comes back and is measured instead.
    const QString text
        = QCoreApplication::translate(qPrintable(context), qPrintable(source), nullptr, n);
    auto *notice = f.form->findChild<NoticeLine *>();
    QVERIFY(notice);
    if (undo) {
        // The callback is empty because the link is never clicked; it is there for the room it
        // takes.
        notice->showNotice(text, QCoreApplication::translate("SavedNotesMenu", "Undo"),
            QKeyCombination(Qt::ControlModifier, Qt::Key_Z), [] {});
    } else {
        notice->showNotice(text);
    }
    QVERIFY(notice->isVisible());

    const QRect shown = f.text()->rect();
    QVERIFY2(shown.contains(notice->geometry()),
        qPrintable(QStringLiteral("%1 is %2 px high in a text box of %3")
                       .arg(text)
                       .arg(notice->height())
                       .arg(shown.height())));
    // Lines break between words, so the widest single word decides whether anything is cut. With a
    // contents width of 180 and a margin of 4, say, a word may be 172 px wide.
    const int room = notice->contentsRect().width() - 2 * notice->margin();
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        QVERIFY2(notice->fontMetrics().horizontalAdvance(word) <= room,
            qPrintable(QStringLiteral("\"%1\" is cut in %2").arg(word, text)));
    }
    if (undo) {
        auto *link = notice->findChild<QLabel *>(QStringLiteral("noticeAction"));
        QVERIFY(link && link->isVisible());
        QVERIFY(notice->rect().contains(link->geometry()));
        // The link must name the key in the current language, such as Strg+Z in German.
        QVERIFY2(link->text().contains(
                     QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText)),
            qPrintable(link->text()));
        // The message's column ends where the link begins, or above it.
        const int m = notice->margin();
        // The area left for text inside the margins. Rectangles that only adjoin do not intersect,
        // so a link starting right at the column's edge passes.
        const QRect column = notice->contentsRect().adjusted(m, m, -m, -m);
        QVERIFY(!column.intersects(link->geometry()));
    }
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_Translation)
#include "tst_translation.moc"
