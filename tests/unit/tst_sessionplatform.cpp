// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SessionPlatform.h"

#include <QTest>

using SessionPlatform::Environment;

// Feeds described sessions to SessionPlatform::choose and display names to
// SessionPlatform::localSocket and compares the answers with tables. Each data function fills the
// rows, and the slot of the same name runs once for each of them. The session comes in as a struct
// and the X server probe as a function pointer, so the result depends on neither the real
// environment nor a running X server. Null and empty values are different inputs to choose().
class tst_SessionPlatform : public QObject
{
    Q_OBJECT
private slots:
    void choose_data();
    void choose();
    void localSocket_data();
    void localSocket();
};

namespace {

// The probe for rows whose xReachable is true. It ignores the display name, so the row alone
// decides the answer.
bool xAnswers(const char *)
{
    return true;
}

bool xSilent(const char *)
{
    return false;
}

// Null becomes a null pointer, while an empty array stays a pointer to an empty string. The
// pointer belongs to value and lasts only as long as that array does.
const char *orNull(const QByteArray &value)
{
    return value.isNull() ? nullptr : value.constData();
}

} // namespace

void tst_SessionPlatform::choose_data()
{
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("xReachable");
    QTest::addColumn<QByteArray>("expected"); // null: Qt's own choice

    const QByteArray none;
    // clang-format off
    QTest::newRow("X11 session")             << none << QByteArray("x11") << none << QByteArray(":0") << true << none;
    QTest::newRow("no session type, X only") << none << none << none << QByteArray(":0") << true << none;
    QTest::newRow("Wayland with XWayland")   << none << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << true << QByteArray("xcb");
    QTest::newRow("Wayland, X not running")  << none << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << false << QByteArray("wayland");
    QTest::newRow("Wayland, no DISPLAY")     << none << QByteArray("wayland") << QByteArray("wayland-0") << none << true << QByteArray("wayland");
    QTest::newRow("Wayland, empty DISPLAY")  << none << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray("") << true << QByteArray("wayland");
    // WAYLAND_DISPLAY is enough here, although the session type names no Wayland.
    QTest::newRow("compositor from a tty")   << none << QByteArray("tty") << QByteArray("wayland-0") << QByteArray(":0") << true << QByteArray("xcb");
    // The x11 session type outweighs WAYLAND_DISPLAY.
    QTest::newRow("nested compositor in X11") << none << QByteArray("x11") << QByteArray("wayland-1") << QByteArray(":0") << true << none;
    QTest::newRow("user chose wayland")      << QByteArray("wayland") << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << true << none;
    // A choice the user made stands even with no display and a silent probe.
    QTest::newRow("user chose xcb")          << QByteArray("xcb") << QByteArray("wayland") << QByteArray("wayland-0") << none << false << none;
    QTest::newRow("empty choice is no choice") << QByteArray("") << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << true << QByteArray("xcb");
    // clang-format on
}

void tst_SessionPlatform::choose()
{
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, display);
    QFETCH(bool, xReachable);
    QFETCH(QByteArray, expected);

    Environment env;
    // These pointers borrow from the fetched arrays, which must outlive the call below.
    env.qpaPlatform = orNull(qpaPlatform);
    env.sessionType = orNull(sessionType);
    env.waylandDisplay = orNull(waylandDisplay);
    env.display = orNull(display);
    const char *platform = SessionPlatform::choose(env, xReachable ? xAnswers : xSilent);
    // A null pointer from choose() becomes a null array, which equals the rows' none.
    QCOMPARE(QByteArray(platform), expected);
}

void tst_SessionPlatform::localSocket_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("socket");

    QTest::newRow("display 0") << QByteArray(":0") << QByteArray("/tmp/.X11-unix/X0");
    // The screen number is dropped: ":12.1" leads to X12.
    QTest::newRow("with a screen") << QByteArray(":12.1") << QByteArray("/tmp/.X11-unix/X12");
    QTest::newRow("unix host") << QByteArray("unix:3") << QByteArray("/tmp/.X11-unix/X3");
    QTest::newRow("another host") << QByteArray("localhost:10.0") << QByteArray();
    QTest::newRow("no number") << QByteArray(":") << QByteArray();
    // A digit followed by another character is refused, not read as display 0.
    QTest::newRow("not a number") << QByteArray(":0x") << QByteArray();
    QTest::newRow("no colon") << QByteArray("0") << QByteArray();
}

void tst_SessionPlatform::localSocket()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, socket);
    QCOMPARE(QByteArray::fromStdString(SessionPlatform::localSocket(display.constData())), socket);
}

QTEST_GUILESS_MAIN(tst_SessionPlatform)
#include "tst_sessionplatform.moc"
