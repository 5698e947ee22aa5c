// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteText.h"

#include <QList>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr char16_t LineSeparator = 0x2028;
constexpr char16_t ParagraphSeparator = 0x2029;

bool keepsItsOwnBreak(char16_t c)
{
    return c == LineSeparator || c == ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1;
}

// The line breaks that stand for one of those characters. Each is held by a cursor that selects
// exactly the break: the document moves it through every edit and collapses it when the break is
// deleted. Qt's per-block state would not do: a merge of two blocks keeps the wrong one's.
class Breaks : public QObject
{
    Q_OBJECT
public:
    struct Break
    {
        QTextCursor cursor;
        char16_t character;
    };

    explicit Breaks(QTextDocument *doc)
        : QObject(doc)
    {
        connect(doc, &QTextDocument::contentsChange, this, &Breaks::settle);
    }

    static Breaks *of(const QTextDocument *doc)
    {
        return doc->findChild<Breaks *>(QString(), Qt::FindDirectChildrenOnly);
    }

    void add(QTextDocument *doc, int position, char16_t character)
    {
        QTextCursor c(doc);
        c.setPosition(position);
        c.setPosition(position + 1, QTextCursor::KeepAnchor);
        // Text typed at the start of the next line goes after the break, not into the selection.
        c.setKeepPositionOnInsert(true);
        m_breaks.append({ c, character });
    }

    const QList<Break> &breaks() const { return m_breaks; }

private:
    // The end after the break only moves with it; undoing a deletion just before the break can
    // leave the start behind, so it is set back to one character before the end.
    void settle()
    {
        m_breaks.removeIf([](const Break &b) { return b.cursor.anchor() >= b.cursor.position(); });
        for (Break &b : m_breaks) {
            const int end = b.cursor.position();
            if (b.cursor.anchor() != end - 1) {
                b.cursor.setPosition(end - 1);
                b.cursor.setPosition(end, QTextCursor::KeepAnchor);
            }
        }
    }

    QList<Break> m_breaks;
};

} // namespace

namespace NoteText {

namespace {
// Longer runs without a space are broken anywhere: no reader wraps such a line by its words.
constexpr qsizetype LongestWord = 4096;
} // namespace

void put(QPlainTextEdit *box, const QString &text)
{
    QTextDocument *doc = box->document();
    delete Breaks::of(doc);

    // Count the line breaks the document makes, as it makes them (CR LF is one), and note which
    // of them stand for a character of their own.
    struct Special
    {
        int line;
        char16_t character;
    };
    QList<Special> specials;
    int lines = 0;
    qsizetype run = 0;
    qsizetype longestRun = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        run = text.at(i).isSpace() ? 0 : run + 1;
        longestRun = qMax(longestRun, run);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            ++lines;
        } else if (c == u'\n') {
            ++lines;
        } else if (keepsItsOwnBreak(c)) {
            specials.append({ ++lines, c });
        }
    }
    // Breaking a line between words costs time that grows with the square of the longest word,
    // minutes for a megabyte with no space in it; breaking anywhere grows only with the length.
    box->setWordWrapMode(longestRun > LongestWord ? QTextOption::WrapAnywhere
                                                  : QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (specials.isEmpty()) {
        box->setPlainText(text);
        return;
    }

    // A U+2028 would stay inside its line, where it could not be told from one the user types
    // with Shift+Enter, so it goes in as a break too; U+2029 rather than LF, so that a CR before
    // it does not make one break of the two.
    QString shown = text;
    shown.replace(QChar(LineSeparator), QChar(ParagraphSeparator));
    box->setPlainText(shown);

    auto *breaks = new Breaks(doc);
    // Inside an edit block a cursor put in place does not lay out its line to find its column.
    QTextCursor quiet(doc);
    quiet.beginEditBlock();
    for (const Special &s : std::as_const(specials))
        breaks->add(doc, doc->findBlockByNumber(s.line).position() - 1, s.character);
    quiet.endEditBlock();
}

QString take(const QPlainTextEdit *box)
{
    const QTextDocument *doc = box->document();
    // The raw text keeps every character; the document's breaks show there as U+2029, and a
    // U+2028 in it was typed with Shift+Enter. Both are the user's line breaks: LF.
    QString text = doc->toRawText();
    for (QChar &c : text) {
        if (c.unicode() == ParagraphSeparator || c.unicode() == LineSeparator)
            c = QLatin1Char('\n');
    }
    if (const Breaks *breaks = Breaks::of(doc)) {
        for (const Breaks::Break &b : breaks->breaks()) {
            if (b.cursor.anchor() < b.cursor.position())
                text[b.cursor.anchor()] = QChar(b.character);
        }
    }
    return text;
}

} // namespace NoteText

#include "NoteText.moc"
