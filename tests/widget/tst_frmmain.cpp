#include "FakeNoteHost.h"
#include "FakeSettingsService.h"
#include "FakeTrayService.h"

#include "app/MainLoop.h"
#include "note/frmMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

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
    void gripPass_data();
    void gripPass();
    void releasedGripLeavesSize();

private:
    std::unique_ptr<FakeSettingsService> m_settings;
    std::unique_ptr<FakeTrayService> m_tray;
    std::unique_ptr<FakeNoteHost> m_host;
    std::unique_ptr<frmMain> m_form;
};

void tst_frmMain::init()
{
    m_settings = std::make_unique<FakeSettingsService>();
    m_tray = std::make_unique<FakeTrayService>();
    m_host = std::make_unique<FakeNoteHost>();
    m_form = std::make_unique<frmMain>(*m_settings, *m_tray, *m_host);
}

void tst_frmMain::cleanup()
{
    m_form.reset();
}

void tst_frmMain::startUpRunsItsStepsInOrder()
{
    m_form->startUp();
    const QStringList expected { "Font",     "FontBold",  "FontItalic", "FontSize", "ForeColor",
                                 "OpenSnd",  "CloseSnd",  "Playsound",  "Autocolor", "Color",
                                 "Notes",    "IsNew" };
    QCOMPARE(m_settings->reads.mid(0, expected.size()), expected);
    QCOMPARE(m_settings->played, QStringList { "/opt/plinnet/OPEN.WAV" });
    // The colour cycle moved on from the default 0.
    QCOMPARE(m_settings->get("Color"), QVariant(1));
    QCOMPARE(m_form->intColor, qint16(1));
}

void tst_frmMain::newNoteIsTitledFromTheClock()
{
    m_form->startUp();
    QCOMPARE(m_form->Label1->text(), QStringLiteral("27.01.03 - 21:05"));
    QCOMPARE(m_host->clockReads, (QStringList { "date", "time" }));
}

void tst_frmMain::showFormPlacesTheWindow()
{
    m_form->startUp();
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->geometry(), QRect(8, 8, 200, 105));
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(flags & Qt::FramelessWindowHint);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QCOMPARE(m_form->widthTwips(), 3000);
    QCOMPARE(m_form->heightTwips(), 1575);
}

void tst_frmMain::captionsArePutInPlace()
{
    m_form->startUp();
    for (QAction *a : m_form->pmnuTray->findChildren<QAction *>()) {
        bool isNumber = false;
        a->text().toInt(&isNumber);
        QVERIFY2(!isNumber, qPrintable(a->objectName() + QStringLiteral(" kept its id ") + a->text()));
    }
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
    m_form->startUp();
    MainLoop loop(*m_form, [&] { return cursor; });
    m_form->blnResizing = -1;
    loop.pass(false);
    QCOMPARE(m_form->size(), pixels);
    // A second pass with the cursor still sets the same size again.
    loop.pass(false);
    QCOMPARE(m_form->size(), pixels);
}

void tst_frmMain::releasedGripLeavesSize()
{
    m_form->startUp();
    QPoint cursor(300, 200);
    MainLoop loop(*m_form, [&] { return cursor; });
    m_form->blnResizing = -1;
    loop.pass(false);
    const QSize held = m_form->size();
    m_form->blnResizing = 0;
    cursor = QPoint(50, 50);
    loop.pass(false);
    QCOMPARE(m_form->size(), held);
    // Any value but -1 counts as released.
    m_form->blnResizing = 1;
    loop.pass(false);
    QCOMPARE(m_form->size(), held);
}

QTEST_MAIN(tst_frmMain)
#include "tst_frmmain.moc"
