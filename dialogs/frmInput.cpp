// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmInput.h"

#include "dialogs/DesignFont.h"
#include "dialogs/ModalWindow.h"
#include "dialogs/Screens.h"
#include "savednotes/NoteRecord.h"
#include "services/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    return { twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height) };
}

// The text box cuts what is typed or pasted at its limit, and the cut can fall between the two
// halves of a character outside the Basic Multilingual Plane. The lone first half is dropped, so
// the title never holds half a character.
class WholeCharacters : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        if (pos > 0 && input.at(pos - 1).isHighSurrogate()
            && (pos == input.size() || !input.at(pos).isLowSurrogate())) {
            input.remove(pos - 1, 1);
            --pos;
        }
        return Acceptable;
    }
};

} // namespace

void frmInput::showFor(QWidget *note, QLabel *title, const Captions &captions)
{
    (new frmInput(note, title, captions))->exec();
}

frmInput::frmInput(QWidget *note, QLabel *title, const Captions &captions)
    // A child of its note, so the window manager keeps it with that note and the modality holds
    // the note alone.
    : QDialog(note)
    , m_title(title)
    , m_returnFocus(note->focusWidget())
{
    Q_ASSERT(title && note->isAncestorOf(title));
    setObjectName(QStringLiteral("frmInput"));
    ModalWindow::keepUp(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setProperty("Tag", QStringLiteral("108"));

    setFont(DesignFont::window());

    setFixedSize(321, 105);
    createControls();

    captions(this);
    loadTitle();
    Screens::centreOnScreenOf(this, note);
}

void frmInput::createControls()
{
    InputText = new QLineEdit(this);
    InputText->setObjectName(QStringLiteral("InputText"));
    InputText->setGeometry(twipsRect(120, 1080, 4575, 285));
    // The saved note keeps this many characters of its title, so a title given here is kept whole.
    InputText->setMaxLength(NoteRecord::TitleWidth);
    InputText->setValidator(new WholeCharacters(InputText));

    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(3480, 120, 1215, 375));
    cmdOK->setProperty("Tag", QStringLiteral("113"));
    cmdOK->setDefault(true);

    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(3480, 600, 1215, 375));
    cmdCancel->setProperty("Tag", QStringLiteral("114"));

    Label = new QLabel(this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setProperty("Tag", QStringLiteral("111"));
    Label->setGeometry(twipsRect(120, 120, 3255, 855));
    Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label->setWordWrap(true);
    // Also names the text box for screen readers, and its mnemonic moves there.
    Label->setBuddy(InputText);

    setTabOrder(InputText, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    InputText->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, &frmInput::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInput::cmdCancel_Click);
}

void frmInput::loadTitle()
{
    InputText->setText(m_title->text());
    // Wholly selected, so that typing replaces it.
    InputText->setSelection(0, InputText->text().size());
}

void frmInput::cmdOK_Click()
{
    const QString title = NoteRecord::trimSpaces(InputText->text());
    if (!title.isEmpty())
        m_title->setText(title);
    accept();
}

void frmInput::cmdCancel_Click()
{
    reject();
}

void frmInput::done(int result)
{
    QDialog::done(result);
    if (m_returnFocus && m_returnFocus->isVisible()) {
        m_returnFocus->activateWindow();
        m_returnFocus->setFocus(Qt::ActiveWindowFocusReason);
    }
}
