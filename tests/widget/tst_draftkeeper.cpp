// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteFixture.h"
#include "SeededList.h"

#include "savednotes/Drafts.h"
#include "savednotes/NoteRecord.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Each test types into or closes a real note window and then reads the fixture's store:
// draftWrites holds the writes in order, drafts what is kept at that moment. Drafts written after
// a pause are waited for with the QTRY macros; plain comparisons mark what must already be done.
class tst_DraftKeeper : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typingKeepsOneDraftAfterThePause();
    void emptiedNoteDropsItsDraft();
    void renameKeepsTheDraftAtOnce();
    void closeLeavesNoDraft();
    void reopenedNoteIsKeptAsItLeavesTheList();
    void recoveredNotesAreToldOnceWithoutTakingTheKeys();

private:
    void startAndWaitForWindow();
    std::unique_ptr<NoteFixture> f;
};

void tst_DraftKeeper::init()
{
    // The window is not started here, because some tests have to fill the store before start-up
    // reads it.
    f = std::make_unique<NoteFixture>();
}

void tst_DraftKeeper::cleanup()
{
    f.reset();
}

void tst_DraftKeeper::startAndWaitForWindow()
{
    // The spy must be there before start-up begins. wait() counts only signals that arrive while
    // it waits, so shownOnScreen has to come from the event loop after startUp() has returned.
    QSignalSpy shown(f->form.get(), &frmMain::shownOnScreen);
    f->startUp();
    QVERIFY(shown.wait());
    QApplication::processEvents();
}

void tst_DraftKeeper::typingKeepsOneDraftAfterThePause()
{
    startAndWaitForWindow();
    QTest::keyClicks(f->text(), QStringLiteral("buy milk"));
    // No key waits for the store.
    QVERIFY(f->store.draftWrites.isEmpty());
    // Eight keys, one write: the pause starts over while typing goes on, and the single draft
    // holds the full text.
    QTRY_COMPARE(f->store.draftWrites.size(), 1);
    QCOMPARE(f->store.draftWrites.first(),
        NoteRecord::build({ f->title()->text(), QStringLiteral("buy milk") }));
    QCOMPARE(f->store.draftOwners(), QList<DraftOwner> { Drafts::thisProcess() });
}

void tst_DraftKeeper::emptiedNoteDropsItsDraft()
{
    startAndWaitForWindow();
    QTest::keyClicks(f->text(), QStringLiteral("x"));
    QTRY_COMPARE(f->store.drafts.size(), 1);
    f->text()->selectAll();
    // The space replaces the selected text, so the note is left with a blank alone, and that
    // counts as empty.
    QTest::keyClick(f->text(), Qt::Key_Space);
    QTRY_VERIFY(f->store.drafts.isEmpty());
}

void tst_DraftKeeper::renameKeepsTheDraftAtOnce()
{
    startAndWaitForWindow();
    QTest::keyClicks(f->text(), QStringLiteral("list"));
    QTRY_COMPARE(f->store.draftWrites.size(), 1);
    // The rename dialog holds up mnuRename_Click() until it is closed, so its answer is queued
    // beforehand and runs from the dialog's own event loop.
    QTimer::singleShot(0, this, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        auto *input = dialog->findChild<QLineEdit *>(QStringLiteral("InputText"));
        // Typing then replaces the title already in the field instead of adding to it.
        input->selectAll();
        QTest::keyClicks(input, "Shopping");
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    f->form->mnuRename_Click();
    // Compared without waiting: the second write has to be made by the time the command returns.
    QCOMPARE(f->store.draftWrites.size(), 2);
    QCOMPARE(f->store.draftWrites.last(),
        NoteRecord::build({ QStringLiteral("Shopping"), QStringLiteral("list") }));
}

void tst_DraftKeeper::closeLeavesNoDraft()
{
    startAndWaitForWindow();
    QTest::keyClicks(f->text(), QStringLiteral("keep me"));
    QTRY_COMPARE(f->store.drafts.size(), 1);
    QTest::keyClicks(f->text(), QStringLiteral(" too"));
    // With the fixture's host, closing ends in this exception instead of ending the test program.
    // It comes before the pause after " too" is over, so the saved note must be taken from the
    // text and not from the last draft.
    QVERIFY_THROWS_EXCEPTION(FakeNoteHost::Ended, f->form->close());
    QCOMPARE(f->store.get(qint16(1)).toString(),
        NoteRecord::build({ f->title()->text(), QStringLiteral("keep me too") }));
    QVERIFY(f->store.drafts.isEmpty());
    // Nothing keeps a draft once the note is saved, not even its window going away.
    f->form->hide();
    QVERIFY(f->store.drafts.isEmpty());
}

void tst_DraftKeeper::reopenedNoteIsKeptAsItLeavesTheList()
{
    const QString record = NoteRecord::build({ QStringLiteral("Plans"), QStringLiteral("walk") });
    QVERIFY(seedList(f->store, { record }));
    // Set before start-up, which then opens the one seeded note.
    f->store.set("IsNew", 1);
    startAndWaitForWindow();
    QCOMPARE(f->store.get("Notes"), QVariant(0));
    // The note has left the list, so without a draft written at start-up its text would be nowhere
    // in the store. Nothing has been typed that could have caused the write.
    QCOMPARE(f->store.readDraft(Drafts::thisProcess()), QVariant(record));
}

void tst_DraftKeeper::recoveredNotesAreToldOnceWithoutTakingTheKeys()
{
    const QString record = NoteRecord::build({ QStringLiteral("Lost"), QStringLiteral("found") });
    // The owner differs from this process, so start-up must treat the draft as left behind and
    // move it into the list as note 1.
    f->store.putDraft({ 4242, 7, QStringLiteral("an-earlier-boot") }, record);
    startAndWaitForWindow();
    QCOMPARE(f->store.get("Notes"), QVariant(1));
    QCOMPARE(f->store.get(qint16(1)), QVariant(record));
    // Once in the list the draft must go, or the next start would recover the same note again.
    QVERIFY(f->store.drafts.isEmpty());

    auto *notice = f->form->findChild<QLabel *>(QStringLiteral("noticeLine"));
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QVERIFY2(notice->text().contains(QLatin1String("1 note")), qPrintable(notice->text()));
    QCOMPARE(notice->focusPolicy(), Qt::NoFocus);
    // The next key goes to the text, and the line goes away.
    QTest::keyClick(f->text(), Qt::Key_A);
    QVERIFY(!notice->isVisible());
    // The key that dismisses the line must not be swallowed: it still arrives in the text.
    QCOMPARE(f->text()->toPlainText(), QStringLiteral("a"));
}

QTEST_MAIN(tst_DraftKeeper)
#include "tst_draftkeeper.moc"
