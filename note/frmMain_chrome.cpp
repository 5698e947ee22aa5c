#include "frmMain.h"

#include "note/Geometry.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(Geometry::toPixels(left), Geometry::toPixels(top), Geometry::toPixels(width),
                 Geometry::toPixels(height));
}

} // namespace

void frmMain::createControls()
{
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setTextFormat(Qt::PlainText);

    txtWord = new QPlainTextEdit(this);
    txtWord->setObjectName(QStringLiteral("txtWord"));
    txtWord->setFrameShape(QFrame::NoFrame);
    txtWord->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtWord->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtWord->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtWord->setTabChangesFocus(false);
    txtWord->setFocus();
    layoutControls();
}

void frmMain::layoutControls()
{
    const int w = widthTwips();
    const int h = heightTwips();
    Label1->setGeometry(twipsRect(330, 30, w - 1095, 255));
    txtWord->setGeometry(twipsRect(90, 270, w - 210, h - 390));
}

void frmMain::DefaultSize()
{
    setWidthTwips(3030);
    setHeightTwips(1605);
}
