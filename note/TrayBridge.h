#pragma once

#include <QObject>

class TrayService;

// The note's side of its tray icon: turns the tray's mouse messages, which arrive as mouse moves
// of the icon's picture box with the message number in X, back into button releases.
class TrayBridge : public QObject
{
    Q_OBJECT
public:
    static constexpr int LeftButtonUp = 514;
    static constexpr int RightButtonUp = 517;

    TrayBridge(TrayService &tray, QObject *parent);

    // The message number carried by X of the picture box's mouse move.
    static int messageOf(int x);

signals:
    void leftButtonUp();
    void rightButtonUp();
};
