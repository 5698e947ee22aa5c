// SPDX-License-Identifier: GPL-3.0-or-later
#include "note/CaretRest.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

// The caret stops blinking a while after the last sign of the user, and blinks again at the next.
class tst_CaretRest : public QObject
{
    Q_OBJECT
private slots:
    // The flash time belongs to the whole application, so the starting value is kept for comparing
    // and restoring.
    void initTestCase() { m_flashTime = QApplication::cursorFlashTime(); }
    // Runs after each row, even a failed one, so a stopped caret doesn't carry over.
    void cleanup() { QApplication::setCursorFlashTime(m_flashTime); }
    void restsAfterTheLastSign_data();
    void restsAfterTheLastSign();

private:
    int m_flashTime = 0;
};

void tst_CaretRest::restsAfterTheLastSign_data()
{
    QTest::addColumn<QString>("sign");
    QTest::newRow("a key") << "key";
    QTest::newRow("a click in the text") << "click";
    QTest::newRow("the focus") << "focus";
}

void tst_CaretRest::restsAfterTheLastSign()
{
    QFETCH(QString, sign);
    QPlainTextEdit text;
    CaretRest rest(&text, 50);
    text.show();
    QVERIFY(QTest::qWaitForWindowExposed(&text));

    // Starts from a caret that doesn't blink, so the next comparison shows that the sign itself
    // brought the blinking back.
    QApplication::setCursorFlashTime(0);
    if (sign == QLatin1String("key"))
        QTest::keyClick(&text, Qt::Key_X);
    else if (sign == QLatin1String("click"))
        QTest::mouseClick(text.viewport(), Qt::LeftButton);
    else {
        // Sent directly, so the row doesn't depend on the window system granting focus.
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(&text, &focus);
    }
    QCOMPARE(QApplication::cursorFlashTime(), m_flashTime);
    QVERIFY(!rest.isResting());
    // Keeps the event loop running while it waits for the caret to rest again.
    QTRY_COMPARE(QApplication::cursorFlashTime(), 0);
    QVERIFY(rest.isResting());
}

QTEST_MAIN(tst_CaretRest)
#include "tst_caretrest.moc"
