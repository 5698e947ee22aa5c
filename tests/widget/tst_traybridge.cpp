// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteFixture.h"

#include "note/Palette.h"
#include "note/TrayBridge.h"
#include "savednotes/NoteRecord.h"

#include <QSignalSpy>
#include <QTest>

// Hiding to the tray and coming back, on the real note window with a fake tray.
class tst_TrayBridge : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void iconIsTheNotesOwnColour_data();
    void iconIsTheNotesOwnColour();
    void hideAndRestore();
    void iconMessages_data();
    void iconMessages();
    void sounds_data();
    void sounds();
    void lostTrayBringsTheWindowBack();
    void closeWhileHiddenRemovesTheIconFirstAndSaves_data();
    void closeWhileHiddenRemovesTheIconFirstAndSaves();

private:
    void start();
    void hide();
    QStringList shownItems() const;

    // Qt Test calls init() and cleanup() around each data row, so every row gets its own fixture
    // and nothing set in one row reaches the next.
    std::unique_ptr<NoteFixture> f;
};

void tst_TrayBridge::init()
{
    f = std::make_unique<NoteFixture>();
}

void tst_TrayBridge::cleanup()
{
    // Destroyed here rather than by the assignment in init(), which would build the new fixture
    // while the old one was still alive.
    f.reset();
}

// A failed check in this helper or in hide() returns only from the helper; the test is marked as
// failed, but its body runs on.
void tst_TrayBridge::start()
{
    // Up, with the saved-notes submenu built after the first paint.
    QSignalSpy shown(f->form.get(), &frmMain::shownOnScreen);
    f->startUp();
    // The signal may already have come during startUp(); wait() looks only for a further emission
    // and would then time out, so the count is tested first.
    QVERIFY(shown.count() || shown.wait());
}

void tst_TrayBridge::hide()
{
    f->form->mnuHide_Click();
    QVERIFY(!f->form->isVisible());
}

// Gives the names of the note menu's visible actions in menu order. An entry that opens a submenu
// is listed under the submenu's object name, not its action's.
QStringList tst_TrayBridge::shownItems() const
{
    QStringList names;
    for (QAction *a : f->noteMenu()->actions()) {
        if (a->isVisible())
            names << (a->menu() ? a->menu()->objectName() : a->objectName());
    }
    return names;
}

void tst_TrayBridge::iconIsTheNotesOwnColour_data()
{
    QTest::addColumn<int>("color");
    QTest::newRow("white, the first note's") << 0;
    QTest::newRow("yellow") << 3;
    QTest::newRow("magenta: the next index wraps to 0") << 7;
}

void tst_TrayBridge::iconIsTheNotesOwnColour()
{
    QFETCH(int, color);
    // Stored before start(), so that the note comes up in this colour.
    f->store.set("Color", color);
    start();
    f->form->mnuHide_Click();
    // Every size the tray may ask for, and its sharp twin, is drawn in the note's colour.
    const QColor expected = Palette::toColor(Palette::BackColors[color]);
    for (const int size : { 16, 22, 24, 32 }) {
        for (const qreal ratio : { 1.0, 2.0 }) {
            const QImage image = f->tray.shownIcon.pixmap(QSize(size, size), ratio).toImage();
            // The image is measured in device pixels: 22 at ratio 2.0 must give 44 by 44.
            QCOMPARE(image.size(), QSize(size, size) * ratio);
            // One sample a third of the way in stands for the fill: pixel (5, 5) at 16, (21, 21)
            // at 64. rgb() leaves out alpha, so only the colour is compared.
            QCOMPARE(image.pixelColor(image.width() / 3, image.height() / 3).rgb(), expected.rgb());
        }
    }
}

void tst_TrayBridge::hideAndRestore()
{
    f->store.set("Color", 4);
    start();
    f->text()->setPlainText(QStringLiteral("   Call the plumber about the sink"));
    f->form->resize(260, 150);
    f->form->move(40, 50);
    const QRect before = f->form->geometry();
    // The pointer was on the hide button: its hover face is lit as the window goes.
    f->control<QLabel>("Image4")->show();

    hide();
    // The label is the first 16 characters of the text without its three leading spaces, which
    // leaves 13.
    QCOMPARE(f->tray.calls, QStringList { "HideToTray:Call the plum" });
    QCOMPARE(shownItems(), (QStringList { "mnuShow", "mnuNew", "Sep", "mnuClose" }));

    f->tray.click(TrayBridge::LeftButtonUp);
    QCOMPARE(f->tray.calls.last(), QStringLiteral("RestoreFromTray"));
    // The window must be back on screen before its geometry, focus and faces are checked.
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));
    QCOMPARE(f->form->geometry(), before);
    QVERIFY(f->form->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(f->form->focusWidget(), f->text());
    for (const char *face : { "Image2", "Image4", "Image6" })
        QVERIFY2(!f->control<QLabel>(face)->isVisible(), face);
    // Restoring leaves the items for the note menu to set back at its next opening.
    QCOMPARE(shownItems(), (QStringList { "mnuShow", "mnuNew", "Sep", "mnuClose" }));
    // Shortening the label must not touch the note itself: the leading spaces are still there.
    QCOMPARE(f->text()->toPlainText(), QStringLiteral("   Call the plumber about the sink"));
}

void tst_TrayBridge::iconMessages_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("call");
    // X carries the mouse message number times 15, so 514 arrives as 7710.
    QTest::newRow("left button up restores") << 514 * 15 << "RestoreFromTray";
    QTest::newRow("right button up opens the menu") << 517 * 15 << "ShowTrayMenu:2:mnuShow";
    QTest::newRow("left button down") << 513 * 15 << "";
    QTest::newRow("right button down") << 516 * 15 << "";
    QTest::newRow("left double click") << 515 * 15 << "";
    QTest::newRow("move") << 512 * 15 << "";
    // 7711 / 15 is about 514.07, which a truncating division would wrongly take for 514.
    QTest::newRow("not a whole pixel above 514") << 514 * 15 + 1 << "";
    // 7754 / 15 is about 516.93, which rounding would wrongly take for 517.
    QTest::newRow("not a whole pixel below 517") << 517 * 15 - 1 << "";
}

void tst_TrayBridge::iconMessages()
{
    QFETCH(int, x);
    QFETCH(QString, call);
    start();
    hide();
    // Drops the HideToTray entry, so that the list holds only what the message caused.
    f->tray.calls.clear();
    for (qint16 box = 0; box < 8; ++box) {
        // Every box is handled alike: only X counts.
        f->form->Picture1_MouseMove(box, 1, 0, float(x), 77.0f);
        QCOMPARE(f->tray.calls, call.isEmpty() ? QStringList() : QStringList { call });
        // A restored note is visible again; the next box has to start from a hidden one.
        if (call == QLatin1String("RestoreFromTray"))
            hide();
        f->tray.calls.clear();
    }
}

void tst_TrayBridge::sounds_data()
{
    QTest::addColumn<QVariant>("closesound");
    QTest::addColumn<QVariant>("playsound");
    QTest::addColumn<QStringList>("played");
    const QString open = QStringLiteral("/opt/plinnet/OPEN.WAV");
    const QString close = QStringLiteral("/opt/plinnet/CLOSE.WAV");
    // An invalid QVariant means the key is never written, which tests the default.
    QTest::newRow("absent: both play") << QVariant() << QVariant() << QStringList { close, open };
    QTest::newRow("text 1 counts as 1")
        << QVariant("1") << QVariant("1") << QStringList { close, open };
    QTest::newRow("hide silent") << QVariant(0) << QVariant(1) << QStringList { open };
    QTest::newRow("restore silent") << QVariant(1) << QVariant(0) << QStringList { close };
    QTest::newRow("2 is not on") << QVariant(2) << QVariant(2) << QStringList {};
}

void tst_TrayBridge::sounds()
{
    QFETCH(QVariant, closesound);
    QFETCH(QVariant, playsound);
    QFETCH(QStringList, played);
    start();
    // The switches are read when the sound is due, not at start-up.
    if (closesound.isValid())
        f->settings.set("Closesound", closesound);
    if (playsound.isValid())
        f->settings.set("Playsound", playsound);
    // Anything played during start-up is dropped; the expected lists cover one hide followed by
    // one restore.
    f->settings.played.clear();
    hide();
    f->form->mnuShow_Click();
    QCOMPARE(f->settings.played, played);
}

void tst_TrayBridge::lostTrayBringsTheWindowBack()
{
    start();
    hide();
    f->tray.loseTray();
    QCOMPARE(f->tray.calls.last(), QStringLiteral("RestoreFromTray"));
    QVERIFY(f->form->isVisible());
}

void tst_TrayBridge::closeWhileHiddenRemovesTheIconFirstAndSaves_data()
{
    QTest::addColumn<bool>("fromOutside");
    QTest::newRow("Close in the tray menu") << false;
    QTest::newRow("ended by the system") << true;
}

void tst_TrayBridge::closeWhileHiddenRemovesTheIconFirstAndSaves()
{
    QFETCH(bool, fromOutside);
    start();
    f->text()->setPlainText(QStringLiteral("keep me"));
    hide();
    f->tray.calls.clear();
    if (fromOutside)
        QVERIFY_THROWS_EXCEPTION(FakeNoteHost::Ended, f->form->endFromOutside());
    else
        QVERIFY_THROWS_EXCEPTION(FakeNoteHost::Ended, f->form->mnuClose_Click());
    // Comparing the whole list also proves that the window was not restored on the way out.
    QCOMPARE(f->tray.calls, QStringList { "RemoveTrayIcon" });
    QCOMPARE(f->host.messages, QStringList());
    // One note is counted, and its record is stored under number 1 with the text typed before
    // hiding.
    QCOMPARE(f->store.get("Notes").toInt(), 1);
    QCOMPARE(f->store.get(qint16(1)).toString(),
        NoteRecord::build({ "27.01.03 - 21:05", QStringLiteral("keep me") }));
}

QTEST_MAIN(tst_TrayBridge)
#include "tst_traybridge.moc"
