#include "frmMain.h"

#include "note/Artwork.h"
#include "note/ChromeLayout.h"
#include "note/Geometry.h"
#include "note/HoverButtons.h"
#include "note/NoteAccessibility.h"
#include "note/ResizeGrip.h"
#include "note/TitleColor.h"
#include "note/WindowDrag.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

QRect toPixels(const QRect &twips)
{
    return QRect(Geometry::toPixels(twips.x()), Geometry::toPixels(twips.y()),
        Geometry::toPixels(twips.width()), Geometry::toPixels(twips.height()));
}

} // namespace

QLabel *frmMain::createImage(const char *name, const QString &face, const QString &toolTip)
{
    auto *image = new QLabel(this);
    image->setObjectName(QLatin1String(name));
    image->setPixmap(Artwork::sharp(QStringLiteral(":/faces/") + face, devicePixelRatioF()));
    image->setToolTip(toolTip);
    // A press on a button or the grip must not reach the background, which would move the window.
    image->setAttribute(Qt::WA_NoMousePropagation);
    return image;
}

void frmMain::createControls()
{
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAttribute(Qt::WA_NoMousePropagation);

    txtWord = new QPlainTextEdit(this);
    txtWord->setObjectName(QStringLiteral("txtWord"));
    txtWord->setFrameShape(QFrame::NoFrame);
    txtWord->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtWord->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtWord->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtWord->setTabChangesFocus(false);
    txtWord->setAttribute(Qt::WA_NoMousePropagation);
    txtWord->setFocus();

    // Each hover face is made after its idle face, so that it lies above it. The tool tips that
    // are caption ids get their texts with the window's other captions.
    Image5 = createImage("Image5", QStringLiteral("menu-idle"), QString());
    Image6 = createImage("Image6", QStringLiteral("menu-hover"), QStringLiteral("110"));
    Image3 = createImage("Image3", QStringLiteral("hide-idle"), tr("Hide"));
    Image4 = createImage("Image4", QStringLiteral("hide-hover"), QStringLiteral("102"));
    Image1 = createImage("Image1", QStringLiteral("close-idle"), tr("Close"));
    Image2 = createImage("Image2", QStringLiteral("close-hover"), QStringLiteral("103"));
    ResizeConer = createImage("ResizeConer", QStringLiteral("grip"), QString());
    ResizeConer->setCursor(Qt::SizeFDiagCursor);
    layoutControls();

    m_hoverButtons = new HoverButtons(
        this, Label1, txtWord->viewport(), { Image1, Image2, Image3, Image4, Image5, Image6 });
    connect(m_hoverButtons, &HoverButtons::closeClicked, this, &frmMain::mnuClose_Click);
    connect(m_hoverButtons, &HoverButtons::hideClicked, this, &frmMain::mnuHide_Click);
    connect(m_hoverButtons, &HoverButtons::menuReleased, this,
        [this](QPointF at) { PopupFormMenu(float(at.x()), float(at.y())); });

    m_windowDrag = new WindowDrag(this);
    m_windowDrag->addHandle(this);
    m_windowDrag->addHandle(Label1);
    connect(m_windowDrag, &WindowDrag::doubleClicked, this, [this](QWidget *handle) {
        if (handle == Label1)
            DefaultSize();
    });

    m_resizeGrip = new ResizeGrip(ResizeConer, blnResizing);
    m_titleColor = new TitleColor(Label1, txtWord);

    // A screen reader presses a button as a click on its hover face would; the menu opens where
    // the Alt key opens it.
    NoteAccessibility::describe({ this, Label1, txtWord, ResizeConer,
        { Image1, Image2, Image3, Image4, Image5, Image6 }, [this] { mnuClose_Click(); },
        [this] { mnuHide_Click(); }, [this] { PopupFormMenu(30, 30); } });
}

void frmMain::layoutControls()
{
    const ChromeLayout::Rects r = ChromeLayout::rects(widthTwips(), heightTwips());
    ResizeConer->setGeometry(toPixels(r.ResizeConer));
    txtWord->setGeometry(toPixels(r.txtWord));
    Image1->setGeometry(toPixels(r.Image1));
    Image2->setGeometry(toPixels(r.Image2));
    Image3->setGeometry(toPixels(r.Image3));
    Image4->setGeometry(toPixels(r.Image4));
    Label1->setGeometry(toPixels(r.Label1));
    Image5->setGeometry(toPixels(r.Image5));
    Image6->setGeometry(toPixels(r.Image6));
}

void frmMain::DefaultSize()
{
    // Width first, then height; each runs the layout rule.
    setWidthTwips(Geometry::DefaultWidth);
    setHeightTwips(Geometry::DefaultHeight);
}
