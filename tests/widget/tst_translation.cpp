#include "NoteFixture.h"
#include "SeededList.h"

#include "app/Translation.h"
#include "dialogs/frmInput.h"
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
    void init() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { m_translator.reset(); }

    void shippedLanguage_data();
    void shippedLanguage();
    void menuCaptions_data();
    void menuCaptions();
    void renameDialogAndToolkitTexts_data();
    void renameDialogAndToolkitTexts();
    void storedDataStaysEnglish();

private:
    void speak(const QString &language)
    {
        m_translator.reset(Translation::install({ language }));
        QVERIFY2(m_translator, qPrintable(language));
    }
    std::unique_ptr<QTranslator> m_translator;
};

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
    QCOMPARE(Translation::install(uiLanguages) != nullptr, !language.isEmpty());
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>());
}

void tst_Translation::menuCaptions_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("buttons");
    // The note menu from top to bottom (Show only in the tray's turn of it), then Delete All in
    // the saved-notes submenu.
    QTest::newRow("de") << "de"
                        << QStringList { "Ausblenden", "Anzeigen", "Neue Notiz",
                               "Gespeicherte Notizen", "Leeren", "Umbenennen", "Schließen",
                               "Alle gespeicherten Notizen löschen" }
                        << QStringList { "Menü", "Ausblenden", "Schließen" };
    QTest::newRow("ru") << "ru"
                        << QStringList { "Скрыть", "Показать", "Новая заметка",
                               "Сохранённые заметки", "Очистить", "Переименовать", "Закрыть",
                               "Удалить все сохранённые заметки" }
                        << QStringList { "Меню", "Скрыть", "Закрыть" };
}

void tst_Translation::menuCaptions()
{
    QFETCH(QString, language);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, buttons);
    speak(language);
    NoteFixture f;
    f.startUp();

    QStringList shown;
    for (QAction *a : f.noteMenu()->actions()) {
        if (!a->isSeparator())
            shown << a->text();
    }
    shown << f.savedNotes()->actions().at(0)->text();
    QCOMPARE(shown, captions);
    // The keys beside the items read as on the keyboard, whatever the language.
    QCOMPARE(f.control<QAction>("mnuClear")->shortcut().toString(QKeySequence::NativeText),
        QStringLiteral("Shift+Del"));

    // The tool tips of the hover faces and the faces' names for a screen reader.
    QCOMPARE(f.control<QLabel>("Image6")->toolTip(), buttons.at(0));
    QCOMPARE(f.control<QLabel>("Image4")->toolTip(), buttons.at(1));
    QCOMPARE(f.control<QLabel>("Image2")->toolTip(), buttons.at(2));
    QCOMPARE(
        QAccessible::queryAccessibleInterface(f.control<QLabel>("Image5"))->text(QAccessible::Name),
        buttons.at(0));
    QCOMPARE(f.control<QLabel>("Image3")->toolTip(), buttons.at(1));
    QCOMPARE(f.control<QLabel>("Image1")->toolTip(), buttons.at(2));
}

void tst_Translation::renameDialogAndToolkitTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("dialog");
    QTest::addColumn<QStringList>("question");
    QTest::addColumn<QStringList>("editMenu");
    QTest::newRow("de") << "de"
                        << QStringList { "Umbenennen", "&Neuer Titel:", "&OK", "&Abbrechen" }
                        << QStringList { "Möchten Sie wirklich alle Notizen löschen?", "&Ja",
                               "&Nein" }
                        << QStringList { "&Rückgängig\tCtrl+Z", "&Einfügen\tCtrl+V" };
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
    QVERIFY(seedList(f.store, { NoteRecord::build("A", "a") }));
    f.form->LoadRecentItem();
    f.savedNotes()->actions().at(0)->trigger();
    QCOMPARE(f.host.messages, QStringList { "Plinnet: " + question.at(0) });
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Plinnet"), question.at(0),
        QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), question.at(1));
    QCOMPARE(box.button(QMessageBox::No)->text(), question.at(2));

    std::unique_ptr<QMenu> menu(f.text()->createStandardContextMenu());
    QStringList items;
    for (QAction *a : menu->actions())
        items << a->text();
    for (const QString &item : editMenu)
        QVERIFY2(items.contains(item), qPrintable(items.join(u'|')));
}

// A German note's title and record are what an English note would store, even for the title an
// older record takes; only the message about it is translated.
void tst_Translation::storedDataStaysEnglish()
{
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
    QTRY_COMPARE(f.store.get("Notes").toInt(), 0);

    QVERIFY(f.form->Form_QueryUnload());
    QCOMPARE(f.store.get("Notes").toInt(), 1);
    QCOMPARE(f.store.get(qint16(1)).toString(),
        NoteRecord::build(QStringLiteral("OLD VERSION TEXT"), QStringLiteral("an old short note")));

    NoteFixture fresh;
    fresh.startUp();
    QCOMPARE(fresh.title()->text(), QStringLiteral("27.01.03 - 21:05"));
}

QTEST_MAIN(tst_Translation)
#include "tst_translation.moc"
