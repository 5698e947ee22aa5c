// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteFixture.h"

#include "note/HoverButtons.h"
#include "note/Palette.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

// The window's own frame: buttons, moving, the grip, the default size and the title's colour,
// on the real note window.
class tst_Chrome : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void facesStartHiddenWithTheirTipsAndCursors();
    void idleFaceShowsItsHoverFaceUntilAPlainPart_data();
    void idleFaceShowsItsHoverFaceUntilAPlainPart();
    void hoverFacesRunTheirCommands();
    void dragMovesTheWindow_data();
    void dragMovesTheWindow();
    void doubleClickOnTheTitleSetsTheDefaultSize();
    void rightClickOpensTheNoteMenu_data();
    void rightClickOpensTheNoteMenu();
    void gripHoldsTheFlagUntilRelease();
    void titleShowsTheTextFocus_data();
    void titleShowsTheTextFocus();

private:
    QLabel *image(const char *name) const { return f->control<QLabel>(name); }
    QWidget *place(const QString &name) const;

    // Built anew for each test and each data row, so the window's position, size and visible faces
    // never carry over from one to the next.
    std::unique_ptr<NoteFixture> f;
};

// Mouse positions and visibility mean something only once the window is on screen, hence the wait.
// If it fails, the test function is not run.
void tst_Chrome::init()
{
    f = std::make_unique<NoteFixture>();
    f->startUp();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));
}

void tst_Chrome::cleanup()
{
    // Without this the assignment in init() would build the next fixture while the old one still
    // existed.
    f.reset();
}

// Turns the names used in the data rows into widgets. "background" and "text" are words of this
// test; other names are looked up as the control's own.
QWidget *tst_Chrome::place(const QString &name) const
{
    if (name == QLatin1String("background"))
        return f->form.get();
    // A scroll area gets its mouse events on the viewport, so events for the text have to be sent
    // there and not to the edit itself.
    if (name == QLatin1String("text"))
        return f->text()->viewport();
    return f->control<QWidget>(qPrintable(name));
}

void tst_Chrome::facesStartHiddenWithTheirTipsAndCursors()
{
    struct Face
    {
        const char *name;
        bool hover;
        const char *tip;
    };
    const Face faces[]
        = { { "Image1", false, "Close" }, { "Image2", true, "Close" }, { "Image3", false, "Hide" },
              { "Image4", true, "Hide" }, { "Image5", false, "" }, { "Image6", true, "Menu" } };
    for (const Face &face : faces) {
        QLabel *w = image(face.name);
        // An idle face must be visible and a hover face hidden, so visibility is the opposite of
        // the hover flag.
        QVERIFY2(w->isVisible() != face.hover, face.name);
        QCOMPARE(w->toolTip(), QLatin1String(face.tip));
        // The size is taken after dividing by the pixel ratio, so a sharper pixmap on a dense
        // screen still counts as 16 by 16.
        QCOMPARE(w->pixmap().deviceIndependentSize(), QSizeF(16, 16));
        if (face.hover) {
            QCOMPARE(w->cursor().shape(), Qt::BitmapCursor);
            QCOMPARE(w->cursor().hotSpot(), QPoint(5, 0));
        } else {
            QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        }
    }
    QCOMPARE(image("ResizeConer")->cursor().shape(), Qt::SizeFDiagCursor);
    // In the starting window of 200 by 105 the grip ends at 192 + 6 = 198 and 97 + 6 = 103, two
    // pixels from the right and bottom edges.
    QCOMPARE(image("ResizeConer")->geometry(), QRect(192, 97, 6, 6));
}

void tst_Chrome::idleFaceShowsItsHoverFaceUntilAPlainPart_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("background") << "background";
    QTest::newRow("title") << "Label1";
    QTest::newRow("text") << "text";
}

void tst_Chrome::idleFaceShowsItsHoverFaceUntilAPlainPart()
{
    QFETCH(QString, plain);
    // Each idle face is paired with the hover face that takes its place under the pointer.
    const std::pair<const char *, const char *> buttons[]
        = { { "Image1", "Image2" }, { "Image3", "Image4" }, { "Image5", "Image6" } };
    for (const auto &[idle, hover] : buttons) {
        QTest::mouseMove(image(idle), QPoint(8, 8));
        QVERIFY2(image(hover)->isVisible(), hover);
        // The pointer is over the hover face now; moving there must not hide it.
        QTest::mouseMove(image(hover), QPoint(9, 9));
        QVERIFY2(image(hover)->isVisible(), hover);
    }
    // A point of the background, left of the text area's bottom.
    QTest::mouseMove(
        place(plain), plain == QLatin1String("background") ? QPoint(2, 100) : QPoint(3, 3));
    // All the hover faces are checked, not just the one shown last, so one move onto a plain part
    // must clear every one of them.
    for (const auto &[idle, hover] : buttons)
        QVERIFY2(!image(hover)->isVisible(), hover);
}

void tst_Chrome::hoverFacesRunTheirCommands()
{
    // Found by type, so the object has to live somewhere below the form.
    auto *buttons = f->form->findChild<HoverButtons *>();
    QVERIFY(buttons);
    // A spy records only what is emitted after it is made, so all three come before the first
    // mouse event.
    QSignalSpy close(buttons, &HoverButtons::closeClicked);
    QSignalSpy hide(buttons, &HoverButtons::hideClicked);
    QSignalSpy menu(buttons, &HoverButtons::menuReleased);
    // The commands belong to the hover faces, so the pointer first passes over each idle face to
    // bring them up.
    for (const char *idle : { "Image1", "Image3", "Image5" })
        QTest::mouseMove(image(idle), QPoint(8, 8));

    // The close and hide faces answer a left click only, and only where it ends on them.
    QTest::mouseClick(image("Image2"), Qt::RightButton);
    QTest::mouseClick(image("Image4"), Qt::MiddleButton);
    QTest::mousePress(image("Image2"), Qt::LeftButton, {}, QPoint(8, 8));
    // The face is 16 pixels wide, so x = 40 lies outside it: a press that began on the face must
    // not count once the pointer has left.
    QTest::mouseRelease(image("Image2"), Qt::LeftButton, {}, QPoint(40, 8));
    QCOMPARE(close.size(), 0);
    QCOMPARE(hide.size(), 0);
    QTest::mouseClick(image("Image4"), Qt::LeftButton);
    QCOMPARE(hide.size(), 1);
    // The clicks so far, the right and middle ones included, must not have reached the menu
    // signal.
    QCOMPARE(menu.size(), 0);

    // The menu face answers a release of any button, passing on where it happened, in twips.
    QTest::mouseClick(image("Image6"), Qt::RightButton, {}, QPoint(4, 10));
    QCOMPARE(menu.size(), 1);
    // There are 15 twips to a pixel here, so the release at (4, 10) arrives as (4 * 15, 10 * 15) =
    // (60, 150).
    QCOMPARE(menu.at(0).at(0).toPointF(), QPointF(60, 150));
    QTest::mouseClick(image("Image6"), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(menu.size(), 2);
}

void tst_Chrome::dragMovesTheWindow_data()
{
    QTest::addColumn<QString>("handle");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("moves");

    QTest::newRow("title, left button") << "Label1" << Qt::LeftButton << true;
    QTest::newRow("title, right button") << "Label1" << Qt::RightButton << true;
    QTest::newRow("background, middle button") << "background" << Qt::MiddleButton << true;
    // From here on the rows press on parts that use the mouse for something else, so the window
    // has to stay where it is.
    QTest::newRow("text area") << "text" << Qt::LeftButton << false;
    QTest::newRow("grip") << "ResizeConer" << Qt::LeftButton << false;
    QTest::newRow("idle face") << "Image5" << Qt::LeftButton << false;
}

void tst_Chrome::dragMovesTheWindow()
{
    QFETCH(QString, handle);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, moves);
    // Without a window manager the window follows the pointer itself.
    QWidget *w = place(handle);
    const QPoint at = handle == QLatin1String("background") ? QPoint(2, 100) : QPoint(2, 2);
    // Read before the press, since the expected position is worked out from it.
    const QPoint start = f->form->pos();

    QTest::mousePress(w, button, {}, at);
    // A twitch of the hand is not a drag yet.
    QTest::mouseMove(w, at + QPoint(1, 1));
    QCOMPARE(f->form->pos(), start);
    // The whole way from the press counts, twitch included: the window ends 50 and 30 pixels
    // further, not 49 and 29.
    QTest::mouseMove(w, at + QPoint(50, 30));
    // The point is relative to the widget. Where the window has moved, the same point now lies
    // further along on the screen, and the release must not move the window a second time.
    QTest::mouseRelease(w, button, {}, at + QPoint(50, 30));
    QCOMPARE(f->form->pos(), moves ? start + QPoint(50, 30) : start);
    // No row may change the size, not even the one that drags the grip.
    QCOMPARE(f->form->size(), QSize(200, 105));
    // A drag with the right button is no click.
    QVERIFY(!f->noteMenu()->isVisible());
}

void tst_Chrome::doubleClickOnTheTitleSetsTheDefaultSize()
{
    // A double click on the background must leave the size alone; only the title answers it.
    QTest::mouseDClick(f->form.get(), Qt::LeftButton, {}, QPoint(2, 100));
    QCOMPARE(f->form->size(), QSize(200, 105));

    QTest::mouseDClick(f->title(), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(f->form->geometry(), QRect(8, 8, 202, 107));
    // At the default size every control has its design place.
    QCOMPARE(image("Image1")->geometry(), QRect(176, 1, 16, 16));
    // The hover face has the same rectangle as its idle face, so it covers it exactly and the
    // pointer is over it as soon as it shows.
    QCOMPARE(image("Image2")->geometry(), QRect(176, 1, 16, 16));
    QCOMPARE(image("Image3")->geometry(), QRect(154, 1, 16, 16));
    QCOMPARE(image("Image6")->geometry(), QRect(1, 1, 16, 16));
    // The title runs from 22 to 151, between the menu face, which ends at 17, and the hide face,
    // which begins at 154.
    QCOMPARE(f->title()->geometry(), QRect(22, 2, 129, 17));
    // The text area ends at 6 + 188 = 194 and 18 + 81 = 99, the very point where the grip begins.
    QCOMPARE(f->text()->geometry(), QRect(6, 18, 188, 81));
    QCOMPARE(image("ResizeConer")->geometry(), QRect(194, 99, 6, 6));
}

void tst_Chrome::rightClickOpensTheNoteMenu_data()
{
    QTest::addColumn<QString>("handle");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("noteMenu");
    QTest::newRow("title") << "Label1" << QPoint(40, 6) << true;
    QTest::newRow("background") << "background" << QPoint(2, 100) << true;
    // The text keeps its own menu of editing commands.
    QTest::newRow("text area") << "text" << QPoint(20, 20) << false;
}

void tst_Chrome::rightClickOpensTheNoteMenu()
{
    QFETCH(QString, handle);
    QFETCH(QPoint, at);
    QFETCH(bool, noteMenu);
    QWidget *w = place(handle);
    QMenu *menu = f->noteMenu();
    // The items as hiding to the tray leaves them: the menu opens as the note menu.
    f->control<QAction>("mnuShow")->setVisible(true);

    QTest::mousePress(w, Qt::RightButton, {}, at);
    // The menu has to wait for the release, because a right press on the title may still turn into
    // a drag, as dragMovesTheWindow() has it.
    QVERIFY2(!menu->isVisible(), "opened on the press");
    QTest::mouseRelease(w, Qt::RightButton, {}, at);
    if (noteMenu) {
        // Polled, so the menu may also open a moment later from the event loop.
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), w->mapToGlobal(at));
        // The item made visible above must be hidden again by the opening itself, whatever state
        // it was left in.
        QVERIFY(!f->control<QAction>("mnuShow")->isVisible());
        QCOMPARE(menu->defaultAction(), f->control<QAction>("mnuHide"));
    } else {
        QVERIFY(!menu->isVisible());
    }
}

void tst_Chrome::gripHoldsTheFlagUntilRelease()
{
    QLabel *grip = image("ResizeConer");
    // The flag is a 16-bit number with 0 for off and -1 for on. The casts give both sides the same
    // type, which the comparison needs.
    QCOMPARE(f->form->blnResizing, qint16(0));
    QTest::mousePress(grip, Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(f->form->blnResizing, qint16(-1));
    // The press left the mouse to the grip: the release counts wherever it happens.
    QTest::mouseRelease(grip, Qt::RightButton, {}, QPoint(-300, -200));
    QCOMPARE(f->form->blnResizing, qint16(0));
    // Holding the grip must not drag the window along: it is still at its starting place.
    QCOMPARE(f->form->pos(), QPoint(8, 8));
}

void tst_Chrome::titleShowsTheTextFocus_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<quint32>("color");

    QTest::newRow("another window takes the focus") << "out" << quint32(0xC0C0C0);
    QTest::newRow("and gives it back") << "out in" << quint32(0x000000);
    QTest::newRow("the note's own menu opens") << "popup-out" << quint32(0x000000);
}

// Plays the row's words in order as focus events and looks at the colour after the last one. For
// "out in" the title is greyed first and must be black again at the end.
void tst_Chrome::titleShowsTheTextFocus()
{
    QFETCH(QString, events);
    QFETCH(quint32, color);
    for (const QString &name : events.split(QLatin1Char(' '))) {
        // The reason decides the outcome: losing the focus to a popup must leave the title black,
        // while losing it to another window greys it.
        QFocusEvent e(name == QLatin1String("in") ? QEvent::FocusIn : QEvent::FocusOut,
            name == QLatin1String("popup-out") ? Qt::PopupFocusReason
                                               : Qt::ActiveWindowFocusReason);
        // Sent straight to the text and handled before the call returns, so the result does not
        // depend on which window the desktop makes active.
        QApplication::sendEvent(f->text(), &e);
    }
    QCOMPARE(f->title()->palette().color(QPalette::WindowText), Palette::toColor(color));
}

QTEST_MAIN(tst_Chrome)
#include "tst_chrome.moc"
