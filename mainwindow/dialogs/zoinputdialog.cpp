/*
 * Provides a modal dialog that asks for one line of text and offers OK and Cancel. getText builds,
 * runs and reads the dialog in a single call. The OK and Cancel slots record the answer in
 * m_accepted and close the dialog. applyAnswer lets a ZoDialogAnswer fill the field and press
 * either button.
 */
#include "zoinputdialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSpacerItem>

namespace {

constexpr int kMaxLength = 128;

} // namespace

ZoInputDialog::ZoInputDialog(QWidget *parent, Qt::WindowFlags flags)
    : ZoDialog(parent, flags),
      m_edit(new QLineEdit(this)),
      m_label(new QLabel(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("ZoInputDialog"));
    m_edit->setMaxLength(kMaxLength);
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    m_edit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[^?|<>\\\\/:\"*]*")), m_edit));

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(10, 1, 10, 5);
    layout->setSpacing(5);
    layout->addWidget(m_label, 0, 0);
    layout->addWidget(m_edit, 1, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(buttons, 2, 0);

    retranslate();
    connect(m_cancel, &QPushButton::clicked, this, &ZoInputDialog::onCancel);
    connect(m_ok, &QPushButton::clicked, this, &ZoInputDialog::onOK);
}

ZoInputDialog::~ZoInputDialog() = default;

QString ZoInputDialog::getText(const QString &title, const QString &label, const QString &text, bool *ok,
                               QWidget *parent)
{
    ZoInputDialog dialog(parent, Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setTitle(title);
    dialog.setLabelText(label);
    dialog.setText(text);
    // exec blocks until onOK or onCancel closes the dialog. ok then receives the recorded answer,
    // and the field's text is returned even after Cancel.
    dialog.exec();
    if (ok)
        *ok = dialog.m_accepted;
    return dialog.text();
}

QString ZoInputDialog::text() const
{
    return m_edit->text();
}

void ZoInputDialog::setTitle(const QString &title)
{
    setAllWindowTitle(title);
}

void ZoInputDialog::setLabelText(const QString &label)
{
    m_label->setText(label);
    m_label->adjustSize();
    m_edit->setAccessibleName(label);
}

void ZoInputDialog::setText(const QString &text)
{
    m_edit->setText(text);
}

void ZoInputDialog::onOK()
{
    m_accepted = true;
    close();
}

void ZoInputDialog::onCancel()
{
    m_accepted = false;
    close();
}

void ZoInputDialog::retranslate()
{
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Cancel"));
}

ZoDialogRequest ZoInputDialog::dialogRequest() const
{
    ZoDialogRequest request = ZoDialog::dialogRequest();
    // The request carries the prompt label as its text and offers both OK and Cancel.
    request.text = m_label->text();
    request.buttons = int(QMessageBox::Ok | QMessageBox::Cancel);
    return request;
}

int ZoInputDialog::applyAnswer(const ZoDialogAnswer &answer)
{
    // Selecting everything first makes insert replace the field's whole text with the answer's
    // text.
    m_edit->selectAll();
    m_edit->insert(answer.text);
    if (answer.accepted)
        onOK();
    else
        onCancel();
    return m_accepted ? QDialog::Accepted : QDialog::Rejected;
}
