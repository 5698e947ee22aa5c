// The floor: the least Qt Widgets program that shows what a note shows. Plinnet is measured
// against it, so it must stay exactly this small.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    window.setGeometry(8, 8, 200, 105);
    QLabel label(QStringLiteral("Floor"), &window);
    label.setGeometry(0, 0, 200, 16);
    QPlainTextEdit text(&window);
    text.setGeometry(0, 16, 200, 89);
    window.show();
    return app.exec();
}
