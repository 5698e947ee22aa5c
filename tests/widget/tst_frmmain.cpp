#include "NoteFixture.h"

#include "note/MainLoop.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

class tst_frmMain : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUpRunsItsStepsInOrder();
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

void tst_frmMain::init()
{
    f = std::make_unique<NoteFixture>();
}

void tst_frmMain::cleanup()
{
    f.reset();
}

void tst_frmMain::startUpRunsItsStepsInOrder()
{
    f->startUp();
    // The colour is taken from the cycle beside the building of the window, before the sequence.
    const QStringList preferences { "Autocolor", "Font", "FontBold", "FontItalic", "FontSize",
        "ForeColor", "OpenSnd", "CloseSnd", "Playsound" };
    QCOMPARE(f->settings.reads.mid(0, preferences.size()), preferences);
    const QStringList state { "Color", "Notes", "IsNew" };
    QCOMPARE(f->store.reads.mid(0, state.size()), state);
    QCOMPARE(f->settings.played, QStringList { "/opt/plinnet/OPEN.WAV" });
    // The colour cycle moved on from the default 0.
    QCOMPARE(f->store.get("Color"), QVariant(1));
    QCOMPARE(f->form->intColor, qint16(1));
}

void tst_frmMain::newNoteIsTitledFromTheClock()
{
    f->startUp();
    QCOMPARE(f->title()->text(), QStringLiteral("27.01.03 - 21:05"));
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
    QCOMPARE(f->form->widthTwips(), 3000);
    QCOMPARE(f->form->heightTwips(), 1575);
}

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
    QTRY_COMPARE(QApplication::focusWidget(), f->text());
    const auto titleColor = [this] { return f->title()->palette().color(QPalette::WindowText); };
    QCOMPARE(titleColor(), QColor(Qt::black));
    QColor colorWhileOpen;
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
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
    MainLoop loop(*f->form, [&] { return cursor; });
    f->form->blnResizing = -1;
    loop.pass(false);
    const QSize held = f->form->size();
    f->form->blnResizing = 0;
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
