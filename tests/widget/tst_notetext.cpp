// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteFixture.h"
#include "SeededList.h"

#include "note/NoteText.h"
#include "savednotes/NoteRecord.h"

#include <QPlainTextEdit>
#include <QTest>

// A note's text through the text box and back: every character the record or the user gave
// comes back, and the box's own line break is LF.
class tst_NoteText : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void edits_data();
    void edits();
    void reopenedNoteSavesItsTextUnchanged();
};

namespace {

// Holds a no-break space, CR LF, a lone CR, a plain LF and U+2028, U+2029, U+FDD0 and U+FDD1. Two
// tests share it and expect the same result: CR LF and CR become LF, the rest stays.
const QString Mixed = QStringLiteral("x\u00A0\r\n\u2029\u2028\n\uFDD1\rend\uFDD0\u2029");

// A key with its modifiers, as one int for the table.
int key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    return QKeyCombination(m, k).toCombined();
}

} // namespace

void tst_NoteText::roundTrip_data()
{
    // QFETCH finds a column by name and checks its type at run time, so both must match
    // roundTrip(). The rows' char literals are decoded as UTF-8 into QString.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("back");

    // clang-format off
    QTest::newRow("plain") << "Buy milk\nand bread" << "Buy milk\nand bread";
    QTest::newRow("no-break space") << "10\u00A0kg" << "10\u00A0kg";
    QTest::newRow("U+2028") << "a\u2028b" << "a\u2028b";
    QTest::newRow("U+2029") << "a\u2029b" << "a\u2029b";
    QTest::newRow("U+FDD0") << "a\uFDD0b" << "a\uFDD0b";
    QTest::newRow("U+FDD1") << "a\uFDD1b" << "a\uFDD1b";
    QTest::newRow("CR LF becomes LF") << "a\r\nb\r\n" << "a\nb\n";
    QTest::newRow("lone CR becomes LF") << "a\rb\r" << "a\nb\n";
    QTest::newRow("CR before U+2028 is two breaks") << "a\r\u2028b" << "a\n\u2028b";
    QTest::newRow("CR before U+2029 is two breaks") << "a\r\u2029b" << "a\n\u2029b";
    QTest::newRow("mixed") << Mixed << "x\u00A0\n\u2029\u2028\n\uFDD1\nend\uFDD0\u2029";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("trailing line break") << "a\n" << "a\n";
    QTest::newRow("trailing U+2029") << "a\u2029" << "a\u2029";
    QTest::newRow("leading U+2028") << "\u2028a" << "\u2028a";
    QTest::newRow("only breaks") << "\u2029\u2028\n\uFDD0" << "\u2029\u2028\n\uFDD0";
    // Characters beyond U+FFFF take two UTF-16 units in a QString, so U+2029 stands at index 5
    // here (2 + 1 + 2), not at 3.
    QTest::newRow("astral characters") << "\U0001F600 \U0001D11E\u2029\U00020000" << "\U0001F600 \U0001D11E\u2029\U00020000";
    QTest::newRow("tabs and spaces") << " \t a \t" << " \t a \t";
    // clang-format on
}

void tst_NoteText::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, back);
    QPlainTextEdit box;
    NoteText::put(&box, text);
    QCOMPARE(NoteText::take(&box), back);

    // The box shows the same lines as it would have shown the text on its own.
    QPlainTextEdit plain;
    // toPlainText() gives each kind of break as LF and a no-break space as a space, so this
    // compares just the lines; the exact characters are checked through take() above.
    plain.setPlainText(text);
    QCOMPARE(box.toPlainText(), plain.toPlainText());
}

void tst_NoteText::edits_data()
{
    QTest::addColumn<QString>("text");
    // A position in the box's document. A break takes one position there and no row has a CR LF,
    // so it is also the index in text: with a, U+2029, b, c, position 3 lies between b and c.
    QTest::addColumn<int>("at");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("back");

    const int enter = key(Qt::Key_Return);
    const int backspace = key(Qt::Key_Backspace);
    const int del = key(Qt::Key_Delete);
    const int undo = key(Qt::Key_Z, Qt::ControlModifier);
    const int x = key(Qt::Key_X);

    // clang-format off
    QTest::newRow("Enter inside the line after U+2029")
            << "a\u2029bc" << 3 << QList<int> { enter } << "a\u2029b\nc";
    // The caret decides on which side of the old break the LF lands: position 2 is behind U+2029,
    // so the LF comes second; position 1 in the next row is before it, so the LF comes first.
    QTest::newRow("Enter at the start of the line after U+2029")
            << "a\u2029bc" << 2 << QList<int> { enter } << "a\u2029\nbc";
    QTest::newRow("Enter at the end of the line before U+2029")
            << "a\u2029bc" << 1 << QList<int> { enter } << "a\n\u2029bc";
    QTest::newRow("Enter on the empty line after U+FDD0")
            << "a\uFDD0\uFDD1b" << 2 << QList<int> { enter, x } << "a\uFDD0\nx\uFDD1b";
    // QPlainTextEdit itself enters Shift+Enter as U+2028, so the typed break and the text's own
    // must be told apart to get one of each back.
    QTest::newRow("Shift+Enter is LF beside a U+2028")
            << "a\u2028b" << 3 << QList<int> { key(Qt::Key_Return, Qt::ShiftModifier) } << "a\u2028b\n";
    QTest::newRow("typing on either side of U+2029")
            << "a\u2029b" << 2 << QList<int> { x, key(Qt::Key_Left), key(Qt::Key_Left), x }
            << "ax\u2029xb";
    QTest::newRow("Backspace deletes U+2029")
            << "a\u2029b" << 2 << QList<int> { backspace } << "ab";
    QTest::newRow("Delete removes U+2028")
            << "a\u2028b" << 1 << QList<int> { del } << "ab";
    QTest::newRow("deleting the LF after a U+2029 line keeps the U+2029")
            << "a\u2029b\nc" << 4 << QList<int> { backspace } << "a\u2029bc";
    // Position 3 is the start of b, behind the U+2029 at 2. Backspace joins b to the empty line,
    // and the break that remains must be the LF at 1. The next row removes the same U+2029 from
    // its other side.
    QTest::newRow("merging away an empty line keeps the LF before it")
            << "p\n\u2029b" << 3 << QList<int> { backspace } << "p\nb";
    QTest::newRow("deleting an empty line keeps the LF before it")
            << "p\n\u2029b" << 2 << QList<int> { del } << "p\nb";
    QTest::newRow("undone Delete just before U+2029 keeps it")
            << "ab\u2029c" << 1 << QList<int> { del, undo } << "ab\u2029c";
    QTest::newRow("all replaced by typing")
            << "a\u2029b" << 0 << QList<int> { key(Qt::Key_A, Qt::ControlModifier), x, enter, x }
            << "x\nx";
    // clang-format on
}

void tst_NoteText::edits()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(QList<int>, keys);
    QFETCH(QString, back);
    QPlainTextEdit box;
    NoteText::put(&box, text);
    QTextCursor c = box.textCursor();
    c.setPosition(at);
    box.setTextCursor(c);
    for (int k : keys) {
        const QKeyCombination combination = QKeyCombination::fromCombined(k);
        QTest::keyClick(&box, combination.key(), combination.keyboardModifiers());
    }
    QCOMPARE(NoteText::take(&box), back);
}

void tst_NoteText::reopenedNoteSavesItsTextUnchanged()
{
    NoteFixture f;
    QVERIFY(seedList(f.store, { NoteRecord::build({ "Odd", Mixed }) }));
    f.store.set("IsNew", 1);
    f.startUp();
    // The record leaves the list some time after startUp() returns, hence the retry. With the
    // count at 0, the save below becomes record 1 again.
    QTRY_COMPARE(f.store.get("Notes").toInt(), 0);

    QVERIFY(f.form->Form_QueryUnload());
    QCOMPARE(f.store.get("Notes").toInt(), 1);
    QCOMPARE(f.store.get(qint16(1)).toString(),
        NoteRecord::build({ "Odd", "x\u00A0\n\u2029\u2028\n\uFDD1\nend\uFDD0\u2029" }));
}

QTEST_MAIN(tst_NoteText)
#include "tst_notetext.moc"
