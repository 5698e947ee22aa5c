// SPDX-License-Identifier: GPL-3.0-or-later
#include "savednotes/NoteRecord.h"

#include <QTest>

// Checks the text record that holds a saved note: a title cut or padded to 30 characters, followed
// directly by the body. One group of tests takes build() and split() apart and then runs them back
// to back, so that a change to one side alone shows up. The other group checks the caption and the
// preview, the short forms drawn from a finished record. Each test reads its rows from a table,
// and whole notes can be a column there because Note is declared as a metatype.
Q_DECLARE_METATYPE(Note)

char *toString(const Note &note)
{
    return QTest::toString(QStringLiteral("{ \"%1\", \"%2\" }").arg(note.title, note.text));
}

// Qt Test pairs slots by name: the _data slot fills the table, and the slot without the suffix
// runs once for each row. Rename both together.
class tst_NoteRecord : public QObject
{
    Q_OBJECT
private slots:
    void build_data();
    void build();
    void split_data();
    void split();
    void aNoteComesBackWhole_data();
    void aNoteComesBackWhole();
    void caption_data();
    void caption();
    void preview_data();
    void preview();
};

void tst_NoteRecord::build_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("record");

    // 8 letters and 22 spaces make the 30 characters of the title field, so the body starts at
    // index 30.
    QTest::newRow("short title is padded") << "Shopping"
                                           << "milk"
                                           << "Shopping" + QString(22, u' ') + "milk";
    // A full title leaves no separator: only the position tells where the body starts.
    QTest::newRow("exactly 30") << QString(30, u't') << "b" << QString(30, u't') + "b";
    QTest::newRow("35 is cut to 30") << QString(30, u'a') + "bcdef"
                                     << "x" << QString(30, u'a') + "x";
    QTest::newRow("empty title") << ""
                                 << "text" << QString(30, u' ') + "text";
    QTest::newRow("body kept as it is") << "T"
                                        << "  \n spaced \n "
                                        << "T" + QString(29, u' ') + "  \n spaced \n ";
}

void tst_NoteRecord::build()
{
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(QString, record);
    QCOMPARE(NoteRecord::build({ title, body }), record);
}

void tst_NoteRecord::split_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");

    QTest::newRow("eight letters back")
        << NoteRecord::build({ "Shopping", "milk" }) << false << "Shopping"
        << "milk";
    QTest::newRow("leading spaces of the title go")
        << NoteRecord::build({ "   Spaced", "b" }) << false << "Spaced"
        << "b";
    // Written by hand: 10 characters with the tab, and 20 spaces, fill the title field.
    QTest::newRow("only spaces are trimmed")
        << "\tTab title" + QString(20, u' ') + "b" << false << "\tTab title"
        << "b";
    QTest::newRow("body starting with spaces and breaks")
        << NoteRecord::build({ "T", "  \r\n\n x  " }) << false << "T"
        << "  \r\n\n x  ";
    QTest::newRow("empty title") << NoteRecord::build({ "", "text" }) << false << ""
                                 << "text";
    // The length alone decides the format: up to 30 characters there is no room for a body, so the
    // whole record becomes the text under a fixed title. A note built with an empty body would be
    // 30 characters long and read as older too.
    QTest::newRow("30 characters is an older record")
        << QString(30, u'z') << true << "OLD VERSION TEXT" << QString(30, u'z');
    QTest::newRow("short older record") << "old note" << true << "OLD VERSION TEXT"
                                        << "old note";
    QTest::newRow("empty record") << "" << true << "OLD VERSION TEXT"
                                  << "";
    QTest::newRow("31 characters: one of body")
        << QString(30, u'x') + "y" << false << QString(30, u'x') << "y";
}

void tst_NoteRecord::split()
{
    QFETCH(QString, record);
    QFETCH(bool, older);
    QFETCH(QString, title);
    QFETCH(QString, body);
    const Note note = NoteRecord::split(record);
    QCOMPARE(NoteRecord::isOlderFormat(record), older);
    QCOMPARE(note.title, title);
    QCOMPARE(note.text, body);
}

// Every part of a note as a window holds it (a title trimmed and at most 30 characters long, a
// text that is not blank) survives its record: a part that build() leaves out or split() does not
// read back fails here.
void tst_NoteRecord::aNoteComesBackWhole_data()
{
    QTest::addColumn<Note>("note");

    QTest::newRow("title and text") << Note { "Shopping", "milk\nbread" };
    QTest::newRow("no title") << Note { "", "text" };
    QTest::newRow("30-character title") << Note { QString(30, u't'), "x" };
    QTest::newRow("text with spaces and breaks") << Note { "T", "  \r\n\n x  " };
    // The shortest current record: 30 spaces and one letter, 31 characters. Without the padding it
    // would read as an older one.
    QTest::newRow("text shorter than the title field") << Note { "", "a" };
    // The emoji takes two UTF-16 units in a QString, so build() and split() must measure the title
    // field in the same way.
    QTest::newRow("beyond the Basic Multilingual Plane")
        << Note { "\U0001F600 smile", "\u00e9t\u00e9 \U0001F600" };
}

void tst_NoteRecord::aNoteComesBackWhole()
{
    QFETCH(Note, note);
    QCOMPARE(NoteRecord::split(NoteRecord::build(note)), note);
}

void tst_NoteRecord::caption_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("caption");

    QTest::newRow("current") << NoteRecord::build({ "  Title  ", "body text" }) << "Title";
    // An older record is captioned with its own trimmed text, not with the fixed title that
    // split() gives it.
    QTest::newRow("older, short") << "  old  "
                                  << "old";
    QTest::newRow("older, empty") << ""
                                  << "";
    QTest::newRow("body never leaks in")
        << NoteRecord::build({ QString(30, u'a'), "BODY" }) << QString(30, u'a');
}

void tst_NoteRecord::caption()
{
    QFETCH(QString, record);
    QFETCH(QString, caption);
    QCOMPARE(NoteRecord::caption(record), caption);
}

void tst_NoteRecord::preview_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("preview");

    const QString ellipsis(QChar(0x2026));
    // clang-format off
    QTest::newRow("one line")              << "Call Anna" << "Call Anna";
    QTest::newRow("spaces and tabs fold")  << "  Phone:\t 0171   555 " << "Phone: 0171 555";
    QTest::newRow("empty lines dropped")   << "\n\n a\n \n\t\nb \r\n" << "a\nb";
    QTest::newRow("every kind of break")   << "a\rb\u2028c" << "a\nb\nc";
    // The ellipsis joins the third line directly and shows that a line with text was left out. In
    // the next row only spaces follow, so there is none.
    QTest::newRow("three lines at most")   << "1\n2\n3\n4" << "1\n2\n3" + ellipsis;
    QTest::newRow("three lines, no more")  << "1\n2\n3\n  " << "1\n2\n3";
    QTest::newRow("200 characters")        << QString(200, u'x') << QString(200, u'x');
    QTest::newRow("cut beyond 200")        << QString(300, u'x') << QString(200, u'x') + ellipsis;
    QTest::newRow("whitespace only")       << " \n\t " << "";
    QTest::newRow("markup is text")        << "<b>bold</b> &amp;" << "<b>bold</b> &amp;";
    // The emoji is the 200th character but fills units 200 and 201. A cut at 200 units would leave
    // half of its surrogate pair.
    QTest::newRow("no half a character")   << QString(199, u'x') + "\U0001F600z"
                                           << QString(199, u'x') + "\U0001F600" + ellipsis;
    // clang-format on
}

void tst_NoteRecord::preview()
{
    QFETCH(QString, body);
    QFETCH(QString, preview);
    // The title field is always filled, so even a very short body makes a current record, and no
    // part of the title may show in the preview.
    QCOMPARE(NoteRecord::preview(NoteRecord::build({ QStringLiteral("Title"), body })), preview);
}

QTEST_GUILESS_MAIN(tst_NoteRecord)
#include "tst_noterecord.moc"
