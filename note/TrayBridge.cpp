#include "TrayBridge.h"

#include "services/TrayService.h"
#include "services/Twips.h"

TrayBridge::TrayBridge(TrayService &tray, QObject *parent) : QObject(parent)
{
    connect(&tray, &TrayService::trayMouseMove, this, [this](int x) {
        switch (messageOf(x)) {
        case LeftButtonUp:
            emit leftButtonUp();
            break;
        case RightButtonUp:
            emit rightButtonUp();
            break;
        default:
            break;
        }
    });
}

int TrayBridge::messageOf(int x)
{
    return x / TwipsPerPixel;
}
