// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeSettingsService.h"

#include "dialogs/frmInput.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

// Drives the rename dialog from outside, against a plain window that plays the note. The set-up
// before each test or data row builds that window with a title label and a text area, and
// openDialog() shows the dialog on them. The tests then act through keys, the clipboard, the mouse
// or direct calls. The dialog is handed the title label itself, so a rename is checked by reading
// the label, which outlives the dialog. Focus checks need an active window, so both the note and
// the dialog are waited for. The screens are faked before the application object exists.
const QString OldTitle = QStringLiteral("27.01.03 - 21:05");
// A character outside the Basic Multilingual Plane: two UTF-16 code units.
const QString Wide = QString::fromUcs4(U"\U0001F600");

// Types text one character at a time, as a keyboard does: a wide character is one key event.
void type(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Both halves of a surrogate pair go out in one event, so the length limit meets the
        // character whole. For Wide, i = 0 gives n = 2 and mid(0, 2); i then moves to 1 and the
        // loop's own step to 2.
        const qsizetype n = text.at(i).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

// The whole text arrives in one insertion, unlike type(), so the length limit has to cut it rather
// than refuse single keys. The clipboard's former content is replaced and not put back.
void paste(QWidget *widget, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

QString accessibleName(QObject *object)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(object);
    // With no interface the name is empty, so the caller's comparison fails with a message instead
    // of crashing.
    return a ? a->text(QAccessible::Name) : QString();
}

} // namespace

class tst_frmInput : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensWithTheTitleWhollySelected();
    void followsTheDesign();
    void centresOnTheNotesScreen_data();
    void centresOnTheNotesScreen();
    void okTakesTheEntry_data();
    void okTakesTheEntry();
    void closing_data();
    void closing();
    void screenReaderNamesEveryControl();
    void comesBackWhenMinimised();

private:
    frmInput *openDialog();

    FakeSettingsService m_settings;
    std::unique_ptr<QWidget> m_note;
    // Children of m_note, which deletes them: both pointers are stale from cleanup() until the
    // next init().
    QLabel *m_title = nullptr;
    QPlainTextEdit *m_text = nullptr;
};

void tst_frmInput::init()
{
    // A note as the dialog meets it: a window on top with its title and the text area focused.
    m_note = std::make_unique<QWidget>(
        nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    m_title = new QLabel(OldTitle, m_note.get());
    m_text = new QPlainTextEdit(m_note.get());
    // The text area fills the note below a strip of 20 for the title: 20 + 85 = 105, the note's
    // height.
    m_text->setGeometry(0, 20, 200, 85);
    m_note->setGeometry(8, 8, 200, 105);
    m_note->show();
    m_note->activateWindow();
    m_text->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(m_note.get()));
}

void tst_frmInput::cleanup()
{
    m_note.reset();
}

// Uses show(), so the test carries on while the dialog is up. The pointer must not be used once
// the dialog has been closed, as closing destroys it. A failed wait can merely warn here, because
// QVERIFY returns without a value and so does not fit a function that returns a pointer; the focus
// checks of the tests then fail.
frmInput *tst_frmInput::openDialog()
{
    auto *dialog
        = new frmInput(m_note.get(), m_title, [this](QWidget *w) { m_settings.ApplyCaptions(w); });
    dialog->show();
    // The platform activates a window that shows a moment later.
    if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
        qWarning("the dialog did not become active");
    return dialog;
}

void tst_frmInput::opensWithTheTitleWhollySelected()
{
    frmInput *dialog = openDialog();
    QLineEdit *input = dialog->findChild<QLineEdit *>(QStringLiteral("InputText"));
    QVERIFY(input);
    QCOMPARE(input->text(), OldTitle);
    QCOMPARE(input->selectedText(), OldTitle);
    QCOMPARE(input->selectionStart(), 0);
    QCOMPARE(QApplication::focusWidget(), input);

    // Typing over a full selection replaces it; with the cursor merely at the end, the X would be
    // appended to the old title.
    type(input, QStringLiteral("X"));
    QCOMPARE(input->text(), QStringLiteral("X"));
}

void tst_frmInput::followsTheDesign()
{
    frmInput *dialog = openDialog();
    auto *input = dialog->findChild<QLineEdit *>(QStringLiteral("InputText"));
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
    auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"));
    auto *label = dialog->findChild<QLabel *>(QStringLiteral("Label"));
    // Stops the test before a missing child is dereferenced below.
    QVERIFY(input && ok && cancel && label);

    QCOMPARE(dialog->windowTitle(), QStringLiteral("Rename"));
    QCOMPARE(label->text(), QStringLiteral("&New title:"));
    QCOMPARE(ok->text(), QStringLiteral("&OK"));
    QCOMPARE(cancel->text(), QStringLiteral("&Cancel"));
    QVERIFY(ok->isDefault());
    QCOMPARE(input->maxLength(), 30);

    // The client area is fixed.
    QCOMPARE(dialog->size(), QSize(321, 105));
    // Equal limits are what keep the user from resizing the window.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    // The text box and the buttons share a right edge: 8 + 305 = 232 + 81 = 313, which leaves 8 of
    // the 321 as margin, the same as on the left.
    QCOMPARE(input->geometry(), QRect(8, 72, 305, 19));
    QCOMPARE(ok->geometry(), QRect(232, 8, 81, 25));
    QCOMPARE(cancel->geometry(), QRect(232, 40, 81, 25));
    QCOMPARE(label->geometry(), QRect(8, 8, 217, 57));
    QCOMPARE(input->font().pointSizeF(), 8.25);
    QCOMPARE(ok->font().pointSizeF(), 8.25);

    // Above its note and modal for it alone; a close button but no minimise or maximise.
    QCOMPARE(dialog->windowHandle()->transientParent(), m_note->windowHandle());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    const Qt::WindowFlags flags = dialog->windowFlags();
    // The type is compared under the mask because window types share bits: Qt::Tool contains those
    // of Qt::Dialog, so a plain bit test would accept a tool window too.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // The note stays above every other window, so the dialog asks to as well.
    QVERIFY(flags & Qt::WindowStaysOnTopHint);

    QTest::keyClick(input, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cancel);
    QTest::keyClick(cancel, Qt::Key_Tab);
    // The third Tab closes the circle, so nothing else in the dialog takes the focus on the way.
    QCOMPARE(QApplication::focusWidget(), input);
}

void tst_frmInput::centresOnTheNotesScreen_data()
{
    QTest::addColumn<QRect>("monitor");
    // These rectangles must equal "left" and "right" in the configuration that main() writes.
    QTest::newRow("left monitor") << QRect(0, 0, 800, 600);
    QTest::newRow("right monitor") << QRect(800, 0, 1280, 1024);
}

void tst_frmInput::centresOnTheNotesScreen()
{
    QFETCH(QRect, monitor);
    if (QGuiApplication::screens().size() < 3)
        QSKIP("needs the screens main() sets up: run on the offscreen platform");
    // The note has to be moved before the dialog opens. On the right monitor it lands at (808, 8)
    // and, being 200 by 105, lies wholly inside.
    m_note->move(monitor.topLeft() + QPoint(8, 8));
    frmInput *dialog = openDialog();
    // QRect rounds down: the left centre is (399, 299), the right one (1439, 511). Centring on the
    // whole output would give (1039, 511), which matches neither row.
    QCOMPARE(dialog->geometry().center(), monitor.center());
}

void tst_frmInput::okTakesTheEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("title");

    const QString x28(28, QLatin1Char('x'));
    const QString x29(29, QLatin1Char('x'));
    const QString x30(30, QLatin1Char('x'));
    QTest::newRow("word") << "Shopping" << false << "Shopping";
    QTest::newRow("spaces around") << "  Shopping list  " << false << "Shopping list";
    // Only spaces are stripped from the ends. The tabs stop the stripping and stay in the title.
    QTest::newRow("tabs kept") << " \tShopping\t " << true << "\tShopping\t";
    // An entry with nothing left after stripping keeps the old title.
    QTest::newRow("empty") << "" << false << OldTitle;
    QTest::newRow("spaces only") << "    " << false << OldTitle;
    QTest::newRow("exactly 30") << x30 << false << x30;
    QTest::newRow("31 typed") << x30 + "y" << false << x30;
    QTest::newRow("40 pasted") << x30 + "0123456789" << true << x30;
    // The limit counts UTF-16 units: 28 + 2 = 30 just fits.
    QTest::newRow("wide at 29-30 typed") << x28 + Wide << false << x28 + Wide;
    // 29 + 2 = 31 is one too many, and the character is refused whole; half a pair must not end up
    // in the title.
    QTest::newRow("wide at 30-31 typed") << x29 + Wide << false << x29;
    // A cut at 30 units would fall inside the pair, so the text ends at 29, and "yz" does not move
    // up into the free place.
    QTest::newRow("wide at 30-31 pasted") << x29 + Wide + "yz" << true << x29;
}

void tst_frmInput::okTakesTheEntry()
{
    QFETCH(QString, entry);
    QFETCH(bool, pasted);
    QFETCH(QString, title);

    frmInput *dialog = openDialog();
    // One Backspace empties the box because the dialog opens with the whole title selected. The
    // "empty" row depends on this, since it types nothing afterwards.
    QTest::keyClick(dialog->InputText, Qt::Key_Backspace);
    if (pasted)
        paste(dialog->InputText, entry);
    else
        type(dialog->InputText, entry);
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);

    QCOMPARE(m_title->text(), title);
}

void tst_frmInput::closing_data()
{
    // closing() compares these words one by one, and a word it does not know ends in its last
    // branch, the close button's.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("renamed");

    QTest::newRow("OK") << "OK" << true;
    QTest::newRow("Enter") << "Enter" << true;
    QTest::newRow("OK's mnemonic") << "Alt+O" << true;
    QTest::newRow("Cancel") << "Cancel" << false;
    QTest::newRow("Esc") << "Esc" << false;
    QTest::newRow("Cancel's mnemonic") << "Alt+C" << false;
    QTest::newRow("close button") << "close" << false;
}

void tst_frmInput::closing()
{
    QFETCH(QString, how);
    QFETCH(bool, renamed);

    // QPointer turns null when the dialog is destroyed, which is how the end of the dialog is
    // noticed below.
    QPointer<frmInput> dialog = openDialog();
    // Something new is typed in every row, so an unchanged title proves that the way of closing
    // discarded it.
    type(dialog->InputText, QStringLiteral("Groceries"));
    if (how == QLatin1String("OK"))
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    else if (how == QLatin1String("Enter"))
        QTest::keyClick(dialog->InputText, Qt::Key_Return);
    else if (how == QLatin1String("Alt+O"))
        QTest::keyClick(dialog->InputText, Qt::Key_O, Qt::AltModifier);
    else if (how == QLatin1String("Cancel"))
        QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
    else if (how == QLatin1String("Esc"))
        QTest::keyClick(dialog->InputText, Qt::Key_Escape);
    else if (how == QLatin1String("Alt+C"))
        QTest::keyClick(dialog->InputText, Qt::Key_C, Qt::AltModifier);
    else
        dialog->close();

    // Gone, so the next showing starts afresh, and the keyboard is back in the note's text.
    // A mnemonic presses its button a moment later, as a click would look.
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(m_title->text(), renamed ? QStringLiteral("Groceries") : OldTitle);
    // The focus returns through window activation, which may come after the dialog is gone, hence
    // the retry.
    QTRY_COMPARE(QApplication::focusWidget(), m_text);
}

void tst_frmInput::screenReaderNamesEveryControl()
{
    frmInput *dialog = openDialog();
    // The label's text is "&New title:"; the ampersand marks the mnemonic and must not be read
    // out.
    const QString prompt = QStringLiteral("New title:");
    QCOMPARE(accessibleName(dialog->InputText), prompt);
    QCOMPARE(accessibleName(dialog->Label), prompt);
    QCOMPARE(accessibleName(dialog->cmdOK), QStringLiteral("OK"));
    QCOMPARE(accessibleName(dialog->cmdCancel), QStringLiteral("Cancel"));
    QCOMPARE(accessibleName(dialog), QStringLiteral("Rename"));

    // The prompt's mnemonic leads to the text box.
    dialog->cmdCancel->setFocus();
    // The focus was put on Cancel first because the text box has it from the opening, and the
    // check would pass without the key.
    QTest::keyClick(dialog->cmdCancel, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), dialog->InputText);
}

// A window manager that minimises the dialog anyway, and its note with it: both come back, and
// the dialog still answers.
void tst_frmInput::comesBackWhenMinimised()
{
    frmInput *dialog = openDialog();
    m_note->setWindowState(Qt::WindowMinimized);
    dialog->setWindowState(Qt::WindowMinimized);
    // The return is awaited, as it may happen after setWindowState() has come back.
    QTRY_VERIFY(!dialog->isMinimized());
    QVERIFY(dialog->isVisible());
    QVERIFY(!m_note->isMinimized());
    dialog->findChild<QLineEdit *>(QStringLiteral("InputText"))->setText(QStringLiteral("Back"));
    dialog->cmdOK_Click();
    QCOMPARE(m_title->text(), QStringLiteral("Back"));
}

int main(int argc, char **argv)
{
    // Two monitors side by side, made as `xrandr --setmonitor` makes them: inside the screen of
    // their whole output, which comes first. The dialog has to find the one that holds its note.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    // Exactly "offscreen" is matched, so a platform string that already carries options is left as
    // it is.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        QFile file(config);
        // If the file cannot be written, the platform setting stays as it was, and the centring
        // rows skip themselves for want of three screens.
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({ "screens": [
                { "name": "output", "x": 0, "y": 0, "width": 2080, "height": 1024 },
                { "name": "left", "x": 0, "y": 0, "width": 800, "height": 600 },
                { "name": "right", "x": 800, "y": 0, "width": 1280, "height": 1024 } ] })");
            file.close();
            // Has to precede QApplication, whose constructor loads the platform plugin from this
            // variable.
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
        }
    }
    QApplication app(argc, argv);
    tst_frmInput test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_frminput.moc"
