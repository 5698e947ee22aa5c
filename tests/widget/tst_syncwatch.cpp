// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteFixture.h"
#include "SeededList.h"

#include "note/NoticeLine.h"
#include "note/SavedNotesMenu.h"
#include "note/SyncWatch.h"
#include "savednotes/NoteRecord.h"
#include "savednotes/SavedNotesList.h"
#include "savednotes/SyncFolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// A note window over a sync folder: what the folder does reaches the list with nothing else
// from the note, and what the note does to the list reaches the folder at once.
class tst_SyncWatch : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void noFolderRunsNothing();
    void folderChangesReachTheList_data();
    void folderChangesReachTheList();
    void closedNoteWritesItsFile();
    void reopenedNoteFileGoesOnceTheWindowIsUp();
    void deleteAllAndItsUndoReachTheFolder();
    void menuOpeningStartsAStepBesideIt();
    void noticeLineTellsOfAWait_data();
    void noticeLineTellsOfAWait();

private:
    void startAndWaitForWindow();
    // The folder set and holding these files (name, bytes; oldest first), the note up over it
    // and its first step done.
    bool startOverFolder(const QList<std::pair<QString, QByteArray>> &files);
    SyncWatch *watch() const { return f->form->findChild<SyncWatch *>(); }
    NoticeLine *notice() const { return f->form->findChild<NoticeLine *>(); }
    QString file(const QString &name) const
    {
        return m_dir->filePath(QStringLiteral("notes/") + name);
    }
    QString folder() const { return m_dir->filePath(QStringLiteral("notes")); }
    bool setFolder() { return SyncFolder::setFolder(f->store, folder()); }
    QStringList titles() { return SavedNotesList::readListing(f->store).captions; }

    std::unique_ptr<NoteFixture> f;
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

bool put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void tst_SyncWatch::init()
{
    f = std::make_unique<NoteFixture>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(folder()));
}

void tst_SyncWatch::cleanup()
{
    f.reset();
    m_dir.reset();
}

void tst_SyncWatch::startAndWaitForWindow()
{
    QSignalSpy shown(f->form.get(), &frmMain::shownOnScreen);
    f->startUp();
    QVERIFY(shown.wait());
    QApplication::processEvents();
}

bool tst_SyncWatch::startOverFolder(const QList<std::pair<QString, QByteArray>> &files)
{
    if (!setFolder())
        return false;
    for (const auto &[name, bytes] : files) {
        if (!put(file(name), bytes))
            return false;
    }
    startAndWaitForWindow();
    QSignalSpy stepped(watch(), &SyncWatch::stepped);
    f->form->startSyncFolder();
    return !QTest::currentTestFailed() && stepped.wait();
}

void tst_SyncWatch::noFolderRunsNothing()
{
    startAndWaitForWindow();
    QSignalSpy stepped(watch(), &SyncWatch::stepped);
    f->form->startSyncFolder();
    emit f->noteMenu()->aboutToShow();
    QVERIFY(!watch()->watching());
    QVERIFY(!watch()->stepRunning());
    // Nor does a note closed with text run a step.
    f->text()->setPlainText(QStringLiteral("kept"));
    QVERIFY_THROWS_EXCEPTION(FakeNoteHost::Ended, f->form->close());
    QCOMPARE(stepped.count(), 0);
    QVERIFY(QDir(folder()).isEmpty());
}

using Change = std::function<bool(const QString &folder)>;
using Check = std::function<bool(tst_SyncWatch *, NoteFixture &)>;

void tst_SyncWatch::folderChangesReachTheList_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("firstText");

    const auto at = [](const QString &folder, const char *name) {
        return folder + QLatin1Char('/') + QLatin1String(name);
    };
    QTest::newRow("a file dropped in")
        << Change([=](const QString &d) { return put(at(d, "Groceries.txt"), "milk\n"); })
        << QStringList { "Errands", "Later", "Groceries" } << "post the letter";
    // What a sync tool does: a hidden temporary file, renamed into place.
    QTest::newRow("a file renamed into place") << Change([=](const QString &d) {
        return put(at(d, ".syncthing.Groceries.txt.tmp"), "milk\n")
            && QFile::rename(at(d, ".syncthing.Groceries.txt.tmp"), at(d, "Groceries.txt"));
    }) << QStringList { "Errands", "Later", "Groceries" }
                                               << "post the letter";
    // An editor that writes the file over in place: no entry of the folder changes.
    QTest::newRow("a file written over in place") << Change([=](const QString &d) {
        QFile file(at(d, "Errands.txt"));
        return file.open(QIODevice::ReadWrite) && file.write("pick up the parcel\n") > 0;
    }) << QStringList { "Errands", "Later" } << "pick up the parcel";
    QTest::newRow("a file removed")
        << Change([=](const QString &d) { return QFile::remove(at(d, "Errands.txt")); })
        << QStringList { "Later" } << "read the book";
}

void tst_SyncWatch::folderChangesReachTheList()
{
    QFETCH(Change, change);
    QFETCH(QStringList, listed);
    QFETCH(QString, firstText);
    QVERIFY(startOverFolder(
        { { "Errands.txt", "post the letter\n" }, { "Later.txt", "read the book\n" } }));
    QCOMPARE(titles(), (QStringList { "Errands", "Later" }));
    // Let the note go idle first: the change alone must bring the next step.
    QTest::qWait(50);
    QVERIFY(change(folder()));
    QTRY_COMPARE(titles(), listed);
    if (!firstText.isEmpty()) {
        QTRY_COMPARE(
            NoteRecord::split(SavedNotesList::readListedRecord(f->store, 1)).text.trimmed(),
            firstText);
    }
}

void tst_SyncWatch::closedNoteWritesItsFile()
{
    QVERIFY(setFolder());
    startAndWaitForWindow();
    f->form->startSyncFolder();
    f->title()->setText(QStringLiteral("Plans"));
    f->text()->setPlainText(QStringLiteral("walk the dog"));
    QVERIFY_THROWS_EXCEPTION(FakeNoteHost::Ended, f->form->close());
    // Written before the process ends, not at a later step.
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList { "Plans.txt" });
    QVERIFY(contents(file(QStringLiteral("Plans.txt"))).startsWith("walk the dog"));
}

void tst_SyncWatch::reopenedNoteFileGoesOnceTheWindowIsUp()
{
    QVERIFY(seedList(
        f->store, { NoteRecord::build({ QStringLiteral("Plans"), QStringLiteral("walk") }) }));
    QVERIFY(setFolder());
    QVERIFY(SyncFolder::run(f->store).done);
    QVERIFY(QFile::exists(file(QStringLiteral("Plans.txt"))));
    f->store.set("IsNew", 1);
    QSignalSpy shown(f->form.get(), &frmMain::shownOnScreen);
    f->startUp();
    QCOMPARE(f->title()->text(), QStringLiteral("Plans"));
    // Until the window is up the note may still not come to be: its file stays.
    QVERIFY(QFile::exists(file(QStringLiteral("Plans.txt"))));
    QVERIFY(shown.wait());
    QApplication::processEvents();
    QVERIFY(!QFile::exists(file(QStringLiteral("Plans.txt"))));
    QVERIFY(titles().isEmpty());
}

void tst_SyncWatch::deleteAllAndItsUndoReachTheFolder()
{
    QVERIFY(seedList(f->store,
        { NoteRecord::build({ QStringLiteral("A"), QStringLiteral("a") }),
            NoteRecord::build({ QStringLiteral("B"), QStringLiteral("b") }) }));
    QVERIFY(setFolder());
    QVERIFY(SyncFolder::run(f->store).done);
    const QStringList files = { "A.txt", "B.txt" };
    QCOMPARE(QDir(folder()).entryList(QDir::Files), files);
    startAndWaitForWindow();
    f->form->startSyncFolder();
    f->host.answer = NoteHost::Answer::Yes;
    f->form->LoadRecentItem();
    f->savedNotes()->actions().at(0)->trigger();
    QVERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());
    f->text()->setFocus();
    QTest::keyClick(f->text(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(titles(), (QStringList { "A", "B" }));
    QCOMPARE(QDir(folder()).entryList(QDir::Files), files);
}

void tst_SyncWatch::menuOpeningStartsAStepBesideIt()
{
    QVERIFY(startOverFolder({ { "Errands.txt", "post the letter\n" } }));
    QVERIFY(put(file(QStringLiteral("Groceries.txt")), "milk\n"));
    f->form->PopupFormMenu(30, 30);
    // The menu shows the list as it was; the step runs beside it, not before it opens.
    QVERIFY(watch()->stepRunning());
    QCOMPARE(f->savedNotes()->actions().size(), SavedNotesMenu::FirstNoteItem + 1);
    f->noteMenu()->hide();
    QTRY_COMPARE(titles(), (QStringList { "Errands", "Groceries" }));
    f->form->PopupFormMenu(30, 30);
    QCOMPARE(f->savedNotes()->actions().size(), SavedNotesMenu::FirstNoteItem + 2);
    f->noteMenu()->hide();
}

void tst_SyncWatch::noticeLineTellsOfAWait_data()
{
    QTest::addColumn<QString>("told");
    QTest::addColumn<Change>("away");
    QTest::addColumn<Change>("back");

    // Beside the folder: d + parked.
    const QString parked = QStringLiteral("-parked");
    QTest::newRow("folder renamed away")
        << "is missing: no saved note is taken out until it is back"
        << Change([=](const QString &d) { return QDir().rename(d, d + parked); })
        << Change([=](const QString &d) { return QDir().rename(d + parked, d); });
    // A sync tool that has not started yet, say: the folder is there but empty.
    QTest::newRow("folder emptied")
        << "waits: the folder holds none of the notes' files it held"
        << Change([=](const QString &d) {
               return QDir().mkpath(d + parked)
                   && QFile::rename(d + "/Errands.txt", d + parked + "/Errands.txt");
           })
        << Change([=](const QString &d) {
               return QFile::rename(d + parked + "/Errands.txt", d + "/Errands.txt");
           });
}

void tst_SyncWatch::noticeLineTellsOfAWait()
{
    QFETCH(QString, told);
    QFETCH(Change, away);
    QFETCH(Change, back);
    QVERIFY(startOverFolder({ { "Errands.txt", "post the letter\n" } }));
    QVERIFY(notice()->isHidden());
    QVERIFY(away(folder()));
    QTRY_VERIFY(notice()->isVisible());
    QVERIFY2(notice()->text().contains(told), qPrintable(notice()->text()));
    QVERIFY(notice()->text().contains(folder()));
    // The list keeps its note meanwhile.
    QCOMPARE(titles(), QStringList { "Errands" });
    QVERIFY(back(folder()));
    QTRY_VERIFY(notice()->isHidden());
    QCOMPARE(titles(), QStringList { "Errands" });
    // Watched again as it came back: a file dropped in still reaches the list.
    QVERIFY(put(file(QStringLiteral("Groceries.txt")), "milk\n"));
    QTRY_COMPARE(titles(), (QStringList { "Errands", "Groceries" }));
}

QTEST_MAIN(tst_SyncWatch)
#include "tst_syncwatch.moc"
