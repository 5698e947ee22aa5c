// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteFixture.h"

#include "note/MainLoop.h"
#include "savednotes/SettingsKeys.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>

// Tests the note window as a whole: what the start makes of the stored settings, how the window is
// placed and titled, the rename command, and resizing by the grip. The fixture supplies the window
// together with its settings, store and host. A test seeds these if it needs to, calls startUp,
// and then reads the window or the fakes. The resize tests set the window's blnResizing flag
// themselves and step a MainLoop by hand with a made-up cursor, so neither a real pointer nor a
// running loop is involved.
class tst_frmMain : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUpWithDefaults();
    void startUpShowsEachSetting_data();
    void startUpShowsEachSetting();
    void newNoteIsTitledFromTheClock();
    void showFormPlacesTheWindow();
    void captionsArePutInPlace();
    void renameCommandEditsTheTitle();
    void gripPass_data();
    void gripPass();
    void releasedGripLeavesSize();

private:
    std::unique_ptr<NoteFixture> f;
};

// Leaves the fixture unstarted, since startUpShowsEachSetting has to seed it first. Each test
// therefore calls startUp itself.
void tst_frmMain::init()
{
    f = std::make_unique<NoteFixture>();
}

void tst_frmMain::cleanup()
{
    f.reset();
}

void tst_frmMain::startUpWithDefaults()
{
    f->startUp();
    // The start plays the opening sound only. The closing sound's path is just kept in the window
    // for later.
    QCOMPARE(f->settings.played, QStringList { "/opt/plinnet/OPEN.WAV" });
    QCOMPARE(f->form->strCloseSound, QStringLiteral("/opt/plinnet/CLOSE.WAV"));
    // The colour cycle moved on from the default 0.
    QCOMPARE(f->store.get("Color"), QVariant(1));
    QCOMPARE(f->form->intColor, qint16(1));
    QCOMPARE(f->form->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
    const QFont font = f->text()->font();
    QCOMPARE(font.pointSizeF(), 8.0);
    QVERIFY(!font.bold());
    QVERIFY(!font.italic());
    QCOMPARE(f->text()->palette().color(QPalette::Text), QColor(Qt::black));
}

// Each row seeds one or two settings, names the part of the window to read, and gives that part's
// expected text. The seeds are partly strings and partly numbers, and a truth value may be "True"
// or "-1", so the rows also cover the conversion.
void tst_frmMain::startUpShowsEachSetting_data()
{
    QTest::addColumn<QVariantHash>("seeded");
    // What on the window shows the setting, and how it shows.
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("shows");

    using H = QVariantHash;
    // clang-format off
    QTest::newRow("Font")       << H { { "Font", "Courier" } }  << "family" << "Courier";
    QTest::newRow("FontBold")   << H { { "FontBold", "True" } } << "bold"   << "true";
    QTest::newRow("FontItalic") << H { { "FontItalic", "-1" } } << "italic" << "true";
    QTest::newRow("FontSize")   << H { { "FontSize", "12.5" } } << "size"   << "12.5";
    // A size of 0 is no usable size, so the default of 8 takes its place.
    QTest::newRow("FontSize not above 0: default") << H { { "FontSize", 0 } } << "size" << "8";
    // The high byte of &HFF0000 is blue, the reverse of the usual #rrggbb order, so the text must
    // come out as #0000ff and not as red.
    QTest::newRow("ForeColor, blue in the high byte")
                                << H { { "ForeColor", "&HFF0000" } } << "textColor" << "#0000ff";
    QTest::newRow("OpenSnd")    << H { { "OpenSnd", "/s/hi.wav" } } << "played" << "/s/hi.wav";
    QTest::newRow("Playsound off") << H { { "Playsound", 0 } } << "played" << "";
    QTest::newRow("CloseSnd")   << H { { "CloseSnd", "/s/bye.wav" } } << "closeSound" << "/s/bye.wav";
    // The number moves on before it is used: 3 becomes 4, which is stored and whose colour is
    // shown.
    QTest::newRow("Color")      << H { { "Color", 3 } } << "colour" << "#ffff80, stored 4";
    // The seeded 3 is ignored here. The note takes colour 1, which is also what the default 0
    // leads to when the cycle is on.
    QTest::newRow("Autocolor off: every note the first colour")
                                << H { { "Color", 3 }, { "Autocolor", 0 } }
                                << "colour" << "#e0e0e0, stored 1";
    // clang-format on
}

void tst_frmMain::startUpShowsEachSetting()
{
    QFETCH(QVariantHash, seeded);
    QFETCH(QString, part);
    QFETCH(QString, shows);
    // Each key goes where the key table keeps it: the preferences or the note store.
    for (auto it = seeded.cbegin(); it != seeded.cend(); ++it) {
        const auto &table = SettingsKeys::Table;
        const auto row = std::find_if(table.begin(), table.end(),
            [&](const SettingsKeys::Setting &k) { return it.key() == QLatin1String(k.name); });
        // A name missing from the table fails the row at once. Otherwise the key would be seeded
        // where nobody reads it, and the row would in fact test a default.
        QVERIFY(row != table.end());
        if (row->home == SettingsKeys::Home::State)
            f->store.set(it.key(), it.value());
        else
            f->settings.set(it.key(), it.value());
    }
    // Must come after the seeding, because the start is when the settings are read.
    f->startUp();

    const QFont font = f->text()->font();
    const auto truth = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    // Every part is turned into text so that one comparison serves all rows. A size of 8.0 prints
    // as "8" and 12.5 as "12.5", which is how the rows spell them.
    QString shown;
    if (part == QLatin1String("family"))
        shown = font.family();
    else if (part == QLatin1String("bold"))
        shown = truth(font.bold());
    else if (part == QLatin1String("italic"))
        shown = truth(font.italic());
    else if (part == QLatin1String("size"))
        shown = QString::number(font.pointSizeF());
    else if (part == QLatin1String("textColor"))
        shown = f->text()->palette().color(QPalette::Text).name();
    else if (part == QLatin1String("played"))
        shown = f->settings.played.join(QLatin1Char(','));
    else if (part == QLatin1String("closeSound"))
        shown = f->form->strCloseSound;
    else if (part == QLatin1String("colour"))
        shown = f->form->palette().color(QPalette::Window).name() + QStringLiteral(", stored ")
            + f->store.get("Color").toString();
    QCOMPARE(shown, shows);
}

void tst_frmMain::newNoteIsTitledFromTheClock()
{
    f->startUp();
    QCOMPARE(f->title()->text(), QStringLiteral("27.01.03 - 21:05"));
    // The clock is read exactly once for the date and once for the time, in that order.
    QCOMPARE(f->host.clockReads, (QStringList { "date", "time" }));
}

void tst_frmMain::showFormPlacesTheWindow()
{
    f->startUp();
    QVERIFY(f->form->isVisible());
    QCOMPARE(f->form->geometry(), QRect(8, 8, 200, 105));
    const Qt::WindowFlags flags = f->form->windowFlags();
    QVERIFY(flags & Qt::FramelessWindowHint);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    // At 15 twips to the pixel, 200 by 105 pixels are 3000 by 1575 twips.
    QCOMPARE(f->form->widthTwips(), 3000);
    QCOMPARE(f->form->heightTwips(), 1575);
}

// Menu actions start out with a numeric id as their text, which the start replaces by the caption.
// A text that still parses as a whole number was missed. An empty text does not parse and passes.
void tst_frmMain::captionsArePutInPlace()
{
    f->startUp();
    for (QAction *a : f->noteMenu()->findChildren<QAction *>()) {
        bool isNumber = false;
        a->text().toInt(&isNumber);
        QVERIFY2(
            !isNumber, qPrintable(a->objectName() + QStringLiteral(" kept its id ") + a->text()));
    }
}

void tst_frmMain::renameCommandEditsTheTitle()
{
    f->startUp();
    f->form->activateWindow();
    // The dialog can only take the focus away if the text has it first, so the starting state is
    // waited for and its black title confirmed.
    QTRY_COMPARE(QApplication::focusWidget(), f->text());
    const auto titleColor = [this] { return f->title()->palette().color(QPalette::WindowText); };
    QCOMPARE(titleColor(), QColor(Qt::black));
    QColor colorWhileOpen;
    // Queued before the command, which does not return until the dialog closes, so this runs
    // inside the dialog's event loop. The capture by reference is sound because the test function
    // is still waiting in that call.
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        // The colour changes only when the focus has really moved to the dialog, which may take a
        // moment. Typing starts after that, and it replaces the old title because the dialog opens
        // with it selected.
        QVERIFY(QTest::qWaitFor([&] { return titleColor() != QColor(Qt::black); }));
        colorWhileOpen = titleColor();
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("InputText")), "Shopping");
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    f->form->mnuRename_Click();
    QCOMPARE(f->title()->text(), QStringLiteral("Shopping"));
    // The title is silver while the dialog has the keyboard, and black again after it.
    QCOMPARE(colorWhileOpen, QColor(0xC0, 0xC0, 0xC0));
    QTRY_COMPARE(QApplication::focusWidget(), f->text());
    QTRY_COMPARE(titleColor(), QColor(Qt::black));
}

// The window stands at (8, 8), and the new size is the cursor's distance from there plus 3. A
// cursor at (208, 108) gives 200 + 3 by 100 + 3, so 203 by 103. At (205, 110) the sum is 200 by
// 105, the size the window already has, so grabbing the grip causes no jump. A result that is too
// small stops at 79 by 37.
void tst_frmMain::gripPass_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QSize>("pixels");

    QTest::newRow("200 right, 100 below the corner") << QPoint(208, 108) << QSize(203, 103);
    QTest::newRow("far above and left: smallest") << QPoint(-300, -300) << QSize(79, 37);
    QTest::newRow("cursor still at the grip") << QPoint(205, 110) << QSize(200, 105);
}

void tst_frmMain::gripPass()
{
    QFETCH(QPoint, cursor);
    QFETCH(QSize, pixels);
    f->startUp();
    MainLoop loop(*f->form, [&] { return cursor; });
    f->form->blnResizing = -1;
    loop.pass(false);
    QCOMPARE(f->form->size(), pixels);
    // A second pass with the cursor still sets the same size again.
    loop.pass(false);
    QCOMPARE(f->form->size(), pixels);
}

void tst_frmMain::releasedGripLeavesSize()
{
    f->startUp();
    QPoint cursor(300, 200);
    // The loop asks for the cursor on each pass, and the lambda refers to the variable, so the
    // later change reaches it.
    MainLoop loop(*f->form, [&] { return cursor; });
    f->form->blnResizing = -1;
    loop.pass(false);
    const QSize held = f->form->size();
    f->form->blnResizing = 0;
    // This cursor would shrink the window if the grip were still held, so an unchanged size proves
    // that the flag decides.
    cursor = QPoint(50, 50);
    loop.pass(false);
    QCOMPARE(f->form->size(), held);
    // Any value but -1 counts as released.
    f->form->blnResizing = 1;
    loop.pass(false);
    QCOMPARE(f->form->size(), held);
}

QTEST_MAIN(tst_frmMain)
#include "tst_frmmain.moc"
