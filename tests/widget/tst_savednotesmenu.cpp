#include "FakeNoteHost.h"
#include "FakeSettingsService.h"
#include "FakeTrayService.h"

#include "note/frmMain.h"
#include "savednotes/NoteRecord.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

// The note window's side of the saved-notes list: the submenu, its items, the reopen step and
// saving on close, against the in-memory store.
class tst_SavedNotesMenu : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void submenu_data();
    void submenu();
    void submenuFollowsTheStore();
    void deleteAllAsksFirst_data();
    void deleteAllAsksFirst();
    void choosingANoteHandsItOver();
    void copyThatCannotStartIsTold();
    void reopenedNoteTakesItsTitleAndText();
    void olderRecordIsAnnouncedBeforeTheWindowShows();
    void closeSaves_data();
    void closeSaves();
    void unsavedNoteStaysOpen_data();
    void unsavedNoteStaysOpen();

private:
    void seed(const QStringList &records);
    QStringList itemTexts() const;

    std::unique_ptr<FakeSettingsService> m_settings;
    std::unique_ptr<FakeTrayService> m_tray;
    std::unique_ptr<FakeNoteHost> m_host;
    std::unique_ptr<frmMain> m_form;
};

void tst_SavedNotesMenu::init()
{
    m_settings = std::make_unique<FakeSettingsService>();
    m_tray = std::make_unique<FakeTrayService>();
    m_host = std::make_unique<FakeNoteHost>();
    m_form = std::make_unique<frmMain>(*m_settings, *m_tray, *m_host);
}

void tst_SavedNotesMenu::cleanup()
{
    m_form.reset();
}

void tst_SavedNotesMenu::seed(const QStringList &records)
{
    m_settings->set("Notes", int(records.size()));
    for (int i = 0; i < records.size(); ++i)
        m_settings->set(qint16(i + 1), records.at(i));
}

QStringList tst_SavedNotesMenu::itemTexts() const
{
    QStringList texts;
    for (QAction *a : m_form->mnuRecent->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

void tst_SavedNotesMenu::submenu_data()
{
    QTest::addColumn<QVariant>("count");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("empty list: hidden") << QVariant(0) << false << QStringList {};
    QTest::newRow("count absent: hidden") << QVariant() << false << QStringList {};
    QTest::newRow("two notes, oldest first") << QVariant(2) << true << QStringList { "First", "Second" };
    QTest::newRow("damaged count below 0: shown, no items") << QVariant(-3) << true << QStringList {};
}

void tst_SavedNotesMenu::submenu()
{
    QFETCH(QVariant, count);
    QFETCH(bool, shown);
    QFETCH(QStringList, titles);
    m_settings->set(qint16(1), NoteRecord::build("First", "one"));
    m_settings->set(qint16(2), NoteRecord::build("Second", "two"));
    if (count.isValid())
        m_settings->set("Notes", count);

    m_form->UnloadRecentItem();
    m_form->LoadRecentItem();
    QCOMPARE(m_form->mnuRecent->menuAction()->isVisible(), shown);
    QCOMPARE(itemTexts().mid(2), titles);
    QCOMPARE(itemTexts().at(1), QStringLiteral("-"));
    QCOMPARE(m_form->intNotes, qint16(count.toInt()));
}

void tst_SavedNotesMenu::submenuFollowsTheStore()
{
    seed({ NoteRecord::build("Salt & pepper", "x") });
    m_form->LoadRecentItem();
    QCOMPARE(itemTexts().mid(2), QStringList { "Salt && pepper" });
    seed({ NoteRecord::build("A", "a"), NoteRecord::build("B", "b") });
    m_form->UnloadRecentItem();
    m_form->LoadRecentItem();
    QCOMPARE(itemTexts().mid(2), (QStringList { "A", "B" }));
    QCOMPARE(m_form->mnuRecentNotes.size(), 4);
    seed({});
    m_form->UnloadRecentItem();
    m_form->LoadRecentItem();
    QCOMPARE(itemTexts().size(), 2);
    QVERIFY(!m_form->mnuRecent->menuAction()->isVisible());
}

void tst_SavedNotesMenu::deleteAllAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("countAfter");
    QTest::newRow("yes empties the list") << true << 0;
    QTest::newRow("no keeps it") << false << 2;
}

void tst_SavedNotesMenu::deleteAllAsksFirst()
{
    QFETCH(bool, yes);
    QFETCH(int, countAfter);
    seed({ NoteRecord::build("A", "a"), NoteRecord::build("B", "b") });
    m_host->answer = yes ? NoteHost::Answer::Yes : NoteHost::Answer::No;
    m_form->LoadRecentItem();
    m_form->mnuRecentNotes.at(0)->trigger();
    QCOMPARE(m_host->messages, QStringList { "Plinnet: Are you sure you want to delete all notes?" });
    QCOMPARE(m_settings->get("Notes").toInt(), countAfter);
    QVERIFY(m_settings->get(qint16(2)).isValid()); // the records stay
}

void tst_SavedNotesMenu::choosingANoteHandsItOver()
{
    seed({ NoteRecord::build("A", "a"), NoteRecord::build("B", "b") });
    m_form->LoadRecentItem();
    m_form->mnuRecentNotes.at(3)->trigger(); // the item of record 2
    QCOMPARE(m_settings->get("IsNew").toInt(), 2);
    QCOMPARE(m_host->copiesStarted, 1);
    QVERIFY(m_host->messages.isEmpty());
    QCOMPARE(m_settings->get("Notes").toInt(), 2); // the new copy takes it out, not this one
}

void tst_SavedNotesMenu::copyThatCannotStartIsTold()
{
    seed({ NoteRecord::build("A", "a") });
    m_host->startSucceeds = false;
    m_form->LoadRecentItem();
    m_form->mnuRecentNotes.at(2)->trigger();
    QCOMPARE(m_settings->get("IsNew").toInt(), 0);
    QCOMPARE(m_host->messages.size(), 1);
    QVERIFY2(m_host->messages.at(0).contains(QStringLiteral("/nowhere/plinnet")),
             qPrintable(m_host->messages.at(0)));
}

void tst_SavedNotesMenu::reopenedNoteTakesItsTitleAndText()
{
    seed({ NoteRecord::build("A", "a"), NoteRecord::build("  Bee", "\n line\n"), NoteRecord::build("C", "c") });
    m_settings->set("IsNew", 2);
    m_form->startUp();
    QCOMPARE(m_form->Label1->text(), QStringLiteral("Bee"));
    QCOMPARE(m_form->txtWord->toPlainText(), QStringLiteral("\n line\n"));
    QCOMPARE(m_form->intReopen, qint16(2));
    QVERIFY(m_host->clockReads.isEmpty());
    QCOMPARE(m_settings->get("Notes").toInt(), 2);
    QCOMPARE(m_settings->get("IsNew").toInt(), 0);
    QTRY_COMPARE(itemTexts().mid(2), (QStringList { "A", "C" }));
}

void tst_SavedNotesMenu::olderRecordIsAnnouncedBeforeTheWindowShows()
{
    seed({ QStringLiteral("an old short note") });
    m_settings->set("IsNew", 1);
    bool visibleDuringMessage = true;
    m_host->onMessage = [&] { visibleDuringMessage = m_form->isVisible(); };
    m_form->startUp();
    QCOMPARE(m_host->messages,
             QStringList { "Plinnet old version text: This is text of old version of the program. "
                           "Save it so as you want." });
    QVERIFY(!visibleDuringMessage);
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->Label1->text(), QStringLiteral("OLD VERSION TEXT"));
    QCOMPARE(m_form->txtWord->toPlainText(), QStringLiteral("an old short note"));
}

void tst_SavedNotesMenu::closeSaves_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("text is saved unchanged") << "  note \n" << 1;
    QTest::newRow("only spaces: nothing") << "     " << 0;
    QTest::newRow("empty: nothing") << "" << 0;
}

void tst_SavedNotesMenu::closeSaves()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    m_form->startUp();
    m_form->txtWord->setPlainText(text);
    QVERIFY(m_form->Form_QueryUnload());
    QCOMPARE(m_settings->get("Notes").toInt(), count);
    if (count)
        QCOMPARE(m_settings->get(qint16(1)).toString(), NoteRecord::build("27.01.03 - 21:05", text));
}

void tst_SavedNotesMenu::unsavedNoteStaysOpen_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("told");
    QTest::newRow("store cannot be written") << false << "disk full";
    QTest::newRow("list is full") << true << "32767";
}

void tst_SavedNotesMenu::unsavedNoteStaysOpen()
{
    QFETCH(bool, full);
    QFETCH(QString, told);
    m_form->startUp();
    m_form->txtWord->setPlainText(QStringLiteral("precious"));
    if (full)
        m_settings->set("Notes", 32767);
    else
        m_settings->failWrites = true;

    QCloseEvent close;
    QApplication::sendEvent(m_form.get(), &close);
    QVERIFY(!close.isAccepted());
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->txtWord->toPlainText(), QStringLiteral("precious"));
    QCOMPARE(m_host->messages.size(), 1);
    QVERIFY2(m_host->messages.at(0).contains(told), qPrintable(m_host->messages.at(0)));
}

QTEST_MAIN(tst_SavedNotesMenu)
#include "tst_savednotesmenu.moc"
