// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteFixture.h"

#include "note/NoteKeys.h"
#include "savednotes/NoteRecord.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

// The note's text made larger and smaller by the keys and the wheel, on a real note.
class tst_NoteZoom : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each test function and each data row, so every
    // case starts with a new note at the preferred size.
    void init();
    void cleanup() { f.reset(); }
    void keys_data();
    void keys();
    void staysWithinHalfAndFourTimes();
    void wheel();
    void caretAndScrollStay();
    void onlyTheTextChanges();

private:
    double size() const { return f->text()->font().pointSizeF(); }
    void press(int key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(f->text(), Qt::Key(key), modifiers);
    }
    // The delta is in eighths of a degree, 120 to a usual notch. This overload is no slot, so it
    // is not run as a test. The event goes to the viewport, where a scroll area gets its wheel
    // events, and sendEvent() returns once it is handled, so the size can be checked at once.
    void wheel(int delta, Qt::KeyboardModifiers modifiers)
    {
        QWidget *viewport = f->text()->viewport();
        const QPointF at = viewport->rect().center();
        QWheelEvent e(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
            modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &e);
    }

    std::unique_ptr<NoteFixture> f;
    QFont m_preferred;
    // The preference's size for the text.
    static constexpr double Preferred = 10;
};

void tst_NoteZoom::init()
{
    f = std::make_unique<NoteFixture>();
    // Set before startUp(), so that the note comes up with it. The other tests rely on the size()
    // check below, since they expect multiples of Preferred.
    f->settings.set(QStringLiteral("FontSize"), QStringLiteral("10"));
    f->startUp();
    f->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    f->text()->setFocus();
    QCOMPARE(size(), Preferred);
    m_preferred = f->text()->font();
}

void tst_NoteZoom::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // The factor applies to Preferred, so 1.1 means 11 points. The typed column is the box's whole
    // text afterwards.
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("typed");

    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
    // clang-format off
    QTest::newRow("Ctrl+Plus")            << int(Qt::Key_Plus)  << ctrl << 1.1 << "";
    QTest::newRow("Ctrl+Shift+=: plus")   << int(Qt::Key_Plus)  << (ctrl | Qt::ShiftModifier) << 1.1 << "";
    QTest::newRow("Ctrl+=")               << int(Qt::Key_Equal) << ctrl << 1.1 << "";
    QTest::newRow("Ctrl+keypad plus")     << int(Qt::Key_Plus)  << (ctrl | Qt::KeypadModifier) << 1.1 << "";
    QTest::newRow("Ctrl+Minus")           << int(Qt::Key_Minus) << ctrl << 0.9 << "";
    QTest::newRow("Ctrl+keypad minus")    << int(Qt::Key_Minus) << (ctrl | Qt::KeypadModifier) << 0.9 << "";
    QTest::newRow("Ctrl+0 at the start")  << int(Qt::Key_0)     << ctrl << 1.0 << "";
    QTest::newRow("plus alone is typed")  << int(Qt::Key_Plus)  << Qt::KeyboardModifiers() << 1.0 << "+";
    QTest::newRow("keypad plus is typed") << int(Qt::Key_Plus)  << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1.0 << "+";
    // Ctrl+Alt stands for AltGr on some keyboards, and the text box takes what it types.
    QTest::newRow("Ctrl+Alt+Plus")        << int(Qt::Key_Plus)  << (ctrl | Qt::AltModifier) << 1.0 << "+";
    // clang-format on
}

// Each key steps once on its press, and none of them runs a command of the note on its release.
void tst_NoteZoom::keys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(double, factor);
    QFETCH(QString, typed);

    // A spy records only from its creation on, so it has to stand before the key. press() sends
    // both the press and the release, so a command run on either is caught.
    QSignalSpy commands(f->form->findChild<NoteKeys *>(), &NoteKeys::released);
    press(key, modifiers);
    // QCOMPARE allows doubles a tiny difference, so rounding in 10 * 1.1 does no harm.
    QCOMPARE(size(), Preferred * factor);
    QCOMPARE(f->text()->toPlainText(), typed);
    QVERIFY(commands.isEmpty());
}

void tst_NoteZoom::staysWithinHalfAndFourTimes()
{
    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
    QList<double> sizes;
    for (int i = 0; i < 20; ++i) {
        press(Qt::Key_Plus, ctrl);
        sizes << size();
    }
    QCOMPARE(sizes.last(), 4 * Preferred);
    // is_sorted() accepts equal neighbours, which presses at the upper limit of 40 points may
    // give.
    QVERIFY(std::is_sorted(sizes.cbegin(), sizes.cend()));
    // Steps, not one jump.
    QVERIFY(sizes.at(0) < sizes.at(1) && sizes.at(1) < sizes.at(2));

    for (int i = 0; i < 20; ++i)
        press(Qt::Key_Minus, ctrl);
    QCOMPARE(size(), Preferred / 2);

    press(Qt::Key_0, ctrl);
    // Compares the whole font, not the size alone, with the one init() recorded.
    QCOMPARE(f->text()->font(), m_preferred);
}

void tst_NoteZoom::wheel()
{
    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
    wheel(120, ctrl);
    QCOMPARE(size(), Preferred * 1.1);
    // Two notches down in one event: 11 points go past 10 to 9.
    wheel(-240, ctrl);
    QCOMPARE(size(), Preferred * 0.9);
    // A touchpad's small turns add up to a notch.
    wheel(60, ctrl);
    QCOMPARE(size(), Preferred * 0.9);
    wheel(60, ctrl);
    QCOMPARE(size(), Preferred);
    // Without Ctrl the wheel scrolls as ever.
    wheel(120, Qt::NoModifier);
    QCOMPARE(size(), Preferred);
}

void tst_NoteZoom::caretAndScrollStay()
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1 of a long note that wraps in a narrow window").arg(i);
    QPlainTextEdit *text = f->text();
    text->setPlainText(lines.join(u'\n'));
    QScrollBar *bar = text->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int caret = text->document()->findBlockByNumber(120).position() + 7;
    QTextCursor c = text->textCursor();
    c.setPosition(caret);
    text->setTextCursor(c);
    // setTextCursor() may scroll to bring the caret into view, so the bar is put back to the
    // middle before top is taken.
    bar->setValue(bar->maximum() / 2);
    const int top = text->cursorForPosition(QPoint(0, 0)).position();

    // The same top and caret serve the whole run of two steps up, three down and a reset, so a
    // small drift at each step would add up and show.
    for (const int key :
        { Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Minus, Qt::Key_0 }) {
        press(key, Qt::ControlModifier);
        QCOMPARE(text->textCursor().position(), caret);
        // The text that stood at the top still starts the first line shown.
        const QTextCursor first = text->cursorForPosition(QPoint(0, 0));
        QTextCursor lineEnd = first;
        lineEnd.movePosition(QTextCursor::EndOfLine);
        // Another size can wrap the lines elsewhere, so top need not be the start of the first
        // line; it has to lie between that line's start and its end.
        QVERIFY2(first.position() <= top && top <= lineEnd.position(),
            qPrintable(QStringLiteral("top %1, first line %2 to %3")
                           .arg(top)
                           .arg(first.position())
                           .arg(lineEnd.position())));
    }
}

// The title, the buttons and the notice line keep their faces, and the note is saved as ever.
void tst_NoteZoom::onlyTheTextChanges()
{
    const QFont title = f->title()->font();
    QWidget *notice = f->form->findChild<QWidget *>(QStringLiteral("noticeLine"));
    QVERIFY(notice);
    const QFont noticeFont = notice->font();
    const QSize window = f->form->size();
    // A blank note is not saved on close, so the check of record 1 at the end needs some text
    // here.
    f->text()->setPlainText(QStringLiteral("kept"));

    press(Qt::Key_Plus, Qt::ControlModifier);
    press(Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(f->title()->font(), title);
    QCOMPARE(notice->font(), noticeFont);
    QCOMPARE(f->form->size(), window);

    // The expected record is built from title and text alone, so the two zoom steps must leave no
    // trace in it.
    QVERIFY(f->form->Form_QueryUnload());
    QCOMPARE(f->store.get(qint16(1)).toString(),
        NoteRecord::build({ f->title()->text(), QStringLiteral("kept") }));
}

QTEST_MAIN(tst_NoteZoom)
#include "tst_notezoom.moc"
