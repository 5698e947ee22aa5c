// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for hiding to the tray: a plain Qt window that a click hides, putting a small
// stand-in window where a tray icon would be; a click on the stand-in shows the window again.
// It is what hiding and showing cost in Qt without any tray protocol.
#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWidget>

namespace {

class ClickWindow : public QWidget
{
public:
    ClickWindow(Qt::WindowFlags flags, QWidget *other)
        : QWidget(nullptr, flags)
        , m_other(other)
    {
    }
    QWidget *m_other;

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        hide();
        m_other->show();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const auto flags = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool;
    ClickWindow icon(flags, nullptr);
    icon.setGeometry(1200, 980, 22, 22);
    icon.setPalette(QPalette(Qt::yellow));
    icon.setAutoFillBackground(true);
    ClickWindow window(flags, &icon);
    icon.m_other = &window;
    window.setGeometry(8, 8, 200, 105);
    QPlainTextEdit text(&window);
    text.setGeometry(0, 16, 200, 89);
    window.show();
    return app.exec();
}
